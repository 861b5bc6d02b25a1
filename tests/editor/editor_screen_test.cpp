// What the editor draws: page colours (through a stand-in for the plot), marker,
// cursor line, status lines, key help and the parameter view.

#include "editor/editor_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/screen_text.h"
#include "state/program_state.h"
#include "support/golden.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

// One call of the plot callback, kept so a test can check the order of the samples, their values
// and their colours without reading pixels.
struct Plotted {
  // Counted from 0 at the left of the page, while the callback's index starts at 1, hence the
  // subtraction in Draw.
  int position;  // page position from the index
  uint16_t value;
  // The colour in force at the moment of the call, which is what a real plot would draw with.
  int colour;
};

// Each test builds its own fixture, so colours and texts from one case can't leak into the next.
// The wave colour 12 and drawing colour 11 are fixed here because the expected colours below are
// computed from them.
struct ScreenFixture {
  testing::TestPlatform test;
  std::unique_ptr<ProgramState> owned = std::make_unique<ProgramState>();
  ProgramState& state = *owned;

  ScreenFixture() {
    test.graphics.Open();
    state.colours.wave_colour = 12;
    state.colours.drawing_colour = 11;
  }
  // Runs DrawPage with a callback that records instead of drawing. The colour has to be read
  // inside the callback, since DrawPage changes it between samples; read afterwards, it would be
  // the last one for every entry.
  std::vector<Plotted> Draw(bool clear) {
    std::vector<Plotted> plotted;
    DrawPage(state.wave, state.editor, state.colours, test.graphics, clear,
             [&](uint16_t index, uint16_t value) {
               plotted.push_back({index - 1, value, test.graphics.Colour()});
             });
    return plotted;
  }
  // Position and text must match exactly, padding blanks included.
  bool HasText(int x, int y, const std::string& text) const {
    for (const auto& placed : test.graphics.Texts()) {
      if (placed.x == x && placed.y == y && placed.text == text) return true;
    }
    return false;
  }
};

TEST(DrawPage, PeriodInWaveColourBlockInDrawingColourBeforeTheLoopShiftedByEight) {
  ScreenFixture f;
  f.state.wave.loop_end_samples = 150;
  f.state.wave.loop_start_samples = 20;
  f.state.editor.begin_mark = 10;
  f.state.editor.end_mark = 40;
  // Sample i holds i, so a recorded value also tells which sample was plotted.
  for (int i = 0; i < 200; ++i) f.state.wave.samples[i] = static_cast<uint16_t>(i);
  const auto plotted = f.Draw(true);
  ASSERT_EQ(plotted.size(), 150u) << "samples at or beyond the period's end are not drawn";
  EXPECT_EQ(plotted[149].value, 149);
  struct Expected {
    int position;
    int colour;
  };
  // The shift wraps within 16 colours: before the loop start at 20, the wave gives 12 + 8 - 16 = 4
  // and the block 11 + 8 - 16 = 3. The block is half-open: position 10 is in it, position 40 is
  // not.
  for (const Expected e :
       {Expected{0, 12 + 8 - 16}, Expected{9, 4}, Expected{10, 11 + 8 - 16}, Expected{19, 3},
        Expected{20, 11}, Expected{39, 11}, Expected{40, 12}, Expected{149, 12}}) {
    EXPECT_EQ(plotted[static_cast<std::size_t>(e.position)].colour, e.colour)
        << "position " << e.position;
  }
  // DrawPage leaves the drawing colour in force, so what is drawn next starts from it.
  EXPECT_EQ(f.test.graphics.Colour(), 11);
}

TEST(DrawPage, TheBlockColourComesFromTheSampleBefore) {
  ScreenFixture f;
  f.state.wave.loop_end_samples = 400;
  f.state.editor.begin_mark = 0;
  f.state.editor.end_mark = 400;
  f.test.graphics.SetColour(5);
  // After clearing, the first sample of the page is in WaveColour; without clearing, in
  // the colour in force when the page is drawn.
  EXPECT_EQ(f.Draw(true)[0].colour, 12);
  // Set again because the first Draw changed the current colour; 5 is neither the wave nor the
  // drawing colour, so it can only come from here.
  f.test.graphics.SetColour(5);
  const auto unclear = f.Draw(false);
  EXPECT_EQ(unclear[0].colour, 5);
  EXPECT_EQ(unclear[1].colour, 11);
}

// A page holds 200 samples, so page 1 starts at sample 200, the last one of this period. Its
// position is 0 because positions count from the start of the page.
TEST(DrawPage, TheSecondPageOfAPeriodOf201ShowsOnlySample200) {
  ScreenFixture f;
  f.state.wave.loop_end_samples = 201;
  f.state.editor.end_mark = 201;
  f.state.editor.edit_page = 1;
  f.state.wave.samples[200] = 77;
  const auto plotted = f.Draw(true);
  ASSERT_EQ(plotted.size(), 1u);
  EXPECT_EQ(plotted[0].position, 0);
  EXPECT_EQ(plotted[0].value, 77);
}

TEST(DrawPage, ClearingErasesTheWaveAreaOnly) {
  ScreenFixture f;
  f.test.graphics.SetColour(9);
  // Fills the whole 640 by 480 screen with colour 9, so any pixel that turns 0 was erased by
  // DrawPage.
  for (int x = 0; x < 640; ++x) f.test.graphics.Line(x, 0, x, 479);
  f.Draw(true);
  EXPECT_EQ(f.test.graphics.Pixel(1, 1), 0);
  EXPECT_EQ(f.test.graphics.Pixel(425, 479), 0);
  // These points lie just outside the cleared area: left of column 1, above row 1 and right of
  // column 425.
  for (const auto& [x, y] : {std::pair{0, 100}, std::pair{200, 0}, std::pair{426, 100}}) {
    EXPECT_EQ(f.test.graphics.Pixel(x, y), 9) << x << "," << y;
  }
}

