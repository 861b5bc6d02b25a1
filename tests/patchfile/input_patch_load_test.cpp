// Loading and combining the patch files of the user-defined patch.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "base/little_endian.h"
#include "patchfile/input_patch.h"
#include "shell/scratch_cwd.h"
#include "state/program_state.h"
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

// --- the first file ---------------------------------------------------------------------

TEST(LoadFirstPatch, SixteenBitLengthsAreHalvedAndTheHeaderKept) {
  Wave wave;
  wave.samples[400] = 7;  // a previous wave is gone
  const auto bytes = Wave16(300, 200, [](int i) { return i * 100 - 15000; });
  LoadFirstPatch(wave, bytes);
  EXPECT_EQ(wave.wave_samples, 300);
  EXPECT_EQ(wave.loop_end_samples, 200);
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
  EXPECT_EQ(wave.wave_samples, 300);
  EXPECT_EQ(wave.loop_start_samples, 20);
  EXPECT_EQ(wave.loop_end_samples, 200);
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
    EXPECT_EQ(wave.wave_samples, c.wave_length) << c.what;
    EXPECT_EQ(wave.loop_end_samples, c.loop_end) << c.what;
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
  EXPECT_EQ(wave.loop_start_samples, 30002);
  EXPECT_EQ(GetLe16(wave.loaded_header, 247), 60004);  // twice the cut length
}

TEST(LoadFirstPatch, ALengthOfZeroReadsTheWholeBuffersWorth) {
  std::vector<int> samples(30010, 0x4000);
  Wave wave;
  wave.samples[30010] = 5;
  LoadFirstPatch(wave, PatchBytes(samples, true, 0, 0));
  EXPECT_EQ(wave.wave_samples, 0);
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
    CombinePass(wave, second, {CombineMode::kMix, weight}, 0, 1);
    FinishCombination(wave);
    EXPECT_EQ(wave.wave_samples, 300);
    EXPECT_EQ(wave.loop_end_samples, 200);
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
  CombinePass(multiplied, second, {CombineMode::kVolume}, 0, 1);
  EXPECT_EQ(Signed(multiplied, 0), -32767);  // -32,768 x 32,767 / 32,768
  EXPECT_EQ(Signed(multiplied, 1), 0);
  EXPECT_EQ(Signed(multiplied, 2), -500);   // -500.5 rounds to even
  EXPECT_EQ(Signed(multiplied, 3), 32767);  // 32,768 is kept to the range
  Wave absolute = first;
  CombinePass(absolute, second, {CombineMode::kAbsoluteVolume}, 0, 1);
  EXPECT_EQ(Signed(absolute, 2), 500);
  EXPECT_EQ(Signed(absolute, 3), -32768);
}

TEST(CombinePass, AppendWritesTwiceTheSecondLoopBehindTheFirst) {
  Wave wave = LoadedSawtooth();
  CombinePass(wave, Wave16(300, 200, [](int i) { return i + 1; }), {CombineMode::kAppend}, 0, 1);
  FinishCombination(wave);
  EXPECT_EQ(wave.loop_end_samples, 400);
  EXPECT_EQ(wave.wave_samples, 500);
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
  for (uint32_t pass = 0; pass < 2; ++pass)
    CombinePass(mixed, second, {CombineMode::kMix, 100}, pass, 2);
  // Every second sample, from the start of the file again in each pass.
  EXPECT_EQ(Signed(mixed, 0), 0);
  EXPECT_EQ(Signed(mixed, 99), 1980);
  EXPECT_EQ(Signed(mixed, 100), 0);
  EXPECT_EQ(Signed(mixed, 199), 1980);

  Wave appended = LoadedSawtooth();
  for (uint32_t pass = 0; pass < 2; ++pass)
    CombinePass(appended, second, {CombineMode::kAppend}, pass, 2);
  EXPECT_EQ(appended.loop_end_samples, 400);
  EXPECT_EQ(Signed(appended, 200), 0);
  EXPECT_EQ(Signed(appended, 299), 1980);
  EXPECT_EQ(Signed(appended, 300), 0);  // the second pass overwrites from 300 on
  EXPECT_EQ(Signed(appended, 449), 2980);
  EXPECT_EQ(Signed(appended, 450), 0);  // beyond the file
}

TEST(CombinePass, EightBitSecondFileAndHostileLengthsStayInTheBuffer) {
  Wave wave = LoadedSawtooth();
  CombinePass(wave, PatchBytes({0x40, 0xC0}, false, 2, 2), {CombineMode::kMix, 100}, 0, 1);
  EXPECT_EQ(wave.wave_samples, 2);
  EXPECT_EQ(wave.loop_end_samples, 2);
  EXPECT_EQ(wave.samples[0], 0x4000);
  EXPECT_EQ(wave.samples[1], 0xC000);

  // A second file announcing 65,535 samples: mixing stops at the buffer, appending
  // leaves the lengths cut to it.
  const auto huge = PatchBytes({1, 2, 3}, false, 65535, 65535);
  Wave mixed;
  LoadFirstPatch(mixed, PatchBytes(std::vector<int>(30002, 0), true, 60004, 60004));
  CombinePass(mixed, huge, {CombineMode::kMix, 50}, 0, 1);
  FinishCombination(mixed);
  EXPECT_EQ(mixed.loop_end_samples, 30002);
  Wave appended;
  LoadFirstPatch(appended, PatchBytes(std::vector<int>(30002, 0), true, 60004, 60004));
  for (uint32_t pass = 0; pass < 3; ++pass)
    CombinePass(appended, huge, {CombineMode::kAppend}, pass, 3);
  FinishCombination(appended);
  EXPECT_EQ(appended.loop_end_samples, 30002);
  EXPECT_EQ(appended.wave_samples, 30002);
  EXPECT_EQ(GetLe16(appended.loaded_header, 247), 60004);
}

class CombineSecondPatchFiles : public testing::InScratchDirectory {};

TEST_F(CombineSecondPatchFiles, UnusableWeightsAndMissingFilesLeaveTheFirstAlone) {
  scratch_.WriteBytes("first.pat", Wave16(300, 200, [](int i) { return i; }));
  scratch_.WriteBytes("second.pat", Wave16(300, 200, [](int) { return 1000; }));
  struct Case {
    InputNames input;
    int sample1;
  };
  const Case cases[] = {
      {{"first", "", {CombineMode::kMix, 50}, 1}, 1},
      {{"first", "second", {CombineMode::kLeaveOut}, 1}, 1},  // a weight of 150
      {{"first", "missing", {CombineMode::kMix, 50}, 1}, 1},
      {{"first", "second", {CombineMode::kMix, 100}, 1}, 1000},
      {{"first", "second", {CombineMode::kMix, 50}, 2}, 500},
      {{"first", "first", {CombineMode::kMix, 30}, 1}, 1},  // 0.3 a + 0.7 a
  };
  for (const auto& c : cases) {
    const std::string line = c.input.input_name1 + " " + c.input.input_name2;
    ProgramState state;
    state.input = c.input;
    LoadInputPatch(state.input, state.wave);
    EXPECT_TRUE(state.wave.reuse_loaded_header);
    EXPECT_EQ(Signed(state.wave, 1), c.sample1) << line;
    EXPECT_EQ(state.wave.wave_samples, 300) << line;
  }
}

}  // namespace
}  // namespace sonoflet
