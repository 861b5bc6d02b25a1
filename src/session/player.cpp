/*
 * Renders a scale with a given patch by running `timidity` as a child process. PlayScale makes a
 * private folder, finds a patch path that the configuration can hold, writes the configuration and
 * the MIDI file, runs the player with its output sent to a log in the same folder, and sorts the
 * ending into played, stopped or failed. The folder object has to live until the log has been
 * read, since the files go with it.
 */
#include "session/player.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "midi/midi_file.h"
#include "midi/songs.h"
#include "platform/private_folder.h"
#include "session/child_process.h"

namespace sonoflet {
bool QuotableInConfig(std::string_view text) {
  for (char c : text) {
    // As a signed char, a byte from 0x80 up would be negative and fail the test against 0x20; with
    // the cast, the 0xC3 that begins a UTF-8 "å" counts as 195 and passes.
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code == 0x7F || c == '"' || c == '\\') return false;
  }
  return true;
}

std::string TimidityConfigText(const std::filesystem::path& patch) {
  std::string text = "# One play of sonoflet-session\n";
  text += "dir \"" + patch.parent_path().string() + "\"\n";
  text += "bank 0\n";
  text += "0 \"" + patch.string() + "\"\n";
  return text;
}

std::vector<std::string> TimidityArguments(const std::string& config_file,
                                           const std::string& midi_file,
                                           const std::optional<std::string>& wav_file) {
  std::vector<std::string> arguments = {"timidity", "-c", config_file, "-EFreverb=0",
                                        "-EFchorus=0"};
  if (wav_file) {
    arguments.insert(arguments.end(), {"-Ow", "-o", *wav_file});
  }
  // "--" keeps a MIDI file name that begins with "-" from being read as an option.
  arguments.insert(arguments.end(), {"--", midi_file});
  return arguments;
}

std::filesystem::path PatchPathForConfig(const std::filesystem::path& patch,
                                         const std::filesystem::path& folder) {
  const std::filesystem::path absolute = std::filesystem::absolute(patch);
  if (QuotableInConfig(absolute.string())) return absolute;
  const std::filesystem::path link = folder / "patch.pat";
  // Throws when the link cannot be made; the catch in PlayScale turns that into the message.
  std::filesystem::create_symlink(absolute, link);
  return link;
}

PlayResult PlayScale(const std::filesystem::path& patch,
                     const std::optional<std::string>& wav_file) {
  // The outcome starts as kPlayerFailed, so the early returns and the catch below need only set a
  // message.
  PlayResult result;
  try {
    std::optional<PrivateFolder> folder = PrivateFolder::Make("sonoflet-session");
    if (!folder) {
      result.message = std::string("cannot make a temporary folder: ") + std::strerror(errno);
      return result;
    }
    const std::filesystem::path patch_for_config = PatchPathForConfig(patch, folder->path());
    // The link's path begins with that of the temporary folder, which may itself hold a quote or a
    // backslash, so the result is checked again.
    if (!QuotableInConfig(patch_for_config.string())) {
      result.message = "cannot name " + patch.string() + " in a player configuration";
      return result;
    }
    const std::optional<std::string> config =
        folder->Write("timidity.cfg", TimidityConfigText(patch_for_config));
    const std::vector<uint8_t> song = MidiFileBytes(ScaleSong());
    const std::optional<std::string> midi = folder->Write("scale.mid", song);
    if (!config || !midi) {
      result.message = "cannot write the player's files in " + folder->path();
      return result;
    }

    // TiMidity++ tells of every file it plays and of the system's configuration files
    // it misses; that is shown only when it cannot play.
    ChildOptions quiet;
    quiet.no_input = true;
    quiet.output_file = folder->PathOf("timidity.log");
    // No working folder is set, so a relative WAV name is taken from the caller's current folder.
    const ChildResult played = RunChild(TimidityArguments(*config, *midi, wav_file), quiet);
    std::ifstream log(*quiet.output_file, std::ios::binary);
    result.player_output.assign(std::istreambuf_iterator<char>(log),
                                std::istreambuf_iterator<char>());
    if (!played.started) {
      result.message = played.start_error + " (install TiMidity++: tools/install-deps)";
    } else if (played.signal == SIGINT || played.signal == SIGTERM) {
      // A player ended by Ctrl+C or SIGTERM counts as stopped, not failed, so the session's loop
      // goes on.
      result.outcome = PlayOutcome::kStopped;
    } else if (played.status != 0) {
      result.message = "timidity ended with status " + std::to_string(played.status);
      if (!wav_file) result.message += "; --wav FILE renders the scale to a file instead";
    } else {
      result.outcome = PlayOutcome::kPlayed;
    }
  } catch (const std::exception& error) {
    result.message = error.what();
  }
  return result;
}

}  // namespace sonoflet
