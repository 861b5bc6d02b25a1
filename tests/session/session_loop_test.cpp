// The session run for real: sonoflet-session drives the headless program through
// several runs and renders the scale with TiMidity++ to a WAV file.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "session/child_process.h"
#include "support/audio.h"
#include "support/run_program.h"

namespace sonoflet::testing {
namespace {

struct SessionRun {
  int status = -1;
  std::string output;
};

// Runs the session in `folder`; with `path`, under that PATH.
SessionRun RunSession(const ScratchDirectory& folder, const std::vector<std::string>& arguments,
                      const std::optional<std::string>& path = std::nullopt) {
  std::vector<std::string> command;
  if (path) command = {"env", "PATH=" + *path};
  command.push_back(SONOFLET_SESSION_BIN);
  command.insert(command.end(), arguments.begin(), arguments.end());
  ChildOptions options;
  options.output_file = (folder.path() / ".session-output").string();
  options.no_input = true;
  options.working_folder = folder.path().string();
  const ChildResult result = RunChild(command, options);
  EXPECT_TRUE(result.started) << result.start_error;
  SessionRun run{result.status, folder.Read(".session-output")};
  std::filesystem::remove(folder.path() / ".session-output");
  return run;
}

// Makes a basic-shape patch with the default answers, then ends with F5.
std::string MakeBasicShapeThenF5(const std::string& name) {
  return "--keys=F1 \"" + name + "\" Enter Enter Enter Space \"*\" Enter F5";
}

std::vector<uint8_t> Words(const std::vector<uint16_t>& words) {
  std::vector<uint8_t> bytes;
  for (uint16_t w : words) {
    bytes.push_back(static_cast<uint8_t>(w & 0xFF));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  }
  return bytes;
}

TEST(SessionLoop, PlaysTheScaleAfterF5AndCarriesTheParametersToTheNextRun) {
  ScratchDirectory folder;
  // Length 2 and a balance of 3 in the parameter file the first run reads.
  std::vector<uint16_t> parameters = {2,  0,   0,   0,   0,   0,   0, 63, 31, 199,
                                      60, 160, 254, 246, 244, 246, 9, 8,  9,  3};
  folder.WriteBytes("sonoflet.def", Words(parameters));
  // Run 1 sets the balance to 5 (F6: Enter keeps the length and the next 18 values),
  // makes "scale" and ends with F5; run 2 makes "next" and ends with Escape.
  const SessionRun run = RunSession(
      folder,
      {"--ui=headless", "--wav", "scale.wav",
       "--keys=F6 Enter*19 \"5\" Enter F1 \"scale\" Enter Enter Enter Space \"*\" Enter F5",
       "--keys=F1 \"next\" Enter Enter Enter Space \"*\" Enter Esc", "--text-dump=screen.txt"});
  ASSERT_EQ(run.status, 0) << run.output;
  // The session's own word only: none of TiMidity++'s lines about what it plays or the
  // system configuration it misses.
  EXPECT_EQ(run.output, "sonoflet-session: the scale with scale.pat is in scale.wav\n");
  EXPECT_EQ(folder.Read("sonoflet.cfg"), "0 next\r\n");
  parameters[19] = 5;
  EXPECT_EQ(folder.ReadBytes("sonoflet.def"), Words(parameters));
  EXPECT_TRUE(folder.Exists("screen.txt")) << "front-end options reach the program";

  // Both patches have the length read from the file and the balance set in run 1.
  for (const char* name : {"scale.pat", "next.pat"}) {
    const std::vector<uint8_t> patch = folder.ReadBytes(name);
    ASSERT_GE(patch.size(), 335u) << name;
    EXPECT_EQ(patch[247] | (patch[248] << 8), 400 * 2 + 200) << name;
    EXPECT_EQ(patch[275], 5) << name;
  }
  if (folder.ReadBytes("scale.pat").size() == 335) {
    GTEST_SKIP() << "the basic shapes write no samples yet";
  }

  // The scale, C4 up to C5 and down again, half a second a note, at equal temperament
  // (the patch's root is A4 = 440 Hz).
  const auto audio = ReadWav((folder.path() / "scale.wav").string());
  ASSERT_TRUE(audio.has_value());
  const std::vector<int> keys = {60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62, 60};
  ASSERT_GE(audio->seconds(), 0.5 * static_cast<double>(keys.size()));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const double start = 0.5 * static_cast<double>(i);
    const double expected = 440.0 * std::pow(2.0, (keys[i] - 69) / 12.0);
    const auto measured = MeasureFrequencyHz(*audio, start + 0.1, start + 0.4);
    ASSERT_TRUE(measured.has_value()) << "note " << i;
    EXPECT_NEAR(*measured / expected, 1.0, 0.005) << "note " << i << ": " << *measured;
  }
}

TEST(SessionLoop, EscapeEndsWithoutPlaying) {
  ScratchDirectory folder;
  const SessionRun run = RunSession(folder, {"--ui=headless", "--keys=Esc", "--wav=out.wav"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(folder.Exists("out.wav"));
  EXPECT_TRUE(folder.Exists("sonoflet.def")) << "the run wrote its parameters back";
}

TEST(SessionLoop, F5WithoutAPatchSaysSoAndStartsTheProgramAgain) {
  ScratchDirectory folder;
  const SessionRun run =
      RunSession(folder, {"--ui=headless", "--keys=F5", "--keys=Esc", "--wav=out.wav"});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("nothing to play"), std::string::npos) << run.output;
  EXPECT_FALSE(folder.Exists("out.wav"));

  folder.Write("sonoflet.cfg", "0 gone\r\n");  // named, but not there
  const SessionRun named =
      RunSession(folder, {"--ui=headless", "--keys=F5", "--keys=Esc", "--wav=out.wav"});
  EXPECT_EQ(named.status, 0) << named.output;
  EXPECT_NE(named.output.find("gone.pat is missing, empty or not a patch"), std::string::npos)
      << named.output;

  // A crafted name reaches the terminal with its control bytes made visible.
  folder.Write("sonoflet.cfg", "0 \x1b]0;owned\x07\r\n");
  const SessionRun crafted =
      RunSession(folder, {"--ui=headless", "--keys=F5", "--keys=Esc", "--wav=out.wav"});
  EXPECT_EQ(crafted.status, 0) << crafted.output;
  EXPECT_NE(crafted.output.find("\\x1b]0;owned\\x07.pat is missing"), std::string::npos)
      << crafted.output;
  EXPECT_EQ(crafted.output.find('\x1b'), std::string::npos);
  EXPECT_EQ(crafted.output.find('\x07'), std::string::npos);
}

TEST(SessionLoop, OtherStatusesAreExplainedAndPassedOn) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string words;
  };
  const std::vector<Case> cases = {
      {{"--ui=headless", "--keys=F7"}, 250, "status 250: the key script ran out"},
      {{"--ui=headless", "--keys=#0,999"}, 64, "status 64: bad front-end option or key script"},
      {{"--ui=headless", "--bogus"}, 64, "status 64"},
      {{"stray"}, 64, "unexpected argument 'stray'"},
  };
  for (const Case& c : cases) {
    ScratchDirectory folder;
    const SessionRun run = RunSession(folder, c.arguments);
    EXPECT_EQ(run.status, c.status) << c.words << "\n" << run.output;
    EXPECT_NE(run.output.find(c.words), std::string::npos) << run.output;
  }
}

