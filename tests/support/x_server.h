#pragma once
// What the tests of the window and of a real terminal emulator need around them: a
// virtual X server of their own, and the shell helpers they drive X tools with.

#include <sys/types.h>

#include <optional>
#include <string>

#include "support/shell.h"

namespace sonoflet::testing {

// An Xvfb server on a display number it picks itself; stopped when the instance goes.
// display() is empty when it could not be started.
class XServer {
 public:
  explicit XServer(const std::string& screen = "1024x768x24");
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& display() const { return display_; }
  // Runs an X tool against this server; its output, or nothing when it failed.
  std::optional<std::string> Run(const std::string& command) const;

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace sonoflet::testing
