#include "generators/basic_shapes.h"

namespace sonoflet {

void EnterBasicShapes(ProgramState&, Platform&) {}
void GenerateBasicShapes(ProgramState&, Platform&, OutputFile&) {}

}  // namespace sonoflet
