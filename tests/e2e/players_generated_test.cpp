// Patches made by F1, F2 and F3 through the headless program, played by TiMidity++ and
// WildMIDI.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "support/players.h"
#include "support/run_program.h"

namespace sonoflet::testing {
namespace {

struct GeneratedPatch {
  const char* label;
  const char* name;
  std::string keys;
  bool pitched;  // a periodic wave of 100 samples a period, rooted at 440 Hz
};

const GeneratedPatch kGeneratedPatches[] = {
    // Defaults: a symmetric triangle of power 1.
    {"BasicShapeDefaults", "tri", "F1 \"tri\" Enter Enter Enter Space \"*\" Enter Esc", true},
    // Asymmetry with an offset mark and a power with a half-wave mark: one setting for
    // both periods, so the wave still repeats every 100 samples. (Two values would make
    // the two periods differ, and the wave repeat every 200 samples, an octave lower.)
    {"BasicShapeBent", "bent",
     "F1 \"bent\" Enter \"<30\" Enter \">0.7\" Enter Space \"*\" Enter Esc", true},
    // The fundamental and a third overtone at half weight.
    {"Overtones", "ov",
     "F2 \"ov\" Enter \"1\" Enter Enter Enter Enter \"3\" Enter \"0.5\" Enter Enter Enter Enter "
     "Space "
     "\"*\" Enter Esc",
     true},
    // Noise repeats its loop, so it has no pitch of 440 Hz; it must still sound.
    {"WhiteNoise", "noise", "F3 \"noise\" Enter Space \"*\" Enter Esc", false},
};

void PrintTo(const GeneratedPatch& patch, std::ostream* out) {
  *out << patch.label;
}

class GeneratedPatchPlays : public ::testing::TestWithParam<std::tuple<GeneratedPatch, Player>> {};

TEST_P(GeneratedPatchPlays, WithoutComplaintAndInTune) {
  const auto& [patch, player] = GetParam();
  ScratchDirectory folder;
  const RunResult made = RunScript(folder, patch.keys, {"--clock=12:34:56.78"});
  ASSERT_EQ(made.status, 9) << made.standard_error;
  const std::string file = std::string(patch.name) + ".pat";
  ASSERT_TRUE(folder.Exists(file));
  ASSERT_GT(folder.ReadBytes(file).size(), 335u) << "the patch has no samples";
  ExpectPlayerSoundsPatch(player, folder.path() / file, patch.pitched);
}

INSTANTIATE_TEST_SUITE_P(, GeneratedPatchPlays,
                         ::testing::Combine(::testing::ValuesIn(kGeneratedPatches), BothPlayers()),
                         CaseAndPlayerName());

// What the frequency typed after the patch name means. A period of 100 samples at the
// 44,000 samples a second of the header sounds at 440 Hz as made; the typed frequency is
// the root that the players take the wave to sound at, so a root of f plays every key
// 440/f times its own pitch (a 200-sample loop, as two asymmetries make, sounds an
// octave lower as made, and 220 puts it in tune). The README's examples, measured on
// middle C (MIDI key 60, 261.63 Hz).
struct TuningCase {
  const char* label;
  const char* name;
  std::string keys;
  double middle_c_hz;
};

const TuningCase kTuningCases[] = {
    // The README's example patch: no frequency typed, so the root is 440 and it plays
    // in tune.
    {"ReadmeExample", "bell",
     "F1 \"bell\" Enter \"30\" Enter \"0.7 1.5\" Enter Space \"*\" Enter Esc", 261.63},
    // The worked example: 261.63 typed, so middle C sounds at 440 Hz, a major sixth up.
    {"RootAtMiddleC", "bell",
     "F1 \"bell 261.63\" Enter \"30\" Enter \"0.7 1.5\" Enter Space \"*\" Enter Esc", 440.0},
    // Two asymmetries: a 200-sample loop, in tune with 220 typed.
    {"DoubleAsymmetry", "two", "F1 \"two 220\" Enter \"30 60\" Enter Enter Space \"*\" Enter Esc",
     261.63},
};

void PrintTo(const TuningCase& tuning, std::ostream* out) {
  *out << tuning.label;
}

class TypedFrequency : public ::testing::TestWithParam<std::tuple<TuningCase, Player>> {};

TEST_P(TypedFrequency, IsTheRootThePlayersAssume) {
  const auto& [tuning, player] = GetParam();
  ScratchDirectory folder;
  const RunResult made = RunScript(folder, tuning.keys);
  ASSERT_EQ(made.status, 9) << made.standard_error;
  const std::filesystem::path patch = folder.path() / (std::string(tuning.name) + ".pat");
  const Rendering rendering = Render(player, patch, OneNote(60), folder.path(), "middle-c");
  ASSERT_TRUE(rendering.ran) << rendering.output;
  ASSERT_TRUE(rendering.audio.has_value()) << rendering.output;
  const auto measured = MeasureFrequencyHz(*rendering.audio, 0.2, 0.8);
  ASSERT_TRUE(measured.has_value()) << "no steady pitch";
  EXPECT_NEAR(*measured / tuning.middle_c_hz, 1.0, 0.005) << *measured << " Hz";
}

INSTANTIATE_TEST_SUITE_P(, TypedFrequency,
                         ::testing::Combine(::testing::ValuesIn(kTuningCases), BothPlayers()),
                         CaseAndPlayerName());

}  // namespace
}  // namespace sonoflet::testing
