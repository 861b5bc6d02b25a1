// Scripted runs of the user-defined patch: loading, the editor's screen in screenshots,
// and key sequences saved with Esc compared with a plain model of the edits.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "support/png_reader.h"
#include "support/run_program.h"

namespace sonoflet {
namespace {

using testing::ReadPng;
using testing::RgbImage;
using testing::RunScript;
using testing::ScratchDirectory;

constexpr uint32_t kLightCyan = 0x55FFFF;  // DrawingColour 11
constexpr uint32_t kLightRed = 0xFF5555;   // WaveColour 12
constexpr uint32_t kRed = 0xAA0000;        // WaveColour before the loop start

void PutLe16(std::vector<uint8_t>& bytes, std::size_t offset, int value) {
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int GetSample(const std::vector<uint8_t>& bytes, std::size_t offset) {
  const int word = bytes[offset] | (bytes[offset + 1] << 8);
  return word > 32767 ? word - 65536 : word;
}

// A 16-bit patch file of these samples with the loop end given in samples.
std::vector<uint8_t> Patch16(const std::vector<int>& samples, int loop_end) {
  std::vector<uint8_t> bytes(335, 0);
  const char magic[] = "GF1PATCH110";
  std::copy(magic, magic + 11, bytes.begin());
  PutLe16(bytes, 247, 2 * static_cast<int>(samples.size()));
  PutLe16(bytes, 255, 2 * loop_end);
  bytes[294] = 0x65;
  for (int s : samples) {
    bytes.push_back(static_cast<uint8_t>(s & 0xFF));
    bytes.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
  }
  return bytes;
}

std::vector<int> Ramp(int count, const std::function<int(int)>& f) {
  std::vector<int> samples;
  for (int i = 0; i < count; ++i) samples.push_back(f(i));
  return samples;
}

std::vector<int> SavedSamples(const std::vector<uint8_t>& bytes) {
  std::vector<int> samples;
  for (std::size_t at = 335; at + 1 < bytes.size(); at += 2)
    samples.push_back(GetSample(bytes, at));
  return samples;
}

// Whether any pixel of the box has the colour.
bool AnyIn(const RgbImage& image, int x1, int y1, int x2, int y2, uint32_t colour) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (image.At(x, y) == colour) return true;
    }
  }
  return false;
}

// F4, output name, input line, then the editor's keys; Esc saves, "*" and Esc end.
std::string EditorScript(const std::string& input_line, const std::string& editor_keys) {
  return "F4 \"out\" Enter \"" + input_line + "\" Enter " + editor_keys + " Esc \"*\" Enter Esc";
}

TEST(EditorSession, TheScreenShowsColoursCursorMarkerStatusAndHelp) {
  ScratchDirectory dir;
  dir.WriteBytes("wave.pat", Patch16(Ramp(300, [](int i) { return 100 * i - 15000; }), 200));
  // Block from 100 to the period's end, loop start at 50.
  const auto result = RunScript(dir, EditorScript("wave", "S-F9 Left*50 Enter @shot=editor.png"));
  ASSERT_EQ(result.status, 9) << result.standard_error;
  const auto shot = ReadPng((dir.path() / "editor.png").string());
  ASSERT_EQ(shot.width, 640);
  // The cursor line at column 50 (x = 120) from top to bottom.
  EXPECT_EQ(shot.At(120, 1), kLightCyan);
  EXPECT_EQ(shot.At(120, 479), kLightCyan);
  EXPECT_EQ(shot.At(121, 1), 0u);
  // The marker at the centre level, the status lines and the key help on the right.
  EXPECT_TRUE(AnyIn(shot, 4, 238, 19, 245, kLightCyan));
  EXPECT_TRUE(AnyIn(shot, 430, 10, 520, 17, kLightCyan));
  EXPECT_TRUE(AnyIn(shot, 430, 410, 560, 417, kLightCyan)) << "the Space line";
  EXPECT_TRUE(AnyIn(shot, 430, 430, 600, 437, kLightCyan));
  EXPECT_FALSE(AnyIn(shot, 426, 100, 429, 479, kLightCyan));
  // The wave: before the loop start in the other half of the palette, then the period
  // in WaveColour up to the block, the block in DrawingColour.
  EXPECT_TRUE(AnyIn(shot, 30, 1, 110, 479, kRed));
  EXPECT_TRUE(AnyIn(shot, 130, 1, 210, 479, kLightRed));
  EXPECT_FALSE(AnyIn(shot, 130, 1, 210, 479, kRed));
  EXPECT_TRUE(AnyIn(shot, 230, 1, 410, 479, kLightCyan));
  EXPECT_FALSE(AnyIn(shot, 230, 1, 410, 479, kLightRed));
}

TEST(EditorSession, ALongWaveHasNoUndoLineAndTheNarrowScreenNoPanel) {
  ScratchDirectory dir;
  dir.WriteBytes("long.pat", Patch16(std::vector<int>(15001, 0), 200));
  const auto result = RunScript(dir, EditorScript("long", "@shot=long.png"));
  ASSERT_EQ(result.status, 9) << result.standard_error;
  const auto shot = ReadPng((dir.path() / "long.png").string());
  ASSERT_EQ(shot.width, 640);
  EXPECT_FALSE(AnyIn(shot, 430, 410, 560, 417, kLightCyan));
  EXPECT_TRUE(AnyIn(shot, 430, 420, 560, 427, kLightCyan));

  const auto narrow =
      RunScript(dir, EditorScript("long", "@shot=narrow.png"), {"--screen=320x200"});
  ASSERT_EQ(narrow.status, 9) << narrow.standard_error;
  const auto small = ReadPng((dir.path() / "narrow.png").string());
  ASSERT_EQ(small.width, 320);
  EXPECT_EQ(small.At(50, 1), kLightCyan) << "the cursor line at column 50";
}

