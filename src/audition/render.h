#pragma once
// Rendering a song with a patch through WildMIDI's library, a real GF1 player, so that
// what the user hears is what the players do with the patch: its loop, its envelope
// and sustain, its modulation bytes.

#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "midi/midi_file.h"
#include "platform/sound_output.h"

namespace sonoflet {

enum class RenderProblem {
  kNoPrivateFolder,  // the private folder or a file in it could not be made
  kPatchRefused,     // the player would not take the patch, or could not play it safely
};

// How long the last notes may go on sounding after the song's last note has ended.
inline constexpr int kLongestReleaseMs = 2000;

// `song` played with `patch_file` (the bytes of a whole GF1 patch file) as program 0, at
// 44.1 kHz in stereo, up to the end of the last note's release (at most
// kLongestReleaseMs, faded out when it is cut there), without the silence after it.
// The patch and the player's configuration are written to a private folder under
// $TMPDIR or /tmp that is made for this rendering and removed with its files before
// the function returns, whichever way it returns. The player's library keeps global
// state: one rendering at a time, from one thread. Nothing the library says reaches
// standard error.
std::variant<Sound, RenderProblem> RenderSong(std::span<const uint8_t> patch_file,
                                              const MidiSong& song);

// Whether the player can play the patch without reading past its samples (its loader
// trusts the header): one wave of at least one 16-bit sample, all of whose bytes are in
// the file, and a loop that ends within them.
bool PlayerCanReadPatch(std::span<const uint8_t> patch_file);

}  // namespace sonoflet