TEST(SessionLoop, APlayerThatCannotBeRunEndsTheSession) {
  ScratchDirectory folder;
  // The program is found beside the session; TiMidity++ is looked for in PATH.
  const SessionRun run = RunSession(
      folder, {"--ui=headless", "--wav=out.wav", MakeBasicShapeThenF5("tri"), "--keys=Esc"},
      "/nonexistent");
  EXPECT_EQ(run.status, 69) << run.output;
  EXPECT_NE(run.output.find("cannot run timidity"), std::string::npos) << run.output;
  EXPECT_EQ(folder.Read("sonoflet.cfg"), "0 tri\r\n");
}

TEST(SessionLoop, APlayerThatFailsIsHeardOut) {
  ScratchDirectory folder;
  const SessionRun run = RunSession(folder, {"--ui=headless", "--wav=missing/out.wav",
                                             MakeBasicShapeThenF5("tri"), "--keys=Esc"});
  EXPECT_EQ(run.status, 69) << run.output;
  // TiMidity++'s own message names the file it could not write.
  EXPECT_NE(run.output.find("missing/out.wav"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("sonoflet-session: timidity ended with status"), std::string::npos)
      << run.output;
}

TEST(SessionLoop, APatchNameThatCannotBeQuotedIsStillPlayed) {
  ScratchDirectory folder;
  const SessionRun run =
      RunSession(folder, {"--ui=headless", "--wav=out.wav", MakeBasicShapeThenF5("say\\\"hi\\\"")});
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_TRUE(folder.Exists("say\"hi\".pat"));
  if (folder.ReadBytes("say\"hi\".pat").size() == 335) {
    GTEST_SKIP() << "the basic shapes write no samples yet";
  }
  const auto audio = ReadWav((folder.path() / "out.wav").string());
  ASSERT_TRUE(audio.has_value());
  EXPECT_GT(Rms(Stretch(*audio, 0.1, 3.0)), kSilenceRms);
}

}  // namespace
}  // namespace sonoflet::testing
