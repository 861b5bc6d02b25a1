// The input line of the user-defined patch, and loading and combining patch files.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "base/little_endian.h"
#include "patchfile/input_patch.h"
#include "shell/scratch_cwd.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

// A patch file: 335 header bytes announcing the lengths (in bytes for 16-bit data),
// then the samples in the file's width.
std::vector<uint8_t> PatchBytes(const std::vector<int>& samples, bool sixteen_bit,
                                uint16_t announced_size, uint16_t announced_loop_end,
                                uint16_t announced_loop_start = 0) {
  std::vector<uint8_t> bytes(kPatchHeaderSize, 0);
  PutLe16(bytes, 247, announced_size);
  PutLe16(bytes, 251, announced_loop_start);
  PutLe16(bytes, 255, announced_loop_end);
  bytes[294] = sixteen_bit ? 0x65 : 0x64;
  for (int sample : samples) {
    if (sixteen_bit) {
      bytes.push_back(static_cast<uint8_t>(sample & 0xFF));
      bytes.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
    } else {
      bytes.push_back(static_cast<uint8_t>(sample & 0xFF));
    }
  }
  return bytes;
}

// A 16-bit file of `count` samples with loop end `loop_end`, sample i = f(i).
std::vector<uint8_t> Wave16(int count, int loop_end, const std::function<int(int)>& f) {
  std::vector<int> samples;
  for (int i = 0; i < count; ++i) samples.push_back(f(i));
  return PatchBytes(samples, true, static_cast<uint16_t>(2 * count),
                    static_cast<uint16_t>(2 * loop_end));
}

int Signed(const Wave& wave, int position) {
  return SignedSample(wave.samples[position]);
}

int RoundedHalfEven(double value) {
  return static_cast<int>(std::nearbyint(value));
}

// --- the input line -------------------------------------------------------------------

struct LineCase {
  const char* line;
  const char* name1;
  const char* name2;
  Real weight;
  uint16_t repeat;
};

TEST(ParseInputLine, MarksNamesWeightAndRepeat) {
  const LineCase cases[] = {
      {"wave", "wave", "", 50, 1},
      {"wave wave2", "wave", "wave2", 50, 1},
      {"wave wave2 100", "wave", "wave2", 100, 1},
      {"wave wave2 -100", "wave", "wave2", -100, 1},
      {"wave wave2 +", "wave", "wave2", 200, 1},
      {"wave wave2+", "wave", "wave2200", 50, 1},  // the mark is part of the name
      {"wave wave2 >", "wave", "wave2", 300, 1},
      {"wave wave2 <", "wave", "wave2", 400, 1},
      {"wave wave2 + +", "wave", "wave2", 200, 1},  // only the first "+" becomes 200
      {"wave - 30", "wave", "wave", 30, 1},
      {"-", "sonoflet", "", 50, 1},
      {"wave ", "wave", "", 50, 1},  // one trailing blank goes
      {"a  b", "a", "", 0, 1},       // a second blank makes an empty name
      {"a b 12.5 3", "a", "b", 12.5, 3},
      {"a b 50 3 9", "a", "b", 50, 3},
      {"a b x 3", "a", "b", 0, 3},  // not a number gives 0
      {"a b 50 65535", "a", "b", 50, 65535},
      {"a b 50 0", "a", "b", 50, 1},  // repeat numbers outside 1..65,535 count as 1
      {"a b 50 -2", "a", "b", 50, 1},
      {"a b 50 65536", "a", "b", 50, 1},
      {"a b 50 x", "a", "b", 50, 1},
  };
  for (const auto& c : cases) {
    const InputNames input = ParseInputLine(c.line);
    EXPECT_EQ(input.input_name1, c.name1) << c.line;
    EXPECT_EQ(input.input_name2, c.name2) << c.line;
    EXPECT_EQ(input.mix_weight, c.weight) << c.line;
    EXPECT_EQ(input.repeat_count, c.repeat) << c.line;
  }
}