TEST(EditorSession, KeySequencesSaveWhatAPlainModelOfTheEditsGives) {
  ScratchDirectory dir;
  std::vector<int> wave = Ramp(300, [](int i) { return 100 * i - 15000; });
  dir.WriteBytes("wave.pat", Patch16(wave, 200));
  const auto result = RunScript(
      dir, EditorScript("wave",
                        "Right*5 S-F9 Right*10 S-F10 C-Right S-F7 "  // copy [105, 115) to 200
                        "C-Left Up "                                 // bump at column 0
                        "PgUp \".\" "                                // dot at 200
                        "Home Right*3 S-F1"));                       // rotate from 3
  ASSERT_EQ(result.status, 9) << result.standard_error;

  wave.push_back(0);  // the sample at the wave length takes part in the edits
  std::vector<int> block(wave.begin() + 105, wave.begin() + 115);
  wave.insert(wave.begin() + 200, block.begin(), block.end());
  const int loop_end = 210;
  for (int d = 0; d < 4; ++d) wave[static_cast<std::size_t>(d)] += 100 * (4 - d);
  wave[200] = 0;
  std::vector<int> period(wave.begin() + 3, wave.begin() + loop_end - 1);
  period.insert(period.end(), wave.begin(), wave.begin() + 4);
  std::copy(period.begin(), period.end(), wave.begin());
  for (int i = loop_end; i < 310; ++i)
    wave[static_cast<std::size_t>(i)] = wave[static_cast<std::size_t>(i - loop_end)];
  wave.resize(310);

  const auto bytes = dir.ReadBytes("out.pat");
  ASSERT_EQ(bytes.size(), 335u + 620u);
  EXPECT_EQ(bytes[247] | (bytes[248] << 8), 620);
  EXPECT_EQ(bytes[255] | (bytes[256] << 8), 420);
  EXPECT_EQ(SavedSamples(bytes), wave);
}

TEST(EditorSession, UndoAfterEachKindOfCommand) {
  struct Case {
    const char* keys;
    bool restores;
  };
  const Case cases[] = {
      {"S-F4", true},   // reverse copies the whole wave
      {"S-F3", true},   // upside down copies what it changes
      {"A-F8", true},   // level fill likewise
      {"F5", true},     // the shaping keys copy the wave
      {"Up", false},    // no copy: Space brings back the state at the editor's start
      {"S-F2", false},  // Y-offset takes no copy either
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    const auto wave = Ramp(300, [](int i) { return 50 * i - 7000; });
    dir.WriteBytes("wave.pat", Patch16(wave, 300));
    // A dot first, so that the copy at the start differs from the wave before the command.
    const std::string keys = std::string("Ins*5 \".\" Right ") + c.keys + " Space";
    const auto result = RunScript(dir, EditorScript("wave", keys));
    ASSERT_EQ(result.status, 9) << c.keys << result.standard_error;
    auto expected = wave;
    if (c.restores) expected[100] = 2000;
    EXPECT_EQ(SavedSamples(dir.ReadBytes("out.pat")), expected) << c.keys;
  }
}

TEST(EditorSession, CombinationsAndEightBitFilesLoad) {
  ScratchDirectory dir;
  dir.WriteBytes("a.pat", Patch16(Ramp(300, [](int i) { return 100 * i; }), 200));
  dir.WriteBytes("b.pat", Patch16(Ramp(300, [](int) { return 1000; }), 200));
  std::vector<uint8_t> eight(335, 0);
  PutLe16(eight, 247, 300);
  PutLe16(eight, 255, 200);
  for (int i = 0; i < 300; ++i) eight.push_back(static_cast<uint8_t>(i == 0 ? 0x80 : 0x01));
  dir.WriteBytes("c.pat", eight);

  struct Case {
    const char* line;
    std::size_t samples;
    int sample0;
    int sample150;
  };
  const Case cases[] = {
      {"a b", 300, 500, 8000},   // half of each over the second loop
      {"a b +", 500, 0, 15000},  // the second file behind the loop
      {"a b >", 300, 0, 458},    // volume: 15,000 x 1,000 / 32,768
      {"c", 300, -32768, 256},   // 8-bit samples become high bytes
      {"a c 100", 300, -32768, 256},
  };
  for (const auto& c : cases) {
    const auto result = RunScript(dir, EditorScript(c.line, ""));
    ASSERT_EQ(result.status, 9) << c.line << result.standard_error;
    const auto samples = SavedSamples(dir.ReadBytes("out.pat"));
    ASSERT_EQ(samples.size(), c.samples) << c.line;
    EXPECT_EQ(samples[0], c.sample0) << c.line;
    EXPECT_EQ(samples[150], c.sample150) << c.line;
  }
}

}  // namespace
}  // namespace sonoflet
