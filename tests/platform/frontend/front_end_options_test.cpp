/*
 * Checks how a command line is split into front end options and the program's own arguments. Lines
 * that must be accepted go through Parse, which turns an OptionError into a test failure; lines
 * that must be refused call ParseFrontEndOptions directly and look at the error.
 */
#include <gtest/gtest.h>

#include "platform/frontend/front_end.h"

namespace sonoflet {
namespace {

FrontEndOptions Parse(const std::vector<std::string>& arguments) {
  auto parsed = ParseFrontEndOptions(arguments);
  // ADD_FAILURE records the message but does not return, so after an error the std::get below
  // throws and ends the test.
  if (auto* error = std::get_if<OptionError>(&parsed)) ADD_FAILURE() << error->message;
  return std::get<FrontEndOptions>(parsed);
}

TEST(FrontEndOptions, OptionsComeFirstAndTheRestIsTheProgramsOwn) {
  // "(" is the first argument that is no option and ends the parsing, so the later "--ui=window"
  // is passed on and the ui stays headless.
  const auto options =
      Parse({"--ui=headless", "--screen=320x200", "--no-graphics", "--clock=07:08:09.10",
             "--text-dump=t.txt", "--shot=s.png", "(", "--ui=window"});
  EXPECT_EQ(options.ui, UiKind::kHeadless);
  EXPECT_EQ(options.screen_width, 320);
  EXPECT_EQ(options.screen_height, 200);
  EXPECT_TRUE(options.no_graphics);
  ASSERT_TRUE(options.clock);
  EXPECT_EQ(options.clock->hour, 7);
  EXPECT_EQ(options.clock->hundredths, 10);
  EXPECT_EQ(options.text_dump, "t.txt");
  EXPECT_EQ(options.shot, "s.png");
  EXPECT_EQ(options.program_arguments, (std::vector<std::string>{"(", "--ui=window"}));

  // The "--" itself is dropped; it lets the program's first argument begin with dashes.
  EXPECT_EQ(Parse({"--", "--5"}).program_arguments, std::vector<std::string>{"--5"});
  // Without --ui, either --keys or --audio selects the headless ui.
  EXPECT_EQ(Parse({"--keys=Esc"}).ui, UiKind::kHeadless);
  EXPECT_EQ(Parse({"--audio=a.wav"}).ui, UiKind::kHeadless);
  EXPECT_EQ(Parse({"--ui=headless", "--audio=lyd/ø.wav"}).audio, "lyd/ø.wav");
  EXPECT_EQ(Parse({}).ui, UiKind::kAuto);
  EXPECT_EQ(Parse({}).screen_width, 640);
}

TEST(FrontEndOptions, DashHAloneAsksForHelp) {
  struct Case {
    std::vector<std::string> arguments;
    bool help;
  };
  const Case cases[] = {
      {{"-h"}, true},       {{"--ui=terminal", "-h"}, true},
      {{"--help"}, true},   {{"-h", "2"}, false},   // a length "-h" with more program arguments
      {{"2", "-h"}, false}, {{"--", "-h"}, false},  // after "--" it is the program's own
      {{"-help"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.arguments).help, c.help) << c.arguments.back();
}

TEST(FrontEndOptions, BadOptionsAreRefusedWithAMessage) {
  // Some of these are well formed but clash: --keys with --keys-file or the window ui, and --audio
  // with the terminal ui.
  const std::vector<std::vector<std::string>> bad = {
      {"--ui=web"},
      {"--ui"},
      {"--screen=640"},
      {"--screen=axb"},
      {"--screen=10x10"},
      {"--clock=7:8:9"},
      {"--clock=25:00:00.00"},
      {"--bogus"},
      {"--no-graphics=1"},
      {"--shot="},
      {"--keys=a", "--keys-file=b"},
      {"--ui=window", "--keys=Esc"},
      {"--audio="},
      {"--audio"},
      {"--ui=terminal", "--audio=a.wav"},
      {"--audio=\xE2\x82\xAC.wav"},  // the euro sign has no code in code page 865
  };
  for (const auto& arguments : bad) {
    auto parsed = ParseFrontEndOptions(arguments);
    ASSERT_TRUE(std::holds_alternative<OptionError>(parsed)) << arguments[0];
    EXPECT_FALSE(std::get<OptionError>(parsed).message.empty());
  }
}

}  // namespace
}  // namespace sonoflet
