#pragma once
// The one path of a generated sample: into the patch file and onto the live plot.

#include <cstdint>

#include "base/numbers.h"
#include "platform/files.h"
#include "platform/graphics_screen.h"
#include "state/settings.h"

namespace sonoflet {

// Draws samples by index on the graphics screen, in a plot style and the current
// drawing colour, with the screen's size as the graphics screen reports it. Index i
// (1..; 700 and up draw nothing) takes two columns on a screen wider than 401 pixels,
// one on a narrower one. Styles other than dots draw nothing at index 1 and only take
// the value as the start of the next line.
class LivePlot {
 public:
  // A generated patch of length L shows its first loop: 200 L + 1 samples, 101 when L
  // is 0.
  static LivePlot OfGeneratedPatch(GraphicsScreen& graphics, PlotStyle style, Real length_in_use) {
    return LivePlot(graphics, style, false, length_in_use);
  }
  // The editor's page shows every index.
  static LivePlot OfEditorPage(GraphicsScreen& graphics, PlotStyle style) {
    return LivePlot(graphics, style, true, 0.0L);
  }

  // Draws the sample of this index and value (a 16-bit sample in its unsigned form).
  // Below index 700 the value is remembered as the start of the next line, whether it
  // is drawn or not.
  void Plot(uint16_t index, uint16_t value);
  // The signed value of the last sample handed in below index 700 (0 before the first).
  int32_t previous_value() const { return previous_value_; }

 private:
  LivePlot(GraphicsScreen& graphics, PlotStyle style, bool every_index, Real length_in_use)
      : graphics_(graphics),
        style_(style),
        every_index_(every_index),
        length_in_use_(length_in_use) {}
  bool Shows(uint16_t index) const;

  GraphicsScreen& graphics_;
  PlotStyle style_;
  bool every_index_;
  Real length_in_use_;
  int32_t previous_value_ = 0;
};

// The samples of one generated patch, in order: each goes into the patch file behind
// its header, low byte first, and onto the live plot with its index (1 for the first).
class SampleWriter {
 public:
  SampleWriter(OutputFile& patch_file, LivePlot plot) : patch_file_(patch_file), plot_(plot) {}

  // `sample_value` lies within -65,536..131,071; it is written in its file form.
  void Put(int32_t sample_value);
  uint32_t samples_written() const { return samples_written_; }
  const LivePlot& plot() const { return plot_; }

 private:
  OutputFile& patch_file_;
  LivePlot plot_;
  uint32_t samples_written_ = 0;
};

// The file form of a sample value of -65,536..131,071: negative values gain 65,536,
// values from 65,536 lose it.
uint16_t WrappedSample(int32_t sample_value);

// The row of a signed sample on a screen whose highest row is `screen_max_y`: full
// scale reaches about 41 % of the height above or below the centre row.
int PlotHeight(int screen_max_y, int32_t sample);

}  // namespace sonoflet
