// Long runs of random editor keys on waves of every awkward size: no key may reach
// outside the sample buffer (which raises the range-check error) or leave the lengths
// beyond what the buffer and the save can hold, and on a wave whose loop the players can
// play (as every loaded one is), no key may leave a loop they cannot.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "base/errors.h"
#include "editor/editor.h"
#include "platform/key_codes.h"
#include "support/editor_context.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

std::vector<Key> EditorKeys() {
  std::vector<Key> keys = {
      {false, keys::kSpace}, {false, keys::kEnter}, {false, '.'}, {true, keys::kAltRightBracket}};
  for (int code = 0x3B; code <= 0xA3; ++code) {
    keys.push_back({true, static_cast<uint8_t>(code)});
  }
  // The cursor and paging keys more often, so that the cursor travels far.
  for (const uint8_t code : {keys::kRight, keys::kCtrlRight, keys::kPgUp, keys::kEnd}) {
    for (int i = 0; i < 12; ++i) keys.push_back({true, code});
  }
  return keys;
}

struct Shape {
  int wave_length;
  int loop_end;
  int loop_start;
};

TEST(KeyStorm, NoKeyLeavesTheBufferOrTheLengthRanges) {
  const Shape shapes[] = {{0, 0, 0},         {1, 1, 0},         {300, 200, 0},
                          {250, 100, 20},    {100, 300, 250},   {15000, 15000, 0},
                          {15001, 14999, 5}, {30002, 30002, 0}, {30002, 201, 30002}};
  const std::vector<Key> pool = EditorKeys();
  std::mt19937 random(20240611);
  for (const Shape& shape : shapes) {
    testing::TestPlatform test;
    test.graphics.Open();
    auto state = std::make_unique<ProgramState>();
    state->patch.menu_choice = MenuChoice::kUserPatch;
    Wave& wave = state->wave;
    wave.wave_samples = static_cast<uint16_t>(shape.wave_length);
    wave.loop_end_samples = static_cast<uint16_t>(shape.loop_end);
    wave.loop_start_samples = static_cast<uint16_t>(shape.loop_start);
    for (int i = 0; i < shape.wave_length; ++i) {
      wave.samples[i] = static_cast<uint16_t>(random());
    }
    // Loop start < loop end <= wave length, or no wave at all.
    const auto playable = [&wave] {
      return (wave.loop_start_samples < wave.loop_end_samples &&
              wave.loop_end_samples <= wave.wave_samples) ||
             (wave.wave_samples == 0 && wave.loop_end_samples == 0);
    };
    const bool starts_playable = playable();
    const EditorContext context = testing::EditorContextOf(*state, test);
    EnterEditor(context);
    for (int step = 0; step < 600; ++step) {
      const Key key = pool[random() % pool.size()];
      if (key.extended && key.code == keys::kCtrlF1 + 8) test.keyboard.TypeCodes({'x'});
      try {
        DrawEditorFrame(context);
        HandleEditorKey(context, key);
      } catch (const RunTimeError& error) {
        FAIL() << "wave " << shape.wave_length << ", step " << step << ", key " << int{key.code}
               << ": " << error.what();
      }
      ASSERT_LE(wave.wave_samples, kSampleBufferLast) << "key " << int{key.code};
      ASSERT_LE(wave.loop_end_samples, kSampleBufferLast) << "key " << int{key.code};
      ASSERT_FALSE(state->editor.undo_available && wave.wave_samples > kUndoCopyStart);
      if (starts_playable) {
        ASSERT_TRUE(playable()) << "wave " << shape.wave_length << ", step " << step << ", key "
                                << int{key.code} << ": " << wave.loop_start_samples << ".."
                                << wave.loop_end_samples << " of " << wave.wave_samples;
      }
    }
  }
}

}  // namespace
}  // namespace sonoflet
