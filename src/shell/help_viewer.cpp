#include "shell/help_viewer.h"

#include "platform/files.h"

namespace sonoflet {

const char* HelpFileName(Language language) {
  return language == Language::kDanish ? "sonoflet.txt" : "sonoflet.eng";
}

std::string FindHelpFile(Language language) {
  const std::string name = HelpFileName(language);
  return FileExists(name) ? name : std::string();
}

void HelpViewer(ProgramState&, Platform&, Language) {}

}  // namespace sonoflet
