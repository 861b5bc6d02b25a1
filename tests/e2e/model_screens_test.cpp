// The text screens of the menu, the name prompt, the forms and the dialogues, compared
// cell for cell with a small console model that replays what each screen writes: where
// the cursor goes, which text overwrites which, what the typed answers cover. The texts
// it writes are the golden screens' (tests/golden). Colours are checked pixel for pixel
// in screenshots; the order of the screens (what follows each answer) is checked through
// dumps taken along a key script.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "base/codepage.h"
#include "platform/frontend/console_fonts.h"
#include "support/golden.h"
#include "support/model_numbers.h"
#include "support/png_reader.h"
#include "support/run_program.h"

namespace sonoflet {
namespace {

using model::ReadModelInteger;
using model::ReadModelReal;
using testing::ReadPng;
using testing::RunScript;
using testing::ScratchDirectory;
using testing::SplitLines;

constexpr std::array<uint32_t, 16> kVga = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// An 80x25 console: writing wraps after column 80, a line feed below row 25 scrolls.
class Console {
 public:
  Console() { Clear(); }
  void Colours(int background, int text) {
    background_ = background;
    text_ = text;
  }
  void Clear() {
    for (auto& row : cells_) row.fill(Cell{' ', background_, text_});
    column_ = row_ = 1;
  }
  void At(int column, int row) {
    column_ = column;
    row_ = row;
  }
  void Write(const std::string& utf8) {
    for (const char code : Utf8ToCp865(utf8)) {
      cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] =
          Cell{static_cast<uint8_t>(code), background_, text_};
      if (++column_ > 80) {
        column_ = 1;
        LineFeed();
      }
    }
  }
  void WriteLine(const std::string& utf8 = "") {
    Write(utf8);
    column_ = 1;
    LineFeed();
  }
  // Backspace takes back the last typed character and blanks its cell.
  void Backspace() {
    --column_;
    Write(" ");
    --column_;
  }
  // A typed answer echoes where the cursor stands; Enter ends the line.
  void Answer(const std::string& utf8) { WriteLine(utf8); }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& row : cells_) {
      std::string cp865;
      for (const auto& cell : row) cp865.push_back(static_cast<char>(cell.code));
      while (!cp865.empty() && cp865.back() == ' ') cp865.pop_back();
      lines.push_back(Cp865ToUtf8(cp865));
    }
    return lines;
  }

  struct Cell {
    uint8_t code;
    int background;
    int text;
  };
  const Cell& CellAt(int column, int row) const {
    return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  }
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }

 private:
  void LineFeed() {
    if (++row_ > 25) {
      for (std::size_t r = 1; r < 25; ++r) cells_[r - 1] = cells_[r];
      cells_[24].fill(Cell{' ', background_, text_});
      row_ = 25;
    }
  }

  std::array<std::array<Cell, 80>, 25> cells_{};
  int background_ = 1;
  int text_ = 15;
  int column_ = 1;
  int row_ = 1;
};

std::string Pad(const std::string& utf8, std::size_t width) {
  std::size_t characters = 0;
  for (const char c : utf8) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return characters >= width ? utf8 : utf8 + std::string(width - characters, ' ');
}

enum Lang { kDanish = 0, kEnglish = 1 };

// The program's texts come from the golden screens (tests/golden); where the model puts
// them, how wide it writes them and what they cover is its own.
testing::GoldenScreen Golden(const std::string& screen, Lang lang) {
  return testing::GoldenScreen(screen + (lang == kEnglish ? ".en" : ".da"));
}

// The title on row 2 and the nine entries on every second row from row 4; the F7 entry,
// the seventh, only with a help file.
void MainMenu(Console& screen, Lang lang, bool help_file) {
  const auto golden = Golden("main_menu", lang);
  screen.Clear();
  screen.WriteLine();
  screen.WriteLine(golden.Row(2));
  for (int entry = 0; entry < 9; ++entry) {
    if (entry == 6 && !help_file) continue;
    screen.WriteLine();
    screen.WriteLine(golden.Row(4 + 2 * entry));
  }
}

// The name prompt with `typed` echoed but not yet ended.
void NamePrompt(Console& screen, Lang lang, int choice, const std::string& typed) {
  const auto golden = Golden(choice == 4 ? "name_prompt_user" : "name_prompt", lang);
  screen.Clear();
  screen.At(1, 15);
  screen.WriteLine(Pad(golden.Row(15), 76));
  screen.WriteLine(Pad(golden.Row(16), 76));
  screen.At(4, 3);
  screen.Write(golden.Cells(4, 3, 26));
  screen.At(30, 3);
  screen.Write(typed);
}

// A dialogue's help block of `lines` lines from (1, 15), each padded to its width, then
// its label of `label_width` from column 4 and the typed answer from column 30 on the
// prompt row. `width_of` gives a line's width by its index.
template <typename WidthOf>
void HelpBlockAndPrompt(Console& screen, const testing::GoldenScreen& golden, int lines,
                        WidthOf width_of, int prompt_row, std::size_t label_width,
                        const std::string& typed) {
  screen.At(1, 15);
  for (int i = 0; i < lines; ++i) screen.WriteLine(Pad(golden.Row(15 + i), width_of(i)));
  screen.At(4, prompt_row);
  screen.Write(golden.Cells(4, prompt_row, label_width));
  screen.At(30, prompt_row);
  screen.Write(typed);
}

// The label shows the default 50 that the answer is typed over.
void AsymmetryEntry(Console& screen, Lang lang, const std::string& typed) {
  HelpBlockAndPrompt(
      screen, Golden("basic_shapes_asymmetry", lang), 6, [](int) -> std::size_t { return 76; }, 6,
      28, typed);
}

