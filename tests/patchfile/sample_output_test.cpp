/*
 * Checks how sample values become 16-bit words in the file and marks on the screen. SampleWriter
 * wraps a value, writes it low byte first and passes it to a LivePlot, which remembers the
 * previous value so that it can join lines. The plot tests drive LivePlot directly and read pixels
 * back from a test platform, on a 640 by 480 and a 320 by 200 screen. On the wide screen a sample
 * index is two columns wide, on the narrow one a single column.
 */
#include "patchfile/sample_output.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "state/wave.h"
#include "support/run_program.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

// Wrapping keeps the low 16 bits and does not clip: 131071 is 0x1FFFF and becomes 0xFFFF, while
// 65536 is 0x10000 and becomes 0.
TEST(SampleOutput, WrapsEveryValueIntoItsFileForm) {
  struct Case {
    int32_t value;
    uint16_t word;
  };
  for (const Case& c : std::vector<Case>{{-1, 0xFFFF},
                                         {32767, 0x7FFF},
                                         {-32768, 0x8000},
                                         {65535, 0xFFFF},
                                         {65536, 0},
                                         {-65536, 0},
                                         {131071, 0xFFFF},
                                         {0, 0}}) {
    EXPECT_EQ(WrappedSample(c.value), c.word) << c.value;
  }
}

TEST(SampleOutput, TheWriterWritesLowByteFirstAndNumbersTheSamples) {
  testing::ScratchDirectory directory;
  testing::TestPlatform platform;
  platform.graphics.Open();
  {
    // The inner block ends the writer and then the file before the bytes are read back.
    OutputFile file((directory.path() / "s.pat").string());
    SampleWriter writer(file,
                        LivePlot::OfGeneratedPatch(platform.graphics, PlotStyle::kLines, 1.0L));
    for (int32_t value : {-1, 32767, -32768, 65536, 258}) writer.Put(value);
    EXPECT_EQ(writer.samples_written(), 5u);
    EXPECT_EQ(writer.plot().previous_value(), 258);  // the wrapped value reached the plot
    file.Commit();
  }
  // Two bytes per value, low byte first: 258 is 0x0102 and ends the file as 0x02 0x01.
  EXPECT_EQ(directory.ReadBytes("s.pat"),
            (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00, 0x02, 0x01}));
}

// The first argument is the highest row, and rows count downwards. For 479 the centre is 239 and
// full scale is 0.41 * 479 = 196 rows, so 32767 lands on row 43 and -32768 on row 435. For 199 the
// 81.59 rows round to 82.
TEST(SampleOutput, HeightsScaleFullScaleToAbout41PercentOfTheScreen) {
  EXPECT_EQ(PlotHeight(479, 32767), 43);
  EXPECT_EQ(PlotHeight(479, 0), 239);
  EXPECT_EQ(PlotHeight(479, -32768), 239 + 196);
  EXPECT_EQ(PlotHeight(199, 32767), 99 - 82);
}

// Gives each test an open screen with colour 11 selected, which is the pixel value the tests look
// for, and a line plot of length 1 that they may replace.
class PlotTest : public ::testing::Test {
 protected:
  explicit PlotTest(int width = 640, int height = 480) : platform_(width, height) {}
  void SetUp() override {
    platform_.graphics.Open();
    platform_.graphics.SetColour(11);
    plot_.emplace(Generated(PlotStyle::kLines, 1.0L));
  }
  // The plot of a basic-shapes patch of length L.
  LivePlot Generated(PlotStyle style, Real length) {
    return LivePlot::OfGeneratedPatch(platform_.graphics, style, length);
  }
  // The plot of the editor's page, which shows every index.
  LivePlot Editor(PlotStyle style) { return LivePlot::OfEditorPage(platform_.graphics, style); }
  // SampleWord turns the signed value into the word that the plot takes, so tests can write
  // negative samples.
  void Plot(uint16_t index, int32_t value) { plot_->Plot(index, SampleWord(value)); }
  int Lit(int x, int y) const { return platform_.graphics.Pixel(x, y); }
  int LitInColumn(int x) const {
    int count = 0;
    for (int y = 0; y <= platform_.graphics.MaxY(); ++y) count += Lit(x, y) != 0;
    return count;
  }

  // Declared before plot_, which is made from its graphics, so that the plot is destroyed first.
  testing::TestPlatform platform_;
  std::optional<LivePlot> plot_;
};

