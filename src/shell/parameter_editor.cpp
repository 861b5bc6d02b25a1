#include "shell/parameter_editor.h"

namespace sonoflet {

void ParameterEditor(ProgramState&, Platform&) {}

}  // namespace sonoflet
