#pragma once
// The editor's context over a test's program state and test platform.

#include "editor/editor.h"
#include "support/test_platform.h"

namespace sonoflet::testing {

// The length in use is the user-defined patch's for the state's PatchLength.
inline EditorContext EditorContextOf(ProgramState& state, TestPlatform& test) {
  return {state.wave,    state.editor,
          state.colours, state.language,
          test.graphics, test.keyboard,
          state.patch,   LengthInUse(MenuChoice::kUserPatch, state.patch.patch_length),
          test.sound};
}

}  // namespace sonoflet::testing
