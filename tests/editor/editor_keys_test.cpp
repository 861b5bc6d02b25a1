// The editor's key loop and dispatch, driven by scripted keys without a front end:
// navigation, marker, steps, colours, the parameter view, undo and saving.

#include <gtest/gtest.h>

#include <memory>

#include "base/little_endian.h"
#include "editor/editor.h"
#include "editor/editor_screen.h"
#include "editor/save.h"
#include "platform/key_codes.h"
#include "shell/scratch_cwd.h"
#include "support/editor_context.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

struct EditorFixture {
  testing::TestPlatform test;
  std::unique_ptr<ProgramState> owned = std::make_unique<ProgramState>();
  ProgramState& state = *owned;
  const EditorContext context = testing::EditorContextOf(state, test);

  // A loaded wave of `length` samples, sample i = i + 1, with its period.
  EditorFixture(int length, int loop_end, int loop_start = 0) {
    test.graphics.Open();
    state.patch.menu_choice = MenuChoice::kUserPatch;
    Wave& wave = state.wave;
    wave.wave_samples = static_cast<uint16_t>(length);
    wave.loop_end_samples = static_cast<uint16_t>(loop_end);
    wave.loop_start_samples = static_cast<uint16_t>(loop_start);
    for (int i = 0; i < length; ++i) wave.samples[i] = static_cast<uint16_t>(i + 1);
    wave.loaded_header[0] = 'X';
    PutLe16(wave.loaded_header, 247, static_cast<uint16_t>(2 * length));
    PutLe16(wave.loaded_header, 255, static_cast<uint16_t>(2 * loop_end));
    wave.reuse_loaded_header = true;
    ResetEditorStartValues(state.editor);
    EnterEditor(context);
  }
  // Runs the key loop over the keys and mouse events, as RunEditor does, without saving.
  void Press(std::string_view script) {
    test.keyboard.Type(script);
    while (test.keyboard.Remaining() > 0) {
      DrawEditorFrame(context);
      const InputEvent input = test.keyboard.ReadInput();
      const KeyOutcome outcome = input.kind == InputEvent::Kind::kKey
                                     ? HandleEditorKey(context, input.key)
                                     : HandleEditorMouse(context, input.mouse);
      ASSERT_EQ(outcome, KeyOutcome::kContinue);
    }
  }
  int S(int position) const { return SignedSample(state.wave.samples[position]); }
  // Runs the editor as the driver does, with the plan of the patch length.
  EditorOutcome Run(OutputFile& file) {
    return RunEditor(state, test.platform,
                     PlanPatch(MenuChoice::kUserPatch, state.patch.patch_length), file);
  }
  EditorState& editor() { return state.editor; }
};

TEST(EditorEntry, StartValuesHeaderAndUndoLimit) {
  EditorFixture f(300, 200);
  EXPECT_EQ(f.editor().edit_cursor, 100);
  EXPECT_EQ(f.editor().end_mark, 200);
  const auto& header = f.state.wave.loaded_header;
  EXPECT_EQ(header[85], 1);
  EXPECT_EQ(header[198], 1);
  EXPECT_EQ(GetLe32(header, 261), 1u);
  EXPECT_EQ(GetLe32(header, 265), 33554432u);
  EXPECT_EQ(f.S(kUndoCopyStart + 299), 300);

  EXPECT_TRUE(EditorFixture(15000, 200).editor().undo_available);
  EditorFixture longer(15001, 200);
  EXPECT_FALSE(longer.editor().undo_available);
  longer.Press("\".\" Space");
  EXPECT_EQ(longer.S(100), 0) << "Space does nothing without the undo copy";

  testing::TestPlatform narrow(320, 200);
  ProgramState state;
  narrow.graphics.Open();
  EnterEditor(testing::EditorContextOf(state, narrow));
  EXPECT_EQ(state.editor.edit_cursor, 50);
}

