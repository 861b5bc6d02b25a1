#include "platform/window/sdl_audio_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/run_program.h"

namespace sonoflet {
namespace {

std::shared_ptr<const Sound> Ramp(std::size_t frames) {
  auto sound = std::make_shared<Sound>();
  for (std::size_t i = 0; i < frames; ++i) {
    const auto value = static_cast<int16_t>(i % 30000 + 1);
    sound->samples.insert(sound->samples.end(), {value, static_cast<int16_t>(-value)});
  }
  return sound;
}

// Waits at most two seconds for the output to have taken `frames` frames of sounds.
bool TakesFrames(const SdlAudioOutput& output, uint64_t frames) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (output.SoundFramesHanded() < frames) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(SdlAudioOutput, WithoutADeviceStartSaysSoAndTriesAgainAtTheNextSound) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlAudioOutput output;
  EXPECT_TRUE(output.Plays());
  EXPECT_FALSE(output.Start(Ramp(100)));
  output.Stop();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_TRUE(output.Start(Ramp(100)));
  EXPECT_TRUE(TakesFrames(output, 100));
  output.Close();
}

TEST(SdlAudioOutput, PlaysEachSoundFromItsFirstFrameThenSilence) {
  testing::ScratchDirectory scratch;
  const std::string raw = (scratch.path() / "out.raw").string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  {
    SdlAudioOutput output;
    const auto first = Ramp(3000);
    ASSERT_TRUE(output.Start(first));
    ASSERT_TRUE(TakesFrames(output, 3000));
    const auto second = Ramp(700);
    ASSERT_TRUE(output.Start(second));
    ASSERT_TRUE(TakesFrames(output, 3700));
    // Some buffers of silence, then the end.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    output.Close();
  }
  std::ifstream in(raw, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  // The first sound from its start, buffer after buffer, the second from its start
  // (a buffer of the first may stand before it), and silence after it. A paused device
  // may have been given silence by SDL before the first sound.
  std::size_t first_start = 0;
  while (first_start < samples.size() && samples[first_start] == 0) first_start += 2;
  ASSERT_GT(samples.size(), first_start + 2u * 3700u);
  EXPECT_EQ(samples[first_start], 1);
  EXPECT_EQ(samples[first_start + 1], -1);
  EXPECT_EQ(samples[first_start + 2 * 2999], 3000);
  std::size_t second_start = first_start + 2 * 3000;
  while (second_start < samples.size() && samples[second_start] == 0) second_start += 2;
  ASSERT_LT(second_start + 2 * 700, samples.size());
  EXPECT_EQ(samples[second_start], 1);
  EXPECT_EQ(samples[second_start + 2 * 699], 700);
  for (std::size_t i = second_start + 2 * 700; i < samples.size(); ++i) {
    ASSERT_EQ(samples[i], 0) << i;
  }
}

}  // namespace
}  // namespace sonoflet
