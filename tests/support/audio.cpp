/*
 * Turns rendered sound into one averaged channel and measures it. AudioOf and ReadWav both produce
 * an Audio; Stretch cuts a time span out of it, and Rms gives the loudness of such a span.
 * MeasureFrequencyHz builds on these: it rejects quiet spans, finds a rough period by
 * autocorrelation and then sharpens it with PeakLag at ever longer lags. The functions share no
 * state.
 */
#include "support/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace sonoflet::testing {

Audio AudioOf(const std::vector<int16_t>& interleaved, int channels, int sample_rate_hz) {
  Audio audio;
  audio.sample_rate_hz = sample_rate_hz;
  const auto width = static_cast<std::size_t>(channels);
  // An incomplete last frame is dropped: five values in two channels give two samples. The channel
  // count must be at least 1, or the frame index would not advance.
  for (std::size_t frame = 0; frame + width <= interleaved.size(); frame += width) {
    double sum = 0.0;
    for (std::size_t c = 0; c < width; ++c) sum += interleaved[frame + c];
    audio.samples.push_back(sum / channels);
  }
  return audio;
}

std::optional<Audio> ReadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Each byte goes through uint8_t because a plain char may be negative and would spread its sign
  // over the higher bits.
  auto u16 = [&](std::size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) |
                                 (static_cast<uint8_t>(bytes[at + 1]) << 8));
  };
  auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
  // A missing file reads as no bytes at all and ends here. The size test comes first so that the
  // comparisons have twelve bytes to look at.
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    return std::nullopt;
  }
  Audio audio;
  uint32_t channels = 0;
  bool have_format = false;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const std::size_t size = u32(at + 4);
    const std::size_t body = at + 8;
    // A chunk may announce more than the file holds; a truncated data chunk then yields the
    // samples that are present.
    const std::size_t available = std::min(size, bytes.size() - body);
    if (id == "fmt " && available >= 16) {
      const uint32_t format = u16(body);
      channels = u16(body + 2);
      audio.sample_rate_hz = static_cast<int>(u32(body + 4));
      const uint32_t bits = u16(body + 14);
      // Refusing zero channels also keeps the divisions further down from dividing by zero.
      if ((format != 1 && format != 0xFFFE) || bits != 16 || channels == 0) return std::nullopt;
      have_format = true;
    } else if (id == "data" && have_format) {
      const std::size_t frames = available / (2 * channels);
      audio.samples.reserve(frames);
      for (std::size_t frame = 0; frame < frames; ++frame) {
        double sum = 0.0;
        for (uint32_t c = 0; c < channels; ++c) {
          sum += static_cast<int16_t>(u16(body + 2 * (frame * channels + c)));
        }
        audio.samples.push_back(sum / channels);
      }
      return audio;
    }
    // RIFF chunks start at even offsets, so a body of 5 bytes is followed by a padding byte and
    // the next chunk begins 6 bytes on.
    at = body + size + (size & 1u);
  }
  return std::nullopt;
}

// The samples between two times (clipped to the audio).
std::vector<double> Stretch(const Audio& audio, double from_s, double to_s) {
  const auto clip = [&](double t) {
    // The clamp comes before the conversion, so times before the start or past the end become
    // valid iterators. The start time must not exceed the end time.
    const double index =
        std::clamp(t * audio.sample_rate_hz, 0.0, static_cast<double>(audio.samples.size()));
    return static_cast<std::ptrdiff_t>(index);
  };
  return {audio.samples.begin() + clip(from_s), audio.samples.begin() + clip(to_s)};
}