void PowerEntry(Console& screen, Lang lang, const std::string& typed) {
  HelpBlockAndPrompt(
      screen, Golden("basic_shapes_power", lang), 6, [](int) -> std::size_t { return 77; }, 8, 27,
      typed);
}

void InputNames(Console& screen, Lang lang, const std::string& typed) {
  // The fourth Danish line is padded to 75 only.
  const auto width_of = [lang](int i) -> std::size_t {
    return i == 3 && lang == kDanish ? 75 : 76;
  };
  HelpBlockAndPrompt(screen, Golden("input_names", lang), 5, width_of, 6, 26, typed);
}

// One field of the overtone dialogue on row `row`: its help line, its prompt, the answer.
enum Field { kOvertone, kFactor, kOffset, kPower };
void OvertoneField(Console& screen, Lang lang, int row, Field field, const std::string& typed,
                   bool ended = true) {
  struct Layout {
    const char* screen;  // the golden screen that asks for the field on row 2
    int column;
    std::size_t prompt_width;
    std::size_t danish_help_width;
    std::size_t english_help_width;
  };
  // The help lines are padded to cover the one before; the English overtone line is
  // shorter than the rest.
  constexpr std::array<Layout, 4> kLayouts = {{
      {"overtones_overtone", 2, 10, 77, 74},
      {"overtones_factor", 22, 10, 76, 76},
      {"overtones_offset", 42, 9, 76, 76},
      {"overtones_power", 56, 10, 76, 76},
  }};
  const Layout& layout = kLayouts[static_cast<std::size_t>(field)];
  const auto golden = Golden(layout.screen, lang);
  screen.At(1, 25);
  screen.Write(
      Pad(golden.Row(25), lang == kEnglish ? layout.english_help_width : layout.danish_help_width));
  screen.At(layout.column, row);
  screen.Write(golden.Cells(layout.column, 2, layout.prompt_width));
  if (ended) {
    screen.Answer(typed);
  } else {
    screen.Write(typed);
  }
}

// A form row's label: its name and the blanks before the value in column 27.
std::string FormLabel(const testing::GoldenScreen& form, int row) {
  return form.Cells(1, row, 26);
}

// The parameter form as it stands before the length answer: the length on row 2, the
// 19 parameters below it.
void ParameterForm(Console& screen, Lang lang, int length_shown,
                   const std::array<unsigned, 19>& values) {
  const auto form = Golden("parameter_form", lang);
  screen.Clear();
  screen.WriteLine();
  screen.WriteLine(FormLabel(form, 2) + std::to_string(length_shown));
  for (std::size_t k = 0; k < 19; ++k) {
    screen.WriteLine(FormLabel(form, 3 + static_cast<int>(k)) + std::to_string(values[k]));
  }
}

// The help viewer's page prompt; both languages' prompts are 68 characters wide.
std::string HelpPrompt(Lang lang) {
  return Pad(Golden("help_prompt", lang).Row(3), 68);
}

constexpr std::array<unsigned, 19> kDefaultParameters = {
    0, 0, 0, 0, 0, 0, 63, 31, 199, 60, 160, 254, 246, 244, 246, 9, 8, 9, 7};

void ExpectScreen(const ScratchDirectory& dir, const std::string& dump, const Console& model) {
  SCOPED_TRACE(dump);
  ASSERT_TRUE(dir.Exists(dump));
  const auto lines = SplitLines(dir.Read(dump));
  const auto expected = model.Lines();
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t row = 0; row < expected.size(); ++row) {
    EXPECT_EQ(lines[row], expected[row]) << "row " << row + 1;
  }
}

// Help files installed in the data directory are offered in every directory, so whether
// a menu without a help file here has its F7 row is read from the dump.
bool ShowsHelpRow(const ScratchDirectory& dir, const std::string& dump) {
  const auto lines = SplitLines(dir.Read(dump));
  return lines.size() > 15 && lines[15].find("<F7>") != std::string::npos;
}

// The golden files' texts fit the layout the model places them in.
TEST(ModelTexts, LabelsAndHelpLinesHaveTheirWidths) {
  Console screen;
  NamePrompt(screen, kEnglish, 1, "");
  EXPECT_EQ(screen.CellAt(29, 3).code, ' ');
  EXPECT_EQ(screen.CellAt(28, 3).code, ':');
  for (Lang lang : {kDanish, kEnglish}) {
    Console s;
    AsymmetryEntry(s, lang, "");
    EXPECT_EQ(s.CellAt(30, 6).code, '5');
    EXPECT_EQ(s.CellAt(31, 6).code, '0');
    PowerEntry(s, lang, "");
    EXPECT_EQ(s.CellAt(30, 8).code, '1');
    InputNames(s, lang, "");
    EXPECT_EQ(s.CellAt(28, 6).code, ':');
  }
}

TEST(MenuScreens, BothLanguagesWithTheHelpFileOfEach) {
  ScratchDirectory dir;
  dir.Write("sonoflet.txt", "dansk\n");
  dir.Write("sonoflet.eng", "english\n");
  const auto result = RunScript(dir, "@text=da.txt F8 @text=en.txt \"B\" @text=da2.txt Esc");
  EXPECT_EQ(result.status, 9) << result.standard_error;
  Console model;
  MainMenu(model, kDanish, true);
  ExpectScreen(dir, "da.txt", model);
  ExpectScreen(dir, "da2.txt", model);
  MainMenu(model, kEnglish, true);
  ExpectScreen(dir, "en.txt", model);
}

