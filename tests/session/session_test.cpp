/*
 * Checks the helpers that a session is built from by what they return, without starting the
 * program or TiMidity. Parsed arguments flow on into the program's own argument list, and the text
 * naming the last patch becomes a file name, which the config text and TiMidity's arguments then
 * need. The link test is the one that touches the disk, inside a scratch directory.
 */
#include "session/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "session/player.h"
#include "support/run_program.h"

namespace sonoflet {
namespace {

using Arguments = std::vector<std::string>;

TEST(SessionArguments, WavFrontEndOptionsAndKeyScriptsAreSortedOut) {
  // The value of --wav is the next argument here, so "out.wav" must not be taken for a stray word.
  // The two lists are mixed on purpose of order: each keeps the sequence in which its own options
  // came.
  const auto parsed = ParseSessionArguments({"--ui=headless", "--wav", "out.wav", "--keys=F5",
                                             "--screen=320x200", "--keys-file=-", "--no-graphics"});
  // An ASSERT, because std::get throws when the variant holds the usage error instead.
  ASSERT_TRUE(std::holds_alternative<SessionOptions>(parsed));
  const auto& options = std::get<SessionOptions>(parsed);
  EXPECT_EQ(options.wav_file, "out.wav");
  EXPECT_EQ(options.front_end, (Arguments{"--ui=headless", "--screen=320x200", "--no-graphics"}));
  EXPECT_EQ(options.key_scripts, (Arguments{"--keys=F5", "--keys-file=-"}));

  // Each run gets the front-end options, its own key script, then "(" and ")".
  EXPECT_EQ(ProgramArguments("prog", options, 0),
            (Arguments{"prog", "--ui=headless", "--screen=320x200", "--no-graphics", "--keys=F5",
                       "(", ")"}));
  // Index 4 follows "prog" and the three front-end options, so run 1 must show the second script
  // there.
  EXPECT_EQ(ProgramArguments("prog", options, 1).at(4), "--keys-file=-");
  // A run number beyond the list of scripts, here 7 with none, adds no script and is no error.
  EXPECT_EQ(ProgramArguments("prog", SessionOptions{}, 7), (Arguments{"prog", "(", ")"}));

  const auto equals = ParseSessionArguments({"--wav=a b.wav"});
  ASSERT_TRUE(std::holds_alternative<SessionOptions>(equals));
  EXPECT_EQ(std::get<SessionOptions>(equals).wav_file, "a b.wav");
}

TEST(SessionArguments, BadArgumentsAreUsageErrors) {
  // In turn: a missing value, an empty value, a stray word, a "(" such as ProgramArguments adds
  // itself, and a "--".
  for (const Arguments& arguments :
       {Arguments{"--wav"}, Arguments{"--wav="}, Arguments{"bell"}, Arguments{"--ui=headless", "("},
        Arguments{"--", "--ui=headless"}}) {
    EXPECT_TRUE(std::holds_alternative<SessionUsageError>(ParseSessionArguments(arguments)))
        << arguments.back();
  }
}

TEST(SessionStatus, EveryStatusOfTheProgramIsExplained) {
  EXPECT_EQ(ExitStatusMeaning(201), "range check error");
  EXPECT_EQ(ExitStatusMeaning(250), "the key script ran out");
  for (int status : {1, 2, 3, 4, 5, 64, 100, 101, 201, 203, 205, 207, 250}) {
    EXPECT_NE(ExitStatusMeaning(status), "unknown exit status") << status;
  }
  // The loop above compares with this same fallback text, so this line also guards the loop
  // against a change of wording.
  EXPECT_EQ(ExitStatusMeaning(77), "unknown exit status");
  // 128 + 9 = 137 stands for signal 9. rfind from position 0 tests the beginning, so more text may
  // follow.
  EXPECT_EQ(ExitStatusMeaning(128 + 9).rfind("ended by signal 9", 0), 0u);
}

TEST(LastPatchFile, NamesThePatchFileInUtf8) {
  struct Case {
    std::string text;
    std::optional<std::string> file;
  };
  // The name starts after "0 " and the line end is optional. A blank with nothing after it still
  // gives ".pat", but without the blank there is no name at all.
  const std::vector<Case> cases = {
      {"0 bell\r\n", "bell.pat"},
      {"0 bell", "bell.pat"},
      {"0 \x91gte\r\n", "\xC3\xA6gte.pat"},  // CP865 "æ"
      {"0 \r\n", ".pat"},                    // an answer that began with a blank
      {"", std::nullopt},
      {"0\r\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PatchFileFromLastPatchText(c.text), c.file) << c.text;
}

// What the session prints shows control bytes as \xHH, so that a name cannot steer the
// terminal; printable text, UTF-8 included, stays as it is.
TEST(VisibleText, ControlBytesAndStrayBytesAreShownAsHex) {
  // Some literals are split because a hex escape takes in all hex digits that follow: "\x9B2J"
  // would be read as \x9B2.
  const std::pair<std::string, std::string> cases[] = {
      {"bell.pat", "bell.pat"},
      {"\xC3\xA6gte.pat", "\xC3\xA6gte.pat"},  // æ
      {"\x1b]0;owned\x07.pat", "\\x1b]0;owned\\x07.pat"},
      {"a\tb\r\nc\x7f", "a\\x09b\\x0d\\x0ac\\x7f"},
      {"\xC2\x9B"
       "2J",
       "\\xc2\\x9b2J"},  // CSI as a C1 character
      {"\x9B"
       "2J\xC3",
       "\\x9b2J\\xc3"},  // a stray byte and a character cut short
      {"", ""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(VisibleText(text), shown) << shown;
}

TEST(TimidityConfig, MapsProgramZeroToThePatchByItsFullPath) {
  EXPECT_EQ(TimidityConfigText("/home/me/my patches/bell#1.pat"),
            "# One play of sonoflet-session\n"
            "dir \"/home/me/my patches\"\n"
            "bank 0\n"
            "0 \"/home/me/my patches/bell#1.pat\"\n");
  // Without a WAV file there is no output option. The "--" keeps a file name that starts with a
  // dash from being read as an option.
  EXPECT_EQ(TimidityArguments("c.cfg", "s.mid", std::nullopt),
            (Arguments{"timidity", "-c", "c.cfg", "-EFreverb=0", "-EFchorus=0", "--", "s.mid"}));
  EXPECT_EQ(TimidityArguments("c.cfg", "s.mid", "out.wav"),
            (Arguments{"timidity", "-c", "c.cfg", "-EFreverb=0", "-EFchorus=0", "-Ow", "-o",
                       "out.wav", "--", "s.mid"}));
}

TEST(TimidityConfig, AnUnquotablePatchPathIsReachedThroughALink) {
  testing::ScratchDirectory scratch;
  const std::filesystem::path folder = scratch.path() / "play";
  std::filesystem::create_directory(folder);
  // A double quote, a backslash and a tab are the characters tried that the quoted config form
  // cannot carry.
  for (const std::string name : {"say \"hi\".pat", "back\\slash.pat", "tab\there.pat"}) {
    EXPECT_FALSE(QuotableInConfig(name)) << name;
    scratch.Write(name, "GF1PATCH110");
    const std::filesystem::path used = PatchPathForConfig(scratch.path() / name, folder);
    EXPECT_TRUE(QuotableInConfig(used.string())) << name;
    // read_symlink fails on an ordinary file, so a copy of the patch would not pass.
    EXPECT_EQ(std::filesystem::read_symlink(used), scratch.path() / name);
    // This removes the link and not the patch, so the next name meets no leftover.
    std::filesystem::remove(used);
  }
  // No such file is written: a quotable path comes back unchanged even so.
  const std::filesystem::path plain = scratch.path() / "bell #1.pat";
  EXPECT_EQ(PatchPathForConfig(plain, folder), plain);
}

}  // namespace
}  // namespace sonoflet
