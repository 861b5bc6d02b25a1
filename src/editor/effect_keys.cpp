#include "editor/effect_keys.h"

#include <algorithm>

#include "effects/shape_sample.h"
#include "effects/volume_effect.h"
#include "state/wave.h"

namespace sonoflet {

namespace {

constexpr uint8_t kF1 = 0x3B;
constexpr uint8_t kF10 = 0x44;
constexpr uint8_t kCtrlF10 = 0x67;

void CopyToUndo(SampleBuffer& samples, int64_t first, int64_t last) {
  for (int64_t i = first; i <= last; ++i) samples[kUndoCopyStart + i] = samples[i];
}

void ShapeBlock(ProgramState& state, Real selector) {
  Wave& wave = state.wave;
  const EditorState& editor = state.editor;
  const int64_t length = wave.wave_length;
  if (editor.undo_available) CopyToUndo(wave.samples, 0, length - 1);
  // The block's samples at or beyond the end of the wave are not shaped.
  ShapeSamples(wave.samples, editor.begin_mark, std::min<int64_t>(editor.end_mark, length - 1),
               selector);
}

}  // namespace

std::optional<Real> ShapingSelector(uint8_t scan_code, Real effect_parameter) {
  if (scan_code >= kF1 && scan_code <= kF10) {
    const Real key_hundreds = static_cast<Real>(scan_code - kF1) * 100.0L;
    return effect_parameter < 0.0L ? effect_parameter - key_hundreds
                                   : effect_parameter + key_hundreds;
  }
  switch (scan_code) {
    case 0x85:  // F11
    case 0x68:  // Alt+F1
      return 1000.0L;
    case 0x86:  // F12
    case 0x69:  // Alt+F2
      return 1001.0L;
    case 0x87:  // Shift+F11
    case 0x6A:  // Alt+F3
      return 1002.0L;
    case 0x88:  // Shift+F12
    case 0x6B:  // Alt+F4
      return 1003.0L;
    default:
      return std::nullopt;
  }
}

std::optional<Real> VolumeArgument(uint8_t scan_code, Real effect_parameter) {
  switch (scan_code) {
    case kCtrlF10:
      return kExtendToMaximum;
    case 0x89:  // Ctrl+F11
    case 0x6C:  // Alt+F5
      return effect_parameter;
    case 0x8A:  // Ctrl+F12
    case 0x6D:  // Alt+F6
      return effect_parameter + 500.0L;
    default:
      return std::nullopt;
  }
}

bool HandleEffectKey(ProgramState& state, uint8_t scan_code) {
  EditorState& editor = state.editor;
  if (const auto selector = ShapingSelector(scan_code, editor.effect_parameter)) {
    ShapeBlock(state, *selector);
    return true;
  }
  if (const auto argument = VolumeArgument(scan_code, editor.effect_parameter)) {
    // Stretching the period takes no undo copy; the other volume keys copy samples
    // 1..WaveLength, leaving entry 0 as the last copy had it.
    if (scan_code != kCtrlF10 && editor.undo_available) {
      CopyToUndo(state.wave.samples, 1, state.wave.wave_length);
    }
    ApplyVolumeEffect(state.wave, editor.begin_mark, editor.end_mark, *argument);
    return true;
  }
  return false;
}

}  // namespace sonoflet