TEST(MenuScreens, TheColourFileLanguageAndAMissingHelpFile) {
  ScratchDirectory dir;
  dir.Write("sonoflet.col", "0\r\n1\r\n15\r\n0\r\n12\r\n11\r\n1\r\nEnglish\r\n");
  dir.Write("sonoflet.eng", "english\n");
  RunScript(dir, "@text=en.txt F8 @text=da.txt Esc");
  Console model;
  MainMenu(model, kEnglish, true);
  ExpectScreen(dir, "en.txt", model);
  // Only the English file is here; an installed Danish one would bring the row back.
  MainMenu(model, kDanish, ShowsHelpRow(dir, "da.txt"));
  ExpectScreen(dir, "da.txt", model);
}

// Keys the menu takes: the second code of an extended key counts as the character it
// equals, F1..F8 and ';'..'B' alike; every other key is ignored.
TEST(MenuScreens, WhichKeysChooseWhat) {
  struct Case {
    const char* keys;
    int status;       // after the keys and then F5
    int name_prompt;  // the choice whose name prompt follows, 0 for the menu
  };
  const std::vector<Case> cases = {
      {"\"a9 0x\" Bksp Tab Space Enter #0,67 #0,1 #0,68 F9 F11 Up", 0, 0},
      {"#0,49", 250, 1},  // extended 49 is '1'
      {"#0,52", 250, 4},
      {"#0,61", 250, 3},
      {"\">\"", 250, 4},
      {"#0,27", 9, 0},  // extended 27 (Alt+]) is Escape
      {"A-]", 9, 0},
      {"#0,53", 0, 0},  // extended 53 is '5'
      {"\"?\"", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ScratchDirectory dir;
    const auto result = RunScript(dir, std::string(c.keys) + " @text=after.txt F5");
    EXPECT_EQ(result.status, c.status) << result.standard_error;
    if (c.status == 250) {
      Console model;
      NamePrompt(model, kDanish, c.name_prompt, "");
      ExpectScreen(dir, "after.txt", model);
    } else if (c.status == 0 && dir.Exists("after.txt")) {
      Console model;
      MainMenu(model, kDanish, ShowsHelpRow(dir, "after.txt"));
      ExpectScreen(dir, "after.txt", model);
    }
    EXPECT_EQ(dir.Exists("sonoflet.def"), c.status != 250);
  }
}

TEST(DialogueScreens, NamePromptAndBasicShapesInBothLanguages) {
  for (Lang lang : {kDanish, kEnglish}) {
    SCOPED_TRACE(lang);
    ScratchDirectory dir;
    const std::string to_language = lang == kEnglish ? "F8 " : "";
    const auto result = RunScript(
        dir,
        to_language +
            "F1 \"Klang 261\" @text=name.txt Enter @text=asym0.txt \"7\" @text=asym1.txt "
            "Bksp @text=back.txt Bksp \"<30  \" @text=asym2.txt Enter @text=power0.txt \"0.5 =2\" "
            "@text=power1.txt Enter Space @text=again.txt \"*\" Enter F5");
    EXPECT_EQ(result.status, 0) << result.standard_error;
    Console model;
    NamePrompt(model, lang, 1, "Klang 261");
    ExpectScreen(dir, "name.txt", model);
    model.Answer("");
    AsymmetryEntry(model, lang, "");
    ExpectScreen(dir, "asym0.txt", model);
    // The answer is typed over the shown default: one digit leaves its second digit.
    AsymmetryEntry(model, lang, "7");
    ExpectScreen(dir, "asym1.txt", model);
    model.Backspace();
    ExpectScreen(dir, "back.txt", model);
    AsymmetryEntry(model, lang, "<30  ");
    ExpectScreen(dir, "asym2.txt", model);
    model.Answer("");
    PowerEntry(model, lang, "");
    ExpectScreen(dir, "power0.txt", model);
    PowerEntry(model, lang, "0.5 =2");
    ExpectScreen(dir, "power1.txt", model);
    NamePrompt(model, lang, 1, "");
    ExpectScreen(dir, "again.txt", model);
    EXPECT_EQ(dir.Read("sonoflet.cfg"), "0 Klang\r\n");
    EXPECT_TRUE(dir.Exists("Klang.pat"));
  }
}

TEST(DialogueScreens, OvertoneRowsWithTheirHelpLines) {
  for (Lang lang : {kDanish, kEnglish}) {
    SCOPED_TRACE(lang);
    ScratchDirectory dir;
    const std::string to_language = lang == kEnglish ? "F8 " : "";
    const auto result = RunScript(
        dir, to_language +
                 "F2 \"ot\" Enter @text=row2.txt \"12345678901234567890xyz\" Enter "
                 "@text=factor.txt \"0.5\" Enter \"25\" Enter @text=power.txt \"2 3\" Enter "
                 "\">-3\" Enter Enter Enter \"-2\" @text=row3.txt Enter Enter "
                 "@text=synth.txt @shot=press.png Space @text=again.txt \"*\" Enter F5");
    EXPECT_EQ(result.status, 0) << result.standard_error;
    Console model;
    NamePrompt(model, lang, 2, "ot");
    model.Answer("");
    model.Clear();
    OvertoneField(model, lang, 2, kOvertone, "", false);
    ExpectScreen(dir, "row2.txt", model);
    // Typing stops at 20 characters; the next prompt covers what stood under it.
    OvertoneField(model, lang, 2, kOvertone, "12345678901234567890");
    OvertoneField(model, lang, 2, kFactor, "", false);
    ExpectScreen(dir, "factor.txt", model);
    OvertoneField(model, lang, 2, kFactor, "0.5");
    OvertoneField(model, lang, 2, kOffset, "25");
    OvertoneField(model, lang, 2, kPower, "", false);
    ExpectScreen(dir, "power.txt", model);
    OvertoneField(model, lang, 2, kPower, "2 3");
    OvertoneField(model, lang, 3, kOvertone, ">-3");
    OvertoneField(model, lang, 3, kFactor, "");
    OvertoneField(model, lang, 3, kOffset, "");
    OvertoneField(model, lang, 3, kPower, "-2", false);
    ExpectScreen(dir, "row3.txt", model);
    model.Answer("");
    OvertoneField(model, lang, 4, kOvertone, "");
    ExpectScreen(dir, "synth.txt", model);
    NamePrompt(model, lang, 2, "");
    ExpectScreen(dir, "again.txt", model);
  }
}

// Rows 2 to 23 take 22 overtones; then the synthesis starts without a 23rd prompt.
TEST(DialogueScreens, TheOvertoneDialogueEndsAfterRow23) {
  std::string keys = "F2 \"full\" Enter ";
  // A power answer of 20 characters at column 66 runs on into the next row, whose
  // prompt covers all but its first column.
  const std::string long_power = std::string(15, '1') + "x222233";
  for (int n = 1; n <= 22; ++n) {
    keys += "\"" + std::to_string(n) + "\" Enter \"0.1\" Enter Enter " +
            (n == 4 ? "\"" + long_power + "\" " : "") + "Enter ";
  }
  ScratchDirectory dir;
  const auto result = RunScript(dir, keys + "@text=end.txt Space @text=again.txt \"*\" Enter F5");
  EXPECT_EQ(result.status, 0) << result.standard_error;
  Console model;
  model.Clear();
  for (int row = 2; row <= 23; ++row) {
    OvertoneField(model, kDanish, row, kOvertone, std::to_string(row - 1));
    OvertoneField(model, kDanish, row, kFactor, "0.1");
    OvertoneField(model, kDanish, row, kOffset, "");
    OvertoneField(model, kDanish, row, kPower, row == 5 ? long_power.substr(0, 20) : "");
  }
  ExpectScreen(dir, "end.txt", model);
  NamePrompt(model, kDanish, 2, "");
  ExpectScreen(dir, "again.txt", model);
}

TEST(DialogueScreens, InputLineOfTheUserPatch) {
  for (Lang lang : {kDanish, kEnglish}) {
    SCOPED_TRACE(lang);
    ScratchDirectory dir;
    const std::string to_language = lang == kEnglish ? "F8 " : "";
    const auto result = RunScript(dir, to_language +
                                           "F4 \"ud\" @text=name.txt Enter @text=in0.txt \"a b +\" "
                                           "@text=in1.txt Bksp*5 \"*\" Enter @text=menu.txt Esc");
    EXPECT_EQ(result.status, 9) << result.standard_error;
    Console model;
    NamePrompt(model, lang, 4, "ud");
    ExpectScreen(dir, "name.txt", model);
    model.Answer("");
    InputNames(model, lang, "");
    ExpectScreen(dir, "in0.txt", model);
    InputNames(model, lang, "a b +");
    ExpectScreen(dir, "in1.txt", model);
    // "*" at the input line: back to the menu, no patch file made and none recorded.
    MainMenu(model, lang, ShowsHelpRow(dir, "menu.txt"));
    ExpectScreen(dir, "menu.txt", model);
    EXPECT_FALSE(dir.Exists("sonoflet.cfg"));
    EXPECT_FALSE(dir.Exists("ud.pat"));
  }
}

// The answers are typed at column 17 over the blanks of the label and, when long, over
// the value; the length line is not written again after its answer.
TEST(FormScreens, TheParameterFormAsTypedAndOnTheNextVisit) {
  for (Lang lang : {kDanish, kEnglish}) {
    SCOPED_TRACE(lang);
    ScratchDirectory dir;
    const std::string to_language = lang == kEnglish ? "F8 " : "";
    const auto result =
        RunScript(dir, to_language +
                           "F6 @text=form0.txt \"12345678901\" @text=typed.txt Enter "
                           "@text=rows.txt \"300\" Enter \"65535\" Enter \"  7\" @text=three.txt "
                           "Enter*17 F6 @text=again.txt \"2.75\" Enter*20 F6 @text=cut.txt "
                           "Enter*20 F5");
    EXPECT_EQ(result.status, 0) << result.standard_error;
    Console model;
    auto values = kDefaultParameters;
    ParameterForm(model, lang, 1, values);
    ExpectScreen(dir, "form0.txt", model);
    model.At(17, 2);
    model.Write("12345678901");
    ExpectScreen(dir, "typed.txt", model);
    model.Answer("");
    model.At(1, 3);
    const auto form = Golden("parameter_form", lang);
    for (std::size_t k = 0; k < 19; ++k) {
      model.WriteLine(FormLabel(form, 3 + static_cast<int>(k)) + std::to_string(values[k]));
    }
    ExpectScreen(dir, "rows.txt", model);
    model.At(17, 3);
    model.Answer("300");
    model.At(17, 4);
    model.Answer("65535");
    model.At(17, 5);
    model.Write("  7");
    ExpectScreen(dir, "three.txt", model);
    values[0] = 300;
    values[1] = 65535;
    values[2] = 7;
    ParameterForm(model, lang, 1, values);  // 12345678901 is beyond 150: back to 1
    ExpectScreen(dir, "again.txt", model);
    ParameterForm(model, lang, 2, values);
    ExpectScreen(dir, "cut.txt", model);
    const auto def = dir.ReadBytes("sonoflet.def");
    ASSERT_EQ(def.size(), 40u);
    EXPECT_EQ(def[0] | (def[1] << 8), 3);  // 2.75 rounded
    EXPECT_EQ(def[2] | (def[3] << 8), 300);
    EXPECT_EQ(def[4] | (def[5] << 8), 65535);
    EXPECT_EQ(def[6] | (def[7] << 8), 7);
  }
}

// The command line puts no limit on the length; the form shows it cut toward zero, also
// beyond the 64-bit integers, and passing its line brings a length above 150 back to 1.
TEST(FormScreens, CommandLineLengthsAreShownCutAndPutRightByTheForm) {
  for (const char* length : {"-2.75", "70000.9", "-0.5", "1e30", "-3e25"}) {
    SCOPED_TRACE(length);
    ScratchDirectory dir;
    const auto result =
        RunScript(dir, "F6 @text=form.txt Enter*20 F6 @text=again.txt Enter*20 F5", {length});
    EXPECT_EQ(result.status, 0) << result.standard_error;
    const long double value = std::strtold(length, nullptr);
    const long double cut = std::trunc(value) + 0.0L;
    std::array<char, 64> shown{};
    std::snprintf(shown.data(), shown.size(), "%.0Lf", cut);
    Console model;
    ParameterForm(model, kDanish, 0, kDefaultParameters);
    model.At(27, 2);
    model.Write(std::string(shown.data()) + "     ");
    ExpectScreen(dir, "form.txt", model);
    const bool kept = value >= 0.0L && value <= 150.0L;
    ParameterForm(model, kDanish, kept ? static_cast<int>(cut) : 1, kDefaultParameters);
    ExpectScreen(dir, "again.txt", model);
    const auto def = dir.ReadBytes("sonoflet.def");
    ASSERT_EQ(def.size(), 40u);
    EXPECT_EQ(def[0] | (def[1] << 8), kept ? static_cast<int>(cut) : 1);
  }
}

// Lines of the help file go out with a line end: one of exactly 80 characters leaves the
// cursor on the next row before its line end, as on a PC console; a full screen scrolls.
TEST(FormScreens, HelpPagesWrapScrollAndPrompt) {
  const std::string eighty(80, '8');
  const std::string long_line = std::string(79, 'L') + "wrapped";
  std::string too_long;
  for (int i = 0; i < 30; ++i) too_long += "0123456789";
  std::string file = "første\n" + long_line + "\n" + eighty + "\n" + too_long + "\n";
  for (int i = 1; i <= 22; ++i) file += "line " + std::to_string(i) + "\n";
  file += "\f page two\n\nlast\n";
  for (Lang lang : {kDanish, kEnglish}) {
    SCOPED_TRACE(lang);
    ScratchDirectory dir;
    dir.Write(lang == kEnglish ? "sonoflet.eng" : "sonoflet.txt", file);
    const std::string to_language = lang == kEnglish ? "F8 " : "";
    const auto result = RunScript(
        dir, to_language + "F7 @text=page1.txt Space @text=page2.txt Space @text=menu.txt F5");
    EXPECT_EQ(result.status, 0) << result.standard_error;
    Console model;
    model.Clear();
    model.WriteLine("første");
    model.WriteLine(long_line);
    model.WriteLine(eighty);
    model.WriteLine(too_long.substr(0, 255));  // the rest of a longer line is skipped
    for (int i = 1; i <= 22; ++i) model.WriteLine("line " + std::to_string(i));
    model.WriteLine();
    model.Write(HelpPrompt(lang));
    ExpectScreen(dir, "page1.txt", model);
    model.Clear();
    model.WriteLine();
    model.WriteLine();
    model.WriteLine("last");
    ExpectScreen(dir, "page2.txt", model);
    MainMenu(model, lang, true);
    ExpectScreen(dir, "menu.txt", model);
  }
}

// A page prompt takes a whole key: an extended key is read with its second code, and a
// second code of 27 (Alt+]) stops the viewing as Escape does.
TEST(FormScreens, HelpPromptsTakeExtendedKeysWhole) {
  struct Case {
    const char* keys;
    bool second_page;  // the next dump shows the second page, else the menu
  };
  for (const Case c : {Case{"F1", true}, Case{"A-F12", true}, Case{"#0,27", false},
                       Case{"Esc", false}, Case{"A-Esc", true}}) {
    SCOPED_TRACE(c.keys);
    ScratchDirectory dir;
    dir.Write("sonoflet.txt", "one\n\fbreak\ntwo\n");
    const auto result =
        RunScript(dir, std::string("F7 ") + c.keys + " @text=next.txt Space @text=menu.txt F5");
    EXPECT_EQ(result.status, 0) << result.standard_error;
    Console model;
    if (c.second_page) {
      model.Clear();
      model.WriteLine();
      model.WriteLine("two");
      ExpectScreen(dir, "next.txt", model);
      MainMenu(model, kDanish, true);
      ExpectScreen(dir, "menu.txt", model);
    } else {
      MainMenu(model, kDanish, true);
      ExpectScreen(dir, "next.txt", model);
    }
  }
}

// Without a graphics screen every dialogue still runs to its end; then the program stops
// with status 1 before any patch file is made, and sonoflet.cfg names none.
TEST(Sequences, WithoutGraphicsTheDialoguesRunAndThenTheProgramStops) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"F1 \"one\" Enter \"30\" Enter \"2\" Enter", "one"},
      {"F2 \"two\" Enter \"3\" Enter Enter Enter Enter Enter", "two"},
      {"F3 \"three\" Enter", "three"},
      {"F4 \"four\" Enter \"in\" Enter", "four"},
  };
  for (const auto& [keys, name] : cases) {
    SCOPED_TRACE(keys);
    ScratchDirectory dir;
    dir.Write("in.pat", std::string(335, '\0'));
    const auto result = RunScript(dir, keys, {"--no-graphics"});
    EXPECT_EQ(result.status, 1) << result.standard_error;
    EXPECT_FALSE(result.standard_error.empty());
    EXPECT_FALSE(dir.Exists("sonoflet.cfg"));
    EXPECT_FALSE(dir.Exists(std::string(name) + ".pat"));
    EXPECT_FALSE(dir.Exists("sonoflet.def"));
  }
}

