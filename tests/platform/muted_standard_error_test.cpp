/*
 * Points standard error at a scratch file, writes before, during and after muting, and checks that
 * only the unmuted words arrive.
 */
#include "platform/muted_standard_error.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/run_program.h"

namespace sonoflet {
namespace {

TEST(MutedStandardError, WhatIsWrittenMeanwhileIsGoneAndStandardErrorComesBack) {
  testing::ScratchDirectory scratch;
  const std::string log = (scratch.path() / "stderr.log").string();
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(fd, STDERR_FILENO);
  close(fd);
  std::fputs("before ", stderr);
  {
    const MutedStandardError muted;
    std::fputs("muted ", stderr);
    (void)!write(STDERR_FILENO, "raw ", 4);
    {
      // Muting nests: when this inner object goes, the outer one still holds, so "still " must be
      // lost as well.
      const MutedStandardError again;
      std::fputs("twice ", stderr);
    }
    std::fputs("still ", stderr);
  }
  std::fputs("after", stderr);
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  EXPECT_EQ(scratch.Read("stderr.log"), "before after");
}

}  // namespace
}  // namespace sonoflet
