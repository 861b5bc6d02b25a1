#include "effects/shape_sample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sonoflet {
namespace {

int32_t Word(int32_t value) {
  return value < 0 ? value + 65536 : value;
}
int32_t Signed(int32_t word) {
  return word > 32767 ? word - 65536 : word;
}

// A second formulation of the shaping rules: the key is read from the hundreds, the
// thresholds are compared in whole numbers (100 |r| against 32767 m) and the rounded
// threshold is formed by integer division, so that none of the real-number threshold
// handling of the program is shared.
struct Model {
  explicit Model(long double selector) : e(std::fabs(selector)), positive(selector > 0) {
    const long double whole = std::floor(e);
    long long rounded = static_cast<long long>(whole);
    const long double fraction = e - whole;
    if (fraction > 0.5L || (fraction == 0.5L && rounded % 2 == 1)) ++rounded;
    m = static_cast<int>(rounded % 100);
    mt = static_cast<int>(static_cast<long long>(whole) % 100);
    scaled_threshold = 32767LL * m;
    tr = static_cast<int>(scaled_threshold / 100);
    const long long rest = scaled_threshold % 100;
    if (rest > 50 || (rest == 50 && tr % 2 == 1)) ++tr;
    key = e < 1000.0L ? static_cast<int>(e / 100.0L) + 1 : 11 + static_cast<int>(e - 1000.0L);
  }

  bool Above(int r) const { return 100LL * std::abs(r) > scaled_threshold; }
  bool Below(int r) const { return 100LL * std::abs(r) < scaled_threshold; }
  static int Sign(int r) { return r < 0 ? -1 : 1; }
  int DeadZone(int r) const { return r != 0 && Above(r) ? r - Sign(r) * tr : r; }

  // The unrounded result of the curve keys F1 and F2, before the cap at 32767.
  long double Curve(int s) const {
    const long double v = s;
    if (key == 1) {
      const long double exponent = positive ? e / 20 + 1 : 1 / (e / 20 + 1);
      return std::copysign(std::pow(std::fabs(v) / 33000, exponent), v) * 32000;
    }
    if (positive) return std::sin(v * m / 330000) * 30000;
    if (mt < 20) return std::asin(v * (20 - mt) / 660000) * 20000;
    return std::atan(v * (m - 20) / 330000) * 20000;
  }

  // The signed result for every key but F1 and F2.
  int Shaped(int s) const {
    if (e == 0) return 0;
    int r = s;
    switch (key) {
      case 3:
        r = positive ? (s < 0 ? s + 32768 : s) : std::min(2 * std::abs(s) - 32768, 32767);
        if (e > 200) r = DeadZone(r);
        break;
      case 4:
        r = DeadZone(positive && s < 0 ? -s - 1 : s);
        break;
      case 5:
      case 8:
        if (positive && Above(s)) r = Sign(s) * tr;
        if (!positive && s < 0 && Above(s)) r = -tr;
        if (key == 5) r = DeadZone(r);
        break;
      case 6:
      case 9:
        if (s != 0 && (positive ? Below(s) : (s > 0 || Below(s)))) r = Sign(s) * tr;
        if (key == 6) r = DeadZone(r);
        break;
      case 7: {
        if (Above(s)) {
          const long long product = 1LL * m * s;
          long long q = product / 100;  // toward zero
          const long long rest = std::llabs(product % 100);
          if (rest > 50 || (rest == 50 && q % 2 != 0)) q += product < 0 ? -1 : 1;
          r = static_cast<int>(q);
        }
        r = DeadZone(r);
        break;
      }
      case 10:
        r = (positive ? Above(s) : Below(s)) ? -s : s;
        break;
      case 11:
        r = std::abs(s);
        break;
      case 12:
        r = std::max(s, 0);
        break;
      case 13:
        r = -std::abs(s);
        break;
      case 14:
        r = std::min(s, 0);
        break;
    }
    return std::min(r, 32767);
  }