// The F4 input line defaults to the last F1..F3 patch; an input of the output's own
// name (in any case) goes back to the name prompt; a saved edit needs no key.
TEST(Sequences, TheLastPatchNameSurvivesTheUserPatch) {
  ScratchDirectory dir;
  const auto result = RunScript(dir,
                                "F3 \"Abc\" Enter Space \"*\" Enter "
                                "F4 \"aBC\" Enter Enter @text=same.txt "
                                "\"out\" Enter \"Abc\" Enter Esc @text=saved.txt \"*\" Enter "
                                "F4 \"ABC\" Enter Enter @text=again.txt "
                                "Enter \"-\" @text=dash.txt Enter @text=default.txt \"*\" Enter F5",
                                {"--clock=01:02:03.04"});
  EXPECT_EQ(result.status, 0) << result.standard_error;
  Console model;
  NamePrompt(model, kDanish, 4, "");
  ExpectScreen(dir, "same.txt", model);
  ExpectScreen(dir, "saved.txt", model);
  ExpectScreen(dir, "again.txt", model);
  // "-" stands for the default name, which an empty name answer also gives.
  model.Answer("");
  InputNames(model, kDanish, "-");
  ExpectScreen(dir, "dash.txt", model);
  NamePrompt(model, kDanish, 4, "");
  ExpectScreen(dir, "default.txt", model);
  EXPECT_FALSE(dir.Exists("sonoflet.pat"));
  EXPECT_FALSE(dir.Exists("aBC.pat"));
  EXPECT_FALSE(dir.Exists("ABC.pat"));
  // The edited patch holds the loaded period unchanged.
  const std::string loaded = dir.Read("Abc.pat");
  const std::string saved = dir.Read("out.pat");
  ASSERT_EQ(saved.size(), loaded.size());
  EXPECT_EQ(saved.substr(335, 400), loaded.substr(335, 400));
  // The last patch made is the edited one; the answers that made none leave it.
  EXPECT_EQ(dir.Read("sonoflet.cfg"), "0 out\r\n");
}

