#pragma once
// Renders MIDI files with a patch through the two GF1 players, TiMidity++ and
// WildMIDI, to WAV files, and reads what the players said about the patch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "session/child_process.h"
#include "session/midi_file.h"
#include "session/player.h"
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
inline MidiSong OneNote(int key, double seconds = 1.0, int velocity = 127) {
  MidiSong song;
  song.ticks_per_quarter = 480;
  song.microseconds_per_quarter = 500'000;
  song.notes = {{key, velocity, 0, static_cast<uint32_t>(seconds * 960.0)}};
  return song;
}

// Renders `song` with `patch` (a path without blanks) as program 0, in `folder`.
inline Rendering Render(Player player, const std::filesystem::path& patch, const MidiSong& song,
                        const std::filesystem::path& folder, const std::string& stem) {
  const std::filesystem::path absolute = std::filesystem::absolute(patch);
  const std::filesystem::path config = folder / (stem + ".cfg");
  const std::filesystem::path midi = folder / (stem + ".mid");
  const std::filesystem::path wav = folder / (stem + ".wav");
  const std::filesystem::path log = folder / (stem + ".log");
  // WildMIDI takes no quotes in its configuration; TiMidity++ gets the session's own.
  const std::string config_text =
      player == Player::kTimidity
          ? TimidityConfigText(absolute)
          : "dir " + absolute.parent_path().string() + "\nbank 0\n0 " + absolute.string() + "\n";
  WriteWholeFile(config, config_text);
  const std::vector<uint8_t> bytes = MidiFileBytes(song);
  WriteWholeFile(midi, std::string(bytes.begin(), bytes.end()));
  std::error_code ignored;
  std::filesystem::remove(wav, ignored);

  std::vector<std::string> arguments;
  if (player == Player::kTimidity) {
    arguments = TimidityArguments(config.string(), midi.string(), wav.string());
  } else {
    arguments = {"wildmidi", "-c", config.string(), "-r",
                 "44100",    "-o", wav.string(),    midi.string()};
  }
  ChildOptions options;
  options.output_file = log.string();
  options.no_input = true;
  const ChildResult result = RunChild(arguments, options);
  Rendering rendering;
  rendering.config = config.string();
  rendering.ran = result.started && result.status == 0;
  std::ifstream in(log, std::ios::binary);
  rendering.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!result.started) rendering.output += result.start_error;
  rendering.audio = ReadWav(wav.string());
  return rendering;
}

// The lines of a player's output that tell of trouble with the patch. Both players
// end with status 0 when they reject a patch, so their words are all there is.
// TiMidity++ always reads the system's configuration before the one it is given; a
// complaint about another configuration file than `own_config` ("/etc/timidity/
// fluidr3_gm.cfg: No such file or directory" when its sound font is not installed) is
// about the machine, not the patch.
inline std::vector<std::string> RejectionLines(const std::string& output,
                                               const std::string& own_config = "") {
  static const char* const kTroubleWords[] = {
      "error",   "couldn't", "can't",   "cannot", "not found", "too small", "unsupported",
      "invalid", "corrupt",  "warning", "failed", "unknown",   "bad ",      "no such"};
  std::vector<std::string> found;
  std::string text = output;
  std::replace(text.begin(), text.end(), '\r', '\n');
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto colon = line.find(".cfg: ");
    if (colon != std::string::npos && line.find(' ') > colon &&
        line.substr(0, colon + 4) != own_config) {
      continue;
    }
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : kTroubleWords) {
      if (lower.find(word) != std::string::npos) {
        found.push_back(line);
        break;
      }
    }
  }
  return found;
}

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
inline void ExpectPlayerSoundsPatch(Player player, const std::filesystem::path& patch,
                                    bool pitched) {
  const std::filesystem::path folder = patch.parent_path();
  for (const PitchCheck& check : kOctavesOfA) {
    SCOPED_TRACE(std::string(PlayerName(player)) + " " + check.note + " with " +
                 patch.filename().string());
    const Rendering rendering = Render(player, patch, OneNote(check.key), folder,
                                       std::string(PlayerName(player)) + "-" + check.note);
    ASSERT_TRUE(rendering.ran) << rendering.output;
    EXPECT_EQ(RejectionLines(rendering.output, rendering.config), std::vector<std::string>{})
        << rendering.output;
    ASSERT_TRUE(rendering.audio.has_value()) << "no WAV file\n" << rendering.output;
    // The note is held for the first second; its steady middle is measured.
    const double rms = Rms(Stretch(*rendering.audio, 0.2, 0.8));
    EXPECT_GT(rms, kSilenceRms) << "silent";
    if (!pitched || rms <= kSilenceRms) continue;
    const auto measured = MeasureFrequencyHz(*rendering.audio, 0.2, 0.8);
    ASSERT_TRUE(measured.has_value()) << "no steady pitch";
    EXPECT_NEAR(*measured / check.frequency_hz, 1.0, 0.005) << *measured << " Hz";
  }
}

}  // namespace sonoflet::testing
