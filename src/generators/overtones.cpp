#include "generators/overtones.h"

namespace sonoflet {

void EnterOvertones(ProgramState&, Platform&) {}
void SynthesizeOvertones(ProgramState&, Platform&, OutputFile&) {}

}  // namespace sonoflet
