#include "patchfile/input_patch.h"

#include "platform/line_input.h"
#include "platform/screen_text.h"

namespace sonoflet {

InputAnswer EnterInputNames(ProgramState& state, Platform& platform) {
  // Placeholder until the loading lands: the first name only.
  WriteAt(platform.text, 4, 6, IsEnglish(state.language) ? " File name - in         : "
                                                          : " Filnavn - ind          : ");
  platform.text.GotoXY(30, 6);
  std::string line = ReadLine(platform.text, platform.keyboard, 40);
  if (line.empty()) line = state.patch.last_patch_name;
  if (line == "*") return InputAnswer::kBackToMenu;
  state.input = InputNames{};
  state.input.input_name1 = line.substr(0, line.find(' '));
  return InputAnswer::kLoad;
}

void LoadInputPatch(ProgramState& state) { (void)state; }

}  // namespace sonoflet
