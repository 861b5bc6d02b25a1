#pragma once
// The program's modules: the parts that link SDL2 (the window front end, the sound
// output) are shared objects of their own, loaded with dlopen only when they are needed,
// so that a run that needs neither starts without loading SDL and the many libraries
// behind it. A module takes the platform code from the program, which exports it.

#include <string>

namespace sonoflet {

// The entry point `entry` of the module file `module_name`, looked for beside the
// program (the build tree), then in the installed module folder relative to the
// program, then in the one of the prefix the build was configured for. The module stays
// loaded for the rest of the run: the code of what it makes lives in it. Nothing, with
// `error` set, when no module of that name can be loaded.
void* FindModuleEntry(const char* module_name, const char* entry, std::string& error);

}  // namespace sonoflet
