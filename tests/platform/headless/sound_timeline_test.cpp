#include "platform/headless/sound_timeline.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sonoflet {
namespace {

// A sound of `frames` frames, every sample `value`.
std::shared_ptr<const Sound> Constant(std::size_t frames, int16_t value) {
  auto sound = std::make_shared<Sound>();
  sound->samples.assign(frames * kSoundChannels, value);
  return sound;
}

// The value of each frame of the timeline, in runs: {value, frames}.
std::vector<std::pair<int16_t, std::size_t>> Runs(const Sound& sound) {
  std::vector<std::pair<int16_t, std::size_t>> runs;
  for (std::size_t frame = 0; frame < sound.Frames(); ++frame) {
    const int16_t left = sound.samples[frame * 2];
    EXPECT_EQ(sound.samples[frame * 2 + 1], left) << frame;
    if (runs.empty() || runs.back().first != left) runs.push_back({left, 0});
    ++runs.back().second;
  }
  return runs;
}

TEST(SoundTimeline, EachSoundStartsThreeQuartersOfASecondAfterTheOneBefore) {
  constexpr std::size_t kSpacing = 33075;  // 0.75 s at 44.1 kHz
  SoundTimeline timeline;
  EXPECT_TRUE(timeline.Plays());
  // Longer than the spacing: cut off where the next starts. Shorter: silence after it.
  // The last: whole. Stopping ends nothing.
  EXPECT_TRUE(timeline.Start(Constant(50000, 1)));
  timeline.Stop();
  EXPECT_TRUE(timeline.Start(Constant(1000, 2)));
  EXPECT_TRUE(timeline.Start(Constant(70000, 3)));
  timeline.Stop();
  const std::vector<std::pair<int16_t, std::size_t>> expected = {
      {1, kSpacing}, {2, 1000}, {0, kSpacing - 1000}, {3, 70000}};
  EXPECT_EQ(Runs(LayOutTimeline(timeline.sounds())), expected);

  EXPECT_TRUE(LayOutTimeline({}).samples.empty());
  // A last sound without frames still starts at its time.
  EXPECT_EQ(Runs(LayOutTimeline({Constant(10, 4), Constant(0, 5)})),
            (std::vector<std::pair<int16_t, std::size_t>>{{4, 10}, {0, kSpacing - 10}}));
}

TEST(WavFile, IsSixteenBitStereoPcmAt44100Hz) {
  Sound sound;
  sound.samples = {1, -1, 0x1234, -32768};
  const std::vector<uint8_t> expected = {
      'R',  'I',  'F',  'F',  44,   0,    0, 0,   'W', 'A', 'V', 'E',  // 44 bytes follow
      'f',  'm',  't',  ' ',  16,   0,    0, 0,   1,   0,   2,   0,    // PCM, 2 channels
      0x44, 0xAC, 0,    0,    0x10, 0xB1, 2, 0,                        // 44100 Hz, 176400 B/s
      4,    0,    16,   0,                                             // 4 bytes a frame
      'd',  'a',  't',  'a',  8,    0,    0, 0,                        //
      1,    0,    0xFF, 0xFF, 0x34, 0x12, 0, 0x80};
  EXPECT_EQ(WavFileBytes(sound), expected);
}

}  // namespace
}  // namespace sonoflet
