/*
 * Checks how a decoded sound becomes a patch, by importing it with PatchOfSound and reading the
 * result back with ReadPatchFile. Imported serves the sounds that must fit and Refusal those that
 * must not. The sampler chunk travels inside the sound as raw bytes, so a test that changes a
 * SamplerChunk has to encode it again before the import sees the change.
 */
#include "patchfile/wav_import.h"

#include <gtest/gtest.h>

#include <cmath>

#include "patchfile/gf1_layout.h"
#include "patchfile/patch_file.h"
#include "patchfile/sampler_chunk.h"

namespace sonoflet {
namespace {

DecodedSound Sound(std::size_t count, uint32_t rate_hz = 44100) {
  DecodedSound sound;
  sound.sample_rate_hz = rate_hz;
  for (std::size_t i = 0; i < count; ++i) {
    // A ramp in steps of 37 that starts at -32768 and wraps within 16 bits. Neighbouring samples
    // differ, so a shifted or swapped sample would show.
    sound.samples.push_back(static_cast<int16_t>(i * 37 % 65536 - 32768));
  }
  return sound;
}

// The patch of the sound, read back; a failed import fails the test.
std::pair<std::vector<uint8_t>, PatchWave> Imported(const DecodedSound& sound,
                                                    const SoundImportSettings& settings) {
  auto imported = PatchOfSound(sound, settings);
  if (auto* error = std::get_if<SoundImportError>(&imported)) {
    ADD_FAILURE() << error->message;
    // The test is already marked as failed; the empty result only lets it run to its end.
    return {};
  }
  auto bytes = std::get<std::vector<uint8_t>>(imported);
  const PatchWave wave = std::get<PatchFile>(ReadPatchFile(bytes)).waves.at(0);
  // The bytes go along with the wave because WaveSamples takes the samples from the whole file.
  return {bytes, wave};
}

// An empty string means that the sound was accepted.
std::string Refusal(const DecodedSound& sound, const SoundImportSettings& settings = {}) {
  auto imported = PatchOfSound(sound, settings);
  if (auto* error = std::get_if<SoundImportError>(&imported)) return error->message;
  return {};
}

TEST(WavImport, ASoundWithoutSamplerChunkLoopsWholeAt440Hz) {
  SoundImportSettings settings;
  settings.wave_name = "recording";
  settings.parameters[18] = 3;  // balance
  const DecodedSound sound = Sound(1000, 22050);
  const auto [bytes, wave] = Imported(sound, settings);
  EXPECT_EQ(wave.name, "recordi") << "seven characters, then the zero fractions byte";
  EXPECT_EQ(wave.loop_fractions, 0);
  EXPECT_EQ(wave.wave_bytes, 2000u);
  EXPECT_EQ(wave.loop_start_bytes, 0u);
  // Without a chunk the loop spans the whole sound: 1000 samples of two bytes end at 2000.
  EXPECT_EQ(wave.loop_end_bytes, 2000u);
  EXPECT_EQ(wave.sample_rate_hz, 22050);
  EXPECT_EQ(wave.root_frequency_millihertz, 440000u);
  EXPECT_EQ(wave.balance, 3);
  EXPECT_EQ(wave.modes, gf1::modes::kSixteenBit | gf1::modes::kLooping | gf1::modes::kSustain |
                            gf1::modes::kEnvelope);
  EXPECT_EQ(WaveSamples(wave, bytes), sound.samples);
  EXPECT_EQ(bytes.size(), gf1::kHeaderSize + 2000u) << "nothing after the samples";
}

TEST(WavImport, TakesTheLoopAndTuningOfTheSamplerChunk) {
  SamplerChunk chunk;
  chunk.unity_note = 60;
  chunk.pitch_fraction = 0x40000000u;  // a quarter of a semitone up
  chunk.loops = {{0, 100, 899}};
  DecodedSound sound = Sound(1000);
  sound.sampler_chunk = SamplerChunkBytes(chunk);
  auto [bytes, wave] = Imported(sound, {});
  EXPECT_EQ(wave.loop_start_bytes, 200u);
  // The patch stores the end as the byte after the loop, so the last sample 899 becomes (899 + 1)
  // * 2 = 1800.
  EXPECT_EQ(wave.loop_end_bytes, 1800u) << "the chunk names the loop's last sample";
  // Note 60 is 261625.565 thousandths of a hertz; a quarter of a semitone raises it by 2^(0.25 /
  // 12) to about 265431.
  EXPECT_EQ(wave.root_frequency_millihertz,
            static_cast<uint32_t>(std::llround(261625.565 * std::exp2(0.25 / 12.0))));

  // A root given wins over the chunk's.
  SoundImportSettings settings;
  settings.root_frequency_millihertz = 261630;
  std::tie(bytes, wave) = Imported(sound, settings);
  EXPECT_EQ(wave.root_frequency_millihertz, 261630u);

  // The loop's direction joins the header's other modes.
  constexpr uint8_t kForward =
      gf1::modes::kSixteenBit | gf1::modes::kLooping | gf1::modes::kSustain | gf1::modes::kEnvelope;
  // A forward loop sets no direction bit; each of the other two directions adds one bit to the
  // forward modes.
  const std::pair<SamplerLoopType, uint8_t> directions[] = {
      {SamplerLoopType::kAlternating, kForward | gf1::modes::kBidirectional},
      {SamplerLoopType::kBackward, kForward | gf1::modes::kBackward}};
  for (const auto& [type, modes] : directions) {
    chunk.loops[0].type = static_cast<uint32_t>(type);
    // Encoded anew for each direction, since the sound keeps the bytes of the earlier chunk.
    sound.sampler_chunk = SamplerChunkBytes(chunk);
    std::tie(bytes, wave) = Imported(sound, {});
    EXPECT_EQ(wave.modes, modes) << static_cast<int>(type);
  }
}

TEST(WavImport, RefusesWhatAPatchCannotHold) {
  const auto with_chunk = [](SamplerChunk chunk, std::size_t count = 100) {
    DecodedSound sound = Sound(count);
    sound.sampler_chunk = SamplerChunkBytes(chunk);
    return sound;
  };
  SoundImportSettings low_root;
  // One thousandth below the lowest root, 11.116 Hz; the high root below is one above 0xFFFFFF,
  // the highest.
  low_root.root_frequency_millihertz = 11115;
  SoundImportSettings high_root;
  high_root.root_frequency_millihertz = 0x1000000;
  struct Case {
    const char* label;
    DecodedSound sound;
    SoundImportSettings settings;
    // A piece of the message that names the offending value, so that a refusal for another reason
    // fails the case.
    const char* words;
  };
  // Loop ends are reported one past the last sample. In 100 samples a loop from 50 to 100 ends at
  // 101, beyond the sound, and one from 50 to 48 ends at 49, before its start. The rate 65536 is
  // the first that a 16-bit field cannot hold, and MIDI notes stop at 127.
  const Case cases[] = {
      {"no samples", Sound(0), {}, "no samples"},
      {"too long", Sound(kLongestPatchSamples + 1), {}, "longer than the 1048575"},
      {"rate 0", Sound(10, 0), {}, "sample rate of 0 Hz"},
      {"rate too high", Sound(10, 65536), {}, "65536 Hz"},
      {"root too low", Sound(10), low_root, "11.115 Hz"},
      {"root too high", Sound(10), high_root, "16777.216 Hz"},
      {"loop beyond", with_chunk({60, 60, 0, {{0, 50, 100}}}), {}, "to 101"},
      {"empty loop", with_chunk({60, 60, 0, {{0, 50, 48}}}), {}, "from sample 50 to 49"},
      {"backward-forward loop type", with_chunk({60, 60, 0, {{7, 0, 9}}}), {}, "type 7"},
      {"no MIDI note", with_chunk({60, 200, 0, {}}), {}, "unity note 200"},
      {"note below the lowest root", with_chunk({60, 0, 0, {}}), {}, "8.176 Hz"},
  };
  for (const Case& c : cases) {
    // An accepted sound gives an empty message, in which the words are not found, so a missing
    // refusal fails here too.
    EXPECT_NE(Refusal(c.sound, c.settings).find(c.words), std::string::npos)
        << c.label << ": " << Refusal(c.sound, c.settings);
  }
  // The other side of the length limit: one sample more is the "too long" case above.
  EXPECT_EQ(Refusal(Sound(kLongestPatchSamples)), "") << "the longest sound fits";
}

}  // namespace
}  // namespace sonoflet
