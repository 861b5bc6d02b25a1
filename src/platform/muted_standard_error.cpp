/*
 * Swaps the descriptor behind standard error for /dev/null in the constructor and puts it back in
 * the destructor.
 */
#include "platform/muted_standard_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace sonoflet {

MutedStandardError::MutedStandardError() {
  // Anything still buffered goes to the real standard error before the switch.
  std::fflush(stderr);
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null_fd < 0) return;
  saved_fd_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_fd_ >= 0 && dup2(null_fd, STDERR_FILENO) < 0) {
    close(saved_fd_);
    saved_fd_ = -1;
  }
  close(null_fd);
}

MutedStandardError::~MutedStandardError() {
  if (saved_fd_ < 0) return;
  std::fflush(stderr);
  dup2(saved_fd_, STDERR_FILENO);
  close(saved_fd_);
}

}  // namespace sonoflet
