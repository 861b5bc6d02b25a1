// Loading and combining the patch files of the user-defined patch.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "base/little_endian.h"
#include "patchfile/input_patch.h"
#include "patchfile/wav_import.h"
#include "shell/scratch_cwd.h"
#include "state/program_state.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

// A patch file: 335 header bytes announcing the lengths (in bytes for 16-bit data),
// then the samples in the file's width.
std::vector<uint8_t> PatchBytes(const std::vector<int>& samples, bool sixteen_bit,
                                uint32_t announced_size, uint32_t announced_loop_end,
                                uint32_t announced_loop_start = 0, bool unsigned_data = false) {
  // The announced lengths are arguments of their own and are not derived from the samples, so a
  // test can build a file whose header promises more, or less, than it holds.
  std::vector<uint8_t> bytes(kPatchHeaderSize, 0);
  PutLe32(bytes, 247, announced_size);
  PutLe32(bytes, 251, announced_loop_start);
  PutLe32(bytes, 255, announced_loop_end);
  // Bit 0 marks 16-bit data, bit 1 unsigned data and bit 2 a loop; 0x60 adds sustain and envelope.
  bytes[294] = static_cast<uint8_t>((sixteen_bit ? 0x65 : 0x64) | (unsigned_data ? 0x02 : 0));
  for (int sample : samples) {
    if (sixteen_bit) {
      // Low byte first. The mask keeps the two's complement bits of a negative sample: -15000 is
      // 0xC568 and is stored as 0x68, 0xC5.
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
  // Samples become bytes here, and the cast to 16 bits holds only for counts below 32,768.
  return PatchBytes(samples, true, static_cast<uint16_t>(2 * count),
                    static_cast<uint16_t>(2 * loop_end));
}

int Signed(const Wave& wave, int position) {
  // The buffer holds unsigned words; the tests compare them as signed values.
  return SignedSample(wave.samples[position]);
}

int RoundedHalfEven(double value) {
  // In the default rounding mode nearbyint takes halves to the even neighbour: 0.5 gives 0 and 1.5
  // gives 2.
  return static_cast<int>(std::nearbyint(value));
}

// --- the input line -------------------------------------------------------------------

// --- the first file ---------------------------------------------------------------------

TEST(LoadFirstPatch, SixteenBitLengthsAreHalvedAndTheHeaderKept) {
  Wave wave;
  wave.samples[400] = 7;  // a previous wave is gone
  // The file announces 600 and 400 bytes, which must load as 300 and 200 samples.
  const auto bytes = Wave16(300, 200, [](int i) { return i * 100 - 15000; });
  LoadFirstPatch(wave, bytes);
  EXPECT_EQ(wave.wave_samples, 300);
  EXPECT_EQ(wave.loop_end_samples, 200);
  EXPECT_EQ(Signed(wave, 0), -15000);
  EXPECT_EQ(Signed(wave, 299), 14900);
  EXPECT_EQ(wave.samples[400], 0);
  // A signed 16-bit wave that fits the buffer needs no change in its header, so all 335 bytes must
  // match the file.
  EXPECT_TRUE(std::equal(wave.loaded_header.begin(), wave.loaded_header.end(), bytes.begin()));
}

TEST(LoadFirstPatch, EightBitSamplesBecomeHighBytesAndTheHeaderAnnouncesSixteenBit) {
  Wave wave;
  std::vector<int> samples(300, 0x12);
  samples[0] = 0x80;
  samples[299] = 0xFF;
  // For 8-bit data a byte is a sample, so 300, 200 and 20 are taken over without halving.
  LoadFirstPatch(wave, PatchBytes(samples, false, 300, 200, 20));
  EXPECT_EQ(wave.wave_samples, 300);
  EXPECT_EQ(wave.loop_start_samples, 20);
  EXPECT_EQ(wave.loop_end_samples, 200);
  // The file's byte moves to the upper half of the word and the lower half is 0: 0x80 becomes
  // 0x8000.
  EXPECT_EQ(wave.samples[0], 0x8000);
  EXPECT_EQ(wave.samples[1], 0x1200);
  EXPECT_EQ(wave.samples[299], 0xFF00);
  EXPECT_EQ(wave.loaded_header[294] & 1, 1);
  // The kept header now describes the widened data, so its byte lengths have doubled: 300 to 600,
  // 20 to 40 and 200 to 400.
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
  // The buffer takes 30,002 samples, and a loop end past a cut wave falls back to the last one,
  // 30,001. Odd byte lengths round down: 7 bytes are 3 samples and 5 bytes are 2. With only 100
  // header bytes the length fields lie beyond the end of the file and count as 0.
  const Case cases[] = {
      {"empty file", {}, 0, 0},
      {"truncated header", std::vector<uint8_t>(100, 0xFF), 0, 0},
      {"odd byte lengths", PatchBytes({1, 2, 3}, true, 7, 5), 3, 2},
      {"16-bit beyond the buffer", PatchBytes({1}, true, 65535, 65534), 30002, 30001},
      {"8-bit beyond the buffer", PatchBytes({1}, false, 65535, 40000), 30002, 30001},
      {"lengths beyond 16 bits", PatchBytes({1}, true, 0x7FFFFFFF, 0xFFFFFFFF, 2), 30002, 30001},
  };
  for (const auto& c : cases) {
    Wave wave;
    // Left over from an earlier wave. None of the files has a sample at this position, so the load
    // has to clear it.
    wave.samples[5] = 99;
    LoadFirstPatch(wave, c.bytes);
    EXPECT_EQ(wave.wave_samples, c.wave_length) << c.what;
    EXPECT_EQ(wave.loop_end_samples, c.loop_end) << c.what;
    // Bytes past the end of the file read as 0.
    EXPECT_EQ(wave.samples[5], 0) << c.what;
  }
}

// The loop of a wave longer than the buffer: before, across and beyond the cut, and the
// loops that no player can play.
TEST(FitToBuffer, KeepsCutsOrDropsTheLoop) {
  struct Case {
    const char* what;
    WaveLengths announced;
    FittedWave fitted;
  };
  // Lengths are wave, loop start and loop end in samples. A loop end may equal the length of a
  // whole wave (300 of 300), but once the wave is cut to 30,002 a loop that ended at 30,002 or
  // later ends at 30,001. If the start is then not below the end, the loop is dropped and the
  // range becomes the whole wave: a start of 30,001 leaves nothing to repeat.
  const Case cases[] = {
      {"a short wave", {300, 20, 200}, {{300, 20, 200}, LoopFate::kKept}},
      {"a loop to the end of the wave", {300, 0, 300}, {{300, 0, 300}, LoopFate::kKept}},
      {"before the cut", {53577, 1000, 20000}, {{30002, 1000, 20000}, LoopFate::kKept}},
      {"ending on the last loaded sample", {40000, 9, 30001}, {{30002, 9, 30001}, LoopFate::kKept}},
      {"ending on the first sample not loaded",
       {40000, 9, 30002},
       {{30002, 9, 30001}, LoopFate::kCut}},
      {"across the cut", {40000, 20000, 35000}, {{30002, 20000, 30001}, LoopFate::kCut}},
      {"from the last loaded sample on",
       {40000, 30001, 35000},
       {{30002, 0, 30002}, LoopFate::kDropped}},
      {"beyond the cut", {53577, 48920, 52744}, {{30002, 0, 30002}, LoopFate::kDropped}},
      {"an end beyond a short wave", {300, 20, 400}, {{300, 20, 299}, LoopFate::kCut}},
      {"an empty loop", {300, 100, 100}, {{300, 0, 300}, LoopFate::kDropped}},
      {"a backwards loop", {300, 250, 100}, {{300, 0, 300}, LoopFate::kDropped}},
      {"no wave", {0, 0, 5}, {{0, 0, 0}, LoopFate::kDropped}},
  };
  for (const Case& c : cases) EXPECT_EQ(FitToBuffer(c.announced), c.fitted) << c.what;
}

TEST(LoadFirstPatch, TheKeptHeaderAnnouncesTheLoadedWaveInFullFields) {
  // The chinese cymbal of a real set: 53,577 samples, looped ping-pong from 48,920 to
  // 52,744, with loop fractions. Every field's upper bytes count.
  std::vector<uint8_t> cymbal =
      PatchBytes(std::vector<int>(53577, 0x1234), true, 107154, 105488, 97840);
  // A value outside the rewritten fields, to show that the load leaves the rest of the header
  // alone.
  cymbal[194] = 0x11;  // bytes beside the fields stay
  // The upper digit is the fraction of the loop end, the lower digit that of the start.
  cymbal[246] = 0x90;
  cymbal[294] = 0x6D;  // 16-bit, looping, ping-pong, sustain, envelope
  // Number of samples in the patch; OtherSamples() reports whether there is more than the one
  // loaded.
  cymbal[198] = 1;
  Wave wave;
  const FirstFileNotes notes = LoadFirstPatch(wave, cymbal);
  // The notes keep the length from the file. Read as 16 bits, 107,154 bytes would be 41,618, or
  // 20,809 samples, and the cut would go unnoticed.
  EXPECT_EQ(notes.wave_samples_in_file, 53577u);
  EXPECT_TRUE(notes.WaveCut());
  EXPECT_FALSE(notes.OtherSamples());
  EXPECT_EQ(wave.wave_samples, 30002);
  // The loop starts at 48,920, beyond the last loaded sample, so it is dropped and the range
  // covers the loaded wave.
  EXPECT_EQ(wave.loop_start_samples, 0);
  EXPECT_EQ(wave.loop_end_samples, 30002);
  EXPECT_EQ(GetLe32(wave.loaded_header, 247), 60004u);
  EXPECT_EQ(GetLe32(wave.loaded_header, 251), 0u);
  EXPECT_EQ(GetLe32(wave.loaded_header, 255), 60004u);
  // 0x6D without the loop bit 0x04 and the ping-pong bit 0x08 is 0x61.
  EXPECT_EQ(wave.loaded_header[294], 0x61) << "no looping, no ping-pong: it plays once";
  EXPECT_EQ(wave.loaded_header[246], 0) << "no fractions without a loop";
  EXPECT_EQ(wave.loaded_header[194], 0x11);
  EXPECT_EQ(wave.samples[30001], 0x1234);
  // The file does have a sample here; a 0 shows that loading stopped at 30,002 samples.
  EXPECT_EQ(wave.samples[30002], 0);

  // A loop across the cut keeps its start and its start's fraction.
  std::vector<uint8_t> across =
      PatchBytes(std::vector<int>(40000, 7), true, 80000, 70000, 40001, false);
  across[246] = 0x9A;
  across[294] = 0x7D;  // with the backward bit
  across[198] = 14;
  // Loads into the wave that the cymbal was in, so the values below must replace what it left
  // behind.
  const FirstFileNotes across_notes = LoadFirstPatch(wave, across);
  EXPECT_TRUE(across_notes.OtherSamples());
  EXPECT_EQ(across_notes.samples_in_patch, 14);
  // The announced start of 40,001 bytes rounds down to sample 20,000, and the header is rewritten
  // to the even 40,000.
  EXPECT_EQ(wave.loop_start_samples, 20000);
  EXPECT_EQ(wave.loop_end_samples, 30001);
  EXPECT_EQ(GetLe32(wave.loaded_header, 251), 40000u) << "an odd byte count names its sample";
  EXPECT_EQ(GetLe32(wave.loaded_header, 255), 60002u);
  // 0x9A keeps the start's digit A; the end moved from 35,000 to 30,001, so its digit 9 no longer
  // applies.
  EXPECT_EQ(wave.loaded_header[246], 0x0A) << "the cut end's fraction is gone";
  EXPECT_EQ(wave.loaded_header[294], 0x7D) << "the loop keeps its direction";
}

TEST(LoadFirstPatch, UnsignedAndEightBitDataBecomeSignedSixteenBit) {
  struct Case {
    const char* what;
    bool sixteen_bit;
    bool unsigned_data;
    std::vector<int> file_samples;  // as stored: bytes for 8-bit data
    std::vector<uint16_t> words;
  };
  // Unsigned data turns into signed by flipping the top bit, and 8-bit data then moves to the
  // upper byte: unsigned 0xFF becomes 0x7F and then 0x7F00, while the unsigned midpoint 0x80
  // becomes 0.
  const Case cases[] = {
      {"8-bit signed", false, false, {0x00, 0x7F, 0x80, 0xFF}, {0x0000, 0x7F00, 0x8000, 0xFF00}},
      {"8-bit unsigned", false, true, {0x80, 0xFF, 0x00, 0x7F}, {0x0000, 0x7F00, 0x8000, 0xFF00}},
      {"16-bit unsigned",
       true,
       true,
       {0x8000, 0xFFFF, 0x0000, 0x7FFF},
       {0x0000, 0x7FFF, 0x8000, 0xFFFF}},
      {"16-bit signed", true, false, {1, 0x7FFF, 0x8000, 0xFFFF}, {1, 0x7FFF, 0x8000, 0xFFFF}},
  };
  for (const Case& c : cases) {
    // The header counts bytes, so four 16-bit samples are announced as 8.
    const uint32_t size = static_cast<uint32_t>(c.file_samples.size()) * (c.sixteen_bit ? 2 : 1);
    Wave wave;
    LoadFirstPatch(wave, PatchBytes(c.file_samples, c.sixteen_bit, size, size, 0, c.unsigned_data));
    for (std::size_t i = 0; i < c.words.size(); ++i) {
      EXPECT_EQ(wave.samples[static_cast<int64_t>(i)], c.words[i]) << c.what << " sample " << i;
    }
    // The 16-bit flag must be set and the unsigned flag cleared. Otherwise the samples, already
    // converted, would be described wrongly by their own header.
    EXPECT_EQ(wave.loaded_header[294] & 0x03, 0x01) << c.what << ": signed 16-bit";
  }
}

TEST(LoadFirstPatch, ALengthOfZeroReadsTheWholeBuffersWorth) {
  std::vector<int> samples(30010, 0x4000);
  Wave wave;
  wave.samples[30010] = 5;
  // The announced length of 0 stays 0, yet the samples are read up to the size of the buffer:
  // 30,002 of the 30,010 in the file.
  LoadFirstPatch(wave, PatchBytes(samples, true, 0, 0));
  EXPECT_EQ(wave.wave_samples, 0);
  EXPECT_EQ(wave.samples[30001], 0x4000);
  EXPECT_EQ(wave.samples[30002], 0);
}

// --- combining ---------------------------------------------------------------------

Wave LoadedSawtooth() {
  Wave wave;
  // Rises by 100 a sample from -10,000, crosses 0 at sample 100 and reaches 9,900 at the loop's
  // last sample, 199.
  LoadFirstPatch(wave, Wave16(300, 200, [](int i) { return 100 * i - 10000; }));
  return wave;
}

TEST(CombinePass, MixesWithTheWeightOverTheSecondLoop) {
  const auto second = Wave16(300, 200, [](int i) { return 20000 - 50 * i; });
  // A negative weight turns the second file upside down; its size alone decides how much of the
  // first remains, so -100 leaves nothing of it.
  for (const Real weight : {50.0L, 100.0L, -100.0L, 30.0L, 0.0L, -33.3L}) {
    Wave wave = LoadedSawtooth();
    // The last two arguments are the pass, counted from 0, and the number of repeats.
    CombinePass(wave, second, {CombineMode::kMix, weight}, 0, 1);
    FinishCombination(wave);
    EXPECT_EQ(wave.wave_samples, 300);
    EXPECT_EQ(wave.loop_end_samples, 200);
    const double w = static_cast<double>(weight);
    for (int i : {0, 1, 57, 199}) {
      const int a = 100 * i - 10000;
      const int b = 20000 - 50 * i;
      // The two shares are rounded separately and then added. At weight -33.3 and sample 1 they
      // are -6643.35 and -6603.3, which give -6643 - 6603 = -13246; rounding the sum would give
      // -13247.
      EXPECT_EQ(Signed(wave, i),
                RoundedHalfEven(w * b / 100) + RoundedHalfEven(a * (100 - std::abs(w)) / 100))
          << "weight " << w << " sample " << i;
    }
    EXPECT_EQ(Signed(wave, 200), 10000) << "beyond the second loop the first file stays";
    EXPECT_EQ(GetLe16(wave.loaded_header, 247), 600);
    EXPECT_EQ(GetLe16(wave.loaded_header, 255), 400);
  }
}

TEST(CombinePass, APeriodThatEndsBeforeTheLoopStartDropsTheLoop) {
  Wave wave;
  auto first = Wave16(300, 250, [](int i) { return i; });
  // Moves the loop start to sample 150, behind the 100 samples that the second file's loop lasts.
  PutLe32(first, 251, 2 * 150);
  LoadFirstPatch(wave, first);
  // The mix takes over the second file's lengths, 280 samples and a loop end of 100. With a loop
  // start of 150 that would be a backwards loop.
  CombinePass(wave, Wave16(280, 100, [](int) { return 0; }), {CombineMode::kMix, 50}, 0, 1);
  FinishCombination(wave);
  // The whole wave of 280 samples is left, with no loop, and the header says so in bytes: 0, 560
  // and 560.
  EXPECT_EQ(wave.wave_samples, 280);
  EXPECT_EQ(wave.loop_start_samples, 0);
  EXPECT_EQ(wave.loop_end_samples, 280);
  EXPECT_EQ(wave.loaded_header[294], 0x61) << "the mixed wave plays once";
  EXPECT_EQ(GetLe32(wave.loaded_header, 247), 560u);
  EXPECT_EQ(GetLe32(wave.loaded_header, 251), 0u);
  EXPECT_EQ(GetLe32(wave.loaded_header, 255), 560u);
}

TEST(CombinePass, VolumeAndAbsoluteVolume) {
  // Factors in units of 1/32,768: just under 1, 0, -1/2 and -1.
  const std::vector<int> volume = {32767, 0, -16384, -32768};
  const auto second = PatchBytes(volume, true, 8, 8);
  Wave first;
  LoadFirstPatch(first, PatchBytes({-32768, 1000, 1001, -32768}, true, 8, 8));
  // Both modes start from their own copy of the same first wave.
  Wave multiplied = first;
  CombinePass(multiplied, second, {CombineMode::kVolume}, 0, 1);
  EXPECT_EQ(Signed(multiplied, 0), -32767);  // -32,768 x 32,767 / 32,768
  EXPECT_EQ(Signed(multiplied, 1), 0);
  EXPECT_EQ(Signed(multiplied, 2), -500);   // -500.5 rounds to even
  EXPECT_EQ(Signed(multiplied, 3), 32767);  // 32,768 is kept to the range
  Wave absolute = first;
  CombinePass(absolute, second, {CombineMode::kAbsoluteVolume}, 0, 1);
  // The factor's sign is ignored: 1001 / 2 is 500.5 and rounds to the even 500.
  EXPECT_EQ(Signed(absolute, 2), 500);
  // The factor's size is 32,768, a full 1, so the sample keeps its value and needs no limiting.
  EXPECT_EQ(Signed(absolute, 3), -32768);
}

TEST(CombinePass, AppendWritesTwiceTheSecondLoopBehindTheFirst) {
  Wave wave = LoadedSawtooth();
  // The second file goes in at the first loop's end, 200, and overwrites the 100 samples of the
  // first file that followed it.
  CombinePass(wave, Wave16(300, 200, [](int i) { return i + 1; }), {CombineMode::kAppend}, 0, 1);
  FinishCombination(wave);
  EXPECT_EQ(wave.loop_end_samples, 400);
  // The new length is the first loop plus the whole second file, 200 + 300; the loop end is the
  // sum of both loops, 200 + 200.
  EXPECT_EQ(wave.wave_samples, 500);
  EXPECT_EQ(Signed(wave, 199), 9900);
  // The second file's first sample has the value 1, so it can be told from an empty position.
  EXPECT_EQ(Signed(wave, 200), 1);
  EXPECT_EQ(Signed(wave, 499), 300);
  EXPECT_EQ(Signed(wave, 500), 0);  // the second file has no sample 300: past its end
  // Two loops of 200 written from position 200 end here, at 599; from 500 on they are past the
  // file's 300 samples and read as 0.
  EXPECT_EQ(Signed(wave, 599), 0);
  EXPECT_EQ(Signed(wave, 600), 0);
  EXPECT_EQ(GetLe16(wave.loaded_header, 247), 1000);
  EXPECT_EQ(GetLe16(wave.loaded_header, 255), 800);
}

TEST(CombinePass, RepeatsLayTheSecondLoopDownCompressed) {
  Wave mixed = LoadedSawtooth();
  const auto second = Wave16(300, 200, [](int i) { return 10 * i; });
  // With two repeats a pass covers 100 positions and steps through the file by 2.
  for (uint32_t pass = 0; pass < 2; ++pass)
    CombinePass(mixed, second, {CombineMode::kMix, 100}, pass, 2);
  // Every second sample, from the start of the file again in each pass.
  EXPECT_EQ(Signed(mixed, 0), 0);
  // Position 99 takes sample 198 of the second file, which is 1980; weight 100 leaves nothing of
  // the first.
  EXPECT_EQ(Signed(mixed, 99), 1980);
  EXPECT_EQ(Signed(mixed, 100), 0);
  EXPECT_EQ(Signed(mixed, 199), 1980);

  Wave appended = LoadedSawtooth();
  for (uint32_t pass = 0; pass < 2; ++pass)
    CombinePass(appended, second, {CombineMode::kAppend}, pass, 2);
  // The repeats share the 200 samples of one loop, so the loop end is 400 as it is with a single
  // pass.
  EXPECT_EQ(appended.loop_end_samples, 400);
  EXPECT_EQ(Signed(appended, 200), 0);
  // Also sample 198 of the file, now behind the first loop: 200 + 99.
  EXPECT_EQ(Signed(appended, 299), 1980);
  EXPECT_EQ(Signed(appended, 300), 0);  // the second pass overwrites from 300 on
  // The second pass starts at 300, so this is sample 2 * 149 = 298, the last even one in the file.
  EXPECT_EQ(Signed(appended, 449), 2980);
  EXPECT_EQ(Signed(appended, 450), 0);  // beyond the file
}

TEST(CombinePass, EightBitSecondFileAndHostileLengthsStayInTheBuffer) {
  Wave wave = LoadedSawtooth();
  CombinePass(wave, PatchBytes({0x40, 0xC0}, false, 2, 2), {CombineMode::kMix, 100}, 0, 1);
  // The mixed wave shrinks to the two samples that the second file announces.
  EXPECT_EQ(wave.wave_samples, 2);
  EXPECT_EQ(wave.loop_end_samples, 2);
  EXPECT_EQ(wave.samples[0], 0x4000);
  EXPECT_EQ(wave.samples[1], 0xC000);
  // An unsigned second file comes in signed.
  CombinePass(wave, PatchBytes({0xC0, 0x40}, false, 2, 2, 0, true), {CombineMode::kMix, 100}, 0, 1);
  // Flipping the top bits turns the unsigned 0xC0 and 0x40 into 0x40 and 0xC0, so the result is
  // the same as before.
  EXPECT_EQ(wave.samples[0], 0x4000);
  EXPECT_EQ(wave.samples[1], 0xC000);

  // A second file announcing 65,535 samples: mixing stops at the buffer, appending
  // leaves the lengths cut to it.
  const auto huge = PatchBytes({1, 2, 3}, false, 65535, 65535);
  Wave mixed;
  // The first wave already fills the buffer and loops to its very end.
  LoadFirstPatch(mixed, PatchBytes(std::vector<int>(30002, 0), true, 60004, 60004));
  CombinePass(mixed, huge, {CombineMode::kMix, 50}, 0, 1);
  FinishCombination(mixed);
  // Mixing leaves the loop end at the wave's length, as it was.
  EXPECT_EQ(mixed.loop_end_samples, 30002);
  Wave appended;
  // The append position is the first loop's end, 30,002, so there is no room left behind it for
  // even one sample.
  LoadFirstPatch(appended, PatchBytes(std::vector<int>(30002, 0), true, 60004, 60004));
  for (uint32_t pass = 0; pass < 3; ++pass)
    CombinePass(appended, huge, {CombineMode::kAppend}, pass, 3);
  FinishCombination(appended);
  EXPECT_EQ(appended.loop_end_samples, 30001) << "cut to end at the last sample in the buffer";
  EXPECT_EQ(appended.wave_samples, 30002);
  // The full buffer is 60,004 bytes, which still fits the 16 bits read here.
  EXPECT_EQ(GetLe16(appended.loaded_header, 247), 60004);
}

// --- the first file read once -----------------------------------------------------------

class ReadFirstInputFiles : public testing::InScratchDirectory {
 protected:
  // A 16-bit mono WAV file of a short ramp, as libsndfile writes it.
  static std::vector<uint8_t> RampWav() {
    auto loaded = SoundFileLibrary::Load();
    // Records why the library did not load; the std::get below then throws and ends the test.
    if (auto* error = std::get_if<SoundFileError>(&loaded)) ADD_FAILURE() << error->message;
    const std::vector<int16_t> samples = {0, 1000, 2000, 3000, -3000, -2000};
    auto encoded = std::get<SoundFileLibrary>(loaded).EncodeWav(samples, 22050, {});
    return std::get<std::vector<uint8_t>>(std::move(encoded));
  }

  static std::string Refusal(const std::string& input_name) {
    const auto read = ReadFirstInput(input_name);
    const auto* refusal = std::get_if<InputRefusal>(&read);
    // An empty text means that the input was accepted.
    return refusal == nullptr ? "" : refusal->message;
  }
};

TEST_F(ReadFirstInputFiles, ASoundFileIsImportedWithItsNameAsTheWaveName) {
  const std::vector<uint8_t> wav = RampWav();
  scratch_.WriteBytes("ramp.wav", wav);
  const auto read = ReadFirstInput("ramp.wav");
  // On failure the input is read a second time, only to show the reason for the refusal.
  ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(read)) << Refusal("ramp.wav");

  auto loaded = SoundFileLibrary::Load();
  SoundImportSettings settings;
  // The input's name without its extension; the other settings keep their defaults, as there is no
  // parameter file in this directory. The bytes read must equal a direct import with these
  // settings.
  settings.wave_name = "ramp";
  const auto imported = ImportSoundFile(std::get<SoundFileLibrary>(loaded), wav, settings);
  ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(imported));
  EXPECT_EQ(std::get<std::vector<uint8_t>>(read), std::get<std::vector<uint8_t>>(imported));
}