TEST(EditorKeys, CursorSteps) {
  struct Case {
    int16_t step;
    int from;
    const char* key;
    int to;
  };
  const Case cases[] = {
      {9, 191, "Right", 200}, {9, 192, "Right", 192}, {5, 3, "Left", 3},
      {5, 5, "Left", 0},      {1, 77, "C-Left", 0},   {1, 7, "C-Right", 200},
  };
  for (const auto& c : cases) {
    EditorFixture f(600, 450);
    f.editor().cursor_step = c.step;
    f.editor().edit_cursor = c.from;
    f.Press(c.key);
    EXPECT_EQ(f.editor().edit_cursor, c.to) << c.key << " from " << c.from;
  }
  EditorFixture last_page(600, 450);
  last_page.Press("End C-Right");
  EXPECT_EQ(last_page.editor().edit_cursor, 50);
  EXPECT_EQ(last_page.editor().CursorSample(), 450);
}

TEST(EditorKeys, PagingWithinThePeriod) {
  EditorFixture f(600, 400);
  f.Press("PgUp");
  EXPECT_EQ(f.editor().edit_page, 1);
  f.Press("PgUp");
  EXPECT_EQ(f.editor().edit_page, 1);
  f.Press("Home");
  EXPECT_EQ(f.editor().edit_page, 0);
  f.Press("End");
  EXPECT_EQ(f.editor().edit_page, 1);
  f.Press("PgDn PgDn");
  EXPECT_EQ(f.editor().edit_page, 0);

  EditorFixture longer(600, 401);
  longer.Press("End");
  EXPECT_EQ(longer.editor().edit_page, 2);

  // A delete that leaves the shown page beyond a one-page period: Home still returns.
  f.Press("End");
  f.editor().begin_mark = 0;
  f.editor().end_mark = 300;
  f.Press("S-F6");
  EXPECT_EQ(f.state.wave.loop_end_samples, 100);
  f.Press("Home");
  EXPECT_EQ(f.editor().edit_page, 0);

  EditorFixture one_page(600, 200);
  DrawEditorFrame(one_page.context);
  const uint64_t revision = one_page.test.graphics.Revision();
  for (const auto key : {keys::kPgUp, keys::kPgDn, keys::kHome, keys::kEnd}) {
    HandleEditorKey(one_page.context, {true, key});
  }
  EXPECT_EQ(one_page.test.graphics.Revision(), revision) << "the screen stays untouched";
}

// The wheel turns the page as PgUp and PgDn do; a click on the wave puts the cursor on
// the column under it, and a click beside the wave does nothing.
TEST(EditorMouse, WheelTurnsThePageAndAClickPlacesTheCursor) {
  EditorFixture f(600, 450);
  f.Press("WheelDown");
  EXPECT_EQ(f.editor().edit_page, 1);
  f.Press("WheelDown WheelDown");
  EXPECT_EQ(f.editor().edit_page, 2);
  f.Press("WheelUp");
  EXPECT_EQ(f.editor().edit_page, 1);

  struct Case {
    int x;
    int column;
  };
  // The cursor line of column c stands at x = 2c + 20; clicks round to the nearest.
  const Case cases[] = {{220, 100}, {221, 101}, {222, 101}, {20, 0}, {0, 0},
                        {5, 0},     {420, 200}, {425, 200}, {60, 20}};
  for (const Case& c : cases) {
    f.editor().edit_cursor = 77;
    f.Press("@click=" + std::to_string(c.x) + ",300");
    EXPECT_EQ(f.editor().edit_cursor, c.column) << "click at x " << c.x;
  }
  f.editor().edit_cursor = 77;
  f.Press("@click=500,300 @click=426,10");
  EXPECT_EQ(f.editor().edit_cursor, 77);
  EXPECT_EQ(f.editor().edit_page, 1);

  // The old cursor line goes and the new one is drawn, as with the cursor keys.
  EditorFixture drawn(300, 200);
  DrawEditorFrame(drawn.context);
  drawn.Press("@click=100,300");
  DrawEditorFrame(drawn.context);
  EXPECT_EQ(drawn.editor().edit_cursor, 40);
  EXPECT_EQ(drawn.test.graphics.Pixel(100, 5), drawn.state.colours.drawing_colour);
  EXPECT_EQ(drawn.test.graphics.Pixel(220, 5), 0);

  // On the narrow layout a column is a pixel.
  testing::TestPlatform narrow(320, 200);
  ProgramState state;
  narrow.graphics.Open();
  const EditorContext context = testing::EditorContextOf(state, narrow);
  state.wave.loop_end_samples = 200;
  EnterEditor(context);
  HandleEditorMouse(context, MouseEvent{MouseEvent::Action::kClick, 130, 100});
  EXPECT_EQ(state.editor.edit_cursor, 130);
}

