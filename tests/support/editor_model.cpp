/*
 * Computes, without screen or sound, the patch bytes that an input line, a series of editor keys
 * and a save should produce. ParseInputLine splits the line, LoadFirst and CombineSecond build the
 * Loaded wave, Editor::Run changes it in place and Save turns it into a file; MakePatch creates
 * input files. The undo copy lies in the same buffer as the samples, from kUndoBase on, so long
 * waves have no undo. A Loaded header counts positions from 1, one more than the file offset.
 */
#include "support/editor_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "support/model_numbers.h"

namespace sonoflet::model {

namespace {

// With the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
// Results that fall on a half depend on this.
int64_t Round(Real v) {
  return static_cast<int64_t>(std::nearbyintl(v));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Patch files written by the tests.

namespace {

void Put16(std::vector<uint8_t>& bytes, std::size_t offset, unsigned value) {
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void Put32(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value) {
  Put16(bytes, offset, value & 0xFFFF);
  Put16(bytes, offset + 2, value >> 16);
}

}  // namespace

std::vector<uint8_t> MakePatch(const PatchRecipe& recipe) {
  std::vector<uint8_t> bytes(335);
  // Header bytes not set below keep pseudo-random values derived from the seed. Unsigned
  // arithmetic wraps in a defined way, so equal recipes give equal files.
  unsigned state = recipe.seed * 2654435761u + 12345u;
  for (auto& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<uint8_t>(state >> 16);
  }
  const char magic[] = "GF1PATCH110";
  // Twelve bytes are eleven characters and the terminating zero.
  std::copy(magic, magic + 12, bytes.begin());
  const unsigned data_bytes =
      static_cast<unsigned>(recipe.samples.size()) * (recipe.sixteen_bit ? 2u : 1u);
  // A recipe may announce a size that differs from the samples that follow; the loop end then
  // defaults to the announced size, not to the real one.
  const uint32_t size = recipe.size.value_or(data_bytes);
  Put32(bytes, 247, size);
  Put32(bytes, 251, recipe.loop_start_bytes);
  Put32(bytes, 255, recipe.loop_end_bytes.value_or(size));
  // The two lowest bits come from the recipe alone, while the other six keep their pseudo-random
  // values.
  uint8_t modes = static_cast<uint8_t>(bytes[294] & ~3);
  if (recipe.sixteen_bit) modes |= 1;
  if (recipe.unsigned_data) modes |= 2;
  bytes[294] = modes;
  for (int s : recipe.samples) {
    if (recipe.sixteen_bit) {
      const uint16_t w = Word(s);
      bytes.push_back(static_cast<uint8_t>(w & 0xFF));
      bytes.push_back(static_cast<uint8_t>(w >> 8));
    } else {
      bytes.push_back(static_cast<uint8_t>(s));
    }
  }
  // A value beyond the current size lengthens the file with zero bytes instead of cutting it.
  if (recipe.cut_to) bytes.resize(*recipe.cut_to);
  return bytes;
}

// ---------------------------------------------------------------------------------------
// The F4 input line.

namespace {

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

InputLine ParseInputLine(std::string line, const std::string& last_patch_name,
                         const std::string& patch_name) {
  InputLine result;
  if (line.size() > 40) line.resize(40);
  // The stored name replaces an empty line after the cut to 40 characters, so it is not shortened
  // itself.
  if (line.empty()) line = last_patch_name;
  if (line == "*") {
    result.outcome = InputLine::Outcome::kMainMenu;
    return result;
  }
  // Only the first occurrence of each mark is replaced. "a b +" becomes "a b 200", so the mark
  // ends up as the weight that CombineSecond takes for appending.
  for (const auto& [mark, text] :
       std::vector<std::pair<char, std::string>>{{'+', "200"}, {'>', "300"}, {'<', "400"}}) {
    const auto at = line.find(mark);
    if (at != std::string::npos) line.replace(at, 1, text);
  }
  // One trailing blank is removed, not all: "a" with two blanks keeps one and therefore has an
  // empty second name.
  if (!line.empty() && line.back() == ' ') line.pop_back();
  // Takes the text up to the first blank; the rest follows that blank.
  auto take = [](std::string& rest, bool& more) {
    const auto blank = rest.find(' ');
    std::string token = rest.substr(0, blank);
    more = blank != std::string::npos;
    rest = more ? rest.substr(blank + 1) : std::string();
    return token;
  };
  bool more = false;
  std::string rest = line;
  // Each blank ends a token, so two in a row make an empty one: "a  50" has no second name and the
  // weight 50.
  result.name1 = take(rest, more);
  if (more) {
    result.name2 = take(rest, more);
    if (more) {
      result.weight = ReadModelReal(take(rest, more)).value_or(0);
      if (more) {
        const int64_t n = ReadModelInteger(take(rest, more)).value_or(0);
        // A count that is unreadable or outside 1..65535 means a single repetition.
        result.repeat = n >= 1 && n <= 65535 ? static_cast<unsigned>(n) : 1;
      }
    }
  }
  // The first name is settled before the second, so "- -" gives sonoflet for both.
  if (result.name1 == "-") result.name1 = "sonoflet";
  if (result.name2 == "-") result.name2 = result.name1;
  // The comparison ignores case and comes after the dashes are replaced, so a dash that stands for
  // the output patch's own name is caught too.
  if (Lower(result.name1) == Lower(patch_name)) result.outcome = InputLine::Outcome::kNamePrompt;
  return result;
}

// ---------------------------------------------------------------------------------------
// The sample buffer, positions -2..30022, and the loaded wave.

namespace {

// Reads a file byte by byte; past its end every byte reads as 0.
class ByteReader {
 public:
  explicit ByteReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  uint8_t Next() {
    if (at_ >= bytes_.size()) return 0;
    return bytes_[at_++];
  }
  // A sample as a signed 16-bit word: 8-bit samples are the high byte, unsigned ones
  // are moved down by half the range.
  uint16_t Sample(bool sixteen_bit, bool unsigned_data) {
    uint16_t word;
    if (!sixteen_bit) {
      word = static_cast<uint16_t>(Next() << 8);
    } else {
      const uint8_t low = Next();
      word = static_cast<uint16_t>(low | (Next() << 8));
    }
    // Flipping the top bit turns the unsigned middle 0x8000 into 0. Past the end of the file the
    // zero bytes of unsigned data therefore become -32768, not silence.
    return unsigned_data ? static_cast<uint16_t>(word ^ 0x8000) : word;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  std::size_t at_ = 0;
};

void SetHeader16(std::array<uint8_t, 336>& header, int position, unsigned value) {
  header[static_cast<std::size_t>(position)] = static_cast<uint8_t>(value & 0xFF);
  header[static_cast<std::size_t>(position) + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void SetHeader32(std::array<uint8_t, 336>& header, int position, int64_t value) {
  SetHeader16(header, position, static_cast<unsigned>(value & 0xFFFF));
  SetHeader16(header, position + 2, static_cast<unsigned>((value >> 16) & 0xFFFF));
}

int64_t Header32(const std::array<uint8_t, 336>& header, int position) {
  int64_t value = 0;
  // The highest byte is taken first, and the result is never negative because each byte is.
  for (int k = 3; k >= 0; --k) value = value * 256 + header[static_cast<std::size_t>(position + k)];
  return value;
}

// The lengths (samples) of a wave of `length` samples brought into the buffer, and the
// header announcing them: the first 30,002 samples are kept; a loop stays when the
// sample at its end is kept (or it ends where the wave ends), is cut to end at the last
// kept sample when it starts among them and ends beyond, and is dropped (no looping,
// ping-pong or backward bits, no fractions; the lengths cover the wave) when it starts
// beyond or would hold no sample. A cut loop end loses its fraction (the high half of
// position 247).
void Fit(Loaded& w, int64_t length, int64_t loop_start, int64_t loop_end) {
  const int64_t kept = std::min<int64_t>(length, kLoadLimit);
  bool dropped = kept == 0;
  // With 40000 samples and a loop from 100 to 35000, 30002 samples are kept and the loop ends at
  // 30001. A loop ending exactly at 30002 is cut as well when the wave went on, since the sample
  // at its end is gone.
  if (!dropped && (loop_end > kept || (loop_end == kept && length > kept))) {
    loop_end = kept - 1;
    w.header[247] &= 0x0F;
  }
  // The comparison uses the end as already cut: a loop from 30001 to 35000 now ends at 30001,
  // holds no sample and is dropped.
  if (dropped || loop_start >= loop_end) {
    dropped = true;
    loop_start = 0;
    loop_end = kept;
  }
  if (dropped) {
    w.header[295] &= static_cast<uint8_t>(~(4 | 8 | 16));
    w.header[247] = 0;
  }
  w.wave_length = static_cast<int>(kept);
  w.loop_start = static_cast<int>(loop_start);
  w.loop_end = static_cast<int>(loop_end);
  // The header gets byte lengths for two bytes a sample even when the file had 8-bit samples,
  // because the wave is saved as 16-bit.
  SetHeader32(w.header, 248, 2 * kept);
  SetHeader32(w.header, 252, 2 * loop_start);
  SetHeader32(w.header, 256, 2 * loop_end);
}

}  // namespace

Loaded LoadFirst(const std::vector<uint8_t>& file) {
  Loaded w;
  ByteReader in(file);
  for (int p = 1; p <= 335; ++p) w.header[static_cast<std::size_t>(p)] = in.Next();
  // The format bits are read before the header is rewritten below; afterwards they describe the
  // wave to be saved and no longer the file being read.
  const bool sixteen = (w.header[295] & 1) != 0;
  const bool unsigned_data = (w.header[295] & 2) != 0;
  const int64_t per_sample = sixteen ? 2 : 1;
  Fit(w, Header32(w.header, 248) / per_sample, Header32(w.header, 252) / per_sample,
      Header32(w.header, 256) / per_sample);
  int i = 0;
  // The length is compared only after a sample has been stored. A wave of length 0 therefore never
  // meets its own length, and the buffer is filled up to kLoadLimit from whatever the file still
  // holds, then zeros.
  do {
    w.buffer[i] = in.Sample(sixteen, unsigned_data);
    ++i;
  } while (i != kLoadLimit && i != w.wave_length);
  // The saved wave is signed 16-bit.
  w.header[295] = static_cast<uint8_t>((w.header[295] | 1) & ~2);
  w.reuse_header = true;
  return w;
}

// `second` is empty when that file does not exist.
void CombineSecond(Loaded& w, const InputLine& line,
                   const std::optional<std::vector<uint8_t>>& second) {
  const Real weight = line.weight;
  const bool append = weight == 200;
  const bool accepted =
      append || weight == 300 || weight == 400 || (weight >= -100 && weight <= 100);
  // When there is no second file or the weight has no meaning, such as 150, the first wave stays
  // exactly as loaded.
  if (line.name2.empty() || !second || !accepted) return;
  const int64_t n = line.repeat;
  // Each pass rereads the second file from its start and takes every n-th sample, so its loop is
  // squeezed to 1/n of its length and repeated n times. With a loop of 100 samples and n = 4, pass
  // 1 fills positions 25 to 49 with samples 0, 4, 8 and so on.
  for (int64_t r = 0; r < n; ++r) {
    ByteReader in(*second);
    std::array<uint8_t, 336> h{};
    for (int p = 1; p <= 335; ++p) h[static_cast<std::size_t>(p)] = in.Next();
    const bool sixteen = (h[295] & 1) != 0;
    const bool unsigned_data = (h[295] & 2) != 0;
    int64_t s2 = Header32(h, 248) / (sixteen ? 2 : 1);
    int64_t e2 = Header32(h, 256) / (sixteen ? 2 : 1);
    s2 = std::min<int64_t>(s2, kLoadLimit);  // lengths beyond the buffer are cut
    e2 = std::min<int64_t>(e2, kLoadLimit);
    auto next_used = [&] {
      const uint16_t used = in.Sample(sixteen, unsigned_data);
      // The samples skipped must still be read to move the file position on; with n = 1 nothing is
      // skipped.
      for (int64_t skip = 1; skip < n; ++skip) in.Sample(sixteen, unsigned_data);
      return used;
    };
    if (append) {
      // The lengths grow once. Later passes count back from the grown loop end to find where the
      // first file's loop stopped.
      if (r == 0) {
        w.loop_end = static_cast<int>(w.loop_end + e2);
        w.wave_length = static_cast<int>(w.wave_length + e2);
      }
      // With a first loop of 100, a second of 40 and n = 2, the loop end is 140: pass 0 writes
      // from 100 and pass 1 from 120. A pass runs on beyond its own share, and the next one
      // overwrites that part.
      for (int64_t i = w.loop_end - e2 + (r * e2) / n; i < kLoadLimit && i < w.loop_end + e2; ++i)
        w.buffer[i] = next_used();
    } else {
      // Mixing and multiplying keep the shorter of the two lengths; taking the minimum again in
      // later passes changes nothing.
      w.wave_length = static_cast<int>(std::min<int64_t>(w.wave_length, s2));
      w.loop_end = static_cast<int>(std::min<int64_t>(w.loop_end, e2));
      const int64_t end = std::min<int64_t>(((r + 1) * e2) / n, kLoadLimit);
      for (int64_t i = (r * e2) / n; i < end; ++i) {
        const Real a = Signed(w.buffer[i]);
        const Real b = Signed(next_used());
        int64_t result;
        if (weight == 300) {
          // Two samples of 16384 give 8192: the product is scaled back to the range of one sample.
          // With weight 400 only the size of the second sample counts, so the first keeps its
          // sign.
          result = Round(a * b / 32768);
        } else if (weight == 400) {
          result = Round(a * std::fabs(b) / 32768);
        } else {
          // With weight 25, a = 1000 and b = 2000 the parts are 500 and 750, together 1250. A
          // negative weight turns the second wave upside down but takes the same share from the
          // first. The parts are rounded separately, which can differ by one from rounding the
          // sum.
          result = Round(weight * b / 100) + Round(a * (100 - std::fabs(weight)) / 100);
        }
        // Two samples of -32768 multiply to 32768, which would turn into -32768 when stored as a
        // word.
        if (result == 32768) result = 32767;
        w.buffer[i] = Word(result);
      }
    }
  }
  // Appending may run past the buffer: the lengths are fitted after the last pass, so
  // that every pass starts behind the first file's own loop.
  Fit(w, w.wave_length, w.loop_start, w.loop_end);
  w.header[295] |= 1;
}

// ---------------------------------------------------------------------------------------
// Wave effects.

uint16_t ShapeSample(uint16_t x, Real v) {
  // The hundreds of |v| choose the effect, the last two digits its strength and the sign a
  // variant. For v = -350 the strength m is 50, the threshold t is 16383.5 and its rounded form tr
  // is 16384.
  const Real e = std::fabs(v);
  const bool positive = v > 0;
  const int64_t m = Round(e) % 100;
  const Real t = m * Real{32767} / 100;
  const int64_t tr = Round(t);
  const int s = Signed(x);
  if (e == 0) return 0;
  int64_t r = s;
  auto sign = [](int64_t value) { return value < 0 ? -1 : 1; };
  // A positive parameter limits both halves of the wave, a negative one only the samples below
  // zero.
  auto clip = [&] {
    if (r == 0) return;
    if (positive) {
      if (std::llabs(r) > t) r = sign(r) * tr;
    } else if (r < -t) {
      r = -tr;
    }
  };
  // A positive parameter pushes quiet samples out to the threshold. A negative one sets every
  // nonzero sample above -t to plus or minus tr, so loud positive samples come down to it. Zero
  // has no sign to follow and stays.
  auto raise = [&] {
    if (r == 0) return;
    if (positive ? std::llabs(r) < t : r > -t) r = sign(r) * tr;
  };
  if (e < 100) {
    // Dividing by 33000 keeps u strictly between -1 and 1. The exponent is 2 for v = 20 and 1/2
    // for v = -20.
    const Real u = s / Real{33000};
    const Real power = positive ? e / 20 + 1 : 1 / (e / 20 + 1);
    r = Round(SignKeepingPower(u, power) * 32000);
  } else if (e < 200) {
    const Real q = s / Real{1000};
    if (positive) {
      r = Round(std::sin(q * m / Real{330}) * 30000);
    } else {
      const int64_t mt = static_cast<int64_t>(std::trunc(e)) % 100;
      // The largest argument is 32.768 * 20 / 660, about 0.993, so asin stays inside its domain.
      // The choice uses the truncated strength, which keeps 20 - mt at 1 or more; atan takes any
      // argument.
      const Real u =
          mt < 20 ? std::asin(q * (20 - mt) / Real{660}) : std::atan(q * (m - 20) / Real{330});
      r = Round(u * 20000);
    }
    if (r >= 32768) r = 32767;
  } else if (e < 300) {
    if (positive) {
      // The word is compared unsigned, so negative samples are the ones above 32767. They move up
      // by half the range: -1 becomes 32767 and -32768 becomes 0.
      r = x > 32767 ? x - 32768 : x;
    } else {
      // The size of the sample is spread over the full range: 0 gives -32768, 16384 gives 0, and
      // -32768 gives 32768, which is limited below.
      r = 2 * std::abs(s) - 32768;
      if (r == 32768) r = 32767;
    }
  } else if (e < 400) {
    // This mirrors negative samples upward: -100 is the word 65436 and becomes 99, so even -32768
    // fits without a limit.
    if (positive && x > 32767) r = 65535 - x;
  } else if (e < 500 || (e >= 700 && e < 800)) {
    clip();
  } else if (e < 600 || (e >= 800 && e < 900)) {
    raise();
  } else if (e < 700) {
    // Only samples beyond the threshold shrink: at strength 50 a sample of 20000 becomes 10000
    // while one of 10000 stays.
    if (r > t || r < -t) r = Round(Real(m * r) / 100);
  } else if (e < 1000) {
    // A positive parameter flips the loud samples, a negative one the quiet ones.
    if (positive ? std::llabs(r) > t : std::llabs(r) < t) r = -r;
  } else if (e == 1000) {
    if (r < 0) r = -r;
  } else if (e == 1001) {
    if (r < 0) r = 0;
  } else if (e == 1002) {
    if (r > 0) r = -r;
  } else if (e == 1003) {
    if (r > 0) r = 0;
  }
  // What still lies beyond the threshold moves toward zero by it. For v = 250 a sample of -1 has
  // become 32767 and ends as 32767 - 16384 = 16383.
  if (e > 200 && e < 700 && r != 0 && std::llabs(r) > t) r -= sign(r) * tr;
  // Negating -32768 gives 32768, one more than a signed sample can hold.
  if (r == 32768) r = 32767;
  return Word(r);
}

// Extend to maximum over the period, or a volume curve over the marked block.
void ApplyVolumeEffect(Buffer& s, Real a, int loop_end, int wave_length, int begin, int end) {
  const int l = loop_end;
  // The period is stretched so that its lowest sample becomes -31000 and its highest 31000.
  // Between -100 and 300, a sample of 100 is halfway and becomes 0. The marks play no part.
  if (a == 1000) {
    if (l <= 0) return;
    int hi = Signed(s[0]), lo = hi;
    for (int i = 0; i < l; ++i) hi = std::max(hi, Signed(s[i])), lo = std::min(lo, Signed(s[i]));
    // A flat period has no range to stretch, and the division below would be by zero.
    if (hi == lo) return;
    for (int i = 0; i < l; ++i)
      s[i] = Word(Round(Real(Signed(s[i]) - lo) / Real(hi - lo) * 62000.0L - 31000.0L));
    return;
  }
  // Parameters from 0 up, apart from 400 to 599, are a plain gain in percent: 150 multiplies by
  // 1.5. The others are curves over the period and divide by its length.
  const bool constant = a >= 0 && !(a >= 400 && a < 600);
  if (l == 0 && !constant) return;  // an envelope over no period
  // Only samples of the wave change: positions beyond it may be the undo copy's entries.
  end = std::min(end, wave_length - 1);
  const Real d = std::fabs(a) / 100;
  const int64_t k = Round(a) % 100;
  for (int i = begin; i <= end; ++i) {
    Real g;
    if (a < 0) {
      // The gain starts at 1, falls to about d in the middle of the period and climbs back to 1 at
      // its last sample. For a = -50 and a period of 100 it is 1 at position 0, 0.75 at 25 and
      // 0.51 at 50.
      g = i < l / 2 ? 1 - (2 * Real(i) / l) * (1 - d) : 1 - (2 * Real(l - 1 - i) / l) * (1 - d);
    } else if (a >= 400 && a < 500) {
      // The gain rises to 1 at the end of the period. For 430 it starts near 0.7, so the last two
      // digits are the percentage missing at the start.
      g = 1 - (Real(l - 1 - i) / l) * (1 - std::llabs(100 - k) / Real{100});
    } else if (a >= 500 && a < 600) {
      // The gain falls from 1. For 530 and a period of 100 it reaches 1 - 0.99 * 0.7, about 0.31,
      // at the last sample.
      g = 1 - (Real(i) / l) * (1 - std::llabs(k) / Real{100});
    } else {
      g = d;
    }
    // A gain above 1 can leave the 16-bit range, so the result is limited rather than allowed to
    // wrap.
    const int64_t r = std::clamp<int64_t>(Round(Signed(s[i]) * g), -32768, 32767);
    s[i] = Word(r);
  }
}

// ---------------------------------------------------------------------------------------
// Keys, as the codes the keyboard delivers: a plain character, or 0 and an extended code.

namespace {

std::vector<uint8_t> KeyCodes(const std::string& token) {
  static const std::map<std::string, std::vector<uint8_t>> table = [] {
    std::map<std::string, std::vector<uint8_t>> t;
    auto ext = [](int code) { return std::vector<uint8_t>{0, static_cast<uint8_t>(code)}; };
    // For n = 1 the codes are 0x3B, 0x54, 0x5E and 0x68, which are the first case labels of these
    // groups in Extended.
    for (int n = 1; n <= 10; ++n) {
      t["F" + std::to_string(n)] = ext(58 + n);
      t["S-F" + std::to_string(n)] = ext(83 + n);
      t["C-F" + std::to_string(n)] = ext(93 + n);
      t["A-F" + std::to_string(n)] = ext(103 + n);
    }
    t["F11"] = ext(133), t["F12"] = ext(134), t["S-F11"] = ext(135), t["S-F12"] = ext(136);
    t["C-F11"] = ext(137), t["C-F12"] = ext(138), t["A-F11"] = ext(139), t["A-F12"] = ext(140);
    t["Home"] = ext(71), t["Up"] = ext(72), t["PgUp"] = ext(73), t["Left"] = ext(75);
    t["Right"] = ext(77), t["End"] = ext(79), t["Down"] = ext(80), t["PgDn"] = ext(81);
    t["Ins"] = ext(82), t["Del"] = ext(83), t["C-Left"] = ext(115), t["C-Right"] = ext(116);
    t["C-Up"] = ext(141), t["C-Down"] = ext(145), t["C-Ins"] = ext(146), t["C-Del"] = ext(147);
    t["A-Ins"] = ext(162), t["A-Del"] = ext(163), t["A-]"] = ext(27);
    t["Esc"] = {27}, t["Enter"] = {13}, t["Space"] = {32}, t["\".\""] = {46}, t["\"x\""] = {'x'};
    return t;
  }();
  const auto found = table.find(token);
  if (found != table.end()) return found->second;
  // A token such as "#0,59" sends any extended code directly, including ones that have no name in
  // the table.
  if (token.rfind("#0,", 0) == 0) return {0, static_cast<uint8_t>(std::stoi(token.substr(3)))};
  // An unknown token stops the test; skipping it would make the model run a different key
  // sequence.
  throw std::invalid_argument("model has no key " + token);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The editor.

Editor::Editor(Loaded& wave, bool wide_screen) : w(wave), wide(wide_screen) {
  w.header[86] = 1;
  w.header[199] = 1;
  const uint8_t frequencies[] = {1, 0, 0, 0, 0, 0, 0, 2};
  for (int p = 0; p < 8; ++p) w.header[static_cast<std::size_t>(262 + p)] = frequencies[p];
  // The copy starts at kUndoBase, so a wave reaching past that position would overlap it.
  undo_available = w.wave_length <= kUndoBase;
  begin_mark = 0;
  // At first the marked block is the whole loop.
  end_mark = w.loop_end;
  if (undo_available) CopyToUndo(0, w.wave_length);
  cursor = wide ? 100 : 50;
}

void Editor::CopyToUndo(int from, int to) {
  // Both ends are included, so a copy from 0 to the wave length also keeps the sample just behind
  // the wave.
  for (int i = from; i <= to; ++i) s[kUndoBase + i] = s[i];
}

bool Editor::Fits(int64_t position) const {
  // The 64-bit argument lets callers test sums of positions before any of them is used as an
  // index.
  return position >= kFirstPosition && position <= kLastPosition;
}

void Editor::AfterLengthChange() {
  // No method here turns undo on again, so it stays off even if a later delete shortens the wave.
  if (w.wave_length > kUndoBase) undo_available = false;
}

void Editor::MarksCheck() {
  // Marks that meet or cross are replaced by the whole loop, which keeps block lengths positive as
  // long as the loop holds a sample.
  if (begin_mark >= end_mark) begin_mark = 0, end_mark = w.loop_end;
}

void Editor::Bump(bool up) {
  const int q = cursor - 1;
  const int m = 200 * page + q;
  if (!Fits(m + bump_width - 1)) return;
  // A change that would leave the 16-bit range is left out completely; the sample is not moved to
  // the limit.
  auto change = [&](int position, int amount) {
    const int v = Signed(s[position]);
    if (up && v + amount <= 32767) s[position] = Word(v + amount);
    if (!up && v - amount >= -32768) s[position] = Word(v - amount);
  };
  // The bump is a triangle: with height 100 and width 3 the middle moves by 300, its neighbours by
  // 200 and the next ones by 100.
  change(m, bump_height * bump_width);
  for (int d = 1; d < bump_width; ++d) {
    change(m + d, bump_height * (bump_width - d));
    // The left side stops before the page's first position, so a bump near the edge is lopsided.
    if (q > d) change(m - d, bump_height * (bump_width - d));
  }
}

void Editor::XOffset() {
  const int cp = Cp();
  if (w.loop_end >= 15000 || cp >= w.loop_end) return;
  // The shift on the next line overwrites the head of the wave, so the head is first parked in the
  // undo area and put behind the shifted part at the end.
  for (int i = 0; i <= cp; ++i) s[kUndoBase + i] = s[i];
  for (int i = cp; i <= w.loop_end; ++i) s[i - cp] = s[i];
  for (int i = 0; i <= cp; ++i) s[w.loop_end - cp - 1 + i] = s[kUndoBase + i];
}

void Editor::YOffset() {
  const Real ep = effect_parameter;
  for (int i = 0; i <= w.wave_length; ++i) {
    // A parameter near zero means half the range, done by flipping the top bit.
    if (std::fabs(ep) < 0.1L) {
      s[i] = static_cast<uint16_t>(s[i] ^ 0x8000);
    } else {
      int64_t v = Signed(s[i]) + Round(ep * 32767 / 100);
      // Values wrap around instead of being limited: 30000 raised by 25 percent is 38192, which
      // becomes -27344.
      if (v > 32767) v -= 65536;
      if (v < -32768) v += 65536;
      s[i] = Word(v);
    }
  }
}

void Editor::Copy() {
  if (!undo_available) return;
  const int bm = begin_mark, em = end_mark, cp = Cp(), d = em - bm;
  const int64_t new_length = w.wave_length + d;
  // Every position to be written is tested before the first write, so a copy that does not fit
  // leaves the wave and its lengths untouched.
  if (!Fits(em) || !Fits(kUndoBase + 1 + int64_t{d} + w.wave_length - cp) ||
      !Fits(kUndoBase + 1 + d) || !Fits(new_length) || !Fits(w.loop_end + d))
    return;
  auto t = [&](int64_t j) -> uint16_t& { return s[kUndoBase + 1 + j]; };
  // Block and tail are put together in the undo area first, because source and target overlap in
  // the wave.
  for (int i = bm; i <= em; ++i) t(i - bm) = s[i];
  // The tail starts on the entry that holds the sample at the end mark. Marks at 10 and 14
  // therefore insert four samples, 10 to 13.
  for (int i = cp; i <= w.wave_length; ++i) t(d + i - cp) = s[i];
  w.wave_length += d;
  w.loop_end += d;
  for (int i = cp; i <= w.wave_length; ++i) s[i] = t(i - cp);
  AfterLengthChange();
}

void Editor::Delete() {
  const int bm = begin_mark, em = end_mark, d = em - bm;
  // The whole period is never deleted.
  if (d > w.wave_length || d >= w.loop_end) return;
  // Moving upward through the wave reads each sample before it is overwritten. The sample at the
  // end mark survives: marks at 10 and 14 remove 10 to 13.
  for (int i = bm; i <= w.wave_length - d; ++i) s[i] = s[i + d];
  w.wave_length -= d;
  w.loop_end -= d;
  // A loop start that the shorter period would reach moves back by the deleted samples.
  if (w.loop_start >= w.loop_end) w.loop_start = std::max(w.loop_start - d, 0);
  // The old marks could now lie behind the shortened wave.
  begin_mark = 0;
  end_mark = w.loop_end;
}

void Editor::Shape(uint8_t code) {
  const Real saved_parameter = effect_parameter;
  if (code >= 0x3B && code <= 0x44) {
    // The key supplies the hundreds that ShapeSample decodes: the third of these keys, 0x3D, adds
    // 200, so 50 becomes 250 and -50 becomes -250.
    const Real k = (code - 0x3B) * 100;
    effect_parameter = effect_parameter < 0 ? effect_parameter - k : effect_parameter + k;
  } else if (code == 0x85 || code == 0x68) {
    effect_parameter = 1000;
  } else if (code == 0x86 || code == 0x69) {
    effect_parameter = 1001;
  } else if (code == 0x87 || code == 0x6A) {
    effect_parameter = 1002;
  } else {
    effect_parameter = 1003;
  }
  for (int i = 0; i < w.wave_length; ++i) {
    // The whole wave is copied for undo, not only the marked block, since Space restores the whole
    // wave.
    if (undo_available) s[kUndoBase + i] = s[i];
    if (begin_mark <= i && i <= end_mark) s[i] = ShapeSample(s[i], effect_parameter);
  }
  // The key's hundreds must not stay in the parameter, or the next effect key would add to them.
  effect_parameter = saved_parameter;
}

void Editor::Volume(Real a) {
  if (undo_available) {
    for (int i = 1; i <= w.wave_length; ++i) s[kUndoBase + i] = s[i];
  }
  ApplyVolumeEffect(s, a, w.loop_end, w.wave_length, begin_mark, end_mark);
}

void Editor::Extended(uint8_t code) {
  const int cp = Cp();
  int& bm = begin_mark;
  int& em = end_mark;
  switch (code) {
    case 0x4B:
      if (cursor_step <= cursor) cursor -= cursor_step;
      break;
    case 0x4D:
      // The cursor stays within 0 to 200; a step that would pass an end is not taken at all.
      if (cursor < 201 - cursor_step) cursor += cursor_step;
      break;
    case 0x73:
      cursor = 0;
      break;
    case 0x74:
      cursor = 200;
      // On the last page the cursor goes to the loop end: with a loop of 450 on page 2 that is
      // column 50.
      if (200 * page + 200 > w.loop_end) cursor = w.loop_end % 200;
      break;
    // A period of one page pages only to come back from a page a delete left behind.
    case 0x49:
      if (Pages() && 200 * page + 200 < w.loop_end) ++page;
      break;
    case 0x51:
      if (Pages() && page >= 1) --page;
      break;
    case 0x47:
      if (Pages()) page = 0;
      break;
    case 0x4F:
      // The subtraction keeps a loop of exactly 400 samples on page 1 instead of opening an empty
      // page 2.
      if (Pages()) page = std::max(0, w.loop_end - 1) / 200;
      break;
    case 0x52:
    case 0xA2:
      if (marker_level + marker_step <= 32767) marker_level += marker_step;
      MarkerMoved();
      break;
    case 0x53:
    case 0xA3:
      if (marker_level - marker_step >= -32768) marker_level -= marker_step;
      MarkerMoved();
      break;
    case 0x8D:
      marker_level = 32767;
      MarkerMoved();
      break;
    case 0x91:
      marker_level = -32768;
      MarkerMoved();
      break;
    case 0x5E:
    case 0x92:
      marker_step *= 2;
      break;
    case 0x5F:
    case 0x93:
      if (marker_step > 0.4) marker_step /= 2;
      break;
    case 0x60:
      if (bump_height < 900) bump_height += 100;
      break;
    case 0x61:
      if (bump_height > 100) bump_height -= 100;
      break;
    case 0x62:
      if (cursor_step < 9) ++cursor_step;
      break;
    case 0x63:
      if (cursor_step > 1) --cursor_step;
      break;
    case 0x64:
      if (bump_width < 9) ++bump_width;
      break;
    case 0x65:
      if (bump_width > 1) --bump_width;
      break;
    case 0x66:  // the parameter view waits for one character
      // The character is taken from the same queue so that it is not carried out as a command
      // afterwards.
      if (!keys.empty()) keys.pop_front();
      break;
    case 0x48:
      Bump(true);
      break;
    case 0x50:
      Bump(false);
      break;
    case 0x5C:
      bm = cp;
      MarksCheck();
      break;
    case 0x5D:
      em = cp;
      MarksCheck();
      break;
    case 0x54:
      XOffset();
      break;
    case 0x55:
      YOffset();
      break;
    case 0x56:
      for (int i = 0; i <= w.wave_length; ++i) {
        if (bm <= i && i <= em) {
          if (undo_available) s[kUndoBase + i] = s[i];
          // In signed terms s becomes -1 - s, so 100 turns into -101 and no value leaves the
          // range.
          s[i] = static_cast<uint16_t>(65535 - s[i]);
        }
      }
      break;
    case 0x57: {
      if (!Fits(em)) break;
      if (undo_available) CopyToUndo(0, w.wave_length);
      const int n = (em - bm) / 2;
      // Samples are swapped from both ends inward. With marks at 10 and 14 the pairs are 10 with
      // 14 and 11 with 13, and 12 stays.
      for (int i = bm; i <= em - n - 1; ++i) std::swap(s[i], s[em - i + bm]);
      break;
    }
    case 0x58:
      // Both the marked block and the equally long block at the cursor must lie inside the buffer.
      if (!Fits(em) || !Fits(int64_t{cp} + em - bm)) break;
      for (int i = bm; i <= em; ++i) std::swap(s[i], s[cp + i - bm]);
      break;
    case 0x59:
      Delete();
      break;
    case 0x5A:
      Copy();
      break;
    case 0x5B:
      if (!Fits(em) || !Fits(int64_t{cp} + em - bm)) break;
      // Copying upward repeats samples when the cursor is inside the block: with marks 0 and 9 and
      // the cursor at 3, samples 0 to 2 recur until position 12.
      for (int i = bm; i <= em; ++i) s[cp + i - bm] = s[i];
      break;
    case 0x6F: {
      if (!undo_available || !Fits(kUndoBase + int64_t{em})) break;
      // Integer arithmetic cuts the level toward zero: 50 gives 16383 and -50 gives -16383.
      const int64_t level = (Round(effect_parameter) % 100) * 32767 / 100;
      for (int i = bm; i <= em; ++i) {
        s[kUndoBase + i] = s[i];
        s[i] = Word(level);
      }
      break;
    }
    case 0x3B:
    case 0x3C:
    case 0x3D:
    case 0x3E:
    case 0x3F:
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
    case 0x44:
    case 0x85:
    case 0x86:
    case 0x87:
    case 0x88:
    case 0x68:
    case 0x69:
    case 0x6A:
    case 0x6B:
      Shape(code);
      break;
    case 0x67:
      ApplyVolumeEffect(s, 1000, w.loop_end, w.wave_length, bm, em);
      break;
    case 0x89:
    case 0x6C:
      Volume(effect_parameter);
      break;
    case 0x8A:
    case 0x6D:
      // Adding 500 selects the curves: 30 becomes 530, a falling curve, and -50 becomes 450, a
      // rising one.
      Volume(effect_parameter + 500);
      break;
    case 0x6E:
      w.reuse_header = !w.reuse_header;
      break;
    default:
      break;  // colours, plot style and every other key change no sample
  }
}

void Editor::Plain(uint8_t c) {
  const int cp = Cp();
  switch (c) {
    case 27:
      saved = true;
      break;
    case 32:
      if (undo_available) {
        // Only sample values come back; lengths, loop start and marks keep what the keys since
        // then made of them.
        for (int i = 0; i <= w.wave_length; ++i) s[i] = s[kUndoBase + i];
      }
      break;
    case 46:
      if (Fits(cp)) s[cp] = Word(marker_level);
      break;
    case 13:
      // Only inside the period: the loop keeps at least one sample.
      if (cp >= 0 && cp < w.loop_end) {
        w.loop_start = cp;
        // The header counts bytes, so cursor position 25 is stored as 50.
        SetHeader32(w.header, 252, 2 * cp);
      }
      break;
    default:
      break;
  }
}

bool Editor::Run(const std::vector<std::string>& tokens) {
  // All tokens are queued before the first key runs, because a key may itself take the next one
  // from the queue.
  for (const auto& token : tokens) {
    for (uint8_t code : KeyCodes(token)) keys.push_back(code);
  }
  // Esc ends the run and the keys behind it stay unread. Without an Esc the result is false, and
  // the caller can tell that nothing was saved.
  while (!keys.empty() && !saved) {
    const uint8_t c = keys.front();
    keys.pop_front();
    if (c != 0) {
      Plain(c);
    } else if (!keys.empty()) {
      const uint8_t code = keys.front();
      keys.pop_front();
      Extended(code);
    }
  }
  return saved;
}

// ---------------------------------------------------------------------------------------
// The fresh header and the save.

namespace {

// Offsets here count from 0 as in the file, one less than the positions used in Loaded::header.
std::vector<uint8_t> FreshHeader(const Settings& settings, unsigned wave_bytes,
                                 unsigned loop_start_bytes, unsigned loop_end_bytes) {
  std::vector<uint8_t> h(335, 0);
  auto text = [&](std::size_t at, const std::string& t) {
    std::copy(t.begin(), t.end(), h.begin() + static_cast<std::ptrdiff_t>(at));
  };
  text(0, "GF1PATCH110");
  text(12, "ID#000002");
  std::string description = "Created with SONOFLET v.1.11";
  description.resize(39, ' ');
  text(22, description);
  h[82] = 1, h[83] = 14, h[84] = 1;
  Put16(h, 85, 1);
  Put16(h, 87, 127);
  Put16(h, 89, 416);
  Put16(h, 147, 416);
  h[151] = 1;
  Put16(h, 194, 416);
  h[198] = 1;
  text(239, settings.patch_name.substr(0, 7));  // the eighth byte is the loop fractions
  // Sixteen bits are enough for the lengths, since the buffer ends at position 30022 and 2 * 30022
  // is 60044. The upper two bytes of each field stay zero.
  Put16(h, 247, wave_bytes);
  Put16(h, 251, loop_start_bytes);
  Put16(h, 255, loop_end_bytes);
  Put16(h, 259, 44000);
  const uint8_t constants[] = {0x6C, 0x2B, 0, 0, 0x99, 0xDF, 0xBF, 0};
  std::copy(constants, constants + 8, h.begin() + 261);
  // The frequency is stored in thousandths, lowest byte first: 261.626 becomes 261626 and the
  // bytes 250, 253 and 3.
  const int64_t root = Round(settings.frequency * 1000);
  h[269] = static_cast<uint8_t>(root % 256);
  h[270] = static_cast<uint8_t>((root / 256) % 256);
  h[271] = static_cast<uint8_t>(root / 65536);
  h[273] = 0, h[274] = 2;
  // Parameters may go up to 65535 but only the low byte is stored, so 300 becomes 44. Parameters 6
  // to 17 come before 0 to 5 in the header.
  h[275] = static_cast<uint8_t>(settings.parameters[18]);
  for (int i = 0; i < 12; ++i)
    h[static_cast<std::size_t>(276 + i)] =
        static_cast<uint8_t>(settings.parameters[static_cast<std::size_t>(6 + i)]);
  for (int i = 0; i < 6; ++i)
    h[static_cast<std::size_t>(288 + i)] =
        static_cast<uint8_t>(settings.parameters[static_cast<std::size_t>(i)]);
  h[294] = 0x65;
  Put16(h, 295, 60);
  Put16(h, 297, 1024);
  const uint8_t reserved[] = {0x6E, 0x03, 0x34, 0x3C, 0x20, 0x00, 0x10, 0xC7, 0x0B,
                              0x60, 0x00, 0x02, 0x02, 0x00, 0xB0, 0x3E, 0x34, 0x3C,
                              0xC7, 0x07, 0x34, 0x3C, 0x20, 0x00, 0x36, 0xC7, 0x75,
                              0x14, 0xD7, 0x06, 0x02, 0x00, 0x00, 0x02, 0xB0, 0x3E};
  std::copy(reserved, reserved + 36, h.begin() + 299);
  return h;
}

}  // namespace

std::vector<uint8_t> Save(Loaded& w, const Settings& settings) {
  // A loop start set beyond the buffer's end stops the completion there.
  for (int i = w.loop_end; i <= w.wave_length; ++i) {
    const int from = i - w.loop_end + w.loop_start;
    if (from > kLastPosition) break;
    w.buffer[i] = w.buffer[from];
  }
  std::vector<uint8_t> out;
  int samples = w.wave_length;
  if (w.reuse_header) {
    // The kept header follows the lengths that delete, copy and Enter changed.
    SetHeader32(w.header, 248, 2 * w.wave_length);
    SetHeader32(w.header, 252, 2 * w.loop_start);
    SetHeader32(w.header, 256, 2 * w.loop_end);
    // Index 0 of the kept header is unused, so skipping it leaves the 335 bytes of a file header.
    out.assign(w.header.begin() + 1, w.header.end());
  } else {
    int start = w.loop_start, end = w.loop_end;
    if (settings.patch_length == 0) {
      // 200 samples with a loop over the first 100 (a shorter wave: its own length), and
      // only those samples follow.
      samples = std::min(samples, 200);
      // A wave of 60 samples gives 60 for both the length and the loop end. A loop start that no
      // longer lies before the end goes back to 0.
      end = std::min(100, samples);
      if (start >= end) start = 0;
    }
    out = FreshHeader(settings, 2u * static_cast<unsigned>(samples),
                      2u * static_cast<unsigned>(start), 2u * static_cast<unsigned>(end));
  }
  for (int i = 0; i < samples; ++i) {
    out.push_back(static_cast<uint8_t>(w.buffer[i] & 0xFF));
    out.push_back(static_cast<uint8_t>(w.buffer[i] >> 8));
  }
  return out;
}

}  // namespace sonoflet::model
