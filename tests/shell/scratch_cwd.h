#pragma once
// Runs a test inside its own scratch directory, where the program's files live.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"

namespace sonoflet::testing {

class InScratchDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_.path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  ScratchDirectory scratch_;

 private:
  std::filesystem::path previous_;
};

}  // namespace sonoflet::testing
