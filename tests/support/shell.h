#pragma once
// Shell helpers of the tests that drive outside tools.

#include <optional>
#include <string>

namespace sonoflet::testing {

// Whether a command of this name is on the PATH.
bool HaveTool(const std::string& name);

// The output of a shell command, or nothing when it could not run or exited nonzero.
std::optional<std::string> Capture(const std::string& command);

// The text as one word for the shell, in single quotes.
std::string Quoted(const std::string& text);

}  // namespace sonoflet::testing