TEST(EditorKeys, MarkerAndEffectParameter) {
  EditorFixture f(300, 200);
  f.editor().marker_level = 32500;
  f.Press("Ins");
  EXPECT_EQ(f.editor().marker_level, 32500);
  f.Press("C-Up");
  EXPECT_EQ(f.editor().marker_level, 32767);
  EXPECT_NEAR(static_cast<double>(f.editor().effect_parameter), 99.899, 1e-3);
  f.Press("C-Down");
  EXPECT_EQ(f.editor().marker_level, -32768);
  f.Press("Del");
  EXPECT_EQ(f.editor().marker_level, -32768);
  f.Press("A-Ins A-Ins");
  EXPECT_EQ(f.editor().marker_level, -31968);
  EXPECT_EQ(f.editor().effect_parameter, -31968.0L / 328.0L);
}

TEST(EditorKeys, StepSizes) {
  EditorFixture f(300, 200);
  f.Press("C-F2*9");
  EXPECT_EQ(f.editor().marker_step, 0);
  f.Press("C-F1 Ins");
  EXPECT_EQ(f.editor().marker_step, 0);
  EXPECT_EQ(f.editor().marker_level, 0);

  EditorFixture doubling(300, 200);
  doubling.Press("C-Ins*40");  // doubling stops where no step could move the marker
  EXPECT_EQ(doubling.editor().marker_step, 102400);
  doubling.Press("C-Del");
  EXPECT_EQ(doubling.editor().marker_step, 51200);

  f.Press("C-F3*12 C-F5*12 C-F7*12");
  EXPECT_EQ(f.editor().bump_height, 900);
  EXPECT_EQ(f.editor().cursor_step, 9);
  EXPECT_EQ(f.editor().bump_width, 9);
  f.Press("C-F4*12 C-F6*12 C-F8*12");
  EXPECT_EQ(f.editor().bump_height, 100);
  EXPECT_EQ(f.editor().cursor_step, 1);
  EXPECT_EQ(f.editor().bump_width, 1);
}

TEST(EditorKeys, PlotStyleAndColoursSkipEachOther) {
  EditorFixture f(300, 200);
  ColourSettings& colours = f.state.colours;
  colours.plot_style = PlotStyle::kBars;
  f.Press("A-F9");
  EXPECT_EQ(colours.plot_style, PlotStyle::kLines);

  colours.drawing_colour = 11;
  colours.wave_colour = 12;
  f.test.graphics.SetBackgroundColour(15);
  f.Press("A-F10");
  EXPECT_EQ(colours.background_colour, 0);
  f.test.graphics.SetBackgroundColour(10);
  f.Press("A-F10");
  EXPECT_EQ(colours.background_colour, 13);
  EXPECT_EQ(f.test.graphics.BackgroundColour(), 13);
  f.Press("A-F11");
  EXPECT_EQ(colours.drawing_colour, 14);  // 12 is the wave, 13 the background
  colours.wave_colour = 15;
  f.Press("A-F12");
  EXPECT_EQ(colours.wave_colour, 1);
}

