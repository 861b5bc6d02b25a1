/*
 * Turns the scan code of an effect key and the effect parameter into one number that tells the
 * shaping or volume code what to do. HandleEffectKey tries the shaping keys first, then the volume
 * keys, and takes any undo copy before the samples change. A key in neither group leaves the wave
 * alone and returns false.
 */
#include "editor/effect_keys.h"

#include <algorithm>

#include "editor/commands.h"
#include "effects/shape_sample.h"
#include "effects/volume_effect.h"
#include "platform/key_codes.h"
#include "state/wave.h"

namespace sonoflet {

namespace {

// With 4000 samples and an end mark of 5000, the last sample passed on is 3999.
void ShapeBlock(Wave& wave, const EditorState& editor, Real selector) {
  const int64_t length = wave.wave_samples;
  CopyToUndo(wave, editor, 0, length - 1);
  // The block's samples at or beyond the end of the wave are not shaped.
  ShapeSamples(wave.samples, editor.begin_mark, std::min<int64_t>(editor.end_mark, length - 1),
               selector);
}

}  // namespace

// The key adds its hundreds away from zero, so the parameter keeps its sign: F3 turns 25 into 225
// and -25 into -225. Parameters of 100 or more run into the next key's range.
std::optional<Real> ShapingSelector(uint8_t scan_code, Real effect_parameter) {
  if (scan_code >= keys::kF1 && scan_code <= keys::kF10) {
    const Real key_hundreds = static_cast<Real>(scan_code - keys::kF1) * 100.0L;
    return effect_parameter < 0.0L ? effect_parameter - key_hundreds
                                   : effect_parameter + key_hundreds;
  }
  switch (scan_code) {
    case keys::kF11:
    case keys::kAltF1:
      return 1000.0L;
    case keys::kF12:
    case keys::kAltF1 + 1:
      return 1001.0L;
    case keys::kShiftF11:
    case keys::kAltF1 + 2:
      return 1002.0L;
    case keys::kShiftF12:
    case keys::kAltF1 + 3:
      return 1003.0L;
    default:
      return std::nullopt;
  }
}

std::optional<Real> VolumeArgument(uint8_t scan_code, Real effect_parameter) {
  switch (scan_code) {
    case keys::kCtrlF10:
      return kExtendToMaximum;
    case keys::kCtrlF11:
    case keys::kAltF5:
      return effect_parameter;
    case keys::kCtrlF12:
    case keys::kAltF6:
      // The 500 sets this key apart from Ctrl+F11: a parameter of 30 becomes 530.
      return effect_parameter + 500.0L;
    default:
      return std::nullopt;
  }
}

bool HandleEffectKey(Wave& wave, const EditorState& editor, uint8_t scan_code) {
  // Tests whether a selector exists, not its value, so F1 with parameter 0 still counts.
  if (const auto selector = ShapingSelector(scan_code, editor.effect_parameter)) {
    ShapeBlock(wave, editor, *selector);
    return true;
  }
  if (const auto argument = VolumeArgument(scan_code, editor.effect_parameter)) {
    // Stretching the period takes no undo copy; the other volume keys copy samples
    // 1..WaveLength, leaving entry 0 as the last copy had it.
    if (scan_code != keys::kCtrlF10) CopyToUndo(wave, editor, 1, wave.wave_samples);
    ApplyVolumeEffect(wave, editor.begin_mark, editor.end_mark, *argument);
    return true;
  }
  return false;
}

}  // namespace sonoflet
