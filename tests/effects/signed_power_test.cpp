/*
 * Checks the signed power: the size of the base is raised and its sign put back. Exponents below
 * -7 count as -7, so 0.5 to the -10 gives 2^7 = 128, and a zero base gives 0 whatever the
 * exponent.
 */
#include "effects/signed_power.h"

#include <gtest/gtest.h>

namespace sonoflet {
namespace {

TEST(SignedPowerTest, KeepsTheSignAndClampsTheExponent) {
  struct Case {
    long double base, exponent, expected;
  };
  const Case cases[] = {
      {0.25L, 0.5L, 0.5L},   {-0.25L, 0.5L, -0.5L},   {0.5L, 2.0L, 0.25L},
      {-0.5L, 2.0L, -0.25L}, {0.5L, -10.0L, 128.0L},  {0.5L, -7.0L, 128.0L},
      {0.0L, 3.0L, 0.0L},    {0.0L, -10.0L, 0.0L},    {0.0L, 0.0L, 0.0L},
      {7.5L, 0.0L, 1.0L},    {-7.5L, 0.0L, -1.0L},    {1.0L, 123.0L, 1.0L},
      {1.0L, -123.0L, 1.0L}, {0.001L, -10.0L, 1e21L}, {0.001L, -7.0L, 1e21L},
  };
  for (const Case& c : cases) {
    const long double got = SignedPower(c.base, c.exponent);
    // A zero expectation cannot divide the result, so it is compared exactly; the others use a
    // relative error.
    if (c.expected == 0.0L) {
      EXPECT_EQ(got, 0.0L) << static_cast<double>(c.exponent);
    } else {
      EXPECT_NEAR(static_cast<double>(got / c.expected), 1.0, 1e-15)
          << static_cast<double>(c.base) << " ^ " << static_cast<double>(c.exponent);
    }
  }
}

}  // namespace
}  // namespace sonoflet
