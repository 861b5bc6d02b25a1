#pragma once
// All the program's state: plain records, one instance each, owned by one object that
// lives for the whole run and handed by reference to the code that works on it.

#include "state/editor_state.h"
#include "state/generator_settings.h"
#include "state/patch_settings.h"
#include "state/settings.h"
#include "state/surroundings.h"
#include "state/wave.h"

namespace sonoflet {

struct ProgramState {
  Surroundings surroundings;
  Language language = Language::kDanish;
  ColourSettings colours;
  CommandLine command_line;
  PatchSettings patch;
  Wave wave;
  InputNames input;
  BasicShapeSettings basic_shapes;
  OvertoneSettings overtones;
  NoiseSettings noise;
  EditorState editor;
};

}  // namespace sonoflet
