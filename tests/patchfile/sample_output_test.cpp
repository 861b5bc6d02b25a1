#include "patchfile/sample_output.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/run_program.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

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

TEST(SampleOutput, PutSampleWritesLowByteFirstAndKeepsTheWrappedValue) {
  testing::ScratchDirectory directory;
  testing::TestPlatform platform;
  ProgramState state;
  state.patch.menu_choice = MenuChoice::kBasicShapes;
  {
    OutputFile file((directory.path() / "s.pat").string());
    int32_t index = 0;
    for (int32_t value : {-1, 32767, -32768, 65536, 258}) {
      state.stream.sample_index = ++index;
      state.stream.sample_value = value;
      PutSample(state, platform.graphics, file);
    }
    EXPECT_EQ(state.stream.sample_value, 258);
    file.Commit();
  }
  EXPECT_EQ(directory.ReadBytes("s.pat"),
            (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00, 0x02, 0x01}));
}

TEST(SampleOutput, HeightsScaleFullScaleToAbout41PercentOfTheScreen) {
  EXPECT_EQ(PlotHeight(479, 32767), 43);
  EXPECT_EQ(PlotHeight(479, 0), 239);
  EXPECT_EQ(PlotHeight(479, -32768), 239 + 196);
  EXPECT_EQ(PlotHeight(199, 32767), 99 - 82);
}

class PlotTest : public ::testing::Test {
 protected:
  explicit PlotTest(int width = 640, int height = 480) : platform_(width, height) {}
  void SetUp() override {
    platform_.graphics.Open();
    platform_.graphics.SetColour(11);
    state_.graphics.screen_max_x = static_cast<int16_t>(platform_.graphics.MaxX());
    state_.graphics.screen_max_y = static_cast<int16_t>(platform_.graphics.MaxY());
    state_.patch.menu_choice = MenuChoice::kBasicShapes;
    state_.patch.length_in_use = 1.0L;
  }
  void Plot(uint16_t index, int32_t value) {
    PlotSample(state_, platform_.graphics, index, SampleWord(value));
  }
  int Lit(int x, int y) const { return platform_.graphics.Pixel(x, y); }
  int LitInColumn(int x) const {
    int count = 0;
    for (int y = 0; y <= platform_.graphics.MaxY(); ++y) count += Lit(x, y) != 0;
    return count;
  }

  testing::TestPlatform platform_;
  ProgramState state_;
};

TEST_F(PlotTest, LinesJoinThePreviousSampleToThisOneTwoColumnsApart) {
  Plot(1, 32767);  // remembered, not drawn
  EXPECT_EQ(LitInColumn(20), 0);
  EXPECT_EQ(state_.stream.previous_plot_value, 32767);
  Plot(2, 0);
  EXPECT_EQ(Lit(2 * 2 + 18, 43), 11);
  EXPECT_EQ(Lit(2 * 2 + 20, 239), 11);
}

TEST_F(PlotTest, AValueAboveThePositiveRangeIsDrawnBelowTheCentre) {
  state_.colours.plot_style = 2;
  PlotSample(state_, platform_.graphics, 5, 32768);
  EXPECT_EQ(Lit(2 * 5 + 20, 239 + 196), 11);
  EXPECT_EQ(state_.stream.previous_plot_value, -32768);
}

TEST_F(PlotTest, DotsAndBarsOnTheWideScreen) {
  state_.colours.plot_style = 2;
  Plot(1, 32767);  // dots draw even the first sample
  EXPECT_EQ(Lit(22, 43), 11);
  EXPECT_EQ(LitInColumn(22), 1);
  state_.colours.plot_style = 3;
  Plot(10, 32767);
  EXPECT_EQ(LitInColumn(2 * 10 + 18), 239 - 43 + 1);
  EXPECT_EQ(LitInColumn(2 * 10 + 20), 0);
}

TEST_F(PlotTest, AGeneratedPatchShowsItsFirstLoopOnly) {
  state_.colours.plot_style = 2;
  Plot(201, 1000);
  EXPECT_EQ(LitInColumn(2 * 201 + 20), 1);
  Plot(202, 2000);
  EXPECT_EQ(LitInColumn(2 * 202 + 20), 0);
  EXPECT_EQ(state_.stream.previous_plot_value, 2000);  // taken though not drawn

  state_.patch.length_in_use = 0.0L;
  Plot(101, 1000);
  EXPECT_EQ(LitInColumn(2 * 101 + 20), 1);
  Plot(102, 1000);
  EXPECT_EQ(LitInColumn(2 * 102 + 20), 0);
}

TEST_F(PlotTest, IndicesFrom700DrawNothingAndKeepThePreviousValue) {
  state_.patch.menu_choice = MenuChoice::kUserPatch;
  Plot(5, 1234);
  Plot(700, -5000);
  EXPECT_EQ(state_.stream.previous_plot_value, 1234);
}

class NarrowPlotTest : public PlotTest {
 protected:
  NarrowPlotTest() : PlotTest(320, 200) {}
};

TEST_F(NarrowPlotTest, OneColumnPerSample) {
  state_.patch.menu_choice = MenuChoice::kUserPatch;  // the editor shows every index
  Plot(299, 0);
  Plot(300, 32767);
  EXPECT_EQ(Lit(299, 99), 11);
  EXPECT_EQ(Lit(300, 17), 11);
  state_.colours.plot_style = 2;
  Plot(310, 32767);
  EXPECT_EQ(LitInColumn(310), 1);
  state_.colours.plot_style = 3;
  Plot(312, 32767);
  EXPECT_EQ(LitInColumn(312), 99 - 17 + 1);
}

}  // namespace
}  // namespace sonoflet