uint32_t Word32(const std::vector<uint8_t>& bytes, std::size_t offset) {
  uint32_t word = 0;
  for (std::size_t i = 4; i-- > 0;) word = (word << 8) | bytes[offset + i];
  return word;
}

// The loop start of a loaded patch belongs to that patch: the next menu choice starts
// from 0 again.
TEST(Sequences, EachMenuChoiceStartsWithLoopStartZero) {
  ScratchDirectory dir;
  RunScript(dir, "F1 \"base\" Enter Enter Enter Space \"*\" Enter F5");
  auto base = dir.ReadBytes("base.pat");
  ASSERT_GE(base.size(), 335u);
  base[251] = 120;  // loop start of 60 samples
  dir.WriteBytes("base.pat", base);
  const auto result = RunScript(dir,
                                "F4 \"edited\" Enter \"base\" Enter Esc \"*\" Enter "
                                "F1 \"next\" Enter Enter Enter Space \"*\" Enter "
                                "F4 \"edited2\" Enter \"base\" Enter Esc \"*\" Enter "
                                "F3 \"noise\" Enter Space \"*\" Enter F5");
  EXPECT_EQ(result.status, 0) << result.standard_error;
  EXPECT_EQ(Word32(dir.ReadBytes("edited.pat"), 251), 120u);
  EXPECT_EQ(Word32(dir.ReadBytes("edited2.pat"), 251), 120u);
  EXPECT_EQ(Word32(dir.ReadBytes("next.pat"), 251), 0u);
  EXPECT_EQ(Word32(dir.ReadBytes("noise.pat"), 251), 0u);
}

