// sonoflet-session: runs sonoflet in a loop and plays the scale with each last patch.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "session/session.h"

int main(int argc, char** argv) {
  using namespace sonoflet;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  auto parsed = ParseSessionArguments(arguments);
  if (auto* error = std::get_if<SessionUsageError>(&parsed)) {
    std::fprintf(stderr, "sonoflet-session: %s\n", error->message.c_str());
    return kSessionUsageStatus;
  }
  const SessionOptions options = std::get<SessionOptions>(std::move(parsed));
  if (options.help) {
    std::fputs(SessionUsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::puts("sonoflet-session 1.11");
    return 0;
  }
  // Like a shell running a command: Ctrl+C stops the child (the scale, say), not the
  // session; the children get the default handling back.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGQUIT, SIG_IGN);
  std::error_code ignored;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
  return RunSession(options, ProgramBeside(self));
}