  long double e;
  bool positive;
  int m = 0;
  int mt = 0;
  long long scaled_threshold = 0;
  int tr = 0;
  int key = 0;
};

// Marker values as the editor produces them (level / 328), chosen to reach small and
// large strengths, both roundings of the threshold, halves of the strength and the
// wrap of 99.5 and more to 0.
std::vector<long double> MarkerValues() {
  std::vector<long double> values;
  for (int level : {1, 164, 820, 985, 3280, 11480, 16400, 16564, 26240, 32472, 32636, 32767}) {
    values.push_back(level / 328.0L);
    values.push_back(-level / 328.0L);
  }
  values.push_back(-32768 / 328.0L);
  for (long double v : {3.0L, 50.0L, 19.5L, 20.0L, 20.5L, -19.5L, -19.7L, -20.0L, -20.5L}) {
    values.push_back(v);
  }
  return values;
}

std::vector<long double> Selectors() {
  std::vector<long double> selectors{0.0L, 200.0L, 1000.0L, 1001.0L, 1002.0L, 1003.0L};
  for (long double p : MarkerValues()) {
    for (int key = 0; key < 10; ++key) selectors.push_back(p < 0 ? p - 100 * key : p + 100 * key);
  }
  return selectors;
}

TEST(ShapeSampleTest, EverySampleValueMatchesTheSecondFormulation) {
  for (long double selector : Selectors()) {
    const Model model(selector);
    const SampleShaper shape(selector);
    int mismatches = 0;
    for (int32_t x = 0; x <= 65535; ++x) {
      const int32_t result = shape(x);
      ASSERT_GE(result, 0) << "selector " << static_cast<double>(selector) << " sample " << x;
      ASSERT_LE(result, 65535) << "selector " << static_cast<double>(selector) << " sample " << x;
      const int s = Signed(x);
      bool ok;
      if (model.e != 0 && model.key <= 2) {
        // Curves: the rounding of the real value, either neighbour where the two
        // computations may fall on different sides of a half.
        const long double exact = model.Curve(s);
        const long double nearest = std::nearbyint(exact);
        const bool near_half = std::fabs(std::fabs(exact - std::trunc(exact)) - 0.5L) < 1e-9L;
        const auto capped = [](long double v) { return static_cast<int>(std::min(v, 32767.0L)); };
        ok = Signed(result) == capped(nearest) ||
             (near_half && std::abs(Signed(result) - capped(nearest)) <= 1);
      } else {
        ok = Signed(result) == model.Shaped(s);
      }
      if (!ok && ++mismatches <= 3) {
        ADD_FAILURE() << "selector " << static_cast<double>(selector) << " sample " << s << ": got "
                      << Signed(result);
      }
    }
  }
}

TEST(ShapeSampleTest, KnownValues) {
  struct Case {
    long double selector;
    int32_t sample;
    int32_t expected;
  };
  const Case cases[] = {
      {0.0L, 12345, 0},
      {0.0L, -1, 0},
      {20.0L, 16500, 8000},
      {-20.0L, 16500, 22627},
      {133.0L, 10000, 25244},
      {-110.0L, 10000, 3042},
      {-150.0L, 10000, 14756},
      {210.0L, -1000, 28491},
      {-210.0L, -1000, -27491},
      {-210.0L, 30000, 23955},
      {-200.0L, -32768, 32767},
      {310.0L, -1000, 999},
      {310.0L, -32768, 29490},
      {450.0L, 20000, 0},
      {450.0L, 10000, 10000},
      {403.0L, 20000, 983},
      {750.0L, 20000, 16384},
      {-750.0L, -20000, -16384},
      {-750.0L, 20000, 20000},
      {550.0L, 1000, 0},
      {550.0L, 20000, 3616},
      {850.0L, 1000, 16384},
      {650.0L, 20000, 10000},
      {950.0L, 20000, -20000},
      {-950.0L, 1000, -1000},
      {950.0L, -32768, 32767},
      {1000.0L, -12345, 12345},
      {1000.0L, -32768, 32767},
      {1001.0L, -12345, 0},
      {1002.0L, 12345, -12345},
      {1003.0L, 12345, 0},
      {1003.0L, -12345, -12345},
      {199.7L, 20000, 0},
      {499.7L, -20000, 0},
      // Selectors that no key passes leave the sample alone.
      {1000.5L, -12345, -12345},
      {1004.0L, -12345, -12345},
      {NAN, -12345, -12345},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShapeSample(Word(c.sample), c.selector), Word(c.expected))
        << "selector " << static_cast<double>(c.selector) << " sample " << c.sample;
  }
}

}  // namespace
}  // namespace sonoflet

namespace sonoflet {
namespace {

// Long blocks go through a table of the values that occur; short ones sample by
// sample. Both give ShapeSample of every sample in the block and leave the rest alone.
TEST(ShapeSamplesTest, BlocksMatchShapingEachSample) {
  auto samples = std::make_unique<SampleBuffer>();
  uint32_t random = 99;
  std::vector<uint16_t> original(20000);
  for (std::size_t i = 0; i < original.size(); ++i) {
    random = random * 1103515245u + 12345u;
    original[i] =
        i % 3 == 0 ? static_cast<uint16_t>(random >> 16) : static_cast<uint16_t>((i * 37) % 65536);
  }
  struct Block {
    int64_t first, last;
  };
  for (long double selector : {-37.5L, 137.5L, 512.25L, -712.0L, 1000.0L}) {
    for (const Block block : {Block{5, 19990}, Block{100, 300}, Block{7, 7}, Block{8, 7}}) {
      for (std::size_t i = 0; i < original.size(); ++i)
        (*samples)[static_cast<int64_t>(i)] = original[i];
      ShapeSamples(*samples, block.first, block.last, selector);
      for (int64_t i = 0; i < static_cast<int64_t>(original.size()); ++i) {
        const uint16_t before = original[static_cast<std::size_t>(i)];
        const int32_t expected =
            i >= block.first && i <= block.last ? ShapeSample(before, selector) : before;
        ASSERT_EQ((*samples)[i], expected)
            << "selector " << static_cast<double>(selector) << " block " << block.first << ".."
            << block.last << " position " << i;
      }
    }
  }
}

}  // namespace
}  // namespace sonoflet