// The file is refused when it holds more than the longest sound, not when it holds
// exactly that much (then libsndfile judges it); a parameter file too short to read
// refuses the import too. Each refusal names the input.
TEST_F(ReadFirstInputFiles, RefusalsNameTheInputAndTheReason) {
  const auto zeros = [&](const std::string& name, uint64_t size) {
    // The file has to exist before resize_file can extend it.
    scratch_.WriteBytes(name, {});
    std::filesystem::resize_file(scratch_.path() / name, size);  // sparse: cheap to make
  };
  // One byte over the limit is refused for its size; exactly the limit passes that test and is
  // refused only because zeros are not a sound file.
  zeros("over.wav", kLongestSoundFileBytes + 1);
  zeros("full.wav", kLongestSoundFileBytes);
  // Begins like a WAV file, so the first four letters alone must not be enough to pass.
  const std::string text = "RIFF, but not a sound";
  scratch_.WriteBytes("noise.wav", std::vector<uint8_t>(text.begin(), text.end()));
  scratch_.WriteBytes("ramp.wav", RampWav());

  EXPECT_EQ(Refusal("over.wav"),
            "over.wav: the file is larger than the longest sound a patch holds");
  EXPECT_TRUE(Refusal("full.wav").starts_with("full.wav: not a sound file that libsndfile reads"))
      << Refusal("full.wav");
  EXPECT_TRUE(Refusal("noise.wav").starts_with("noise.wav: not a sound file that libsndfile reads"))
      << Refusal("noise.wav");
  // Accepted as long as there is no parameter file; the same input is refused further down, once a
  // short one exists.
  EXPECT_EQ(Refusal("ramp.wav"), "");

  // The parameter file is read after the sound file's size is judged.
  scratch_.WriteBytes("sonoflet.def", std::vector<uint8_t>(39, 0));
  // 39 bytes are one too few.
  EXPECT_EQ(Refusal("ramp.wav"), "ramp.wav: sonoflet.def is shorter than its 40 bytes");
  // Still the size refusal, although the parameter file is unusable too: the size is judged first.
  EXPECT_EQ(Refusal("over.wav"),
            "over.wav: the file is larger than the longest sound a patch holds");
}

