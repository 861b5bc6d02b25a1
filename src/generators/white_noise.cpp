#include "generators/white_noise.h"

namespace sonoflet {

void GenerateWhiteNoise(ProgramState&, Platform&, OutputFile&) {}

}  // namespace sonoflet