double Rms(const std::vector<double>& samples) {
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  for (double s : samples) sum += s * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

namespace {

// Normalised autocorrelation of x at `lag` over the first x.size() - lag samples.
double Correlation(const std::vector<double>& x, std::size_t lag) {
  // The energies of the two overlapping parts are summed separately, which cancels a difference in
  // loudness between them: a copy at half volume still gives 1. A silent part gives 0 instead of a
  // division by zero.
  double cross = 0.0, head = 0.0, tail = 0.0;
  for (std::size_t i = 0; i + lag < x.size(); ++i) {
    cross += x[i] * x[i + lag];
    head += x[i] * x[i];
    tail += x[i + lag] * x[i + lag];
  }
  return head > 0.0 && tail > 0.0 ? cross / std::sqrt(head * tail) : 0.0;
}

// The peak of the correlation near `lag`, refined between samples by a parabola.
double PeakLag(const std::vector<double>& x, std::size_t lag, std::size_t reach) {
  std::size_t best = lag;
  // No correlation is below -1, so the first lag tried always replaces this value.
  double best_value = -2.0;
  for (std::size_t l = lag > reach ? lag - reach : 1; l <= lag + reach; ++l) {
    const double value = Correlation(x, l);
    if (value > best_value) {
      best_value = value;
      best = l;
    }
  }
  const double before = Correlation(x, best - 1);
  const double after = Correlation(x, best + 1);
  // The bend is negative at a true peak. With 0.9 before, 1.0 at the peak and 0.8 after, it is
  // -0.3 and the shift is 0.5 * 0.1 / -0.3, about -0.17, toward the higher neighbour.
  const double bend = before - 2.0 * best_value + after;
  const double shift = bend < 0.0 ? 0.5 * (before - after) / bend : 0.0;
  return static_cast<double>(best) + std::clamp(shift, -0.5, 0.5);
}

}  // namespace

std::optional<double> MeasureFrequencyHz(const Audio& audio, double from_s, double to_s) {
  std::vector<double> x = Stretch(audio, from_s, to_s);
  if (x.empty() || Rms(x) < kSilenceRms) return std::nullopt;
  double mean = 0.0;
  for (double s : x) mean += s;
  mean /= static_cast<double>(x.size());
  // A constant offset would correlate with itself at every lag and hide the difference between
  // good and bad periods.
  for (double& s : x) s -= mean;

  const auto rate = static_cast<std::size_t>(audio.sample_rate_hz);
  // At 44100 samples a second the lags tried run from 11 to 1102, and the stretch must hold at
  // least 3306 samples.
  const std::size_t shortest = std::max<std::size_t>(2, rate / 4000);
  const std::size_t longest = rate / 40;
  if (x.size() < 3 * longest) return std::nullopt;
  // One extra lag on either side gives the first and the last candidate a neighbour to be compared
  // with.
  std::vector<double> r(longest + 2, 0.0);
  for (std::size_t lag = shortest - 1; lag <= longest + 1; ++lag) {
    r[lag] = Correlation(x, lag);
  }
  double highest = 0.0;
  for (std::size_t lag = shortest; lag <= longest; ++lag) highest = std::max(highest, r[lag]);
  if (highest < 0.8) return std::nullopt;
  std::size_t period = 0;
  for (std::size_t lag = shortest; lag <= longest && period == 0; ++lag) {
    // A wave with period 100 also peaks at 200 and 300 with nearly the same height. Taking the
    // first local peak within 95 percent of the highest yields 100, and the loop stops there.
    if (r[lag] >= 0.95 * highest && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) period = lag;
  }
  // Doubling the number of periods each step keeps the predicted peak within reach.
  double period_samples = PeakLag(x, period, 1);
  for (std::size_t periods = 2;
       period_samples * static_cast<double>(periods) < static_cast<double>(x.size()) / 2.0;
       periods *= 2) {
    const auto predicted =
        static_cast<std::size_t>(std::lround(period_samples * static_cast<double>(periods)));
    // An error in the long lag is divided by the number of periods: 0.1 samples at 8 periods
    // leaves 0.0125 per period. The loop ends before the lag reaches half the stretch, so at least
    // about half the samples still overlap.
    period_samples = PeakLag(x, predicted, 2) / static_cast<double>(periods);
  }
  return audio.sample_rate_hz / period_samples;
}

}  // namespace sonoflet::testing