// Runs in a scratch directory, so the patch files below are found by their bare names.
class CombineSecondPatchFiles : public testing::InScratchDirectory {};

TEST_F(CombineSecondPatchFiles, UnusableWeightsAndMissingFilesLeaveTheFirstAlone) {
  // Sample 1 is 1 here and 1000 in the second file, so its value alone shows whether the two were
  // combined.
  scratch_.WriteBytes("first.pat", Wave16(300, 200, [](int i) { return i; }));
  scratch_.WriteBytes("second.pat", Wave16(300, 200, [](int) { return 1000; }));
  struct Case {
    InputNames input;
    int sample1;
  };
  // The fields are both names, the combination and the repeats. At weight 50 sample 1 is 500 plus
  // a half that rounds to the even 0. Mixed with itself at weight 30, the file gives 0.3 and 0.7,
  // rounded to 0 and 1.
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
    // The first file is read on its own and handed over as bytes; the second is left to
    // LoadInputPatch, which gets only its name.
    const auto first = ReadFirstInput(state.input.input_name1);
    ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(first)) << line;
    LoadInputPatch(state.input, std::get<std::vector<uint8_t>>(first), state.wave);
    // Holds in all cases, also when the second file is absent or left out.
    EXPECT_TRUE(state.wave.reuse_loaded_header);
    EXPECT_EQ(Signed(state.wave, 1), c.sample1) << line;
    EXPECT_EQ(state.wave.wave_samples, 300) << line;
  }
}

}  // namespace
}  // namespace sonoflet