TEST(EnterInputNames, ShowsTheHelpInBothLanguagesAndReadsTheLine) {
  for (const Language language : {Language::kEnglish, Language::kDanish}) {
    testing::TestPlatform test;
    ProgramState state;
    state.language = language;
    state.patch.patch_name = "out";
    test.keyboard.Type("\"a b 20\" Enter");
    EXPECT_EQ(EnterInputNames(state, test.platform), InputAnswer::kLoad);
    EXPECT_EQ(state.input.input_name2, "b");
    EXPECT_EQ(state.input.mix_weight, 20);
    if (language == Language::kEnglish) {
      EXPECT_EQ(test.Row(6), "    File name - in         : a b 20");
      EXPECT_EQ(test.Row(15), " Enter name of the file to be used as basic waveform.");
      EXPECT_EQ(test.Row(19), " the volume (\"<\"=absolute volume) of the data of file#1.");
    } else {
      EXPECT_EQ(test.Row(6), "    Filnavn - ind          : a b 20");
      EXPECT_EQ(test.Row(15), " Indtast navn på fil, der skal være udgangpunkt (uden \".pat\").");
      EXPECT_EQ(test.Row(18),
                " Hvis \">\" eller \"<\" indtastes vil fil nr. 2's data bruges som lydstyrke");
    }
  }
}

TEST(EnterInputNames, DefaultMenuAndSameFile) {
  struct Case {
    const char* keys;
    InputAnswer answer;
    const char* name1;
  };
  const Case cases[] = {
      {"Enter", InputAnswer::kLoad, "bell"},  // the last F1..F3 patch
      {"\"*\" Enter", InputAnswer::kBackToMenu, ""},
      {"\"OUT\" Enter", InputAnswer::kBackToNamePrompt, "OUT"},  // the output file itself
      {"\"out2\" Enter", InputAnswer::kLoad, "out2"},
  };
  for (const auto& c : cases) {
    testing::TestPlatform test;
    ProgramState state;
    state.patch.patch_name = "out";
    state.patch.last_patch_name = "bell";
    test.keyboard.Type(c.keys);
    EXPECT_EQ(EnterInputNames(state, test.platform), c.answer) << c.keys;
    EXPECT_EQ(state.input.input_name1, c.name1) << c.keys;
  }
}

// --- the first file ---------------------------------------------------------------------

TEST(LoadFirstPatch, SixteenBitLengthsAreHalvedAndTheHeaderKept) {
  Wave wave;
  wave.samples[400] = 7;  // a previous wave is gone
  const auto bytes = Wave16(300, 200, [](int i) { return i * 100 - 15000; });
  LoadFirstPatch(wave, bytes);
  EXPECT_EQ(wave.wave_length, 300);
  EXPECT_EQ(wave.loop_end, 200);
  EXPECT_EQ(Signed(wave, 0), -15000);
  EXPECT_EQ(Signed(wave, 299), 14900);
  EXPECT_EQ(wave.samples[400], 0);
  EXPECT_TRUE(std::equal(wave.loaded_header.begin(), wave.loaded_header.end(), bytes.begin()));
}

TEST(LoadFirstPatch, EightBitSamplesBecomeHighBytesAndTheHeaderAnnouncesSixteenBit) {
  Wave wave;
  std::vector<int> samples(300, 0x12);
  samples[0] = 0x80;
  samples[299] = 0xFF;
  LoadFirstPatch(wave, PatchBytes(samples, false, 300, 200, 20));
  EXPECT_EQ(wave.wave_length, 300);
  EXPECT_EQ(wave.loop_start, 20);
  EXPECT_EQ(wave.loop_end, 200);
  EXPECT_EQ(wave.samples[0], 0x8000);
  EXPECT_EQ(wave.samples[1], 0x1200);
  EXPECT_EQ(wave.samples[299], 0xFF00);
  EXPECT_EQ(wave.loaded_header[294] & 1, 1);
  EXPECT_EQ(GetLe16(wave.loaded_header, 247), 600);
  EXPECT_EQ(GetLe16(wave.loaded_header, 251), 40);
  EXPECT_EQ(GetLe16(wave.loaded_header, 255), 400);
}