// The parameter file as the command line and the end of the program see it: a model of
// the argument forms, the number reading and the file naming, run against F5 at once.
struct ParameterSet {
  long double length = 1.0L;
  std::array<long, 19> values = {0,   0,   0,   0,   0,   0, 63, 31, 199, 60,
                                 160, 254, 246, 244, 246, 9, 8,  9,  7};
};

std::string Word16File(const ParameterSet& set) {
  std::string bytes;
  auto put = [&bytes](long word) {
    bytes.push_back(static_cast<char>(word & 0xFF));
    bytes.push_back(static_cast<char>((word >> 8) & 0xFF));
  };
  put(static_cast<long>(std::nearbyint(set.length)));  // the default rounding: halves to even
  for (const long value : set.values) put(value);
  return bytes;
}

TEST(Sequences, CommandLineFormsReadAndWriteTheirParameterFiles) {
  ParameterSet stored;
  stored.length = 7;
  for (std::size_t k = 0; k < 19; ++k) stored.values[k] = static_cast<long>(k * 13 + 5);
  const std::string stored_file = Word16File(stored);
  const std::string long_name(39, 'q');
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"(abc"},
      {"(abc", ")"},
      {"(abc", ")xyz"},
      {"(abc", "5", ")zzz"},
      {"(", ")"},
      {"(missing", ")"},
      {"(" + long_name + "zzzz"},
      {"2.5", ")out"},
      {"3.5", "5", "$10", "-0", "+7", "  8"},
      {"7", "", "9"},
      {"abc", "$FFFF", "1e2", "4 "},
      {")x", "1"},
      {"65534.5"},
      {"-0.4", "65535"},
      {"1.5E1", "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",       "10",
       "11",    "12", "13", "14", "15", "16", "17", "18", "19", "99999999"},
      {"1", "65536"},
      {"1", "-1"},
      {"65535.5"},
      {"-0.6"},
  };
  for (const auto& arguments : cases) {
    std::string trace;
    for (const auto& a : arguments) trace += "[" + a + "] ";
    SCOPED_TRACE(trace);
    const auto argument = [&arguments](std::size_t k) {
      return k <= arguments.size() ? arguments[k - 1] : std::string();
    };
    std::string name_text = argument(1).substr(0, 40);
    if (name_text == "(") name_text = "(sonoflet";
    ScratchDirectory dir;
    dir.Write("abc.def", stored_file);
    dir.Write(long_name + ".def", stored_file);
    if (name_text == "(sonoflet") dir.Write("sonoflet.def", stored_file);

    ParameterSet model;
    bool range_error = false;
    if (!name_text.empty() && name_text[0] == '(') {
      if (dir.Exists(name_text.substr(1) + ".def")) model = stored;
    } else {
      if (!argument(1).empty()) model.length = ReadModelReal(argument(1)).value_or(0);
      for (std::size_t k = 2; k <= 20; ++k) {
        if (argument(k).empty()) continue;
        const long value = ReadModelInteger(argument(k)).value_or(0);
        if (value < 0 || value > 65535) range_error = true;
        model.values[k - 2] = value;
      }
    }
    const std::string marked =
        argument(2) == ")" ? ")" + argument(1).substr(1) : argument(2).substr(0, 40);
    std::string name = !marked.empty() && marked[0] == ')' ? marked.substr(1) : "sonoflet";
    if (name.empty()) name = "sonoflet";
    const long double rounded = std::nearbyint(model.length);
    if (rounded < 0.0L || rounded > 65535.0L) range_error = true;

    std::vector<std::string> command = {"--ui=headless", "--keys=F5"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = testing::RunSonoflet(dir, command);
    if (range_error) {
      EXPECT_EQ(result.status, 201) << result.standard_error;
      continue;
    }
    EXPECT_EQ(result.status, 0) << result.standard_error;
    EXPECT_EQ(dir.Read(name + ".def"), Word16File(model)) << name;
  }
}

