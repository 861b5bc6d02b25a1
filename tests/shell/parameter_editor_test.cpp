/*
 * Drives ParameterEditor with scripted keys and checks what it leaves behind: patch values, screen
 * rows and .def files. A test types a script into a TestPlatform, runs the editor on a
 * ProgramState and compares rows with pieces cut from golden screens. A full pass through the form
 * takes twenty answers, one for the length and 19 for the parameters. A script that is too short
 * makes the editor throw KeyScriptEnded, while keys left over show up in Remaining(). The fixture
 * makes a scratch directory current, so relative file names land there.
 */
#include "shell/parameter_editor.h"

#include <string>

#include "base/errors.h"
#include "scratch_cwd.h"
#include "support/golden.h"
#include "support/parameter_bytes.h"
#include "support/test_platform.h"

namespace sonoflet {
namespace {

using ParameterForm = testing::InScratchDirectory;
using testing::GoldenScreen;
using testing::TestPlatform;

const char* FormScreen(Language language) {
  return language == Language::kEnglish ? "parameter_form.en" : "parameter_form.da";
}

// A row's label, up to the value in column 27.
std::string Label(int row, Language language = Language::kDanish) {
  // Rows and columns count from 1. Row 2 holds the length and parameter i stands on row i + 3, so
  // parameter 0 is on row 3 and parameter 18 on row 21.
  return GoldenScreen(FormScreen(language)).Cells(1, row, 26);
}

// The 19 parameter lines answered with Enter.
constexpr const char* kKeepParameters = "Enter*19";

TEST_F(ParameterForm, EnterOnEveryLineKeepsTheValuesAndShowsTheForm) {
  for (Language language : {Language::kDanish, Language::kEnglish}) {
    TestPlatform test;
    ProgramState state;
    state.language = language;
    state.patch.patch_parameters[18] = 300;
    // One Enter for the length and 19 for the parameters; a form that asked one line more or fewer
    // would throw or leave a key behind.
    test.keyboard.Type("Enter*20");
    ParameterEditor(state, test.platform);

    EXPECT_EQ(test.keyboard.Remaining(), 0u);
    EXPECT_EQ(state.patch.patch_length, 1.0L);
    PatchParameters expected = kDefaultPatchParameters;
    expected[18] = 300;
    EXPECT_EQ(state.patch.patch_parameters, expected);

    // The form with the default values but the balance.
    auto form = GoldenScreen(FormScreen(language)).Rows();
    // Rows() is indexed from 0 while Label counts rows from 1, so index 20 and row 21 are the same
    // line.
    form[20] = Label(21, language) + "300";
    EXPECT_EQ(test.Rows(), form);
  }
}

TEST_F(ParameterForm, TheAnswersAreTypedAtColumn17) {
  TestPlatform test;
  ProgramState state;
  test.keyboard.Type("\"12\" Enter \"5\" Enter Enter*18");
  ParameterEditor(state, test.platform);
  // The typed text covers the blanks of the label; the values stay from column 27.
  const GoldenScreen form("parameter_form.da");
  // Sixteen label cells plus the two typed characters fill columns 1 to 18, so the golden row
  // continues at 19. On the next row one typed character fills column 17 and the rest starts at
  // 18.
  EXPECT_EQ(test.Row(2), form.Cells(1, 2, 16) + "12" + form.From(19, 2));
  EXPECT_EQ(test.Row(3), form.Cells(1, 3, 16) + "5" + form.From(18, 3));
  EXPECT_EQ(state.patch.patch_parameters[0], 5);
}

TEST_F(ParameterForm, TheLengthAnswerIsKeptWithin0To150) {
  struct Case {
    const char* answer;
    Real length;
  };
  // Both limits are accepted. A number outside them gives 1, whereas text that is not a number,
  // including "7 " with its trailing blank, counts as 0, which lies inside the limits.
  const Case cases[] = {
      {"150", 150.0L}, {"150.5", 1.0L}, {"0", 0.0L},     {"-0.1", 1.0L},
      {"abc", 0.0L},   {"2.75", 2.75L}, {"1e2", 100.0L}, {"7 ", 0.0L},
  };
  for (const auto& c : cases) {
    TestPlatform test;
    ProgramState state;
    test.keyboard.Type(std::string("\"") + c.answer + "\" Enter " + kKeepParameters);
    ParameterEditor(state, test.platform);
    EXPECT_EQ(state.patch.patch_length, c.length) << "answer '" << c.answer << "'";
  }
  // An empty answer keeps even a length that the command line set outside the limits:
  // passing the line is what brings it back to 1.
  TestPlatform test;
  ProgramState state;
  state.patch.patch_length = 400.0L;
  test.keyboard.Type("Enter*20");
  ParameterEditor(state, test.platform);
  EXPECT_EQ(state.patch.patch_length, 1.0L);
}

TEST_F(ParameterForm, TheLengthIsShownCutTowardZero) {
  // 0.999 tells cutting from rounding, and -2.5 tells cutting toward zero from rounding down. The
  // row is read after the editor has returned and still shows the length it started with, even one
  // outside the limits such as 1000.
  const std::pair<Real, const char*> cases[] = {
      {2.75L, "2"}, {0.999L, "0"}, {149.9L, "149"}, {-2.5L, "-2"}, {1000.0L, "1000"}};
  for (auto [length, shown] : cases) {
    TestPlatform test;
    ProgramState state;
    state.patch.patch_length = length;
    test.keyboard.Type("Enter*20");
    ParameterEditor(state, test.platform);
    EXPECT_EQ(test.Row(2), Label(2) + shown) << static_cast<double>(length);
  }
}

TEST_F(ParameterForm, ParameterAnswersAreIntegersUpTo65535) {
  // A leading $ marks a hexadecimal number and leading blanks are skipped. Text that is no
  // integer, "1.5" included, is accepted as 0 and not asked again.
  const std::pair<const char*, uint16_t> accepted[] = {{"300", 300}, {"65535", 65535}, {"$FF", 255},
                                                       {"  12", 12}, {"abc", 0},       {"1.5", 0}};
  for (auto [answer, value] : accepted) {
    TestPlatform test;
    ProgramState state;
    test.keyboard.Type(std::string("Enter*19 \"") + answer + "\" Enter");
    ParameterEditor(state, test.platform);
    EXPECT_EQ(state.patch.patch_parameters[18], value) << "answer '" << answer << "'";
  }
  // Out of range is a typing mistake: the message stands on the line, which is asked
  // again with the old value in place.
  for (const char* answer : {"65536", "-1", "99999999999999999999"}) {
    TestPlatform test;
    ProgramState state;
    state.patch.patch_parameters[0] = 5;
    test.keyboard.Type(std::string("Enter \"") + answer + "\" Enter");
    // No key follows the refused answer, so running out of keys proves that the line was asked a
    // second time.
    EXPECT_THROW(ParameterEditor(state, test.platform), KeyScriptEnded) << answer;
    // The untouched label must be back, so the typed answer has been wiped from column 17 onward
    // before the message was written.
    EXPECT_EQ(test.Row(3), Label(3) + "5            Kun 0..65535") << answer;
    EXPECT_EQ(state.patch.patch_parameters[0], 5) << answer;

    TestPlatform again;
    // The same state goes on with its old value 5. After the length, the refused answer and the
    // accepted 7, the other 18 parameters remain.
    again.keyboard.Type(std::string("Enter \"") + answer + "\" Enter \"7\" Enter Enter*18");
    ParameterEditor(state, again.platform);
    EXPECT_EQ(again.keyboard.Remaining(), 0u) << answer;
    EXPECT_EQ(state.patch.patch_parameters[0], 7) << answer;
  }
}

TEST_F(ParameterForm, LongAnswersAreCut) {
  TestPlatform test;
  ProgramState state;
  // 43 characters on the length line and 256 on the balance line: the 41st and the
  // 256th and later are not taken.
  test.keyboard.Type("\")" + std::string(39, 'n') + "xyz\" Enter Enter*20");
  // This is the script for the second call. The 255 characters taken are all zeros; if the final 5
  // were taken too, the answer would be 5 instead of 0.
  test.keyboard.Type("Enter*19 \"" + std::string(255, '0') + "5\" Enter");
  ParameterEditor(state, test.platform);
  // The mark and 39 letters make up the 40 characters taken, so x, y and z do not reach the file
  // name.
  EXPECT_TRUE(scratch_.Exists(std::string(39, 'n') + ".def"));
  // The first call only passes the balance line, so this is its default.
  EXPECT_EQ(state.patch.patch_parameters[18], 7);
  ParameterEditor(state, test.platform);
  EXPECT_EQ(state.patch.patch_parameters[18], 0);
}

TEST_F(ParameterForm, SavingAndLoadingByNameRestartTheForm) {
  TestPlatform test;
  ProgramState state;
  // Change the balance, save it as mine.def, change it again, load mine.def back.
  test.keyboard.Type(
      "Enter*19 \"42\" Enter "
      "\")mine\" Enter Enter*19 \"9\" Enter "
      "\"(mine\" Enter Enter*20");
  // The first call ends after setting 42. The second one saves that value, starts the form over
  // and ends with 9, so the file and the state differ before the load.
  ParameterEditor(state, test.platform);
  ParameterEditor(state, test.platform);
  EXPECT_EQ(state.patch.patch_parameters[18], 9);
  PatchParameters saved = kDefaultPatchParameters;
  saved[18] = 42;
  EXPECT_EQ(scratch_.ReadBytes("mine.def"), testing::ParameterFileBytes(1, saved));
  // A save under a name must leave the default file alone.
  EXPECT_FALSE(scratch_.Exists("sonoflet.def"));

  ParameterEditor(state, test.platform);
  EXPECT_EQ(test.keyboard.Remaining(), 0u);
  EXPECT_EQ(state.patch.patch_parameters[18], 42);
  EXPECT_EQ(test.Row(21), Label(21) + "42");
}

TEST_F(ParameterForm, BareMarksUseTheDefaultFile) {
  TestPlatform test;
  ProgramState state;
  state.patch.patch_length = 3.0L;
  test.keyboard.Type("\")\" Enter Enter*20");
  ParameterEditor(state, test.platform);
  EXPECT_EQ(scratch_.ReadBytes("sonoflet.def"),
            testing::ParameterFileBytes(3, kDefaultPatchParameters));

  // The file now differs from the state in both the length and parameter 0, so a load that did
  // nothing would be noticed.
  PatchParameters on_disk = kDefaultPatchParameters;
  on_disk[0] = 7;
  scratch_.WriteBytes("sonoflet.def", testing::ParameterFileBytes(5, on_disk));
  test.keyboard.Type("\"(\" Enter Enter*20");
  ParameterEditor(state, test.platform);
  EXPECT_EQ(state.patch.patch_parameters[0], 7);
  EXPECT_EQ(state.patch.patch_length, 5.0L);
}

TEST_F(ParameterForm, ALoadedLengthIsShownAndCheckedWhenTheLineIsPassed) {
  scratch_.WriteBytes("big.def", testing::ParameterFileBytes(200, kDefaultPatchParameters));
  TestPlatform test;
  ProgramState state;
  // The script stops right after the load, which freezes the form at its restart, before the
  // length line has been passed.
  test.keyboard.Type("\"(big\" Enter");
  try {
    ParameterEditor(state, test.platform);
  } catch (const KeyScriptEnded&) {
  }
  // The form has started again with the loaded length, which is not yet refused.
  EXPECT_EQ(test.Row(2), Label(2) + "200");
  EXPECT_EQ(state.patch.patch_length, 200.0L);

  test.keyboard.Type("Enter*20");
  ParameterEditor(state, test.platform);
  EXPECT_EQ(state.patch.patch_length, 1.0L);
}

TEST_F(ParameterForm, LoadingAMissingFileChangesNothing) {
  TestPlatform test;
  ProgramState state;
  // A length other than the default 1 makes an accidental reset visible.
  state.patch.patch_length = 4.0L;
  test.keyboard.Type("\"(nothere\" Enter Enter*20");
  ParameterEditor(state, test.platform);
  // The failed load restarts the form as well: all twenty Enters after it are used up.
  EXPECT_EQ(test.keyboard.Remaining(), 0u);
  EXPECT_EQ(state.patch.patch_length, 4.0L);
  EXPECT_EQ(state.patch.patch_parameters, kDefaultPatchParameters);
}

}  // namespace
}  // namespace sonoflet