TEST(LoadFirstPatch, UntrustedFilesLoadWithinTheBuffer) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint16_t wave_length;
    uint16_t loop_end;
  };
  const Case cases[] = {
      {"empty file", {}, 0, 0},
      {"truncated header", std::vector<uint8_t>(100, 0xFF), 0, 0},
      {"odd byte lengths", PatchBytes({1, 2, 3}, true, 7, 5), 3, 2},
      {"16-bit beyond the buffer", PatchBytes({1}, true, 65535, 65534), 30002, 30002},
      {"8-bit beyond the buffer", PatchBytes({1}, false, 65535, 40000), 30002, 30002},
  };
  for (const auto& c : cases) {
    Wave wave;
    wave.samples[5] = 99;
    LoadFirstPatch(wave, c.bytes);
    EXPECT_EQ(wave.wave_length, c.wave_length) << c.what;
    EXPECT_EQ(wave.loop_end, c.loop_end) << c.what;
    // Bytes past the end of the file read as 0.
    EXPECT_EQ(wave.samples[5], 0) << c.what;
  }
  Wave sixteen;
  LoadFirstPatch(sixteen, PatchBytes({1}, true, 65534, 600, 65534));
  EXPECT_EQ(GetLe16(sixteen.loaded_header, 247), 60004);  // the cut lengths are announced
  EXPECT_EQ(GetLe16(sixteen.loaded_header, 251), 60004);
  EXPECT_EQ(GetLe16(sixteen.loaded_header, 255), 600);
  Wave wave;
  LoadFirstPatch(wave, PatchBytes({1}, false, 65535, 65535, 65535));
  EXPECT_EQ(wave.loop_start, 30002);
  EXPECT_EQ(GetLe16(wave.loaded_header, 247), 60004);  // twice the cut length
}

TEST(LoadFirstPatch, ALengthOfZeroReadsTheWholeBuffersWorth) {
  std::vector<int> samples(30010, 0x4000);
  Wave wave;
  wave.samples[30010] = 5;
  LoadFirstPatch(wave, PatchBytes(samples, true, 0, 0));
  EXPECT_EQ(wave.wave_length, 0);
  EXPECT_EQ(wave.samples[30001], 0x4000);
  EXPECT_EQ(wave.samples[30002], 0);
}

// --- combining ---------------------------------------------------------------------

Wave LoadedSawtooth() {
  Wave wave;
  LoadFirstPatch(wave, Wave16(300, 200, [](int i) { return 100 * i - 10000; }));
  return wave;
}

TEST(CombinePass, MixesWithTheWeightOverTheSecondLoop) {
  const auto second = Wave16(300, 200, [](int i) { return 20000 - 50 * i; });
  for (const Real weight : {50.0L, 100.0L, -100.0L, 30.0L, 0.0L, -33.3L}) {
    Wave wave = LoadedSawtooth();
    CombinePass(wave, second, weight, 0, 1);
    FinishCombination(wave);
    EXPECT_EQ(wave.wave_length, 300);
    EXPECT_EQ(wave.loop_end, 200);
    const double w = static_cast<double>(weight);
    for (int i : {0, 1, 57, 199}) {
      const int a = 100 * i - 10000;
      const int b = 20000 - 50 * i;
      EXPECT_EQ(Signed(wave, i),
                RoundedHalfEven(w * b / 100) + RoundedHalfEven(a * (100 - std::abs(w)) / 100))
          << "weight " << w << " sample " << i;
    }
    EXPECT_EQ(Signed(wave, 200), 10000) << "beyond the second loop the first file stays";
    EXPECT_EQ(GetLe16(wave.loaded_header, 247), 600);
    EXPECT_EQ(GetLe16(wave.loaded_header, 255), 400);
  }
}

TEST(CombinePass, VolumeAndAbsoluteVolume) {
  const std::vector<int> volume = {32767, 0, -16384, -32768};
  const auto second = PatchBytes(volume, true, 8, 8);
  Wave first;
  LoadFirstPatch(first, PatchBytes({-32768, 1000, 1001, -32768}, true, 8, 8));
  Wave multiplied = first;
  CombinePass(multiplied, second, 300, 0, 1);
  EXPECT_EQ(Signed(multiplied, 0), -32767);  // -32,768 x 32,767 / 32,768
  EXPECT_EQ(Signed(multiplied, 1), 0);
  EXPECT_EQ(Signed(multiplied, 2), -500);   // -500.5 rounds to even
  EXPECT_EQ(Signed(multiplied, 3), 32767);  // 32,768 is kept to the range
  Wave absolute = first;
  CombinePass(absolute, second, 400, 0, 1);
  EXPECT_EQ(Signed(absolute, 2), 500);
  EXPECT_EQ(Signed(absolute, 3), -32768);
}