// Name answers: the line is cut to 40 characters before the frequency is split off. A
// frequency that is not a number is 0 Hz; roots that no player can use (0, negative,
// below the patch's lowest note of 11.116 Hz) go into the header as 440 Hz.
TEST(Sequences, NameAnswersGiveTheFileAndTheRootFrequency) {
  const std::string long_name(35, 'n');
  struct Case {
    std::string typed;
    std::string file;
    uint32_t root_millihertz;
  };
  const std::vector<Case> cases = {
      {"a 55", "a", 55000},
      {"b  261.63", "b", 261630},
      {"c 16777", "c", 16777000},
      {"d 16777.01", "d", 440000},
      {"e xyz", "e", 440000},
      {"f 1e3", "f", 1000000},
      {"g 55 ", "g", 440000},
      {"h $10", "h", 440000},
      {"i 440.5 7", "i", 440000},
      {"k -3", "k", 440000},
      {"l 12", "l", 12000},
      {"m 440.5", "m", 440500},
      {"j", "j", 440000},
      {"", "sonoflet", 440000},
      {long_name + " 1234.5", long_name, 1234000},
      {std::string(45, 'x'), std::string(40, 'x'), 440000},
  };
  std::string keys;
  for (const auto& c : cases) keys += "F3 \"" + c.typed + "\" Enter Space \"*\" Enter ";
  ScratchDirectory dir;
  const auto result = RunScript(dir, keys + "F5", {"--clock=10:20:30.40"});
  EXPECT_EQ(result.status, 0) << result.standard_error;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto bytes = dir.ReadBytes(c.file + ".pat");
    ASSERT_GE(bytes.size(), 335u);
    EXPECT_EQ(Word32(bytes, 269), c.root_millihertz);
  }
  EXPECT_EQ(dir.Read("sonoflet.cfg"), "0 " + std::string(40, 'x') + "\r\n");
}

// Whether a screen waits for typed input: then the shot shows the cursor where the
// model's cursor stands, as the two bottom scan lines of the cell in its text colour.
enum class Typing { kNo, kAtTheCursor };

