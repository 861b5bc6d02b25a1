#include "patchfile/sample_output.h"

#include <algorithm>
#include <cmath>

#include "state/wave.h"

namespace sonoflet {
namespace {

constexpr uint16_t kFirstHiddenIndex = 700;
constexpr int kNarrowScreenMaxX = 400;
constexpr uint8_t kLines = 1;
constexpr uint8_t kDots = 2;

bool IsVisible(const ProgramState& state, uint16_t index) {
  const Real length = state.patch.length_in_use;
  if (length == 0.0L && index <= 101) return true;
  if (static_cast<Real>(index) <= 200.0L * length + 1.0L) return true;
  return static_cast<int>(state.patch.menu_choice) > 3;
}

}  // namespace

uint16_t WrappedSample(int32_t sample_value) {
  int32_t wrapped = sample_value;
  if (wrapped < 0) wrapped += 65536;
  if (wrapped >= 65536) wrapped -= 65536;
  return static_cast<uint16_t>(std::clamp(wrapped, 0, 65535));
}

int PlotHeight(int screen_max_y, int32_t sample) {
  const int centre = screen_max_y / 2;
  const Real offset = static_cast<Real>(sample) * static_cast<Real>(screen_max_y) / 80000.0L;
  // |offset| stays below 32,768: rounded to even in the program's rounding mode.
  return centre - static_cast<int>(std::lrint(offset));
}

void PutSample(ProgramState& state, GraphicsScreen& graphics, OutputFile& patch_file) {
  SampleStream& stream = state.stream;
  const uint16_t word = WrappedSample(stream.sample_value);
  stream.sample_value = word;
  patch_file.WriteWord(word);
  // Past index 700 nothing is drawn and nothing is remembered: the long tail of a patch
  // goes at file speed.
  if (stream.sample_index >= kFirstHiddenIndex) return;
  const auto index = static_cast<uint16_t>(std::clamp(stream.sample_index, 0, 65535));
  PlotSample(state, graphics, index, word);
}

void PlotSample(ProgramState& state, GraphicsScreen& graphics, uint16_t index, uint16_t value) {
  if (index >= kFirstHiddenIndex) return;
  const int32_t sample = SignedSample(value);
  const int32_t previous = state.stream.previous_plot_value;
  state.stream.previous_plot_value = sample;

  const uint8_t style = state.colours.plot_style;
  if (!IsVisible(state, index) || (style != kDots && index == 1)) return;

  const int max_y = state.graphics.screen_max_y;
  const int centre = max_y / 2;
  const int y = PlotHeight(max_y, sample);
  const int i = index;
  if (state.graphics.screen_max_x > kNarrowScreenMaxX) {
    // Two columns per sample.
    if (style == kLines) {
      graphics.Line(2 * i + 18, PlotHeight(max_y, previous), 2 * i + 20, y);
    } else if (style == kDots) {
      graphics.PutPixel(2 * i + 20, y, graphics.Colour());
    } else {
      graphics.Line(2 * i + 18, y, 2 * i + 18, centre);
    }
  } else if (style == kLines) {
    graphics.Line(i - 1, PlotHeight(max_y, previous), i, y);
  } else if (style == kDots) {
    graphics.PutPixel(i, y, graphics.Colour());
  } else {
    graphics.Line(i, y, i, centre);
  }
}

}  // namespace sonoflet
