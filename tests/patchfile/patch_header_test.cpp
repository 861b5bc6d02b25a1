/*
 * Pins the patch header byte by byte, along with the arithmetic behind its sizes and root
 * frequency. Settings go from DefaultPatch through PlanPatch, which holds the length to its range
 * and works out the announced sizes, into PatchHeaderBytes; HeaderFor joins these steps. Tests
 * then compare slices at fixed offsets, so a field that changes width shows up as a shift in the
 * ones after it. Sizes are in bytes, while GeneratedSampleCount counts samples of two bytes each.
 */
#include "patchfile/patch_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/little_endian.h"
#include "state/program_state.h"
#include "support/run_program.h"

namespace sonoflet {
namespace {

// Members not set here keep their defaults, and the full-header test depends on them: the balance,
// envelope and mode bytes it expects come from there.
ProgramState DefaultPatch() {
  ProgramState state;
  state.patch.patch_name = "sonoflet";
  state.patch.menu_choice = MenuChoice::kBasicShapes;
  return state;
}

// The header of the default patch's settings for length L, as the driver writes it.
std::array<uint8_t, kPatchHeaderSize> HeaderFor(const ProgramState& state, Real length) {
  return PatchHeaderBytes(state.patch, PlanPatch(state.patch.menu_choice, length).announced);
}

// The caller must keep from + count within the header, as nothing here checks it.
std::vector<uint8_t> Range(const std::array<uint8_t, kPatchHeaderSize>& header, std::size_t from,
                           std::size_t count) {
  return {header.begin() + static_cast<std::ptrdiff_t>(from),
          header.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// Takes a std::string so that zero bytes count as text. Callers append '\0' as a character,
// because a zero inside a literal would end the string when it is converted.
std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST(PatchHeader, DefaultPatchHasEveryFieldInPlace) {
  const ProgramState state = DefaultPatch();
  const auto header = HeaderFor(state, 1.0L);
  EXPECT_EQ(Range(header, 0, 12), Bytes(std::string("GF1PATCH110") + '\0'));
  EXPECT_EQ(Range(header, 12, 10), Bytes(std::string("ID#000002") + '\0'));
  // The text is 39 characters with its trailing spaces, and 21 zeros fill the field to 60.
  EXPECT_EQ(Range(header, 22, 60),
            Bytes("Created with SONOFLET v.1.11           " + std::string(21, '\0')));
  // Multi-byte fields are stored low byte first: the last four bytes, 0xA0 1 0 0, are 0x01A0 =
  // 416, the same value checked at 147 and 194 below.
  EXPECT_EQ(Range(header, 82, 11), (std::vector<uint8_t>{1, 14, 1, 1, 0, 127, 0, 0xA0, 1, 0, 0}));
  for (std::size_t offset : {147u, 194u}) EXPECT_EQ(GetLe32(header, offset), 416u) << offset;
  EXPECT_EQ(header[151], 1);
  EXPECT_EQ(header[198], 1);

  // Seven characters of the name and a zero fractions byte.
  EXPECT_EQ(Range(header, 239, 8), Bytes(std::string("sonofle") + '\0'));
  EXPECT_EQ(GetLe32(header, 247), 600u);
  EXPECT_EQ(GetLe32(header, 251), 0u);
  EXPECT_EQ(GetLe32(header, 255), 400u);
  // Starts with the sample rate, 0xABE0 = 44000. The root frequency is at 269, ten bytes in: 0xC0
  // 0xB6 0x06 0 is 0x06B6C0 = 440000 thousandths of a hertz.
  EXPECT_EQ(Range(header, 259, 16), (std::vector<uint8_t>{0xE0, 0xAB, 0x6C, 0x2B, 0, 0, 0x99, 0xDF,
                                                          0xBF, 0, 0xC0, 0xB6, 0x06, 0, 0, 2}));
  // One balance byte, six envelope rates, six envelope offsets, then six bytes that are zero by
  // default.
  EXPECT_EQ(Range(header, 275, 19), (std::vector<uint8_t>{7, 63, 31, 199, 60, 160, 254, 246, 244,
                                                          246, 9, 8, 9, 0, 0, 0, 0, 0, 0}));
  // The last two bytes are the scale factor, 0x0400 = 1024.
  EXPECT_EQ(Range(header, 294, 5), (std::vector<uint8_t>{0x65, 60, 0, 0, 4}));
  EXPECT_EQ(Range(header, 299, 36),
            (std::vector<uint8_t>{0x6E, 0x03, 0x34, 0x3C, 0x20, 0x00, 0x10, 0xC7, 0x0B,
                                  0x60, 0x00, 0x02, 0x02, 0x00, 0xB0, 0x3E, 0x34, 0x3C,
                                  0xC7, 0x07, 0x34, 0x3C, 0x20, 0x00, 0x36, 0xC7, 0x75,
                                  0x14, 0xD7, 0x06, 0x02, 0x00, 0x00, 0x02, 0xB0, 0x3E}));
}

// A short name is padded with zeros and a long one is cut, so the wave size stays at offset 247
// whatever the name's length.
TEST(PatchHeader, NameTakesSevenCharactersAndKeepsLaterFieldsInPlace) {
  ProgramState state = DefaultPatch();
  state.patch.patch_name = "abc";
  EXPECT_EQ(Range(HeaderFor(state, 1.0L), 239, 8),
            Bytes(std::string("abc") + std::string(5, '\0')));
  state.patch.patch_name = "twelve_chars";
  const auto header = HeaderFor(state, 1.0L);
  EXPECT_EQ(Range(header, 239, 8), Bytes(std::string("twelve_") + '\0'));
  EXPECT_EQ(GetLe32(header, 247), 600u);
}

TEST(PatchHeader, ParametersGiveTheirLowByteAndTheTriplesTheirSwappedPlaces) {
  ProgramState state = DefaultPatch();
  // The list order is not the file order. Entry 18 is written first, at 275, entries 6 to 17
  // follow at 276, and entries 0 to 5 come last at 288. The values 0x1FF and 263 do not fit a
  // byte: 263 is 0x107, which leaves 7.
  state.patch.patch_parameters = {1,  2,  3,  4,  5,  6,  10, 11,    12, 13,
                                  14, 15, 16, 17, 18, 19, 20, 0x1FF, 263};
  const auto header = HeaderFor(state, 1.0L);
  EXPECT_EQ(header[275], 7);  // balance 263
  EXPECT_EQ(Range(header, 276, 12),
            (std::vector<uint8_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 0xFF}));
  EXPECT_EQ(Range(header, 288, 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(PatchHeader, RootFrequencyInThousandthsOfAHertz) {
  struct Case {
    Real hz;
    uint32_t field;
  };
  // A frequency below the lowest root, 11.116 Hz, falls back to 440 Hz instead of being raised to
  // the limit. The case -1e30 needs the range to be tested on the floating-point value, since
  // converting a number that an integer type cannot hold is undefined.
  for (const Case& c : std::vector<Case>{{440.0L, 440000},
                                         {16777.0L, 16777000},
                                         {261.63L, 261630},
                                         {0.0005L, 440000},  // rounds to 0
                                         {11.116L, 11116},
                                         {11.1L, 440000},  // below the lowest note
                                         {0.0L, 440000},   // text that is not a number
                                         {-55.0L, 440000},
                                         {-1e30L, 440000}}) {
    EXPECT_EQ(RootFrequencyField(c.hz), c.field) << static_cast<double>(c.hz);
  }
  ProgramState state = DefaultPatch();
  state.patch.patch_frequency = 16777.0L;
  // 16777000 is 0x00FFFF28, stored low byte first.
  EXPECT_EQ(Range(HeaderFor(state, 1.0L), 269, 4), (std::vector<uint8_t>{0x28, 0xFF, 0xFF, 0}));
}

TEST(PatchHeader, HertzTextKeepsThreeDecimalsAndTheWholeRange) {
  struct Case {
    uint32_t millihertz;
    const char* text;
  };
  // The thousandths need zero padding, as 7 must read 0.007 and not 0.7. The last case is the
  // largest 32-bit value, far beyond the highest root, so the text is not limited to valid roots.
  for (const Case& c : std::vector<Case>{{0, "0.000"},
                                         {7, "0.007"},
                                         {261630, "261.630"},
                                         {kLowestRootMillihertz, "11.116"},
                                         {kHighestRootMillihertz, "16777.215"},
                                         {0xFFFFFFFF, "4294967.295"}}) {
    EXPECT_EQ(HertzText(c.millihertz), c.text);
  }
}

// patch_length is the length as asked for, before PlanPatch holds it to the range; the sizes are
// those expected in the header.
struct SizeCase {
  MenuChoice choice;
  Real patch_length;
  uint32_t wave_bytes;
  uint32_t loop_end_bytes;
};

// The sizes fit 400 L + 200 bytes for the wave and 400 L for the loop end, each rounded down to an
// even number so that no sample is split. For L = 0.0075 that is 203 and 3, which become 202 and
// 2. Two cases differ: L = 0 announces 400 and 200, and a loop end that would come out as 0
// becomes 200.
TEST(PatchHeader, AnnouncedSizesNeverExceedTheDataAndAreEven) {
  for (const SizeCase& c : std::vector<SizeCase>{
           {MenuChoice::kBasicShapes, 1.0L, 600, 400},
           {MenuChoice::kBasicShapes, 0.0L, 400, 200},
           {MenuChoice::kBasicShapes, 0.5L, 400, 200},  // 300 samples follow
           {MenuChoice::kBasicShapes, 150.0L, 60200, 60000},
           {MenuChoice::kBasicShapes, 0.0005L, 200, 200},  // one period; the loop would be empty
           {MenuChoice::kWhiteNoise, 0.0025L, 200, 200},   // 201 bytes announced, 100 samples
           {MenuChoice::kWhiteNoise, 0.01L, 204, 4},
           {MenuChoice::kOvertones, 0.0075L, 202, 2},  // 203 and 3 bytes, 101 samples
           {MenuChoice::kOvertones, 0.0L, 400, 200},
           {MenuChoice::kWhiteNoise, -5.0L, 400, 200},        // held to 0
           {MenuChoice::kWhiteNoise, 1000.0L, 60200, 60000},  // held to 150
       }) {
    const PatchPlan plan = PlanPatch(c.choice, c.patch_length);
    // The sample count has to be taken for the length in use; a requested -5 or 1000 is not what
    // gets generated.
    const Real length = plan.length_in_use;
    const AnnouncedSizes& sizes = plan.announced;
    const std::string label = std::to_string(static_cast<int>(c.choice)) +
                              " L=" + std::to_string(static_cast<double>(c.patch_length));
    EXPECT_EQ(sizes.wave_bytes, c.wave_bytes) << label;
    EXPECT_EQ(sizes.loop_end_bytes, c.loop_end_bytes) << label;
    // An upper bound, not an equality: at L = 0.5 the basic shapes generate 300 samples, 600
    // bytes, while only 400 bytes are announced.
    EXPECT_LE(sizes.wave_bytes, 2 * GeneratedSampleCount(c.choice, length)) << label;
  }
}

TEST(PatchHeader, EditorSaveAnnouncesItsOwnLengthsUnlessTheLengthIsZero) {
  // Despite its name this holds three sizes, in the order wave, loop start, loop end.
  AnnouncedSizes wave_bytes{1002, 100, 800};
  AnnouncedSizes sizes =
      EditedWaveSizes(PlanPatch(MenuChoice::kUserPatch, 2.0L).length_in_use, wave_bytes);
  EXPECT_EQ(sizes.wave_bytes, 1002u);
  EXPECT_EQ(sizes.loop_start_bytes, 100u);
  EXPECT_EQ(sizes.loop_end_bytes, 800u);
  // A length of 0 overrides the editor's sizes with the 400 and 200 that a generated patch of
  // length 0 announces.
  sizes = EditedWaveSizes(0.0L, wave_bytes);
  EXPECT_EQ(sizes.wave_bytes, 400u);
  EXPECT_EQ(sizes.loop_end_bytes, 200u);
  // A wave shorter than the 200 samples that L = 0 announces.
  wave_bytes.wave_bytes = 300;
  sizes = EditedWaveSizes(0.0L, wave_bytes);
  // The wave size is cut to the 300 bytes that exist, and the loop end of 200 still lies inside
  // them.
  EXPECT_EQ(sizes.wave_bytes, 300u);
  EXPECT_EQ(sizes.loop_end_bytes, 200u);
  // The editor's length is not held to the generators' range.
  EXPECT_EQ(LengthInUse(MenuChoice::kUserPatch, -3.0L), -3.0L);
}

TEST(PatchHeader, GeneratedSampleCounts) {
  struct Case {
    MenuChoice choice;
    Real length;
    uint32_t samples;
  };
  // From L = 1 up these counts fit 200 L + 100, so 150 gives 30100. A length of 0 gives 200
  // samples rather than 100, and at 0.5 the basic shapes make 300 where the overtones make 200.
  for (const Case& c : std::vector<Case>{{MenuChoice::kBasicShapes, 0.0L, 200},
                                         {MenuChoice::kBasicShapes, 0.5L, 300},
                                         {MenuChoice::kBasicShapes, 0.0005L, 100},
                                         {MenuChoice::kBasicShapes, 2.0L, 500},
                                         {MenuChoice::kBasicShapes, 150.0L, 30100},
                                         {MenuChoice::kOvertones, 0.0L, 200},
                                         {MenuChoice::kOvertones, 0.5L, 200},
                                         {MenuChoice::kOvertones, 1.0L, 300},
                                         {MenuChoice::kOvertones, 2.0L, 500},
                                         {MenuChoice::kWhiteNoise, 0.0L, 200},
                                         {MenuChoice::kWhiteNoise, 1.0L, 300},
                                         {MenuChoice::kWhiteNoise, 150.0L, 30100}}) {
    EXPECT_EQ(GeneratedSampleCount(c.choice, c.length), c.samples)
        << static_cast<int>(c.choice) << " " << static_cast<double>(c.length);
  }
}

TEST(PatchHeader, WriterAppendsTheHeaderAndTakesTheLengthInUse) {
  testing::ScratchDirectory directory;
  ProgramState state = DefaultPatch();
  state.patch.patch_length = 200.0L;
  const std::string name = (directory.path() / "h.pat").string();
  OutputFile file(name);
  // The requested 200 is held to 150, so the header announces 400 * 150 + 200 = 60200 bytes.
  const PatchPlan plan = PlanPatch(state.patch.menu_choice, state.patch.patch_length);
  WritePatchHeader(state.patch, plan.announced, file);
  file.Commit();
  EXPECT_EQ(plan.length_in_use, 150.0L);
  const std::vector<uint8_t> bytes = directory.ReadBytes("h.pat");
  // Only the header is written here; the samples it announces are left to another writer.
  ASSERT_EQ(bytes.size(), kPatchHeaderSize);
  EXPECT_EQ(GetLe32(bytes, 247), 60200u);
}

}  // namespace
}  // namespace sonoflet