TEST_F(PlotTest, LinesJoinThePreviousSampleToThisOneTwoColumnsApart) {
  Plot(1, 32767);  // remembered, not drawn
  // A line ending at sample 1 would start in column 2 * 1 + 18 = 20, so a dark column shows that
  // nothing was drawn.
  EXPECT_EQ(LitInColumn(20), 0);
  EXPECT_EQ(plot_->previous_value(), 32767);
  Plot(2, 0);
  // The line to sample 2 runs from column 22, at the height of sample 1, to column 24 on the
  // centre row.
  EXPECT_EQ(Lit(2 * 2 + 18, 43), 11);
  EXPECT_EQ(Lit(2 * 2 + 20, 239), 11);
}

TEST_F(PlotTest, AValueAboveThePositiveRangeIsDrawnBelowTheCentre) {
  plot_.emplace(Generated(PlotStyle::kDots, 1.0L));
  // Bypasses the helper to pass the raw word 0x8000, which read as a signed sample is -32768.
  plot_->Plot(5, 32768);
  EXPECT_EQ(Lit(2 * 5 + 20, 239 + 196), 11);
  EXPECT_EQ(plot_->previous_value(), -32768);
}

TEST_F(PlotTest, DotsAndBarsOnTheWideScreen) {
  plot_.emplace(Generated(PlotStyle::kDots, 1.0L));
  Plot(1, 32767);  // dots draw even the first sample
  EXPECT_EQ(Lit(22, 43), 11);
  EXPECT_EQ(LitInColumn(22), 1);
  plot_.emplace(Generated(PlotStyle::kBars, 1.0L));
  Plot(10, 32767);
  // A bar fills its column from the sample's row to the centre, both included: rows 43 to 239 are
  // 197 pixels.
  EXPECT_EQ(LitInColumn(2 * 10 + 18), 239 - 43 + 1);
  EXPECT_EQ(LitInColumn(2 * 10 + 20), 0);
  // A colour file's style number other than the three draws bars too.
  for (const int number : {0, 4, 255}) {
    plot_.emplace(Generated(static_cast<PlotStyle>(static_cast<uint8_t>(number)), 1.0L));
    Plot(12, 32767);
    EXPECT_EQ(LitInColumn(2 * 12 + 18), 239 - 43 + 1) << number;
  }
}

TEST_F(PlotTest, AGeneratedPatchShowsItsFirstLoopOnly) {
  plot_.emplace(Generated(PlotStyle::kDots, 1.0L));
  // The last index drawn is one past the loop end. Length 1 loops up to 400 bytes, or 200 samples,
  // so 201 is drawn and 202 is not; length 0 loops up to 100 samples, so the limit is 101.
  Plot(201, 1000);
  EXPECT_EQ(LitInColumn(2 * 201 + 20), 1);
  Plot(202, 2000);
  EXPECT_EQ(LitInColumn(2 * 202 + 20), 0);
  EXPECT_EQ(plot_->previous_value(), 2000);  // taken though not drawn

  plot_.emplace(Generated(PlotStyle::kDots, 0.0L));
  Plot(101, 1000);
  EXPECT_EQ(LitInColumn(2 * 101 + 20), 1);
  Plot(102, 1000);
  EXPECT_EQ(LitInColumn(2 * 102 + 20), 0);
}

TEST_F(PlotTest, IndicesFrom700DrawNothingAndKeepThePreviousValue) {
  plot_.emplace(Editor(PlotStyle::kLines));
  Plot(5, 1234);
  Plot(700, -5000);
  // Unlike an index past the first loop, which is still remembered, one from 700 on leaves the
  // previous value untouched.
  EXPECT_EQ(plot_->previous_value(), 1234);
}

class NarrowPlotTest : public PlotTest {
 protected:
  NarrowPlotTest() : PlotTest(320, 200) {}
};

TEST_F(NarrowPlotTest, OneColumnPerSample) {
  // Narrow columns equal the index, without the wide screen's doubling and offset. The highest row
  // is 199, which puts the centre at 99 and full scale at 17.
  plot_.emplace(Editor(PlotStyle::kLines));  // the editor shows every index
  Plot(299, 0);
  Plot(300, 32767);
  EXPECT_EQ(Lit(299, 99), 11);
  EXPECT_EQ(Lit(300, 17), 11);
  plot_.emplace(Editor(PlotStyle::kDots));
  Plot(310, 32767);
  EXPECT_EQ(LitInColumn(310), 1);
  plot_.emplace(Editor(PlotStyle::kBars));
  Plot(312, 32767);
  EXPECT_EQ(LitInColumn(312), 99 - 17 + 1);
}

}  // namespace
}  // namespace sonoflet
