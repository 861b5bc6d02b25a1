/*
 * Computes the expected header bytes, basic shapes, overtones, white noise and plot heights for
 * patches generated from scratch. Typed text passes first through EnterBasicShapes or
 * EnterOvertones, which cut it to length, fill in defaults and turn marks into numbers; the
 * generators then take the parsed values and a length. Length 1 means 200 samples up to the loop
 * end plus 100 more, and length 0 means 200 in all, a convention the header sizes share with the
 * three generators. Nothing is stored between calls: even the noise seed comes from clock values
 * passed in.
 */
#include "support/generator_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "support/model_numbers.h"

namespace sonoflet::model {

namespace {

// Halves to even; also reports whether the value sat at a half.
int64_t RoundEven(Real value, bool* at_half = nullptr) {
  const Real floor_value = std::floor(value);
  const Real fraction = value - floor_value;
  // The flag has a tolerance, but the tie below is tested exactly: 2.4999999 is flagged and still
  // rounds down. True ties go to the even neighbour, so 2.5 gives 2, 3.5 gives 4 and -2.5 gives
  // -2.
  if (at_half != nullptr) *at_half = std::fabs(fraction - 0.5L) < 1e-6L;
  auto result = static_cast<int64_t>(floor_value);
  if (fraction > 0.5L || (fraction == 0.5L && result % 2 != 0)) ++result;
  return result;
}

// A typed real; any text that is not one is 0.
Real Number(const std::string& text) {
  return ReadModelReal(text).value_or(0);
}

}  // namespace

// ---- the patch file -------------------------------------------------------------------

namespace {

// Wave size and loop end in bytes of a generated patch, for lengths whose 200·L is whole
// (the rounding of other lengths is the program's own choice, checked by its properties).
std::pair<uint32_t, uint32_t> GeneratedSizes(Real length) {
  if (length == 0) return {400, 200};
  // Two bytes a sample: length 1 gives 600 and 400. The mask keeps 16 bits, so length 164 wraps
  // from 65800 to 264.
  const auto wave = static_cast<uint32_t>(RoundEven(400 * length + 200)) & 0xFFFFu;
  const auto loop = static_cast<uint32_t>(RoundEven(400 * length)) & 0xFFFFu;
  return {wave, loop};
}

}  // namespace

// Fields are appended in file order with no offsets, so changing any width shifts everything after
// it. The total is 335 bytes whatever the name's length.
std::vector<uint8_t> Header(const HeaderInputs& in) {
  std::vector<uint8_t> bytes;
  auto text = [&](const std::string& s) { bytes.insert(bytes.end(), s.begin(), s.end()); };
  auto zeros = [&](std::size_t n) { bytes.insert(bytes.end(), n, 0); };
  auto le = [&](uint32_t v, int size) {
    // Low byte first; bytes of v above `size` are dropped.
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  text("GF1PATCH110");
  zeros(1);
  text("ID#000002");
  zeros(1);
  std::string description = "Created with SONOFLET v.1.11";
  // Pads the 28 characters to the field's fixed width, which keeps the later fields in place.
  description.resize(39, ' ');
  text(description);
  zeros(21);
  le(1, 1);
  le(14, 1);
  le(1, 1);
  le(1, 2);
  le(127, 2);
  le(416, 4);
  zeros(36);
  // instrument
  le(0, 2);
  zeros(16);
  le(416, 4);
  le(1, 1);
  zeros(40);
  // layer
  le(0, 1);
  le(0, 1);
  le(416, 4);
  le(1, 1);
  zeros(40);
  // wave: seven name characters at most, and a zero fractions byte
  text(in.name.substr(0, 7));
  // Name and zeros together fill eight bytes: a three-letter name is followed by five zeros.
  zeros(8 - std::min<std::size_t>(in.name.size(), 7));
  const auto [wave, loop] = GeneratedSizes(in.length);
  le(wave, 4);
  le(0, 4);
  le(loop, 4);
  le(44000, 2);
  le(11116, 4);
  le(12574617, 4);
  // A root below the patch's lowest note (11.116 Hz; 0 from a frequency that is not a
  // number) cannot be played and is written as 440 Hz.
  int64_t root = RoundEven(in.frequency * 1000);
  if (root < 11116) root = 440000;
  le(static_cast<uint32_t>(root), 4);
  le(512, 2);
  auto parameter = [&](std::size_t k) { bytes.push_back(static_cast<uint8_t>(in.parameters[k])); };
  // The 19 parameters are stored out of index order, 18 first, then 6 to 17, then 0 to 5, each cut
  // to its low byte.
  parameter(18);
  for (std::size_t k = 6; k < 18; ++k) parameter(k);
  for (std::size_t k = 0; k < 6; ++k) parameter(k);
  le(0x65, 1);
  le(60, 2);
  le(1024, 2);
  for (int b : {0x6E, 0x03, 0x34, 0x3C, 0x20, 0x00, 0x10, 0xC7, 0x0B, 0x60, 0x00, 0x02,
                0x02, 0x00, 0xB0, 0x3E, 0x34, 0x3C, 0xC7, 0x07, 0x34, 0x3C, 0x20, 0x00,
                0x36, 0xC7, 0x75, 0x14, 0xD7, 0x06, 0x02, 0x00, 0x00, 0x02, 0xB0, 0x3E}) {
    bytes.push_back(static_cast<uint8_t>(b));
  }
  return bytes;
}

// ---- basic shapes ---------------------------------------------------------------------

namespace {

// Strips the leading mark and returns how many quarters the period's start is moved, counted from
// Q1; without a mark it starts at Q2. The tests run in sequence, so "<>5" loses both marks and
// gives 2, while "><5" gives 2 and leaves "<5".
int LeadingOffset(std::string& s) {
  int offset = 1;
  if (!s.empty() && s[0] == '<') offset = 0, s.erase(0, 1);
  if (!s.empty() && s[0] == '>') offset = 2, s.erase(0, 1);
  if (!s.empty() && s[0] == '=') offset = 3, s.erase(0, 1);
  return offset;
}

// Takes the first occurrence of each mark out of the text, wherever it stands, and reads the rest
// as the power. "-2" is therefore the mark '-' with power 2, and a negative power needs "--2". The
// default of 1 is for a field that is empty before marks are removed.
void PowerAndMarks(std::string s, Real& power, std::string& marks) {
  marks.clear();
  if (s.empty()) {
    power = 1;
    return;
  }
  for (char mark : std::string("<>=+-")) {
    const auto at = s.find(mark);
    if (at == std::string::npos) continue;
    marks += mark;
    s.erase(at, 1);
  }
  power = Number(s);
}

}  // namespace

// The two typed lines (each at most 40 characters) as the dialogue reads them.
BasicShapes EnterBasicShapes(std::string s, std::string power_line) {
  BasicShapes shapes;
  if (s.size() > 40) s.resize(40);
  if (power_line.size() > 40) power_line.resize(40);
  // Without this, "30 " would split into "30" and an empty second part, giving 50 instead of
  // repeating 30.
  if (!s.empty() && s.back() == ' ') s.pop_back();
  std::string t = s;
  if (const auto blank = s.find(' '); blank != std::string::npos) {
    t = s.substr(blank + 1);
    s = s.substr(0, blank);
  }
  shapes.offset1 = LeadingOffset(s);
  shapes.asymmetry1 = s.empty() ? 50 : Number(s);
  shapes.offset2 = LeadingOffset(t);
  if (!t.empty()) {
    shapes.asymmetry2 = Number(t);
  } else {
    // A second part with no number left takes the first part's offset as well, so in "30 >" the
    // '>' has no effect.
    shapes.offset2 = shapes.offset1;
    shapes.asymmetry2 = 50;
  }
  std::string p = power_line;
  std::string q = power_line;
  // A trailing blank is not removed here: "2 " leaves the second field empty, which makes power2
  // 1.
  if (const auto blank = p.find(' '); blank != std::string::npos) {
    q = p.substr(blank + 1);
    p = p.substr(0, blank);
  }
  PowerAndMarks(p, shapes.power1, shapes.marks1);
  PowerAndMarks(q, shapes.power2, shapes.marks2);
  return shapes;
}

namespace {

// With a positive power, read as signed 16-bit values, Q1 climbs from the bottom to zero, Q2 from
// zero to the top, Q3 falls back to zero and Q4 falls to the bottom.
enum class Kind { kQ1, kQ2, kQ3, kQ4 };

struct Stretches {
  int q1, q2, q3, q4;
};

// An asymmetry beyond ±100 counts as ±100.
Stretches StretchesOf(Real a) {
  // Either sign keeps a period at 100 samples. Positive values shorten the climb: 30 gives 35, 35,
  // 15, 15. Negative values shorten the half above zero: -30 gives 35, 15, 15, 35.
  const Real magnitude = std::min(std::fabs(a), Real{100});
  const int ha = static_cast<int>(RoundEven(magnitude * 50 / 100));
  const int hb = static_cast<int>(RoundEven((100 - magnitude) * 50 / 100));
  return a >= 0 ? Stretches{hb, hb, ha, ha} : Stretches{hb, ha, ha, hb};
}

}  // namespace

std::vector<Sample> GenerateBasicShapes(const BasicShapes& in, Real length) {
  std::vector<Sample> out;
  const bool m1 = in.marks1.find('-') != std::string::npos;
  const bool m2 = in.marks2.find('-') != std::string::npos;
  auto has = [](const std::string& marks, char c) { return marks.find(c) != std::string::npos; };

  auto stretch = [&](Kind kind, int n, Real power, bool silenced, const std::string& marks) {
    for (int j = 1; j <= n; ++j) {
      const Real falling = static_cast<Real>(n - j) / n;
      const Real base = (kind == Kind::kQ1 || kind == Kind::kQ3) ? falling : 1 - falling;
      Sample sample;
      if (power == 0) {
        // Power 0 gives a square wave, high in the climbing quarters and low in the falling ones.
        // The low level is a real negative number, so the '+' and '=' tests below do not match it.
        sample.value = (kind == Kind::kQ1 || kind == Kind::kQ2) ? 32767 : -32767;
      } else {
        // A negative power lifts the ramp past full scale; it is held there.
        const Real scaled = std::clamp(SignKeepingPower(base, power) * 32767, Real{0}, Real{32767});
        const auto x = static_cast<int32_t>(RoundEven(scaled, &sample.at_half));
        // The lower half is held as an unsigned 16-bit pattern, which is why values above 32767
        // count as negative in the mark tests.
        sample.value = (kind == Kind::kQ2 || kind == Kind::kQ3) ? x : 65535 - x;
      }
      if (silenced) sample.value = 0;
      // '+' flattens the lower half and '=' folds it upwards, turning 65435 into 100. With both
      // marks '+' wins, since the value is already 0 when '=' is tested.
      if (sample.value > 32767 && has(marks, '+')) sample.value = 0;
      if (sample.value > 32767 && has(marks, '=')) sample.value = 65535 - sample.value;
      out.push_back(sample);
    }
  };
  auto lengthOf = [](const Stretches& s, Kind kind) {
    switch (kind) {
      case Kind::kQ1:
        return s.q1;
      case Kind::kQ2:
        return s.q2;
      case Kind::kQ3:
        return s.q3;
      case Kind::kQ4:
        return s.q4;
    }
    return 0;
  };
  const Real p1 = in.power1, p2 = in.power2;
  // The offset rotates the order, and the conditions emit each quarter exactly once: offset 1
  // gives Q2, Q3, Q4, Q1. Without '-' marks the upper half uses power1 and the lower half power2.
  // A '-' in either field can change the powers in both periods, so periodA and periodB must be
  // changed together.
  auto periodA = [&] {
    const Stretches s = StretchesOf(in.asymmetry1);
    const int o = in.offset1;
    const std::string& k = in.marks1;
    const bool lt = has(k, '<'), gt = has(k, '>');
    if (o == 0) stretch(Kind::kQ1, lengthOf(s, Kind::kQ1), p2, false, k);
    if (o <= 1) stretch(Kind::kQ2, lengthOf(s, Kind::kQ2), p1, lt, k);
    if (o <= 2) stretch(Kind::kQ3, lengthOf(s, Kind::kQ3), m1 ? p2 : p1, gt, k);
    stretch(Kind::kQ4, lengthOf(s, Kind::kQ4), (m1 != m2) ? p1 : p2, lt || gt, k);
    if (o >= 1) stretch(Kind::kQ1, lengthOf(s, Kind::kQ1), m2 ? p1 : p2, false, k);
    if (o >= 2) stretch(Kind::kQ2, lengthOf(s, Kind::kQ2), m2 ? p2 : p1, lt, k);
    if (o == 3) stretch(Kind::kQ3, lengthOf(s, Kind::kQ3), (m1 || m2) ? p2 : p1, lt || gt, k);
  };
  auto periodB = [&] {
    const Stretches s = StretchesOf(in.asymmetry2);
    const int o = in.offset2;
    const std::string& k = in.marks2;
    const bool lt = has(k, '<'), gt = has(k, '>');
    if (o == 0) stretch(Kind::kQ1, lengthOf(s, Kind::kQ1), m2 ? p1 : p2, false, k);
    if (o <= 1) stretch(Kind::kQ2, lengthOf(s, Kind::kQ2), m2 ? p2 : p1, lt, k);
    if (o <= 2) stretch(Kind::kQ3, lengthOf(s, Kind::kQ3), (m1 || m2) ? p2 : p1, gt, k);
    stretch(Kind::kQ4, lengthOf(s, Kind::kQ4), (m1 && !m2) ? p1 : p2, lt || gt, k);
    if (o >= 1) stretch(Kind::kQ1, lengthOf(s, Kind::kQ1), p2, false, k);
    if (o >= 2) stretch(Kind::kQ2, lengthOf(s, Kind::kQ2), p1, lt, k);
    if (o == 3) stretch(Kind::kQ3, lengthOf(s, Kind::kQ3), m1 ? p2 : p1, gt, k);
  };
  const Real used = length == 0 ? 1 : length;
  // Fractions round up to whole pairs of periods: 1.5 becomes trunc(2.499) = 2. A closing period A
  // follows unless the length is 0.
  const auto repeats = static_cast<long>(std::trunc(used + 0.999L));
  for (long r = 0; r < repeats; ++r) periodA(), periodB();
  if (length != 0) periodA();
  return out;
}

// ---- overtones ------------------------------------------------------------------------

// The typed rows as the dialogue stores them (at most 22; each field cut to 20).
std::vector<Overtone> EnterOvertones(const std::vector<OvertoneRow>& rows) {
  std::vector<Overtone> table;
  for (OvertoneRow row : rows) {
    if (table.size() == 22) break;
    for (std::string* field : {&row.overtone, &row.factor, &row.offset, &row.power}) {
      if (field->size() > 20) field->resize(20);
    }
    // The first row without an overtone ends the table, even if later rows are filled.
    if (row.overtone.empty()) break;
    if (row.overtone[0] == '=') row.overtone[0] = '-';
    if (row.factor.empty()) row.factor = "1";
    if (row.power.empty()) row.power = "1";
    if (row.offset.empty()) row.offset = "0";
    Real code = 0;
    std::string& v = row.overtone;
    // The marks are folded into the number as an added 400 or 800 with the number's own sign: ">3"
    // is stored as 403, ">-3" as -403 and "<3" as 803. SynthesizeOvertones takes them apart again.
    if (!v.empty() && v[0] == '>') {
      code = 400;
      v.erase(0, 1);
      if (!v.empty() && v[0] == '-') code = -400;
    }
    if (!v.empty() && v[0] == '<') {
      code = 800;
      v.erase(0, 1);
      if (!v.empty() && v[0] == '-') code = -800;
    }
    Overtone entry;
    entry.number = Number(v) + code;
    entry.weight = Number(row.factor);
    if (const auto blank = row.power.find(' '); blank != std::string::npos) {
      entry.power1 = Number(row.power.substr(0, blank));
      entry.power2 = Number(row.power.substr(blank + 1));
    } else {
      entry.power1 = Number(row.power);
      // A single negative power is paired with -1, so "-2" bends the phase by 2 and leaves the
      // amplitude unshaped.
      entry.power2 = entry.power1 < 0 ? -1 : entry.power1;
    }
    // The offset is a percentage of a full turn: 50 shifts the phase by half a period.
    entry.phase_offset = Number(row.offset) * 3.14159265L / 50;
    table.push_back(entry);
  }
  return table;
}

// Overtone samples, clipped to 16 bits; an empty list or a zero peak is silence.
std::vector<Sample> SynthesizeOvertones(const std::vector<Overtone>& table, Real length) {
  // About a hundredth of a full turn, so overtone 1 repeats every 100 samples.
  constexpr Real kStep = 0.062832L;
  constexpr Real kPeriod = 6.2831853072L;
  std::vector<const Overtone*> list;
  for (const Overtone& o : table) {
    // A zero weight ends the list rather than skipping one entry.
    if (o.weight == 0) break;
    list.push_back(&o);
  }
  const int64_t last = RoundEven(200 * length + 99 + (length == 0 ? 100 : 0));
  // The signs of the two powers choose how they alternate: both positive, every 50 samples; only
  // the second negative, every 100; only the first negative, every 25. Two negative powers give a
  // constant -p2, and a zero in either gives 0.
  auto choose = [](const Overtone& o, int64_t t) -> Real {
    const Real p1 = o.power1, p2 = o.power2;
    if (p1 > 0 && p2 > 0) return t % 100 < 50 ? p1 : p2;
    if (p1 > 0 && p2 < 0) return t % 200 < 100 ? p1 : -p2;
    if (p1 < 0 && p2 > 0) return t % 50 < 25 ? -p1 : p2;
    if (p1 < 0 && p2 < 0) return -p2;
    return 0;
  };
  // This first pass sums sines without the gating, folding or phase bending used below, so the
  // shaped sum can exceed the peak; the final clamp catches that.
  Real peak = 0;
  for (int64_t t = 0; t <= last; ++t) {
    Real sum = 0;
    for (const Overtone* o : list) {
      const Real p = choose(*o, t);
      Real x = kStep * static_cast<Real>(t);
      if (o->number != 0) x *= std::fabs(o->number);
      x += o->phase_offset;
      sum += o->weight * (p == 1 ? std::sin(x) : SignKeepingPower(std::sin(x), p));
    }
    peak = std::max(peak, std::fabs(sum));
  }
  std::vector<Sample> out;
  // Declared outside both loops: it keeps its value across overtones and samples until another
  // number beyond ±800 sets it.
  bool negative_half = false;
  for (int64_t t = 0; t <= last; ++t) {
    Real sum = 0;
    for (const Overtone* o : list) {
      const Real p = choose(*o, t);
      const Real v = o->number;
      const bool gate = v > -400 && v < 0;
      Real x;
      if (v != 0) {
        Real a = std::fabs(v);
        // Two steps undo either code: 403 becomes 3 at once, 803 goes through 403 to 3.
        if (a > 400) a -= 400;
        if (a > 400) a -= 400;
        x = a * static_cast<Real>(t) * kStep;
      } else {
        x = kStep * static_cast<Real>(t);
      }
      x += o->phase_offset;
      if (std::fabs(v) > 800) {
        // Turning a positive phase negative sends it to the last branch below, which keeps one
        // half of the sine: the upper for "<3", the lower for "<-3".
        x = -x;
        negative_half = v < 0;
      }
      // Subtracting the period until the phase is within one, done in one exact step.
      if (x > kPeriod || x < -kPeriod) x = std::fmod(x, kPeriod);
      const Real ax = std::fabs(x);
      // Plain negative numbers are silent in the second and fourth quarters of their period, where
      // the phase is forced to 0.
      if (gate && ((ax > 1.5708L && ax < 3.1416L) || (ax > 4.7124L && ax < 6.2832L))) x = 0;
      Real h;
      if (o->power1 < 0 && o->power2 < 0) {
        // With two negative powers the first bends the phase before the sine is taken; the second
        // acts on the result through p.
        h = std::sin(SignKeepingPower(std::fabs(x), -o->power1));
      } else if (x >= 0) {
        h = std::sin(x);
      } else {
        const Real s = std::sin(-x);
        h = negative_half ? (s < 0 ? s : 0) : (s > 0 ? s : 0);
      }
      Real y = h;
      if (v > 400) y = std::fabs(h);
      if (v < -400) y = -std::fabs(h);
      if (p != 1) y = SignKeepingPower(y, p);
      sum += o->weight * y;
    }
    Sample sample;
    if (peak != 0) {
      const int64_t value = RoundEven(sum / peak * 32000, &sample.at_half);
      sample.value = static_cast<int32_t>(std::clamp<int64_t>(value, -32768, 32767));
    }
    out.push_back(sample);
  }
  return out;
}

// ---- white noise ----------------------------------------------------------------------

std::vector<Sample> GenerateWhiteNoise(int hour, int minute, int second, int hundredths,
                                       Real length) {
  // Seconds and hundredths form the high word, hours and minutes the low one: 1:02:03.04 gives
  // 0x03040102.
  uint32_t seed = (static_cast<uint32_t>(second * 256 + hundredths) << 16) +
                  static_cast<uint32_t>(hour * 256 + minute);
  const int64_t count = length == 0 ? 200 : RoundEven(200 * length + 100);
  std::vector<Sample> out;
  for (int64_t k = 0; k < count; ++k) {
    // Relies on unsigned 32-bit wraparound; a wider type would change the sequence.
    seed = seed * 134775813u + 1u;
    // Uses the high 16 bits and folds them into 0 to 64999, so 65000 becomes 0.
    out.push_back({static_cast<int32_t>((seed >> 16) % 65000u), false});
  }
  return out;
}

// ---- the live plot --------------------------------------------------------------------

// The height of a signed sample on a screen whose highest row is `max_y`.
int PlotY(int value, int max_y) {
  // Zero sits on the middle row and larger values go up, towards row 0. With max_y 479, 32767
  // lands on 239 - 196 = 43 and -32768 on 435, so full scale stays clear of the edges.
  return max_y / 2 - static_cast<int>(RoundEven(static_cast<Real>(value) * max_y / 80000));
}

}  // namespace sonoflet::model