// The pixels of a text screen as the model has them, in the 8x16 console font.
void ExpectTextPixels(const std::string& png, const Console& model, Typing typing = Typing::kNo) {
  auto fonts = LoadConsoleFonts();
  ASSERT_TRUE(std::holds_alternative<ConsoleFonts>(fonts));
  const BitmapFont& font = std::get<ConsoleFonts>(fonts).font8x16;
  const auto image = ReadPng(png);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  int wrong = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const auto& cell = model.CellAt(column, row);
      const auto glyph = font.Glyph(cell.code);
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
          const bool cursor = typing == Typing::kAtTheCursor && column == model.CursorColumn() &&
                              row == model.CursorRow() && y >= 14;
          const bool ink = cursor || ((glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1);
          const uint32_t expected =
              kVga[static_cast<std::size_t>(ink ? cell.text % 16 : cell.background % 8)];
          if (image.At((column - 1) * 8 + x, (row - 1) * 16 + y) != expected && ++wrong < 5) {
            ADD_FAILURE() << "cell " << column << "," << row << " pixel " << x << "," << y;
          }
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Text colours from the colour file: backgrounds modulo 8, text colours modulo 16 (from
// 16 on they blink, and the shot shows the visible phase), on every screen that clears.
// A line counts up to its 40th character and up to its first blank.
TEST(ColourScreens, TheColourFileColoursEveryTextScreen) {
  struct Case {
    std::string background_line;
    std::string text_line;
    int background;
    int text;
    const char* line_end;
  };
  const std::vector<Case> cases = {
      {"1", "15", 1, 15, "\n"},
      {"12", "18 blinking green", 12, 18, "\r\n"},
      {"7", "0", 7, 0, "\n"},
      {"255", "255", 255, 255, "\r\n"},
      {"8", "16", 8, 16, "\n"},
      {" 3", "$0e", 0, 14, "\n"},
      {std::string(39, '0') + "2", std::string(40, '0') + "9", 2, 0, "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.background_line + "/" + c.text_line);
    ScratchDirectory dir;
    const std::string end = c.line_end;
    dir.Write("sonoflet.col", "0" + end + c.background_line + end + c.text_line + end + "0" + end +
                                  "12" + end + "11" + end + "1" + end + "Dansk" + end);
    dir.Write("sonoflet.txt", "hj\xC3\xA6lp\n");
    const auto result =
        RunScript(dir,
                  "@shot=menu.png F1 \"x\" Enter \"40\" @shot=asym.png Enter Enter Space \"*\" "
                  "Enter F6 \"3\" @shot=form.png Enter*20 F2 \"o\" Enter \"2\" @shot=overtone.png "
                  "Enter*5 Space \"*\" Enter F7 @shot=help.png Space F5");
    EXPECT_EQ(result.status, 0) << result.standard_error;
    Console model;
    model.Colours(c.background, c.text);
    MainMenu(model, kDanish, true);
    ExpectTextPixels((dir.path() / "menu.png").string(), model);
    NamePrompt(model, kDanish, 1, "x");
    model.Answer("");
    AsymmetryEntry(model, kDanish, "40");
    ExpectTextPixels((dir.path() / "asym.png").string(), model, Typing::kAtTheCursor);
    ParameterForm(model, kDanish, 1, kDefaultParameters);
    model.At(17, 2);
    model.Write("3");
    ExpectTextPixels((dir.path() / "form.png").string(), model, Typing::kAtTheCursor);
    model.Clear();
    OvertoneField(model, kDanish, 2, kOvertone, "2", false);
    ExpectTextPixels((dir.path() / "overtone.png").string(), model, Typing::kAtTheCursor);
    model.Clear();
    model.WriteLine("hjælp");
    ExpectTextPixels((dir.path() / "help.png").string(), model);
  }
}

// F5 leaves the screen cleared in light grey on black.
TEST(ColourScreens, TheEndLeavesABlackScreen) {
  ScratchDirectory dir;
  dir.Write("sonoflet.col", "0\n4\n14\n");
  const auto result = RunScript(dir, "F5", {"--shot=end.png", "--text-dump=end.txt"});
  EXPECT_EQ(result.status, 0) << result.standard_error;
  Console model;
  model.Colours(0, 7);
  model.Clear();
  ExpectTextPixels((dir.path() / "end.png").string(), model);
  ExpectScreen(dir, "end.txt", model);
}

// The overtone synthesis ends with its key prompt at pixel (4, 4) in the drawing colour.
TEST(Sequences, TheOvertonePromptStandsAtTheTopLeftOfTheGraphicsScreen) {
  auto fonts = LoadConsoleFonts();
  ASSERT_TRUE(std::holds_alternative<ConsoleFonts>(fonts));
  const BitmapFont& font = std::get<ConsoleFonts>(fonts).font8x8;
  struct Case {
    const char* keys;  // up to the end-of-run key wait
    Lang lang;
    int choice;
    bool prompt;  // F1 and F3 wait without a prompt
  };
  const std::vector<Case> cases = {
      {"F2 \"p\" Enter \"1\" Enter Enter Enter Enter Enter", kDanish, 2, true},
      {"F8 F2 \"p\" Enter \"3\" Enter \"-1\" Enter Enter Enter Enter", kEnglish, 2, true},
      {"F1 \"p\" Enter Enter Enter", kDanish, 1, false},
      {"F8 F3 \"p\" Enter", kEnglish, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    std::string text;  // CP865
    if (c.prompt) {
      const auto golden = testing::GoldenGraphicsTexts(std::string("overtones_key_prompt.") +
                                                       (c.lang == kEnglish ? "en" : "da"));
      ASSERT_EQ(golden.size(), 1u);
      text = Utf8ToCp865(golden[0].text);
    }
    ScratchDirectory dir;
    dir.Write("sonoflet.col", "0\n1\n15\n2\n12\n13\n1\n");
    const auto result = RunScript(
        dir, std::string(c.keys) + " @shot=press.png Space @text=next.txt \"*\" Enter F5");
    EXPECT_EQ(result.status, 0) << result.standard_error;
    const auto image = ReadPng((dir.path() / "press.png").string());
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    int wrong = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 120; ++x) {
        const int glyph_x = x - 4;
        const int glyph_y = y - 4;
        bool ink = false;
        if (glyph_x >= 0 && glyph_y >= 0 && glyph_y < 8 &&
            glyph_x / 8 < static_cast<int>(text.size())) {
          const auto glyph =
              font.Glyph(static_cast<uint8_t>(text[static_cast<std::size_t>(glyph_x / 8)]));
          ink = (glyph[static_cast<std::size_t>(glyph_y)] >> (7 - glyph_x % 8)) & 1;
        }
        if (image.At(x, y) != kVga[ink ? 13 : 2]) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    // One key ends the run and the name prompt of the same choice follows.
    Console model;
    NamePrompt(model, c.lang, c.choice, "");
    ExpectScreen(dir, "next.txt", model);
  }
}

}  // namespace
}  // namespace sonoflet
