#pragma once
// Plays the scale with a patch through TiMidity++: a MIDI file and a TiMidity++
// configuration that maps program 0 to the patch are made for each play in a private
// temporary folder, which is removed afterwards.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sonoflet {

// True when TiMidity++ reads `text` back unchanged as one word between double quotes
// in a configuration file: no quote, backslash or control character.
bool QuotableInConfig(std::string_view text);

// A configuration that adds the patch's folder to the search path and maps bank 0,
// program 0 to the patch by its full path (so that a patch of the same name elsewhere
// on the search path cannot stand in for it). `patch` is absolute and quotable.
std::string TimidityConfigText(const std::filesystem::path& patch);

// The TiMidity++ command line: effects off, so that what is heard is the patch; with a
// WAV file the sound goes there instead of to the sound device.
std::vector<std::string> TimidityArguments(const std::string& config_file,
                                           const std::string& midi_file,
                                           const std::optional<std::string>& wav_file);

// The patch as TiMidity++ should find it: its full path when that can be written
// into a configuration, otherwise a link to it inside `folder`.
std::filesystem::path PatchPathForConfig(const std::filesystem::path& patch,
                                         const std::filesystem::path& folder);

enum class PlayOutcome { kPlayed, kStopped, kPlayerFailed };

struct PlayResult {
  PlayOutcome outcome = PlayOutcome::kPlayerFailed;
  std::string message;        // what went wrong, for the user
  std::string player_output;  // what the player said, kept for when it failed
};

// Plays the scale with the patch (a path to an existing patch file) through the
// `timidity` found in PATH, to the sound device or to `wav_file`. The player's own
// output (standard output and standard error) does not reach the terminal; it is in
// the result.
PlayResult PlayScale(const std::filesystem::path& patch,
                     const std::optional<std::string>& wav_file);

}  // namespace sonoflet
