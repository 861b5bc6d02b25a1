#pragma once
// Hearing a patch inside the program, where it is made: the notes of the editor's
// piano keys and the scale of p in the main menu, rendered by the player and handed to
// the platform's sound output. A sound that cannot be played is never a run-time
// error: the caller shows the problem's text and the program goes on.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/sound_output.h"
#include "state/settings.h"

namespace sonoflet {

enum class Hearing {
  kPlaying,          // the sound has started
  kNothingPlays,     // the output plays nothing (headless without --audio): nothing made
  kNoSoundDevice,    // the output could not play it
  kNoPrivateFolder,  // the patch could not be written for the player
  kPatchRefused,     // the player would not play the patch
  kNoPatch,          // there is no patch to play
};

// Plays one note of `key` (MIDI, 60 = middle C) with the patch, held half a second and
// released, in place of the sound playing now.
Hearing PlayNote(SoundOutput& output, std::span<const uint8_t> patch_file, int key);

// Plays the session's scale with the patch, in place of the sound playing now.
Hearing PlayScale(SoundOutput& output, std::span<const uint8_t> patch_file);

// What the user is told: a short line (at most 26 characters, the width of the editor's
// panel), or nothing when there is nothing to tell.
std::optional<Bilingual> HearingText(Hearing hearing);

// The piano keys: the note of a typed character on the tracker layout, the lower row
// z s x d c v g b h n j m , from C4 (60) up to C5, the upper row q 2 w 3 e r 5 t 6 y 7 u
// i from C5 up to C6 (84); capital letters as small ones. Nothing for any other
// character.
std::optional<int> PianoKeyNote(uint8_t character);

}  // namespace sonoflet
