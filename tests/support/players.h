#pragma once
// Renders MIDI files with a patch through the two GF1 players, TiMidity++ and
// WildMIDI, to WAV files, and reads what the players said about the patch.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "midi/midi_file.h"
#include "support/audio.h"

namespace sonoflet::testing {

enum class Player { kTimidity, kWildMidi };

inline const char* PlayerName(Player player) {
  return player == Player::kTimidity ? "timidity" : "wildmidi";
}

inline void PrintTo(Player player, std::ostream* out) {
  *out << PlayerName(player);
}

inline auto BothPlayers() {
  return ::testing::Values(Player::kTimidity, Player::kWildMidi);
}

// The name of a (case, player) parameter: the case's label and the player.
struct CaseAndPlayerName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return std::string(std::get<0>(info.param).label) + "_" + PlayerName(std::get<1>(info.param));
  }
};

struct Rendering {
  bool ran = false;
  std::string config;  // the configuration made for this rendering
  std::string output;  // standard output and standard error together
  std::optional<Audio> audio;
};

// A song of one note on program 0, held for `seconds` at 120 beats a minute.
MidiSong OneNote(int key, double seconds = 1.0, int velocity = 127);

// How long a player may take for a rendering before it counts as hung and is stopped.
inline constexpr int kPlayerTimeoutS = 30;

// Renders `song` with `patch` (a path without blanks) as program 0, in `folder`. A player
// that hangs is stopped after kPlayerTimeoutS; the rendering has then not run.
Rendering Render(Player player, const std::filesystem::path& patch, const MidiSong& song,
                 const std::filesystem::path& folder, const std::string& stem);

// The lines of a player's output that tell of trouble with the patch. Both players
// end with status 0 when they reject a patch, so their words are all there is.
// TiMidity++ always reads the system's configuration before the one it is given; a
// complaint about another configuration file than `own_config` ("/etc/timidity/
// fluidr3_gm.cfg: No such file or directory" when its sound font is not installed) is
// about the machine, not the patch.
std::vector<std::string> RejectionLines(const std::string& output,
                                        const std::string& own_config = "");

// A, an octave lower and an octave higher: the keys a patch rooted at 440 Hz must
// sound at 220, 440 and 880 Hz.
struct PitchCheck {
  const char* note;
  int key;
  double frequency_hz;
};
inline constexpr PitchCheck kOctavesOfA[] = {
    {"A3", 57, 220.0}, {"A4", 69, 440.0}, {"A5", 81, 880.0}};

// Renders each A through `player`: the player must take the patch without a word of
// trouble and sound it; a pitched patch (root 440 Hz) must be in tune within 0.5 %.
void ExpectPlayerSoundsPatch(Player player, const std::filesystem::path& patch, bool pitched);

}  // namespace sonoflet::testing
