/*
 * Checks SignedPower on a table of bases and exponents: the size of the base is raised to the
 * power and its sign put back, so -0.5 squared gives -0.25.
 */
#include "generators/signed_power.h"

#include <gtest/gtest.h>

#include <vector>

namespace sonoflet {
namespace {

TEST(SignedPower, KeepsTheSignOfTheBaseAndHoldsTheExponentAtMinusSeven) {
  struct Case {
    Real base;
    Real exponent;
    Real result;
  };
  // Exponent -10 acts as -7, so 0.5 gives 2^7 = 128, not 1024. A zero base gives 0 even for
  // exponents 0 and -10.
  for (const Case& c : std::vector<Case>{{0.25L, 0.5L, 0.5L},
                                         {-0.25L, 0.5L, -0.5L},
                                         {0.5L, 2.0L, 0.25L},
                                         {-0.5L, 2.0L, -0.25L},
                                         {0.5L, -10.0L, 128.0L},
                                         {0.001L, -7.0L, 1e21L},
                                         {0.0L, 3.0L, 0.0L},
                                         {0.0L, 0.0L, 0.0L},
                                         {0.0L, -10.0L, 0.0L},
                                         {0.3L, 0.0L, 1.0L},
                                         {-0.3L, 0.0L, -1.0L},
                                         {1.0L, 123.0L, 1.0L},
                                         {1.0L, -123.0L, 1.0L}}) {
    const Real got = SignedPower(c.base, c.exponent);
    // The ratio to the expected value makes the tolerance relative, so 1e21 and 0.25 are held
    // equally tightly; an expected 0 cannot divide and is compared directly.
    EXPECT_NEAR(static_cast<double>(c.result == 0.0L ? got : got / c.result),
                c.result == 0.0L ? 0.0 : 1.0, 1e-15)
        << static_cast<double>(c.base) << " ^ " << static_cast<double>(c.exponent);
  }
  // Exactly 0 here, with no tolerance.
  EXPECT_EQ(SignedPower(0.0L, 2.0L), 0.0L);
}

}  // namespace
}  // namespace sonoflet
