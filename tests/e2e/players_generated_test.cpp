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

}  // namespace
}  // namespace sonoflet::testing