TEST(EditorKeys, AltRightBracketDoesNothingAndEscSaves) {
  EditorFixture f(300, 200);
  EXPECT_EQ(HandleEditorKey(f.context, {true, 27}), KeyOutcome::kContinue);
  EXPECT_EQ(HandleEditorKey(f.context, {false, 27}), KeyOutcome::kSave);
  f.Press("A-F7");
  EXPECT_FALSE(f.state.wave.reuse_loaded_header);
  f.Press("A-F7");
  EXPECT_TRUE(f.state.wave.reuse_loaded_header);
}

TEST(EditorKeys, TheParameterViewTakesOneCharacterOfAnExtendedKey) {
  EditorFixture f(300, 200);
  f.editor().marker_level = 5000;
  f.Press("\".\"");
  EXPECT_EQ(f.S(100), 5000);
  f.test.keyboard.TypeCodes({0, 0x66, 0, 32});  // Ctrl+F9, then Alt+D (second code 32)
  f.Press("");
  EXPECT_EQ(f.S(100), 101) << "the second code acts as Space";
  EXPECT_FALSE(f.editor().redraw_help_panel);
}

TEST(EditorKeys, CommandsReachedThroughTheDispatch) {
  EditorFixture f(300, 200);
  f.editor().edit_cursor = 10;
  f.Press("S-F9");
  f.editor().edit_cursor = 20;
  f.Press("S-F10 S-F6");  // delete 10..19
  EXPECT_EQ(f.state.wave.wave_samples, 290);
  EXPECT_EQ(f.S(10), 21);
  f.Press("F1");  // the effect keys: F1 at the centre line silences the block
  EXPECT_EQ(f.S(5), 0);
  f.Press("Space");
  EXPECT_EQ(f.S(5), 6);
  f.editor().edit_cursor = 30;
  f.Press("Enter");
  EXPECT_EQ(f.state.wave.loop_start_samples, 30);

  EditorFixture growing(15000, 15000);
  growing.Press("Home");
  growing.editor().edit_cursor = 0;
  growing.editor().begin_mark = 0;
  growing.editor().end_mark = 10;
  growing.Press("S-F7");  // the wave grows into the undo half
  EXPECT_EQ(growing.state.wave.wave_samples, 15010);
  EXPECT_FALSE(growing.editor().undo_available);
}

// The texts standing at the top of the status area, where a piano key's problem goes.
std::vector<std::string> SoundMessages(const testing::TestPlatform& test) {
  std::vector<std::string> found;
  for (const auto& text : test.GraphicsTexts()) {
    if (text.x == 430 && text.y == 1) found.push_back(text.text);
  }
  return found;
}

TEST(EditorPianoKeys, PlayThePatchAsEscWouldSaveItAndLeaveTheWaveAsItIs) {
  EditorFixture f(250, 100, 20);
  f.test.sound.plays = true;
  f.Press("A-F7 \"zq,iZ\"");  // a fresh header: the fixture's kept one is no patch
  EXPECT_EQ(f.test.sound.started.size(), 5u);
  EXPECT_EQ(f.S(100), 101) << "the loop is completed in a copy only";
  // Letters and digits of neither row play nothing.
  f.Press("\"a1p8\"");
  EXPECT_EQ(f.test.sound.started.size(), 5u);
  EXPECT_TRUE(SoundMessages(f.test).empty());

  // An output that plays nothing is handed nothing: no note is even made.
  EditorFixture quiet(250, 100, 20);
  quiet.Press("A-F7 \"zq\"");
  EXPECT_TRUE(quiet.test.sound.started.empty());
}

