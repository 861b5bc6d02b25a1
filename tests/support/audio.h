#pragma once
// Reading the WAV files the players render, and measuring them: loudness and the
// frequency of a steady note.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sonoflet::testing {

struct Audio {
  int sample_rate_hz = 0;
  std::vector<double> samples;  // the channels averaged, -32768..32767

  double seconds() const {
    return sample_rate_hz > 0 ? static_cast<double>(samples.size()) / sample_rate_hz : 0.0;
  }
};

// Interleaved 16-bit samples of `channels` channels, as the mean of the channels.
Audio AudioOf(const std::vector<int16_t>& interleaved, int channels, int sample_rate_hz);

// A 16-bit PCM WAV file; nothing when the file is missing or not such a file.
std::optional<Audio> ReadWav(const std::string& path);

// The samples between two times (clipped to the audio).
std::vector<double> Stretch(const Audio& audio, double from_s, double to_s);

double Rms(const std::vector<double>& samples);

// Below this RMS (of 32768) a render counts as silent: a rejected patch leaves only
// the players' dither and noise floor of a few units.
inline constexpr double kSilenceRms = 100.0;

// The fundamental frequency of a steady periodic stretch (40..4000 Hz): the shortest
// lag whose autocorrelation peak comes close to the highest one (so a period is not
// mistaken for two), refined at lags of many periods for precision. Nothing when the
// stretch is silent or not periodic.
std::optional<double> MeasureFrequencyHz(const Audio& audio, double from_s, double to_s);

}  // namespace sonoflet::testing
