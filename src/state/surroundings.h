#pragma once
// Where the program's own files are and what the user's settings say, fixed at start
// for the whole run. main fills it in from the system; a test sets what it needs.

#include <string>
#include <vector>

namespace sonoflet {

struct Surroundings {
  // Folders (UTF-8) that hold the installed help files, looked at in this order after
  // the current directory.
  std::vector<std::string> help_directories;
  // The user's colour file (UTF-8 path), read when the current directory has none;
  // empty: there is none to look for.
  std::string user_colour_file;
  // The locale of messages (as LC_ALL, LC_MESSAGES or LANG gives it): the language when
  // no colour file sets one.
  std::string locale;
};

}  // namespace sonoflet
