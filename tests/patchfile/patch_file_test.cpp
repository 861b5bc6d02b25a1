/*
 * Checks that reading a patch gives back what the header writer put in it, and what the reader
 * reports when the file is cut short or holds more than it announces. WrittenPatch builds the
 * bytes, a test edits single fields through gf1::Put or changes the length, and Read turns the
 * result into a PatchFile. Header fields and sample data are set separately, so the announced
 * sizes and the bytes present can be made to disagree.
 */
#include "patchfile/patch_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/little_endian.h"
#include "patchfile/gf1_layout.h"
#include "patchfile/patch_header.h"

namespace sonoflet {
namespace {

// A patch as the program writes it: the header for these sizes, then `samples` words.
std::vector<uint8_t> WrittenPatch(const AnnouncedSizes& sizes, std::size_t samples) {
  PatchSettings settings;
  settings.patch_name = "bell";
  settings.patch_frequency = 261.63L;
  const auto header = PatchHeaderBytes(settings, sizes);
  std::vector<uint8_t> bytes(header.begin(), header.end());
  // The sample count is independent of the announced sizes; a caller that wants them to agree
  // passes half of wave_bytes, as 600 bytes go with 300 samples.
  for (std::size_t i = 0; i < samples; ++i) {
    bytes.push_back(static_cast<uint8_t>(i));
    bytes.push_back(static_cast<uint8_t>(0x80 + i));
  }
  return bytes;
}

PatchFile Read(const std::vector<uint8_t>& bytes) {
  auto read = ReadPatchFile(bytes);
  // ADD_FAILURE does not stop the test, but after an error the std::get below throws, so no test
  // goes on with a patch that was not read.
  if (auto* error = std::get_if<PatchReadError>(&read)) ADD_FAILURE() << error->message;
  return std::get<PatchFile>(read);
}

TEST(PatchFile, ReadsEveryRecordOfAWrittenPatch) {
  const auto bytes = WrittenPatch({600, 0, 400}, 300);
  const PatchFile patch = Read(bytes);
  EXPECT_EQ(patch.file_bytes, bytes.size());
  EXPECT_EQ(patch.magic, kPatchMagic);
  EXPECT_EQ(patch.identifier, kPatchIdentifier);
  EXPECT_EQ(patch.description, "Created with SONOFLET v.1.11           ");
  EXPECT_EQ(patch.voice_count, 14);
  EXPECT_EQ(patch.master_volume, 127);
  EXPECT_EQ(patch.data_size_bytes, 416u);
  EXPECT_EQ(patch.layer_count, 1);
  ASSERT_EQ(patch.waves.size(), 1u);
  EXPECT_FALSE(patch.MissesWaves());
  EXPECT_EQ(patch.trailing_bytes, 0u);

  const PatchWave& wave = patch.waves[0];
  EXPECT_EQ(wave.name, "bell");
  EXPECT_EQ(wave.wave_bytes, 600u);
  EXPECT_EQ(wave.loop_end_bytes, 400u);
  EXPECT_EQ(wave.sample_rate_hz, 44000);
  EXPECT_EQ(wave.root_frequency_millihertz, 261630u);
  EXPECT_EQ(wave.envelope_rates, (std::array<uint8_t, 6>{63, 31, 199, 60, 160, 254}));
  EXPECT_EQ(wave.envelope_offsets, (std::array<uint8_t, 6>{246, 244, 246, 9, 8, 9}));
  EXPECT_EQ(wave.balance, 7);
  // 0x65 is 0x40 + 0x20 + 0x04 + 0x01: bit 0x01 marks 16-bit data, and the unsigned bit 0x02 is
  // clear.
  EXPECT_EQ(wave.modes, 0x65);
  EXPECT_EQ(wave.scale_factor, 1024);
  EXPECT_EQ(wave.data_offset, kPatchHeaderSize);
  EXPECT_EQ(wave.data_bytes, 600u);
}

// The second wave's record follows the first's announced samples; what the file lacks
// is told, not read.
TEST(PatchFile, FindsEveryWaveAndTellsWhatIsMissing) {
  auto bytes = WrittenPatch({6, 0, 4}, 3);
  gf1::Put(bytes, gf1::kWaveCount, 2);
  // Copied into a vector of its own, because inserting a vector's own range into itself is not
  // allowed: growth would invalidate the source iterators.
  const std::vector<uint8_t> first_record(bytes.begin() + gf1::kWaveRecord.offset,
                                          bytes.begin() + gf1::kHeaderSize);
  bytes.insert(bytes.end(), first_record.begin(), first_record.end());
  const std::size_t second = bytes.size() - first_record.size();
  // InWaveRecordAt moves a field of the first record to the record that starts at `second`; plain
  // gf1::kWaveSize would change the first wave.
  gf1::Put(bytes, gf1::InWaveRecordAt(gf1::kWaveSize, second), 10u);
  gf1::Put(bytes, gf1::InWaveRecordAt(gf1::kSampleRate, second), uint16_t{22050});
  bytes.resize(bytes.size() + 10 + 7);  // its samples and 7 bytes more

  PatchFile patch = Read(bytes);
  ASSERT_EQ(patch.waves.size(), 2u);
  EXPECT_EQ(patch.waves[1].record_offset, second);
  EXPECT_EQ(patch.waves[1].sample_rate_hz, 22050);
  EXPECT_EQ(patch.waves[1].data_bytes, 10u);
  EXPECT_EQ(patch.trailing_bytes, 7u);

  // The record is complete and still announces 10 bytes, but only 4 are left, so data_bytes counts
  // what is present and nothing trails.
  bytes.resize(second + gf1::kWaveRecord.width + 4);  // the second wave's samples cut short
  patch = Read(bytes);
  ASSERT_EQ(patch.waves.size(), 2u);
  EXPECT_EQ(patch.waves[1].data_bytes, 4u);
  EXPECT_EQ(patch.trailing_bytes, 0u);

  // An incomplete record yields no wave at all; the header still announces two, which makes
  // MissesWaves true.
  bytes.resize(second + 50);  // inside the second record
  patch = Read(bytes);
  EXPECT_EQ(patch.waves.size(), 1u);
  EXPECT_TRUE(patch.MissesWaves());
}

TEST(PatchFile, RefusesOnlyAFileTooShortForTheRecordsBeforeTheWaves) {
  const auto bytes = WrittenPatch({600, 0, 400}, 300);
  // One byte short of where the first wave record starts is refused; ending exactly there is a
  // valid patch whose announced wave is missing.
  EXPECT_TRUE(std::holds_alternative<PatchReadError>(
      ReadPatchFile(std::span(bytes).first(gf1::kWaveRecord.offset - 1))));
  const PatchFile patch = Read({bytes.begin(), bytes.begin() + gf1::kWaveRecord.offset});
  EXPECT_TRUE(patch.waves.empty());
  EXPECT_TRUE(patch.MissesWaves());
}

struct SampleCase {
  const char* label;
  uint8_t modes;
  std::vector<uint8_t> data;
  std::vector<int16_t> samples;
};

TEST(PatchFile, WaveSamplesAreSigned16BitWhateverTheData) {
  // Eight-bit samples become the high byte, so 0x7F gives 0x7F00. Unsigned data is shifted down by
  // half the range, so the word 0x8000 gives 0 and 0x0000 gives -32768. A last byte without its
  // partner is dropped.
  const SampleCase cases[] = {
      {"signed 16-bit", 0x01, {0x34, 0x12, 0xFF, 0xFF}, {0x1234, -1}},
      {"unsigned 16-bit", 0x03, {0x00, 0x80, 0x00, 0x00}, {0, -32768}},
      {"signed 8-bit", 0x00, {0x7F, 0x80}, {0x7F00, -32768}},
      {"unsigned 8-bit", 0x02, {0x80, 0xFF}, {0, 0x7F00}},
      {"odd 16-bit byte", 0x01, {0x01, 0x00, 0x05}, {1}},
  };
  for (const SampleCase& c : cases) {
    auto bytes = WrittenPatch({0, 0, 0}, 0);
    gf1::Put(bytes, gf1::kModes, c.modes);
    // The announced size has to match the appended data, since the header was written for an empty
    // wave.
    gf1::Put(bytes, gf1::kWaveSize, static_cast<uint32_t>(c.data.size()));
    bytes.insert(bytes.end(), c.data.begin(), c.data.end());
    const PatchFile patch = Read(bytes);
    EXPECT_EQ(WaveSamples(patch.waves[0], bytes), c.samples) << c.label;
  }
}

}  // namespace
}  // namespace sonoflet
