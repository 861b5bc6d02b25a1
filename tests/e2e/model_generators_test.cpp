// The F1, F2 and F3 patches made from the menu by the headless program, compared byte
// for byte with the independent model of support/generator_model.h, and the live plot
// of a few of them compared pixel by pixel with the plot the model predicts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/generator_model.h"
#include "support/golden.h"
#include "support/png_reader.h"
#include "support/run_program.h"

namespace sonoflet {
namespace {

using model::Real;
using testing::ReadPng;
using testing::RunScript;
using testing::ScratchDirectory;

constexpr std::size_t kHeaderSize = 335;

std::string Typed(const std::string& text) {
  if (text.empty()) return "Enter ";
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\" Enter ";
}

uint32_t Le(const std::vector<uint8_t>& bytes, std::size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

// One patch of a run: what is typed at the name prompt and in the dialogue, and what
// the model expects.
struct Patch {
  std::string name_line;  // name, optionally a blank and the frequency
  std::string dialogue;   // key-script tokens of the choice's dialogue
  model::HeaderInputs header;
  std::vector<model::Sample> samples;
  std::string label;
};

// Varied names (up to 14 characters, so that the wave name is cut) and frequencies,
// including the ones the name prompt replaces (above 16777) or cannot read (letters).
void NameAndFrequency(std::size_t index, Patch& patch) {
  static const char* const kNames[] = {"a", "bell", "organ", "sonofle", "sawtooth", "x234567890ab"};
  static const std::pair<const char*, Real> kFrequencies[] = {
      {"", 440},     {" 55", 55}, {" 261.63", 261.63L},     {" 16777", 16777},  {" 20000", 440},
      {" 0.5", 0.5}, {" abc", 0}, {" 1000.001", 1000.001L}, {"  123.4", 123.4L}};
  const std::string name = kNames[index % 6] + std::to_string(index);
  const auto& [text, value] = kFrequencies[index % 9];
  patch.name_line = name + text;
  patch.header.name = name;
  patch.header.frequency = value;
}

// 200·L whole: the model's header sizes hold exactly.
bool WholeLoop(Real length) {
  return length == 0 || std::fmod(200 * length, 1.0L) == 0;
}

void ExpectPatch(const std::vector<uint8_t>& file, const Patch& patch) {
  SCOPED_TRACE(patch.label);
  ASSERT_GE(file.size(), kHeaderSize);
  const std::vector<uint8_t> header = model::Header(patch.header);
  const std::size_t data_bytes = file.size() - kHeaderSize;
  if (WholeLoop(patch.header.length)) {
    for (std::size_t at = 0; at < kHeaderSize; ++at) {
      ASSERT_EQ(file[at], header[at]) << "header byte " << at;
    }
  } else {
    for (std::size_t at = 0; at < kHeaderSize; ++at) {
      if ((at >= 247 && at < 251) || (at >= 255 && at < 259)) continue;
      ASSERT_EQ(file[at], header[at]) << "header byte " << at;
    }
    // Sizes the program rounds itself: even byte counts, never beyond the data, and
    // within a sample of the nominal 400·L + 200 and 400·L.
    const uint32_t wave = Le(file, 247, 4);
    const uint32_t loop = Le(file, 255, 4);
    const Real length = patch.header.length;
    EXPECT_EQ(wave % 2, 0u);
    EXPECT_EQ(loop % 2, 0u);
    EXPECT_LE(wave, data_bytes);
    EXPECT_LE(loop, wave);
    EXPECT_LE(std::fabs(static_cast<Real>(wave) - (400 * length + 200)), 2.0L) << wave;
    // A loop that would round to nothing takes the whole wave instead.
    if (400 * length >= 2) {
      EXPECT_LE(std::fabs(static_cast<Real>(loop) - 400 * length), 2.0L) << loop;
    } else {
      EXPECT_EQ(loop, wave);
    }
  }
  ASSERT_EQ(data_bytes, 2 * patch.samples.size());
  int reported = 0;
  for (std::size_t k = 0; k < patch.samples.size(); ++k) {
    const int got = static_cast<int>(Le(file, kHeaderSize + 2 * k, 2));
    const model::Sample& want = patch.samples[k];
    const int expected = model::Wrapped(want.value);
    const int difference = std::abs(static_cast<int16_t>(got) - static_cast<int16_t>(expected));
    if (got == expected || (want.at_half && difference == 1)) continue;
    ADD_FAILURE() << "sample " << k << " (index " << k + 1 << "): file " << got << ", model "
                  << expected;
    if (++reported == 5) break;
  }
}

// One headless run making every patch in turn under one menu choice, with the length
// given on the command line; each file is then compared with its model.
void MakeAndCompare(const std::string& choice, const std::string& length_text,
                    std::vector<Patch>& patches, std::vector<std::string> extra = {}) {
  ScratchDirectory dir;
  std::string script = choice + " ";
  for (const Patch& patch : patches) script += Typed(patch.name_line) + patch.dialogue + "Space ";
  script += "\"*\" Enter F5";
  extra.push_back(length_text);
  const auto result = RunScript(dir, script, extra);
  ASSERT_EQ(result.status, 0) << result.standard_error;
  for (const Patch& patch : patches) {
    ExpectPatch(dir.ReadBytes(patch.header.name + ".pat"), patch);
  }
}

const std::vector<std::pair<std::string, Real>> kLengths = {
    {"0", 0}, {"0.5", 0.5L}, {"1", 1}, {"2.5", 2.5L}, {"7", 7}};

// ---- F1 -------------------------------------------------------------------------------

struct ShapeLines {
  std::string asymmetry, power;
};

std::vector<ShapeLines> ShapeCases() {
  std::vector<ShapeLines> cases = {
      {"", ""},
      {"30 60", "0.7 1.5"},
      {"30  ", "1"},  // two trailing blanks: the second period is symmetric
      {"<30  ", "1.2"},
      {"30 ", "2"},  // one trailing blank is dropped: both periods 30
      {"-30", "1"},
      {"-40 25", "0 1"},
      {"50", "0"},
      {"20", "0+"},
      {"40", "=1"},
      {"40", "+1"},
      {"40 70", "1 =+1.5"},
      {"0", "1"},
      {"100", "0.8"},
      {"25 75", "1"},  // stretches of 12.5 and 37.5 samples round to even
      {"33.3 66.6", "1.7"},
      {"abc", "x"},
      {"=<30", "<>=+-2"},
      {"-70 =-20", ">2 <0.5"},
      {"15 85", "=0.6 +1.4"},
      // number forms: a sign, an exponent; a leading blank leaves the first value empty
      {"+30 3E1", "2e-1 1.5E0"},
      {" 30", "1"},
      // outside the model: asymmetries beyond ±100 and negative powers
      {"150 -250", "1"},
      {"-130 =40", "--2"},
      {"60", "--0.5 1.5"},
      {"45", "1." + std::string(38, '0') + "x"},  // cut to 40 characters: 1
  };
  // Every offset of each period with every combination of the swap marks, so that
  // each slot of both slot tables runs with and without its swap.
  const char* const offsets[] = {"", "<", ">", "="};
  for (const char* o1 : offsets) {
    for (const char* o2 : offsets) {
      for (int marks = 0; marks < 4; ++marks) {
        cases.push_back(
            {std::string(o1) + "35 " + o2 + "70",
             std::string(marks & 1 ? "-" : "") + "0.6 " + (marks & 2 ? "-" : "") + "2.5"});
      }
    }
  }
  // The silencing and half-wave marks of each half, on shifted periods.
  const char* const marks[] = {"<", ">", "<>", "+", "=", "+=", "<=", ">+"};
  for (const char* m : marks) {
    cases.push_back({"=45 <55", std::string(m) + "0.9 1.3"});
    cases.push_back({">45 =55", std::string("1.1 ") + m + "0.8"});
  }
  return cases;
}

TEST(ModelGenerators, BasicShapesMatchTheModel) {
  const std::vector<ShapeLines> cases = ShapeCases();
  for (const auto& [length_text, length] : kLengths) {
    SCOPED_TRACE("length " + length_text);
    std::vector<Patch> patches;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      Patch patch;
      NameAndFrequency(i, patch);
      patch.header.length = length;
      patch.dialogue = Typed(cases[i].asymmetry) + Typed(cases[i].power);
      patch.samples = model::GenerateBasicShapes(
          model::EnterBasicShapes(cases[i].asymmetry, cases[i].power), length);
      patch.label = "asymmetry <" + cases[i].asymmetry + "> power <" + cases[i].power + ">";
      patches.push_back(std::move(patch));
    }
    MakeAndCompare("F1", length_text, patches);
  }
}

// ---- F2 -------------------------------------------------------------------------------

using Rows = std::vector<model::OvertoneRow>;

std::vector<Rows> OvertoneCases() {
  std::vector<Rows> cases = {
      {{"1", "", "", ""}},
      {{"3", "0.8", "10", ""}, {"5", "0.3", "", "2"}},
      // the six forms, each with a second plain tone so that the peak is shared
      {{"3", "", "", ""}, {"1", "0.5", "", ""}},
      {{"-3", "", "", ""}, {"1", "0.5", "", ""}},
      {{"=2", "1", "5", ""}},
      {{">3", "", "", ""}, {"1", "0.5", "", ""}},
      {{">-3", "", "", ""}, {"1", "0.5", "", ""}},
      {{"<3", "", "", ""}, {"1", "0.5", "", ""}},
      {{"<-3", "", "", ""}, {"1", "0.5", "", ""}},
      {{"<2", "1", "", ""}, {"<-2", "0.7", "30", ""}},
      // two powers in every sign combination, a single negative power, a zero power
      {{"1", "", "", "2 3"}},
      {{"2", "", "", "2 -3"}, {"1", "0.4", "", ""}},
      {{"1", "", "12", "-2 3"}},
      {{"1", "", "", "-2 -3"}},
      {{"2", "", "", "-2"}},
      {{"1", "", "", "0.5"}},
      {{"1", "", "", "2 "}},  // the second power is 0
      {{"3", "1", "", "0"}, {"1", "0.3", "", ""}},
      // offsets
      {{"1", "", "25", ""}},
      {{"1", "", "50", ""}, {"2", "0.5", "75", ""}},
      {{"4", "0.6", "100", "1.5"}, {"7", "0.2", "33", ""}},
      // a weight of 0 ends the list: the later overtones are not heard
      {{"1", "1", "", ""}, {"2", "0", "", ""}, {"3", "1", "", ""}},
      // unreadable fields count as 0: "3 " is overtone 0, the fundamental
      {{"3 ", "0.9", "", ""}, {"2", "x", "", ""}},
      {{"0", "2", "", ""}},
      // an exponent in the number, a negative and a signed weight
      {{"1E1", "-0.5", "", ""}, {"1", "+1", "", "1.5e0"}},
      // a large number falls into the prefixed forms' ranges
      {{"500", "", "", ""}, {"1", "0.5", "", ""}},
      // the gated tone less almost all of the plain one: a tiny measured peak whose
      // gated samples lie far outside 16 bits and are clipped
      {{"-1", "1", "", ""}, {"1", "-0.99", "", ""}},
      // a sum that is 0 at every sample, and no overtone at all: silent patches
      {{"-1", "1", "", ""}, {"1", "-1", "", ""}},
      {},
      // long fields are cut to 20 characters
      {{"1", "0.5000000000000000000x", "", ""}},
  };
  Rows full;
  for (int r = 1; r <= 22; ++r) {
    full.push_back({std::to_string(r), std::to_string(1.0 / r).substr(0, 6), std::to_string(r % 7),
                    r % 3 == 0 ? "1.5" : ""});
  }
  cases.push_back(full);  // 22 rows: the dialogue ends by itself
  return cases;
}

std::string OvertoneKeys(const Rows& rows) {
  std::string keys;
  for (const auto& row : rows) {
    keys += Typed(row.overtone) + Typed(row.factor) + Typed(row.offset) + Typed(row.power);
  }
  if (rows.size() < 22) keys += "Enter ";
  return keys;
}

TEST(ModelGenerators, OvertonesMatchTheModel) {
  const std::vector<Rows> cases = OvertoneCases();
  for (const auto& [length_text, length] : kLengths) {
    SCOPED_TRACE("length " + length_text);
    std::vector<Patch> patches;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      Patch patch;
      NameAndFrequency(i + 3, patch);
      patch.header.length = length;
      patch.dialogue = OvertoneKeys(cases[i]);
      patch.samples = model::SynthesizeOvertones(model::EnterOvertones(cases[i]), length);
      patch.label = "overtone case " + std::to_string(i);
      patches.push_back(std::move(patch));
    }
    MakeAndCompare("F2", length_text, patches);
  }
}

// ---- F3 -------------------------------------------------------------------------------

TEST(ModelGenerators, WhiteNoiseMatchesTheModel) {
  struct Clock {
    const char* text;
    int hour, minute, second, hundredths;
  };
  const Clock clocks[] = {{"00:00:00.00", 0, 0, 0, 0},
                          {"23:59:59.99", 23, 59, 59, 99},
                          {"07:05:03.01", 7, 5, 3, 1},
                          {"13:47:21.50", 13, 47, 21, 50}};
  for (const auto& [length_text, length] : kLengths) {
    for (const Clock& clock : clocks) {
      SCOPED_TRACE("length " + length_text + " clock " + clock.text);
      std::vector<Patch> patches(1);
      NameAndFrequency(static_cast<std::size_t>(clock.hour + clock.second), patches[0]);
      patches[0].header.length = length;
      patches[0].samples = model::GenerateWhiteNoise(clock.hour, clock.minute, clock.second,
                                                     clock.hundredths, length);
      patches[0].label = clock.text;
      MakeAndCompare("F3", length_text, patches, {std::string("--clock=") + clock.text});
    }
  }
}

// The patch parameters go into the header by their low bytes, in the header's order.
TEST(ModelGenerators, HeaderCarriesTheParametersLowBytes) {
  const std::vector<std::string> numbers = {"1",   "1",   "2",  "3",   "4",    "5",   "300",
                                            "31",  "199", "60", "160", "511",  "246", "244",
                                            "246", "9",   "8",  "9",   "1000", "263"};
  std::vector<Patch> patches(1);
  NameAndFrequency(4, patches[0]);
  for (std::size_t k = 0; k < 19; ++k) {
    patches[0].header.parameters[k] = static_cast<unsigned>(std::stoul(numbers[k + 1]));
  }
  patches[0].samples = model::GenerateWhiteNoise(1, 2, 3, 4, 1);
  ScratchDirectory dir;
  std::vector<std::string> arguments = {
      "--ui=headless", "--clock=01:02:03.04",
      "--keys=F3 " + Typed(patches[0].name_line) + "Space \"*\" Enter F5"};
  arguments.insert(arguments.end(), numbers.begin(), numbers.end());
  const auto result = testing::RunSonoflet(dir, arguments);
  ASSERT_EQ(result.status, 0) << result.standard_error;
  ExpectPatch(dir.ReadBytes(patches[0].header.name + ".pat"), patches[0]);
}

// Lengths whose loop is not a whole number of samples: every generator's header stays
// even and within its data (the sizes are checked by their properties).
TEST(ModelGenerators, UnevenLengthsKeepTheHeaderWithinTheData) {
  const std::vector<std::pair<std::string, Real>> lengths = {{"0.0005", 0.0005L},
                                                             {"0.0625", 0.0625L},
                                                             {"0.1875", 0.1875L},
                                                             {"1.0025", 1.0025L},
                                                             {"2.002", 2.002L}};
  for (const auto& [length_text, length] : lengths) {
    SCOPED_TRACE("length " + length_text);
    std::vector<Patch> shapes(1), overtones(1), noise(1);
    for (auto* patch : {&shapes[0], &overtones[0], &noise[0]}) {
      patch->header.name = "u";
      patch->name_line = "u";
      patch->header.length = length;
    }
    shapes[0].dialogue = Typed("30 60") + Typed("0.7 1.5");
    shapes[0].samples =
        model::GenerateBasicShapes(model::EnterBasicShapes("30 60", "0.7 1.5"), length);
    const Rows rows = {{"1", "", "", ""}, {"2", "0.5", "", ""}};
    overtones[0].dialogue = OvertoneKeys(rows);
    overtones[0].samples = model::SynthesizeOvertones(model::EnterOvertones(rows), length);
    noise[0].samples = model::GenerateWhiteNoise(9, 8, 7, 6, length);
    MakeAndCompare("F1", length_text, shapes);
    MakeAndCompare("F2", length_text, overtones);
    MakeAndCompare("F3", length_text, noise, {"--clock=09:08:07.06"});
  }
}

// The longest patch the parameter form allows: the overtone sines stay in step with
// the model over 30,100 samples, high overtone numbers included.
TEST(ModelGenerators, LongestPatchesMatchTheModel) {
  std::vector<Patch> shapes(1), overtones(2), noise(1);
  for (auto* patch : {&shapes[0], &overtones[0], &overtones[1], &noise[0]})
    patch->header.length = 150;
  shapes[0].name_line = shapes[0].header.name = "long";
  shapes[0].dialogue = Typed("=30 <60") + Typed("-0.7 1.5");
  shapes[0].samples =
      model::GenerateBasicShapes(model::EnterBasicShapes("=30 <60", "-0.7 1.5"), 150);
  Rows full;
  for (int r = 1; r <= 22; ++r) {
    full.push_back({std::to_string(r * 17 % 399 + 1), std::to_string(1.0 / r).substr(0, 6),
                    std::to_string(r * 13 % 100), r % 4 == 0 ? "1.5 0.5" : ""});
  }
  const Rows forms = {{"399", "0.5", "3", ""},          {"-250", "1", "", ""},
                      {">-17", "0.4", "", "2"},         {"<-123.5", "1", "60", ""},
                      {"<77", "0.3", "", "-2 -1"},      {"9999", "0.2", "1000", ""},
                      {"2.5", "0.6", "12.5", "3 -0.7"}, {"=0.75", "0.4", "", "0.3 2"}};
  for (std::size_t k = 0; k < 2; ++k) {
    const Rows& rows = k == 0 ? full : forms;
    overtones[k].name_line = overtones[k].header.name = "ov" + std::to_string(k);
    overtones[k].dialogue = OvertoneKeys(rows);
    overtones[k].samples = model::SynthesizeOvertones(model::EnterOvertones(rows), 150);
  }
  noise[0].name_line = noise[0].header.name = "noise";
  noise[0].samples = model::GenerateWhiteNoise(18, 30, 45, 12, 150);
  MakeAndCompare("F1", "150", shapes);
  MakeAndCompare("F2", "150", overtones);
  MakeAndCompare("F3", "150", noise, {"--clock=18:30:45.12"});
}

// Lengths from the command line outside what the generators make: a negative length
// makes the patch of length 0, one beyond 150 the patch of length 150.
TEST(ModelGenerators, CommandLineLengthsOutsideTheRange) {
  for (const auto& [length_text, length] :
       std::vector<std::pair<std::string, Real>>{{"-0.25", 0}, {"200", 150}}) {
    SCOPED_TRACE("length " + length_text);
    std::vector<Patch> shapes(1), noise(1);
    for (auto* patch : {&shapes[0], &noise[0]}) {
      patch->name_line = patch->header.name = "edge";
      patch->header.length = length;
    }
    shapes[0].dialogue = Typed("30 60") + Typed("0.7 1.5");
    shapes[0].samples =
        model::GenerateBasicShapes(model::EnterBasicShapes("30 60", "0.7 1.5"), length);
    noise[0].samples = model::GenerateWhiteNoise(1, 1, 1, 1, length);
    MakeAndCompare("F1", length_text, shapes);
    MakeAndCompare("F3", length_text, noise, {"--clock=01:01:01.01"});
  }
}

// A negative offset turns an overtone's phase back: every form sounds as with the
// offset one period (100) higher, up to the last digit.
TEST(ModelGenerators, NegativeOffsetsShiftThePhase) {
  const std::vector<Rows> cases = {
      {{"1", "", "-25", ""}, {"3", "0.5", "-10", ""}},
      {{"-2", "", "-30", ""}, {"1", "0.5", "", ""}},
      {{">3", "", "-5", ""}, {"1", "0.5", "", ""}},
      {{"<2", "", "-40", ""}, {"<-3", "0.7", "-12", ""}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    Rows shifted = cases[i];
    for (auto& row : shifted)
      row.offset = std::to_string(std::stoi(row.offset.empty() ? "0" : row.offset) +
                                  (row.offset.empty() ? 0 : 100));
    const auto want = model::SynthesizeOvertones(model::EnterOvertones(shifted), 1);
    ScratchDirectory dir;
    const auto result =
        RunScript(dir, "F2 \"neg\" Enter " + OvertoneKeys(cases[i]) + "Space \"*\" Enter F5");
    ASSERT_EQ(result.status, 0) << result.standard_error;
    const std::vector<uint8_t> file = dir.ReadBytes("neg.pat");
    ASSERT_EQ(file.size(), kHeaderSize + 2 * want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
      const auto got = static_cast<int16_t>(Le(file, kHeaderSize + 2 * k, 2));
      ASSERT_LE(std::abs(got - want[k].value), 1) << "sample " << k;
    }
  }
}

// ---- the live plot --------------------------------------------------------------------

constexpr uint32_t kPlotColour = 0x55FFFF;  // light cyan, the default drawing colour

struct Pixel {
  int x, y;
  bool operator<(const Pixel& other) const { return std::pair(x, y) < std::pair(other.x, other.y); }
};

struct Box {
  int x0, y0, x1, y1;
  bool Holds(Pixel p) const {
    return p.x >= std::min(x0, x1) && p.x <= std::max(x0, x1) && p.y >= std::min(y0, y1) &&
           p.y <= std::max(y0, y1);
  }
};

// The plot of a generated patch's samples: every pixel that must be lit, and for line
// style the boxes in which each line's pixels may lie (the stepping of a line is the
// graphics layer's own).
struct ExpectedPlot {
  std::set<Pixel> lit;
  std::vector<Box> lines;
};

ExpectedPlot PlotOf(const std::vector<model::Sample>& samples, Real length, int style, int width,
                    int height) {
  ExpectedPlot plot;
  const int max_x = width - 1, max_y = height - 1;
  const int centre = max_y / 2;
  int previous = 0;
  auto on_screen = [&](Pixel p) { return p.x >= 0 && p.x <= max_x && p.y >= 0 && p.y <= max_y; };
  for (std::size_t k = 0; k < samples.size() && k + 1 < 700; ++k) {
    const int index = static_cast<int>(k) + 1;
    const int value = static_cast<int16_t>(model::Wrapped(samples[k].value));
    const bool visible = (length == 0 && index <= 101) || index <= 200 * length + 1;
    if (visible && (style == 2 || index != 1)) {
      const bool wide = max_x > 400;
      const int y = model::PlotY(value, max_y);
      const int x = wide ? 2 * index + 20 : index;
      const int step = wide ? 2 : 1;
      if (style == 1) {
        const Pixel from{x - step, model::PlotY(previous, max_y)}, to{x, y};
        for (Pixel p : {from, to}) {
          if (on_screen(p)) plot.lit.insert(p);
        }
        plot.lines.push_back({from.x, from.y, to.x, to.y});
      } else if (style == 2) {
        if (on_screen({x, y})) plot.lit.insert({x, y});
      } else {
        const int bar_x = wide ? x - 2 : x;
        for (int row = std::min(y, centre); row <= std::max(y, centre); ++row) {
          if (on_screen({bar_x, row})) plot.lit.insert({bar_x, row});
        }
      }
    }
    previous = value;
  }
  return plot;
}

// `key_prompt`: the overtone generator's English key prompt stands at (4, 4) in the 8x8
// font.
void ExpectShot(const std::string& path, const ExpectedPlot& plot, int style, int width, int height,
                bool key_prompt) {
  const auto prompt = testing::GoldenGraphicsTexts("overtones_key_prompt.en");
  ASSERT_EQ(prompt.size(), 1u);
  const int prompt_width = 8 * static_cast<int>(prompt[0].text.size());
  const testing::RgbImage shot = ReadPng(path);
  ASSERT_EQ(shot.width, width);
  ASSERT_EQ(shot.height, height);
  int wrong = 0;
  int prompt_pixels = 0;
  for (Pixel p : plot.lit) {
    if (shot.At(p.x, p.y) != kPlotColour && ++wrong <= 5) {
      ADD_FAILURE() << "not lit: " << p.x << "," << p.y;
    }
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t colour = shot.At(x, y);
      if (colour == 0x000000) continue;
      const Pixel p{x, y};
      if (key_prompt && x >= 4 && x < 4 + prompt_width && y >= 4 && y < 12) {
        prompt_pixels += colour == kPlotColour;
        continue;
      }
      const bool allowed = colour == kPlotColour &&
                           (style == 1 ? std::any_of(plot.lines.begin(), plot.lines.end(),
                                                     [&](const Box& box) { return box.Holds(p); })
                                       : plot.lit.count(p) == 1);
      if (!allowed && ++wrong <= 5) {
        ADD_FAILURE() << "unexpected pixel " << x << "," << y << " colour " << std::hex << colour;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  if (key_prompt) {
    EXPECT_GT(prompt_pixels, 20);
  }
}

TEST(ModelGenerators, LivePlotMatchesTheModel) {
  struct ShotCase {
    const char* label;
    std::string choice_keys;  // the menu key and the dialogue after the name
    int style;
    std::string length_text;
    Real length;
    int width, height;
    std::vector<model::Sample> samples;
  };
  const std::vector<ShotCase> cases = {
      {"wide lines", "F1 \"w\" Enter " + Typed("30 60") + Typed("0.7 1.5"), 1, "1", 1, 640, 480,
       model::GenerateBasicShapes(model::EnterBasicShapes("30 60", "0.7 1.5"), 1)},
      {"wide dots, length 0", "F1 \"w\" Enter " + Typed(">20 =70") + Typed("0.5 3"), 2, "0", 0, 640,
       480, model::GenerateBasicShapes(model::EnterBasicShapes(">20 =70", "0.5 3"), 0)},
      {"wide bars beyond the right edge", "F3 \"w\" Enter ", 3, "2", 2, 640, 480,
       model::GenerateWhiteNoise(10, 20, 30, 40, 2)},
      {"narrow lines of noise", "F3 \"w\" Enter ", 1, "1", 1, 320, 200,
       model::GenerateWhiteNoise(10, 20, 30, 40, 1)},
      {"narrow dots", "F1 \"w\" Enter " + Typed("-30") + Typed("1.3 0.6"), 2, "0.5", 0.5L, 320, 200,
       model::GenerateBasicShapes(model::EnterBasicShapes("-30", "1.3 0.6"), 0.5L)},
      {"wide lines of overtones, clipped",
       "F2 \"w\" Enter " + OvertoneKeys({{"-1", "1", "", ""}, {"1", "-0.99", "", ""}}), 1, "1", 1,
       640, 480,
       model::SynthesizeOvertones(
           model::EnterOvertones({{"-1", "1", "", ""}, {"1", "-0.99", "", ""}}), 1)},
      {"narrow bars of overtones", "F2 \"w\" Enter " + OvertoneKeys({{"<3", "1", "20", "0.5"}}), 3,
       "1", 1, 320, 200,
       model::SynthesizeOvertones(model::EnterOvertones({{"<3", "1", "20", "0.5"}}), 1)},
      // the layouts' boundary: a highest x of 400 is still narrow, 401 is wide
      {"401 columns: narrow", "F3 \"w\" Enter ", 2, "1", 1, 401, 300,
       model::GenerateWhiteNoise(10, 20, 30, 40, 1)},
      {"402 columns: wide", "F3 \"w\" Enter ", 2, "1", 1, 402, 300,
       model::GenerateWhiteNoise(10, 20, 30, 40, 1)},
      {"narrow bars beyond the right edge", "F1 \"w\" Enter " + Typed("40") + Typed("=1"), 3, "2",
       2, 320, 200, model::GenerateBasicShapes(model::EnterBasicShapes("40", "=1"), 2)},
  };
  for (const ShotCase& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchDirectory dir;
    dir.Write("sonoflet.col", "0\n1\n15\n0\n12\n11\n" + std::to_string(c.style) + "\nEnglish\n");
    const auto result = RunScript(
        dir, c.choice_keys + "@shot=plot.png Space \"*\" Enter F5",
        {"--clock=10:20:30.40",
         "--screen=" + std::to_string(c.width) + "x" + std::to_string(c.height), c.length_text});
    ASSERT_EQ(result.status, 0) << result.standard_error;
    ExpectShot((dir.path() / "plot.png").string(),
               PlotOf(c.samples, c.length, c.style, c.width, c.height), c.style, c.width, c.height,
               c.choice_keys.starts_with("F2"));
  }
}

}  // namespace
}  // namespace sonoflet
