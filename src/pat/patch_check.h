#pragma once
// What makes the players refuse or misplay a patch, and where TiMidity++ and WildMIDI
// play the same patch differently: each finding names the field and says why. Errors are
// what players refuse, crash or hang on, or read as garbage; warnings are what detunes a
// patch or sounds different in the two players.

#include <string>
#include <vector>

#include "patchfile/patch_file.h"

namespace sonoflet::pat {

enum class Severity { kWarning, kError };

struct Finding {
  Severity severity = Severity::kError;
  std::string field;  // "magic", "wave 1 loop end", ...
  std::string why;
};

std::vector<Finding> CheckPatch(const PatchFile& patch);

// 0 for no findings, 1 for warnings only, 2 when there is an error.
int CheckStatus(const std::vector<Finding>& findings);

}  // namespace sonoflet::pat
