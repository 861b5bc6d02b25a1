// The wave effects against the test-only model of support/editor_model.h: every sample
// value through the selectors that the marker levels and the effect keys produce, and
// the volume curves over periods, blocks beyond the period and clipped results.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "effects/shape_sample.h"
#include "effects/volume_effect.h"
#include "support/editor_model.h"

namespace sonoflet {
namespace {

// The selectors of the effect keys for a marker level, as the editor forms them.
std::vector<Real> SelectorsFor(int marker_level) {
  const Real p = static_cast<Real>(marker_level) / 328.0L;
  std::vector<Real> selectors;
  for (int key = 0; key < 10; ++key) selectors.push_back(p < 0 ? p - 100 * key : p + 100 * key);
  return selectors;
}

TEST(ModelEffects, EverySampleThroughTheShapingSelectors) {
  // Levels across the range, the ones whose percentages round near a half or near a
  // hundred, and the branch edges of F2's negative variant (19.x against 20.x).
  std::vector<int> levels = {0,     1,      -1,     400,    -400,        3280,  -3280,
                             6400,  -6400,  6396,   -6396,  6560,        -6560, 6724,
                             -6724, 16400,  -16400, 16236,  -16236,      32636, -32636,
                             32767, -32768, 32472,  -32472, 32800 - 328, 984,   -984};
  std::vector<Real> selectors;
  for (int level : levels) {
    for (Real s : SelectorsFor(level)) selectors.push_back(s);
  }
  for (Real s : {1000.0L, 1001.0L, 1002.0L, 1003.0L}) selectors.push_back(s);
  for (Real selector : selectors) {
    SCOPED_TRACE(static_cast<double>(selector));
    const SampleShaper shaper(selector);
    int reported = 0;
    for (int32_t x = 0; x <= 65535 && reported < 5; ++x) {
      const int want = model::ShapeSample(static_cast<uint16_t>(x), selector);
      const int got = shaper(x);
      if (want != got) {
        ADD_FAILURE() << "sample " << model::Signed(static_cast<uint16_t>(x)) << ": model "
                      << model::Signed(static_cast<uint16_t>(want)) << ", program "
                      << model::Signed(static_cast<uint16_t>(got));
        ++reported;
      }
    }
  }
}

TEST(ModelEffects, VolumeCurvesOverPeriodsAndBlocks) {
  struct Shape {
    int wave_length, loop_end, begin, end;
  };
  const std::vector<Shape> shapes = {{300, 200, 0, 200}, {300, 200, 37, 150}, {401, 333, 100, 400},
                                     {260, 77, 10, 259}, {90, 90, 0, 120},    {513, 512, 256, 256}};
  std::vector<Real> arguments = {1000.0L};
  for (int level : {0, 400, -400, 16400, -16400, 9840, -9840, 32767, -32768, 164, -164, 32636}) {
    const Real p = static_cast<Real>(level) / 328.0L;
    arguments.push_back(p);
    arguments.push_back(p + 500.0L);
  }
  std::mt19937 random(5);
  std::uniform_int_distribution<int> value(-32768, 32767);
  for (const Shape& shape : shapes) {
    for (Real argument : arguments) {
      SCOPED_TRACE(static_cast<double>(argument));
      SCOPED_TRACE(shape.loop_end);
      auto wave = std::make_unique<Wave>();
      auto buffer = std::make_unique<model::Buffer>();
      for (int i = 0; i < 600; ++i) {
        const uint16_t w = model::Word(value(random) / (i % 3 == 0 ? 1 : 7));
        wave->samples[i] = w;
        (*buffer)[i] = w;
      }
      wave->wave_samples = static_cast<uint16_t>(shape.wave_length);
      wave->loop_end_samples = static_cast<uint16_t>(shape.loop_end);
      ApplyVolumeEffect(*wave, static_cast<uint16_t>(shape.begin), static_cast<uint16_t>(shape.end),
                        argument);
      model::ApplyVolumeEffect(*buffer, argument, shape.loop_end, shape.wave_length, shape.begin,
                               shape.end);
      int reported = 0;
      for (int i = 0; i < 600 && reported < 5; ++i) {
        if (wave->samples[i] == (*buffer)[i]) continue;
        ADD_FAILURE() << "position " << i << ": model " << model::Signed((*buffer)[i])
                      << ", program " << SignedSample(wave->samples[i]);
        ++reported;
      }
    }
  }
}

}  // namespace
}  // namespace sonoflet