TEST(EditorScreen, MarkerAndCursorLinePositions) {
  // Screen y grows downwards, so the highest level gives the smallest y.
  EXPECT_EQ(MarkerY(479, 0), 238);
  EXPECT_EQ(MarkerY(479, 32767), 42);
  EXPECT_EQ(MarkerY(479, -32768), 435);

  ScreenFixture f;
  f.state.editor.edit_cursor = 100;
  // With the wide screen's largest x, 639, a column takes two pixels after a margin of 20: 2 * 100
  // + 20 = 220. With 319 the column is the x itself.
  EXPECT_EQ(CursorLineX(f.state.editor, 639), 220);
  EXPECT_EQ(CursorLineX(f.state.editor, 319), 100);
}

// The number in a status line, after its label.
std::string ValueOf(const StatusLine& line) {
  // Keeps the padding after the label, so expected values include leading blanks. The line must
  // contain a colon and a blank.
  return line.text.substr(line.text.find(": ") + 2);
}

TEST(EditorScreen, StatusLines) {
  ScreenFixture f;
  EditorState& editor = f.state.editor;
  editor.edit_page = 1;
  editor.edit_cursor = 23;
  editor.effect_parameter = 32767.0L / 328.0L;
  editor.bump_height = 900;
  editor.cursor_step = 9;
  editor.begin_mark = 12;
  editor.end_mark = 345;
  f.state.wave.loop_end_samples = 401;
  f.state.wave.loop_start_samples = 7;
  DrawStatusLines(f.state.wave, f.state.editor, f.state.colours, f.test.graphics);
  EXPECT_TRUE(testing::ProducesGoldenTexts("editor_status", f.test.GraphicsTexts()));

  editor.effect_parameter = -32768.0L / 328.0L;
  f.state.wave.loop_end_samples = 200;
  // -32768 / 328 is about -99.9 and rounds to -100, which takes four characters where shorter
  // values are padded to three.
  EXPECT_EQ(ValueOf(StatusLines(f.state.wave, f.state.editor)[1]), "-100");
  // The page is still 1 while the period has shrunk to 200 samples, a single page. The line shows
  // page 2 of 1 as it stands, without limiting the page to the count.
  EXPECT_EQ(ValueOf(StatusLines(f.state.wave, f.state.editor)[7]), "  2 /   1");
  editor.effect_parameter = 0.5L;  // rounded to even
  EXPECT_EQ(ValueOf(StatusLines(f.state.wave, f.state.editor)[1]), "  0");
}

// The Space line (undo) stands at y = 410 only while undo is possible.
TEST(EditorScreen, KeyHelpInBothLanguagesWithTheSpaceLineOnlyWithUndo) {
  for (const Language language : {Language::kEnglish, Language::kDanish}) {
    const std::string golden =
        std::string("editor_key_help.") + (language == Language::kEnglish ? "en" : "da");
    SCOPED_TRACE(golden);
    ScreenFixture with_undo;
    with_undo.state.language = language;
    with_undo.state.editor.undo_available = true;
    ShowKeyHelp(with_undo.state.colours, with_undo.state.language,
                with_undo.state.editor.undo_available, with_undo.test.graphics);
    EXPECT_TRUE(testing::ProducesGoldenTexts(golden, with_undo.test.GraphicsTexts()));

    ScreenFixture without_undo;
    without_undo.state.language = language;
    ShowKeyHelp(without_undo.state.colours, without_undo.state.language,
                without_undo.state.editor.undo_available, without_undo.test.graphics);
    // The expected texts come from the same golden file minus the line at y = 410, so this also
    // checks that the other lines keep their places when that one is absent.
    auto expected = testing::GoldenGraphicsTexts(golden);
    std::erase_if(expected, [](const testing::GraphicsText& text) { return text.y == 410; });
    EXPECT_EQ(without_undo.test.GraphicsTexts(), expected);
  }
}

TEST(EditorScreen, ParameterViewShowsTheLoadedEnvelopeAndModulationBytes) {
  for (const Language language : {Language::kDanish, Language::kEnglish}) {
    ScreenFixture f;
    f.state.language = language;
    // Positions in the header count from 1, so the array index is one lower.
    f.state.wave.loaded_header[276] = 63;   // position 277
    f.state.wave.loaded_header[288] = 5;    // position 289
    f.state.wave.loaded_header[293] = 200;  // position 294
    DrawParameterView(f.state.wave, f.state.language, f.test.graphics);
    // Rows are 12 pixels apart within a group: row 2 at 36 and row 7 at 36 + 5 * 12 = 96. Row 8
    // opens the next group at 132, and row 19 follows at 132 + 11 * 12 = 264.
    EXPECT_TRUE(f.HasText(450, 132, "  8 :  63"));
    EXPECT_TRUE(f.HasText(450, 36, "  2 :   5"));
    // A byte above 127 shows that values are printed unsigned: 200, not -56.
    EXPECT_TRUE(f.HasText(450, 96, "  7 : 200"));
    EXPECT_TRUE(f.HasText(450, 264, " 19 :   0"));
    EXPECT_TRUE(testing::ProducesGoldenTexts(
        std::string("editor_parameters.") + (language == Language::kEnglish ? "en" : "da"),
        f.test.GraphicsTexts()));
  }
}

}  // namespace
}  // namespace sonoflet
