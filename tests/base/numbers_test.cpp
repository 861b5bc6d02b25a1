/*
 * Pins down how text becomes numbers and how numbers are rounded, cut and narrowed. The parsing
 * tests run tables in which nullopt marks a text that must be refused; the Read variants are
 * checked to give zero for such a text.
 */
#include "base/numbers.h"

#include <gtest/gtest.h>

#include "base/checked.h"
#include "base/errors.h"

namespace sonoflet {
namespace {

struct IntegerCase {
  const char* text;
  std::optional<int64_t> value;
};

// Leading blanks are skipped but trailing ones refuse the text, and a sign comes before the $ of a
// hex number. Too many digits are not refused: the value stops at the largest int64_t.
TEST(ParseInteger, ReadsSignDecimalAndHexAndRefusesEverythingElse) {
  const IntegerCase cases[] = {
      {"0", 0},
      {"42", 42},
      {"  42", 42},
      {"\t7", 7},
      {"+5", 5},
      {"-5", -5},
      {"$FF", 255},
      {"$ff", 255},
      {"-$10", -16},
      {"65535", 65535},
      {"65536", 65536},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"42 ", std::nullopt},
      {"4 2", std::nullopt},
      {"x1", std::nullopt},
      {"1.5", std::nullopt},
      {"$", std::nullopt},
      {"-", std::nullopt},
      {"$G", std::nullopt},
      {"+-1", std::nullopt},
      {"0x10", std::nullopt},
      {"99999999999999999999999", std::numeric_limits<int64_t>::max()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseInteger(c.text), c.value) << "text '" << c.text << "'";
  }
  EXPECT_EQ(ReadInteger("abc"), 0);
}

struct RealCase {
  const char* text;
  std::optional<Real> value;
};

TEST(ParseReal, ReadsDecimalRealsWithExponentAndRefusesEverythingElse) {
  const RealCase cases[] = {
      {"1", 1.0L},           {"261.63", 261.63L},     {"  55", 55.0L},
      {"-2.5", -2.5L},       {"+0.5", 0.5L},          {"1e3", 1000.0L},
      {"1E-2", 0.01L},       {"2.5e+1", 25.0L},       {".5", 0.5L},
      {"5.", 5.0L},          {"", std::nullopt},      {"55 ", std::nullopt},
      {"abc", std::nullopt}, {"1e", std::nullopt},    {"e5", std::nullopt},
      {".", std::nullopt},   {"1.2.3", std::nullopt}, {"inf", std::nullopt},
      {"nan", std::nullopt}, {"0x1p3", std::nullopt}, {"1e99999", std::nullopt},
      {"$10", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = ParseReal(c.text);
    // Both sides must agree on whether there is a value before either is dereferenced. Overflow is
    // refused here, as 1e99999 shows, unlike in ParseInteger.
    ASSERT_EQ(got.has_value(), c.value.has_value()) << "text '" << c.text << "'";
    if (got) {
      EXPECT_NEAR(static_cast<double>(*got), static_cast<double>(*c.value), 1e-12) << c.text;
    }
  }
  EXPECT_EQ(ReadReal("letters"), 0.0L);
}

// A tie goes to the even side, so 1.5 and 2.5 both give 2, while 2.6 simply goes to the nearest,
// 3.
TEST(Rounding, HalvesGoToTheEvenNeighbourAndCutGoesTowardZero) {
  const std::pair<Real, int64_t> rounded[] = {{0.5L, 0},  {1.5L, 2},   {2.5L, 2},   {3.5L, 4},
                                              {-0.5L, 0}, {-1.5L, -2}, {-2.5L, -2}, {2.4L, 2},
                                              {2.6L, 3},  {-2.6L, -3}};
  for (auto [value, expected] : rounded) EXPECT_EQ(RoundToInteger(value), expected) << value;
  EXPECT_EQ(TruncateToInteger(2.75L), 2);
  EXPECT_EQ(TruncateToInteger(-2.75L), -2);
}

TEST(CheckedNarrow, RaisesTheRangeCheckErrorOutsideTheDestination) {
  // 65535 is the largest uint16_t and passes; 65536, one more, must raise status 201.
  EXPECT_EQ(CheckedNarrow<uint16_t>(int64_t{65535}), 65535);
  try {
    CheckedNarrow<uint16_t>(int64_t{65536});
    // Reached only when nothing was thrown.
    FAIL() << "no error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.status(), 201);
  }
  EXPECT_THROW(CheckedNarrow<uint8_t>(-1), RunTimeError);
}

}  // namespace
}  // namespace sonoflet
