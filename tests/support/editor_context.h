#pragma once
// The editor's context over a test's program state and test platform.

#include "editor/editor.h"
#include "support/test_platform.h"

namespace sonoflet::testing {

inline EditorContext EditorContextOf(ProgramState& state, TestPlatform& test) {
  return {state.wave, state.editor, state.colours, state.language, test.graphics, test.keyboard};
}

}  // namespace sonoflet::testing
