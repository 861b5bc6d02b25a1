/*
 * Renders a song with one patch by writing a configuration and a MIDI file, then running the
 * player as a child process whose words go to a log. The exit status, the log and the WAV file
 * come back together in one result. The check built on this plays the octaves of A, looks for
 * trouble in the log first, then measures loudness and last pitch. The files of a rendering are
 * named after its stem, so renderings that share a folder need different stems.
 */
#include "support/players.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "session/child_process.h"
#include "session/player.h"

namespace sonoflet::testing {
namespace {

// The stream closes on return, so the file is complete before a player is started to read it.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

MidiSong OneNote(int key, double seconds, int velocity) {
  MidiSong song;
  song.ticks_per_quarter = 480;
  song.microseconds_per_quarter = 500'000;
  // A quarter lasts 0.5 s and has 480 ticks, so a second is 960 ticks: 1.5 s becomes 1440, and a
  // fraction of a tick is cut off.
  song.notes = {{key, velocity, 0, static_cast<uint32_t>(seconds * 960.0)}};
  return song;
}

Rendering Render(Player player, const std::filesystem::path& patch, const MidiSong& song,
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
  // A WAV file left by an earlier rendering with this stem would otherwise pass for the output of
  // a player that wrote none.
  std::filesystem::remove(wav, ignored);

  // A player that hangs on a patch is stopped, so that a hang fails the rendering
  // instead of the whole run.
  std::vector<std::string> arguments = {"timeout", "--kill-after=5",
                                        std::to_string(kPlayerTimeoutS)};
  if (player == Player::kTimidity) {
    const auto timidity = TimidityArguments(config.string(), midi.string(), wav.string());
    arguments.insert(arguments.end(), timidity.begin(), timidity.end());
  } else {
    arguments.insert(arguments.end(), {"wildmidi", "-c", config.string(), "-r", "44100", "-o",
                                       wav.string(), midi.string()});
  }
  ChildOptions options;
  options.output_file = log.string();
  options.no_input = true;
  const ChildResult result = RunChild(arguments, options);
  Rendering rendering;
  rendering.config = config.string();
  // The timeout command hands on the player's own status when the player ends in time, so 0 here
  // also rules out a hang.
  rendering.ran = result.started && result.status == 0;
  std::ifstream in(log, std::ios::binary);
  rendering.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!result.started) rendering.output += result.start_error;
  // timeout's statuses: 124 when it stopped the player, 137 when it had to kill it.
  if (result.status == 124 || result.status == 137) {
    rendering.output += "\n(" + std::string(PlayerName(player)) + " hung: stopped after " +
                        std::to_string(kPlayerTimeoutS) + " s)";
  }
  rendering.audio = ReadWav(wav.string());
  return rendering;
}

std::vector<std::string> RejectionLines(const std::string& output, const std::string& own_config) {
  static const char* const kTroubleWords[] = {
      "error",   "couldn't", "can't",   "cannot", "not found", "too small", "unsupported",
      "invalid", "corrupt",  "warning", "failed", "unknown",   "bad ",      "no such"};
  std::vector<std::string> found;
  std::string text = output;
  // Text after a bare carriage return becomes a line of its own; the empty lines that a CR LF pair
  // leaves match no word.
  std::replace(text.begin(), text.end(), '\r', '\n');
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto colon = line.find(".cfg: ");
    // Only a line that starts with a blank-free path is judged here, as its first blank must come
    // after ".cfg". In "/etc/x.cfg: No such file" the match is at 6, and the first 6 + 4
    // characters give "/etc/x.cfg" to compare. With an empty own_config, lines of this form are
    // all passed over.
    if (colon != std::string::npos && line.find(' ') > colon &&
        line.substr(0, colon + 4) != own_config) {
      continue;
    }
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : kTroubleWords) {
      if (lower.find(word) != std::string::npos) {
        // The search runs on a lower-case copy, but the line is kept as printed, and once even if
        // several words match.
        found.push_back(line);
        break;
      }
    }
  }
  return found;
}

void ExpectPlayerSoundsPatch(Player player, const std::filesystem::path& patch, bool pitched) {
  const std::filesystem::path folder = patch.parent_path();
  for (const PitchCheck& check : kOctavesOfA) {
    SCOPED_TRACE(std::string(PlayerName(player)) + " " + check.note + " with " +
                 patch.filename().string());
    const Rendering rendering = Render(player, patch, OneNote(check.key), folder,
                                       std::string(PlayerName(player)) + "-" + check.note);
    // A failed ASSERT leaves the function, so the remaining notes are not tried.
    ASSERT_TRUE(rendering.ran) << rendering.output;
    EXPECT_EQ(RejectionLines(rendering.output, rendering.config), std::vector<std::string>{})
        << rendering.output;
    ASSERT_TRUE(rendering.audio.has_value()) << "no WAV file\n" << rendering.output;
    // The note is held for the first second; its steady middle is measured.
    const double rms = Rms(Stretch(*rendering.audio, 0.2, 0.8));
    EXPECT_GT(rms, kSilenceRms) << "silent";
    // Silence has already failed above; measuring its pitch could only add a second, misleading
    // failure.
    if (!pitched || rms <= kSilenceRms) continue;
    const auto measured = MeasureFrequencyHz(*rendering.audio, 0.2, 0.8);
    ASSERT_TRUE(measured.has_value()) << "no steady pitch";
    // The ratio makes the tolerance relative: at 440 Hz it allows 2.2 Hz either way.
    EXPECT_NEAR(*measured / check.frequency_hz, 1.0, 0.005) << *measured << " Hz";
  }
}

}  // namespace sonoflet::testing
