/*
 * Checks the smpl chunk of a WAV file, which carries a sound's root note and loops, and the
 * conversion between frequencies and MIDI pitches. A SamplerChunk is turned into bytes and parsed
 * back, and frequencies make the same round trip through a note and its fraction.
 */
#include "patchfile/sampler_chunk.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/little_endian.h"

namespace sonoflet {
namespace {

TEST(SamplerChunk, ReadsWhatItWrites) {
  SamplerChunk chunk;
  chunk.sample_period_ns = 22676;
  chunk.unity_note = 60;
  // The fraction counts 2^32 parts of a semitone, so this is half a semitone.
  chunk.pitch_fraction = 0x80000000u;
  chunk.loops = {{1, 100, 299}, {0, 5, 6}};
  const std::vector<uint8_t> data = SamplerChunkBytes(chunk);
  // 36 fixed bytes plus 24 for each loop; a loop's start lies 8 bytes into its record, so the
  // second one is at 68.
  ASSERT_EQ(data.size(), 36u + 2 * 24u);
  EXPECT_EQ(GetLe32(data, 12), 60u) << "the unity note where samplers read it";
  EXPECT_EQ(GetLe32(data, 28), 2u) << "the loop count";
  EXPECT_EQ(GetLe32(data, 36 + 24 + 8), 5u) << "the second loop's start";

  const auto parsed = ParseSamplerChunk(data);
  ASSERT_TRUE(std::holds_alternative<SamplerChunk>(parsed));
  const SamplerChunk& back = std::get<SamplerChunk>(parsed);
  EXPECT_EQ(back.sample_period_ns, 22676u);
  EXPECT_EQ(back.unity_note, 60u);
  EXPECT_EQ(back.pitch_fraction, 0x80000000u);
  ASSERT_EQ(back.loops.size(), 2u);
  EXPECT_EQ(back.loops[0].type, 1u);
  EXPECT_EQ(back.loops[0].start_sample, 100u);
  EXPECT_EQ(back.loops[0].last_sample, 299u);
}

TEST(SamplerChunk, RefusesAChunkShorterThanWhatItAnnounces) {
  SamplerChunk chunk;
  chunk.loops = {{0, 0, 9}};
  std::vector<uint8_t> data = SamplerChunkBytes(chunk);
  // The count still announces one loop, but 59 of its 60 bytes remain. At 35 bytes even the fixed
  // part is incomplete.
  data.pop_back();
  EXPECT_TRUE(std::holds_alternative<SamplerChunkError>(ParseSamplerChunk(data)));
  data.resize(35);
  EXPECT_TRUE(std::holds_alternative<SamplerChunkError>(ParseSamplerChunk(data)));
  // Bytes behind the loops are not a fault.
  data = SamplerChunkBytes(chunk);
  data.resize(data.size() + 3);
  EXPECT_TRUE(std::holds_alternative<SamplerChunk>(ParseSamplerChunk(data)));
}

TEST(SamplerChunk, ANoteAndItsFractionGiveBackEveryRootToTheThousandthOfAHertz) {
  EXPECT_EQ(MidiPitchOfFrequency(440.0).pitch.note, 69u);
  EXPECT_EQ(MidiPitchOfFrequency(440.0).pitch.fraction, 0u);
  EXPECT_NEAR(FrequencyOfMidiPitch({60, 0}), 261.6256, 1e-4);
  EXPECT_NEAR(FrequencyOfMidiPitch({69, 0x80000000u}), 440.0 * std::exp2(0.5 / 12.0), 1e-9);
  // Roots across the whole range a patch holds, 11.116 Hz to 16777.215 Hz (the top
  // lies above note 127 and is held there).
  for (double millihertz = 11116.0; millihertz <= 12543853.0; millihertz *= 1.0007) {
    const auto root = static_cast<uint32_t>(millihertz);
    const MidiPitchResult pitch = MidiPitchOfFrequency(root / 1000.0);
    ASSERT_FALSE(pitch.held) << root;
    ASSERT_EQ(std::llround(FrequencyOfMidiPitch(pitch.pitch) * 1000.0), root);
  }
  // This root lies about five semitones above note 127.
  const MidiPitchResult top = MidiPitchOfFrequency(16777.215);
  EXPECT_TRUE(top.held);
  EXPECT_EQ(top.pitch.note, 127u);
}

}  // namespace
}  // namespace sonoflet