TEST(CombinePass, AppendWritesTwiceTheSecondLoopBehindTheFirst) {
  Wave wave = LoadedSawtooth();
  CombinePass(wave, Wave16(300, 200, [](int i) { return i + 1; }), 200, 0, 1);
  FinishCombination(wave);
  EXPECT_EQ(wave.loop_end, 400);
  EXPECT_EQ(wave.wave_length, 500);
  EXPECT_EQ(Signed(wave, 199), 9900);
  EXPECT_EQ(Signed(wave, 200), 1);
  EXPECT_EQ(Signed(wave, 499), 300);
  EXPECT_EQ(Signed(wave, 500), 0);  // the second file has no sample 300: past its end
  EXPECT_EQ(Signed(wave, 599), 0);
  EXPECT_EQ(Signed(wave, 600), 0);
  EXPECT_EQ(GetLe16(wave.loaded_header, 247), 1000);
  EXPECT_EQ(GetLe16(wave.loaded_header, 255), 800);
}

TEST(CombinePass, RepeatsLayTheSecondLoopDownCompressed) {
  Wave mixed = LoadedSawtooth();
  const auto second = Wave16(300, 200, [](int i) { return 10 * i; });
  for (uint32_t pass = 0; pass < 2; ++pass) CombinePass(mixed, second, 100, pass, 2);
  // Every second sample, from the start of the file again in each pass.
  EXPECT_EQ(Signed(mixed, 0), 0);
  EXPECT_EQ(Signed(mixed, 99), 1980);
  EXPECT_EQ(Signed(mixed, 100), 0);
  EXPECT_EQ(Signed(mixed, 199), 1980);

  Wave appended = LoadedSawtooth();
  for (uint32_t pass = 0; pass < 2; ++pass) CombinePass(appended, second, 200, pass, 2);
  EXPECT_EQ(appended.loop_end, 400);
  EXPECT_EQ(Signed(appended, 200), 0);
  EXPECT_EQ(Signed(appended, 299), 1980);
  EXPECT_EQ(Signed(appended, 300), 0);  // the second pass overwrites from 300 on
  EXPECT_EQ(Signed(appended, 449), 2980);
  EXPECT_EQ(Signed(appended, 450), 0);  // beyond the file
}

TEST(CombinePass, EightBitSecondFileAndHostileLengthsStayInTheBuffer) {
  Wave wave = LoadedSawtooth();
  CombinePass(wave, PatchBytes({0x40, 0xC0}, false, 2, 2), 100, 0, 1);
  EXPECT_EQ(wave.wave_length, 2);
  EXPECT_EQ(wave.loop_end, 2);
  EXPECT_EQ(wave.samples[0], 0x4000);
  EXPECT_EQ(wave.samples[1], 0xC000);

  // A second file announcing 65,535 samples: mixing stops at the buffer, appending
  // leaves the lengths cut to it.
  const auto huge = PatchBytes({1, 2, 3}, false, 65535, 65535);
  Wave mixed;
  LoadFirstPatch(mixed, PatchBytes(std::vector<int>(30002, 0), true, 60004, 60004));
  CombinePass(mixed, huge, 50, 0, 1);
  FinishCombination(mixed);
  EXPECT_EQ(mixed.loop_end, 30002);
  Wave appended;
  LoadFirstPatch(appended, PatchBytes(std::vector<int>(30002, 0), true, 60004, 60004));
  for (uint32_t pass = 0; pass < 3; ++pass) CombinePass(appended, huge, 200, pass, 3);
  FinishCombination(appended);
  EXPECT_EQ(appended.loop_end, 30002);
  EXPECT_EQ(appended.wave_length, 30002);
  EXPECT_EQ(GetLe16(appended.loaded_header, 247), 60004);
}

class CombineSecondPatchFiles : public testing::InScratchDirectory {};

TEST_F(CombineSecondPatchFiles, UnusableWeightsAndMissingFilesLeaveTheFirstAlone) {
  scratch_.WriteBytes("first.pat", Wave16(300, 200, [](int i) { return i; }));
  scratch_.WriteBytes("second.pat", Wave16(300, 200, [](int) { return 1000; }));
  struct Case {
    const char* line;
    int sample1;
  };
  const Case cases[] = {
      {"first", 1},
      {"first second 150", 1},
      {"first missing 50", 1},
      {"first second 100", 1000},
      {"first second 50 2", 500},
      {"first - 30", 1},  // 0.3 a + 0.7 a
  };
  for (const auto& c : cases) {
    ProgramState state;
    state.input = ParseInputLine(c.line);
    LoadInputPatch(state);
    EXPECT_TRUE(state.wave.reuse_loaded_header);
    EXPECT_EQ(Signed(state.wave, 1), c.sample1) << c.line;
    EXPECT_EQ(state.wave.wave_length, 300) << c.line;
  }
}

}  // namespace
}  // namespace sonoflet
