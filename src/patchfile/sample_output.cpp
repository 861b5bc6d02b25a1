/*
 * Takes generated samples one at a time to the patch file and the screen. SampleWriter::Put folds
 * a value into its 16-bit word, writes and counts it, then passes count and word to the plot. That
 * running count doubles as the plot index, so samples must arrive in playing order. The plot
 * carries the previous signed value from call to call, since a line needs both its ends.
 */
#include "patchfile/sample_output.h"

#include <algorithm>
#include <cmath>

#include "state/wave.h"

namespace sonoflet {
namespace {

constexpr uint16_t kFirstHiddenIndex = 700;
constexpr int kNarrowScreenMaxX = 400;

}  // namespace

uint16_t WrappedSample(int32_t sample_value) {
  int32_t wrapped = sample_value;
  if (wrapped < 0) wrapped += 65536;
  if (wrapped >= 65536) wrapped -= 65536;
  return static_cast<uint16_t>(std::clamp(wrapped, 0, 65535));
}

// Rows count downwards, so a positive sample is subtracted from the centre: with screen_max_y 479,
// sample 32767 gives 239 - 196 = row 43.
int PlotHeight(int screen_max_y, int32_t sample) {
  const int centre = screen_max_y / 2;
  const Real offset = static_cast<Real>(sample) * static_cast<Real>(screen_max_y) / 80000.0L;
  // |offset| stays below 32,768: rounded to even in the program's rounding mode.
  return centre - static_cast<int>(std::lrint(offset));
}

bool LivePlot::Shows(uint16_t index) const {
  if (every_index_) return true;
  if (length_in_use_ == 0.0L && index <= 101) return true;
  return static_cast<Real>(index) <= 200.0L * length_in_use_ + 1.0L;
}

void LivePlot::Plot(uint16_t index, uint16_t value) {
  if (index >= kFirstHiddenIndex) return;
  const int32_t sample = SignedSample(value);
  const int32_t previous = previous_value_;
  // Stored before the visibility test, so that index 1, which lines skip, still gives the line at
  // index 2 its starting height.
  previous_value_ = sample;
  if (!Shows(index) || (style_ != PlotStyle::kDots && index == 1)) return;

  const int max_y = graphics_.MaxY();
  const int centre = max_y / 2;
  const int y = PlotHeight(max_y, sample);
  const int i = index;
  // Any style number other than lines and dots draws bars.
  if (graphics_.MaxX() > kNarrowScreenMaxX) {
    // Two columns per sample.
    if (style_ == PlotStyle::kLines) {
      // Starts in the column where the line before it ended: index 4 ends at 28, index 5 runs from
      // 28 to 30.
      graphics_.Line(2 * i + 18, PlotHeight(max_y, previous), 2 * i + 20, y);
    } else if (style_ == PlotStyle::kDots) {
      graphics_.PutPixel(2 * i + 20, y, graphics_.Colour());
    } else {
      graphics_.Line(2 * i + 18, y, 2 * i + 18, centre);
    }
  } else if (style_ == PlotStyle::kLines) {
    graphics_.Line(i - 1, PlotHeight(max_y, previous), i, y);
  } else if (style_ == PlotStyle::kDots) {
    graphics_.PutPixel(i, y, graphics_.Colour());
  } else {
    graphics_.Line(i, y, i, centre);
  }
}

void SampleWriter::Put(int32_t sample_value) {
  const uint16_t word = WrappedSample(sample_value);
  patch_file_.WriteWord(word);
  ++samples_written_;
  // Past index 700 nothing is drawn: the long tail of a patch goes at file speed.
  if (samples_written_ < kFirstHiddenIndex)
    plot_.Plot(static_cast<uint16_t>(samples_written_), word);
}

}  // namespace sonoflet
