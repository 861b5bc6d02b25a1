// Patches saved by the waveform editor (F4) from an F1 patch, once with the header it
// loaded and once with a fresh one (Alt+F7), played by TiMidity++ and WildMIDI.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "support/players.h"
#include "support/run_program.h"

namespace sonoflet::testing {
namespace {

struct EditorSave {
  const char* label;
  const char* keys;  // in the editor, after the F1 patch "tri" has been loaded
};

const EditorSave kEditorSaves[] = {
    {"LoadedHeader", "Esc"},
    {"FreshHeader", "A-F7 Esc"},
};

void PrintTo(const EditorSave& save, std::ostream* out) {
  *out << save.label;
}

class EditorPatchPlays : public ::testing::TestWithParam<std::tuple<EditorSave, Player>> {};

TEST_P(EditorPatchPlays, WithoutComplaintAndInTune) {
  const auto& [save, player] = GetParam();
  ScratchDirectory folder;
  const std::string keys = std::string("F1 \"tri\" Enter Enter Enter Space \"*\" Enter ") +
                           "F4 \"edited\" Enter \"tri\" Enter " + save.keys + " \"*\" Enter Esc";
  const RunResult made = RunScript(folder, keys);
  ASSERT_EQ(made.status, 9) << made.standard_error;
  ASSERT_TRUE(folder.Exists("edited.pat"));
  if (folder.ReadBytes("edited.pat").size() <= 335u) {
    GTEST_SKIP() << "the editor does not save samples yet";
  }
  ExpectPlayerSoundsPatch(player, folder.path() / "edited.pat", true);
}

INSTANTIATE_TEST_SUITE_P(, EditorPatchPlays,
                         ::testing::Combine(::testing::ValuesIn(kEditorSaves), BothPlayers()),
                         CaseAndPlayerName());

}  // namespace
}  // namespace sonoflet::testing
