/*
 * Tables of inputs check two functions that choose a locale and a configuration directory. Both
 * take the variables' values as arguments, so the tests leave the process's own environment alone.
 * A null pointer stands for an unset variable, and an empty expected string means that nothing
 * usable was given.
 */
#include "platform/environment.h"

#include <gtest/gtest.h>

namespace sonoflet {
namespace {

TEST(Environment, TheMessagesLocaleIsTheFirstOfLcAllLcMessagesAndLangThatIsSet) {
  struct Case {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* locale;
  };
  const Case cases[] = {
      {"en_GB.UTF-8", "da_DK.UTF-8", "C", "en_GB.UTF-8"},
      {nullptr, "da_DK.UTF-8", "en_GB.UTF-8", "da_DK.UTF-8"},
      {"", "", "en_US.UTF-8", "en_US.UTF-8"},  // set but empty counts as unset
      {nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseMessagesLocale(c.lc_all, c.lc_messages, c.lang), c.locale) << c.locale;
  }
}

TEST(Environment, TheUserConfigDirectoryIsXdgConfigHomeElseDotConfigAtHome) {
  struct Case {
    const char* xdg_config_home;
    const char* home;
    const char* directory;
  };
  // An absolute XDG value wins, less its trailing slashes. Otherwise HOME must be absolute too,
  // and joining adds no second slash: "/" gives "/.config".
  const Case cases[] = {
      {"/x/config", "/home/me", "/x/config"},
      {"/x/config//", "/home/me", "/x/config"},
      {nullptr, "/home/me", "/home/me/.config"},
      {"", "/home/me/", "/home/me/.config"},
      {"relative/config", "/home/me", "/home/me/.config"},  // not absolute: ignored
      {nullptr, "/", "/.config"},
      {nullptr, nullptr, ""},
      {nullptr, "relative", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseUserConfigDirectory(c.xdg_config_home, c.home), c.directory)
        << (c.xdg_config_home ? c.xdg_config_home : "(unset)") << " "
        << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
}  // namespace sonoflet
