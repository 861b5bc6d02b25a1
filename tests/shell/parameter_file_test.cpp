/*
 * Checks how patch settings travel between the command line, .def files and PatchSettings-like
 * state, without the form or its screen. ReadCommandLine takes either numbers or an opening mark
 * that names a file; ReadParameterFile and WriteParameterFile move the length and the parameters
 * as 16-bit words. ParameterFileBytes supplies the byte images to compare with or to damage. Tests
 * that touch files run in the scratch directory, while the naming rules are tested on plain
 * strings.
 */
#include "shell/parameter_file.h"

#include <sys/stat.h>

#include <filesystem>

#include "base/errors.h"
#include "platform/files.h"
#include "scratch_cwd.h"
#include "state/program_state.h"
#include "support/parameter_bytes.h"

namespace sonoflet {
namespace {

using ParameterFile = testing::InScratchDirectory;

ProgramState WithArguments(std::vector<std::string> arguments) {
  ProgramState state;
  state.command_line.arguments = std::move(arguments);
  return state;
}

TEST_F(ParameterFile, NumbersOnTheCommandLineReplaceTheDefaults) {
  // The first argument is the length and the following ones are parameters 0, 1, 2 and so on.
  // "$10" is hexadecimal, hence 16, and 300 lands in parameter 3.
  auto state = WithArguments({"2.5", "$10", "", "x", "300"});
  ReadCommandLine(state.command_line, state.patch);
  EXPECT_EQ(state.patch.patch_length, 2.5L);
  EXPECT_EQ(state.patch.patch_parameters[0], 16);
  EXPECT_EQ(state.patch.patch_parameters[1], 0);  // empty: default stays
  EXPECT_EQ(state.patch.patch_parameters[2], 0);  // not a number
  EXPECT_EQ(state.patch.patch_parameters[3], 300);
  EXPECT_EQ(state.patch.patch_parameters[6], 63);  // default

  // The form would ask again for such a number; on the command line it raises a run-time error.
  auto out_of_range = WithArguments({"1", "65536"});
  EXPECT_THROW(ReadCommandLine(out_of_range.command_line, out_of_range.patch), RunTimeError);
  auto negative = WithArguments({"1", "-1"});
  EXPECT_THROW(ReadCommandLine(negative.command_line, negative.patch), RunTimeError);
}

TEST_F(ParameterFile, TheWrittenFileHoldsTheRoundedLengthAndTheParameters) {
  // Halves go to the even neighbour: 2.5 becomes 2 but 3.5 becomes 4, and 0.5 becomes 0.
  const std::pair<Real, uint16_t> lengths[] = {
      {1.0L, 1}, {2.5L, 2}, {3.5L, 4}, {0.5L, 0}, {149.7L, 150}};
  for (auto [length, word] : lengths) {
    ProgramState state;
    state.patch.patch_length = length;
    WriteParameterFile(state.command_line, state.patch, "");
    EXPECT_EQ(scratch_.ReadBytes("sonoflet.def"),
              testing::ParameterFileBytes(word, kDefaultPatchParameters))
        << static_cast<double>(length);
  }
  ProgramState state;
  // The half rounds to the even 65536, one more than a 16-bit word can hold.
  state.patch.patch_length = 65535.5L;
  EXPECT_THROW(WriteParameterFile(state.command_line, state.patch, ""), RunTimeError);
}

TEST_F(ParameterFile, ReadingTakesTheWordsAndRefusesShortAndHugeFiles) {
  // From index 1 on the values exceed 255, so both bytes of a word matter and a swapped byte order
  // would be caught.
  PatchParameters parameters{};
  for (std::size_t i = 0; i < parameters.size(); ++i)
    parameters[i] = static_cast<uint16_t>(i * 300);
  scratch_.WriteBytes("mine.def", testing::ParameterFileBytes(7, parameters));
  ProgramState state;
  EXPECT_EQ(ReadParameterFile(state.patch, "(mine"), ParameterFileRead::kRead);
  EXPECT_EQ(state.patch.patch_length, 7.0L);
  EXPECT_EQ(state.patch.patch_parameters, parameters);

  auto short_bytes = testing::ParameterFileBytes(7, parameters);
  // A length word and 19 parameter words make 40 bytes; with 39 the last parameter is cut in half.
  short_bytes.resize(39);
  scratch_.WriteBytes("short.def", short_bytes);
  auto huge_bytes = testing::ParameterFileBytes(3, parameters);
  // The beginning is a valid file, so only the size, one byte over the limit, can be the reason to
  // refuse it.
  huge_bytes.resize(kSettingsFileLimitBytes + 1);
  scratch_.WriteBytes("huge.def", huge_bytes);
  std::filesystem::create_directory(scratch_.path() / "folder.def");
  // Opening a pipe for reading normally blocks until a writer appears, so a reader that did not
  // check the file type would hang here.
  ASSERT_EQ(mkfifo((scratch_.path() / "pipe.def").c_str(), 0600), 0);
  const std::pair<const char*, ParameterFileRead> refused[] = {
      {"(absent", ParameterFileRead::kMissing}, {"(folder", ParameterFileRead::kMissing},
      {"(pipe", ParameterFileRead::kMissing},   {"(short", ParameterFileRead::kTooShort},
      {"(huge", ParameterFileRead::kTooLarge},
  };
  for (const auto& [name, outcome] : refused) {
    // A fresh state for each name shows that a refused file changes neither the length nor a
    // parameter.
    ProgramState untouched;
    EXPECT_EQ(ReadParameterFile(untouched.patch, name), outcome) << name;
    EXPECT_EQ(untouched.patch.patch_parameters, kDefaultPatchParameters) << name;
    EXPECT_EQ(untouched.patch.patch_length, 1.0L) << name;
  }

  // At start nothing has been done yet: a damaged file ends the program.
  for (const char* name : {"(short", "(huge"}) {
    auto at_start = WithArguments({name});
    // The exception is caught by hand because its exit status is checked as well as its type.
    try {
      ReadCommandLine(at_start.command_line, at_start.patch);
      ADD_FAILURE() << name << " was read";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.status(), 100) << name;
    }
  }
}

// Which file the end of the program writes, for each command-line form.
TEST(ParameterFileName, FollowsTheCommandLineForms) {
  struct Case {
    std::vector<std::string> arguments;
    std::string text;
    std::string written;
  };
  // Reading a file does not choose the file to write: "(bank" alone still writes sonoflet, and a
  // ")" after it is needed to write bank again. A text starting with ")" overrides the command
  // line, and a bare ")" there means sonoflet. A text starting with "(" names no file to write.
  const Case cases[] = {
      {{}, "", "sonoflet"},
      {{"2", "1", "2"}, "", "sonoflet"},
      {{"("}, "", "sonoflet"},
      {{"(bank"}, "", "sonoflet"},
      {{"(bank", ")"}, "", "bank"},
      {{"(bank", ")other"}, "", "other"},
      {{"3", ")other"}, "", "other"},
      {{"(", ")"}, "", "sonoflet"},
      {{"(bank", ")"}, ")saved", "saved"},
      {{"(bank", ")"}, ")", "sonoflet"},
      {{}, "(oops", "sonoflet"},
  };
  for (const auto& c : cases) {
    CommandLine command_line;
    command_line.arguments = c.arguments;
    EXPECT_EQ(ParameterFileNameForWriting(command_line, c.text), c.written)
        << "arguments " << (c.arguments.empty() ? "" : c.arguments[0]) << " text '" << c.text
        << "'";
  }
}

TEST_F(ParameterFile, AnOpeningMarkReadsTheNamedFileAndIgnoresTheRest) {
  PatchParameters parameters = kDefaultPatchParameters;
  parameters[18] = 99;
  scratch_.WriteBytes("sonoflet.def", testing::ParameterFileBytes(3, parameters));
  // The 5 would be parameter 0 if numbers were still read after the mark, but that parameter stays
  // 0. The bare mark is stored with the default name filled in.
  auto state = WithArguments({"(", "5"});
  ReadCommandLine(state.command_line, state.patch);
  EXPECT_EQ(state.patch.patch_length, 3.0L);
  EXPECT_EQ(state.patch.patch_parameters[18], 99);
  EXPECT_EQ(state.patch.patch_parameters[0], 0);
  EXPECT_EQ(state.command_line.parameter_file_name, "(sonoflet");
}

}  // namespace
}  // namespace sonoflet