TEST(EditorPianoKeys, ANoteNotHeardSaysWhyInTheStatusAreaUntilTheNextKey) {
  EditorFixture f(250, 100, 20);
  f.test.sound.plays = true;
  EditorContext english = f.context;
  english.language = Language::kEnglish;
  const auto press = [&](const EditorContext& context, Key key) {
    HandleEditorKey(context, key);
    DrawEditorFrame(context);
  };
  // The fixture's kept header is no patch: the player refuses it.
  press(f.context, {false, 'z'});
  EXPECT_EQ(SoundMessages(f.test), std::vector<std::string>{"Afspilleren afviser den"});
  press(english, {false, 'z'});
  EXPECT_EQ(SoundMessages(f.test), std::vector<std::string>{"The player refuses it"});
  // Any next key takes it away; the next failure brings its own.
  press(english, {true, keys::kRight});
  EXPECT_TRUE(SoundMessages(f.test).empty());
  f.test.sound.fails = true;
  press(english, {true, keys::kAltF1 + 6});  // Alt+F7: a fresh header
  press(english, {false, 'x'});
  EXPECT_EQ(SoundMessages(f.test), std::vector<std::string>{"No sound device"});
}

class EditorSave : public testing::InScratchDirectory {};

TEST_F(EditorSave, CompletesTheLoopAndWritesTheKeptHeader) {
  EditorFixture f(250, 100, 20);
  // What the piano keys play is what is saved.
  const std::vector<uint8_t> heard =
      EditedPatchBytes(f.state.wave, f.state.patch, f.context.length_in_use);
  {
    OutputFile file("out.pat");
    f.test.keyboard.Type("Esc");
    EXPECT_EQ(f.Run(file), EditorOutcome::kSaved);
    file.Commit();
  }
  EXPECT_EQ(f.state.wave.wave_samples, 250);  // the wave keeps counting samples
  const auto bytes = scratch_.ReadBytes("out.pat");
  ASSERT_EQ(bytes.size(), kPatchHeaderSize + 500);
  EXPECT_EQ(bytes[0], 'X');
  const auto sample = [&](int i) {
    return GetLe16(bytes, kPatchHeaderSize + 2 * static_cast<std::size_t>(i));
  };
  EXPECT_EQ(sample(99), 100);
  EXPECT_EQ(sample(100), 21);  // sample 20
  EXPECT_EQ(sample(179), 100);
  EXPECT_EQ(sample(180), 21);
  EXPECT_EQ(sample(249), 90);
  EXPECT_EQ(heard, bytes);
}

TEST_F(EditorSave, TheKeptHeaderFollowsDeleteAndAltF7WritesAFreshOne) {
  EditorFixture f(300, 300);
  f.editor().edit_cursor = 10;
  f.Press("S-F9");
  f.editor().edit_cursor = 20;
  f.Press("S-F10 S-F6");
  {
    OutputFile file("kept.pat");
    f.test.keyboard.Type("Esc");
    f.Run(file);
    file.Commit();
  }
  const auto kept = scratch_.ReadBytes("kept.pat");
  ASSERT_EQ(kept.size(), kPatchHeaderSize + 580);
  EXPECT_EQ(GetLe32(kept, 247), 580u);
  EXPECT_EQ(GetLe32(kept, 255), 580u);

  EditorFixture fresh(300, 300);
  {
    OutputFile file("fresh.pat");
    fresh.test.keyboard.Type("A-F7 Esc");
    fresh.Run(file);
    file.Commit();
  }
  const auto written = scratch_.ReadBytes("fresh.pat");
  EXPECT_EQ(EditedPatchBytes(fresh.state.wave, fresh.state.patch, fresh.context.length_in_use),
            written);
  ASSERT_GE(written.size(), 600u);
  EXPECT_NE(written[0], 'X');
  EXPECT_EQ(GetLe16(written, written.size() - 2), 300);  // the last sample closes the file
}

TEST_F(EditorSave, AnEmptyWaveWritesTheHeaderOnly) {
  EditorFixture f(0, 0);
  OutputFile file("empty.pat");
  f.test.keyboard.Type("Esc");
  f.Run(file);
  file.Commit();
  EXPECT_EQ(scratch_.ReadBytes("empty.pat").size(), kPatchHeaderSize);
}

}  // namespace
}  // namespace sonoflet
