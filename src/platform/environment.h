#pragma once
// What the process finds around it when it starts: where its own executable lies, and
// what the environment says about the user's language and configuration folder. main
// reads these once and hands them to the program as plain values.

#include <string>

namespace sonoflet {

// The folder of the running executable (symbolic links resolved), UTF-8, with a final
// '/'; empty when the system cannot tell it.
std::string ProgramDirectory();

// The locale that chooses the language of messages: LC_ALL, else LC_MESSAGES, else
// LANG, the first one that is set and not empty; empty when none is. Null means unset.
std::string ChooseMessagesLocale(const char* lc_all, const char* lc_messages, const char* lang);
// The same, from the environment.
std::string MessagesLocale();

// The user's configuration folder, without a final '/': XDG_CONFIG_HOME when it is an
// absolute path (a relative one is ignored, as the XDG base directories say), else
// HOME/.config; empty when neither gives one. Null means unset.
std::string ChooseUserConfigDirectory(const char* xdg_config_home, const char* home);
// The same, from the environment.
std::string UserConfigDirectory();

}  // namespace sonoflet
