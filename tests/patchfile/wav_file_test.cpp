/*
 * Checks decoding and encoding of sound files through SoundFileLibrary, which the fixture loads
 * before each test. FloatWav and AppendChunk build WAV files by hand, so that a chunk can announce
 * a size other than its own. Failures come back as a SoundFileError, and some tests match its
 * message to be sure of the reason for the refusal.
 */
#include "patchfile/wav_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "base/little_endian.h"

namespace sonoflet {
namespace {

// The announced size is separate from the data so that a test can make the two disagree. No pad
// byte is written, and RIFF chunks start at even offsets, so the data must have an even length.
void AppendChunk(std::vector<uint8_t>& file, const char* id, const std::vector<uint8_t>& data,
                 uint32_t announced) {
  const std::size_t at = file.size();
  file.resize(at + 8);
  std::memcpy(file.data() + at, id, 4);
  PutLe32(file, at + 4, announced);
  file.insert(file.end(), data.begin(), data.end());
}

// A mono 32-bit floating-point WAV file of these samples, with a chunk after the data.
std::vector<uint8_t> FloatWav(const std::vector<float>& samples, const char* extra_id,
                              const std::vector<uint8_t>& extra, uint32_t extra_announced) {
  std::vector<uint8_t> file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  std::vector<uint8_t> format(16);
  PutLe16(format, 0, 3);  // IEEE floating point
  PutLe16(format, 2, 1);
  PutLe32(format, 4, 8000);
  // Bytes per second, from 8000 frames of one 4-byte sample; the two fields after it are the 4
  // bytes of a frame and the 32 bits of a sample.
  PutLe32(format, 8, 8000 * 4);
  PutLe16(format, 12, 4);
  PutLe16(format, 14, 32);
  AppendChunk(file, "fmt ", format, 16);
  std::vector<uint8_t> data(4 * samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // bit_cast keeps the exact bit pattern, which NaN and infinity need to reach the file
    // unchanged.
    PutLe32(data, 4 * i, std::bit_cast<uint32_t>(samples[i]));
  }
  AppendChunk(file, "data", data, static_cast<uint32_t>(data.size()));
  AppendChunk(file, extra_id, extra, extra_announced);
  // Filled in last, because the RIFF size covers everything after its own 8-byte header.
  PutLe32(file, 4, static_cast<uint32_t>(file.size() - 8));
  return file;
}

class WavFile : public ::testing::Test {
 protected:
  void SetUp() override {
    auto loaded = SoundFileLibrary::Load();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test dereferences an
    // empty library_.
    if (auto* error = std::get_if<SoundFileError>(&loaded)) GTEST_FAIL() << error->message;
    library_.emplace(std::get<SoundFileLibrary>(std::move(loaded)));
  }
  std::optional<SoundFileLibrary> library_;
};

TEST_F(WavFile, FloatingPointSamplesAreClippedAndWhatIsNoNumberIsSilence) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  const auto file =
      FloatWav({0.5f, nan, infinity, -2.0f, 0.25f / 32768.0f * 3.0f}, "junk", {1, 2, 3, 4}, 4);
  auto decoded = library_->Decode(file, 100);
  ASSERT_TRUE(std::holds_alternative<DecodedSound>(decoded))
      << std::get<SoundFileError>(decoded).message;
  const DecodedSound& sound = std::get<DecodedSound>(decoded);
  EXPECT_EQ(sound.sample_rate_hz, 8000u);
  // Samples are scaled by 32768, so 0.5 gives 16384, and values beyond the range stop at its ends.
  // The last sample scales to 0.75 and must round to 1; truncation would give 0.
  EXPECT_EQ(sound.samples, (std::vector<int16_t>{16384, 0, 32767, -32768, 1}));
  EXPECT_FALSE(sound.sampler_chunk.has_value());
  // The second argument is the longest length accepted, in samples; the file holds five.
  EXPECT_TRUE(std::holds_alternative<SoundFileError>(library_->Decode(file, 4)))
      << "longer than the longest sound asked for";
}

TEST_F(WavFile, ASamplerChunkLongerThanTheFileIsRefused) {
  // The chunk holds 36 bytes but announces 0x66000000, while the RIFF size remains that of the
  // real file.
  const auto file = FloatWav({0.5f}, "smpl", std::vector<uint8_t>(36), 0x66000000);
  const auto decoded = library_->Decode(file, 100);
  ASSERT_TRUE(std::holds_alternative<SoundFileError>(decoded));
  EXPECT_NE(std::get<SoundFileError>(decoded).message.find("smpl chunk announces"),
            std::string::npos);
}

TEST_F(WavFile, WhatItEncodesItDecodes) {
  const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234};
  std::vector<uint8_t> chunk(36);  // a smpl chunk of no loops, as libsndfile checks it
  // Offset 12 is the unity note. The loop count at 28 stays zero, which agrees with a chunk of
  // just the 36 fixed bytes.
  PutLe32(chunk, 12, 60);
  auto encoded = library_->EncodeWav(samples, 22050, chunk);
  ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(encoded))
      << std::get<SoundFileError>(encoded).message;
  auto decoded = library_->Decode(std::get<std::vector<uint8_t>>(encoded), 100);
  ASSERT_TRUE(std::holds_alternative<DecodedSound>(decoded));
  const DecodedSound& sound = std::get<DecodedSound>(decoded);
  EXPECT_EQ(sound.samples, samples);
  EXPECT_EQ(sound.sample_rate_hz, 22050u);
  // The chunk returns byte for byte, not merely with equal fields.
  EXPECT_EQ(sound.sampler_chunk, chunk);
}

TEST_F(WavFile, BytesThatAreNoSoundFileAreRefused) {
  const std::vector<uint8_t> text = {'n', 'o', ' ', 's', 'o', 'u', 'n', 'd'};
  const auto decoded = library_->Decode(text, 100);
  ASSERT_TRUE(std::holds_alternative<SoundFileError>(decoded));
  // Only the beginning is compared, so further detail may follow in the message.
  EXPECT_TRUE(std::get<SoundFileError>(decoded).message.starts_with(
      "not a sound file that libsndfile reads"));
}

}  // namespace
}  // namespace sonoflet
