#pragma once
// The editor's effect keys: F1..F12 with their Shift and Alt forms reshape the marked
// block sample by sample; Ctrl+F10..F12 (and Alt+F5, Alt+F6) change its volume.

#include <cstdint>
#include <optional>

#include "base/numbers.h"
#include "state/editor_state.h"
#include "state/wave.h"

namespace sonoflet {

// The shaping selector of an extended key for the marker value shown as "y", or none
// when the key is not a shaping key. F1..F10 move the value away from 0 by 100 per key
// after F1; F11, F12, Shift+F11 and Shift+F12 (and Alt+F1..F4) ignore it.
std::optional<Real> ShapingSelector(uint8_t scan_code, Real effect_parameter);

// The volume argument of an extended key, or none when it is not a volume key.
std::optional<Real> VolumeArgument(uint8_t scan_code, Real effect_parameter);

// Carries out an effect key (undo copy, then the effect) and returns true; returns
// false, changing nothing, for every other key. The caller redraws the page after a
// true. The marker value itself is never changed.
bool HandleEffectKey(Wave& wave, const EditorState& editor, uint8_t scan_code);

}  // namespace sonoflet
