/*
 * Turns a piano key or the scale into sound: the song is rendered whole by RenderSong and then
 * handed to the output, and the way this ends comes back as a Hearing value. HearingText turns
 * that value into the line for the user. PianoKeyNote stands apart from this path and only maps
 * typed characters to the key numbers that PlayNote takes.
 */
#include "audition/audition.h"

#include <memory>
#include <string_view>
#include <variant>

#include "audition/render.h"
#include "midi/songs.h"

namespace sonoflet {
namespace {

constexpr int kLowerRowFirstKey = 60;  // C4
constexpr int kUpperRowFirstKey = 72;  // C5
// Each row in semitones from its first key, as a piano's white and black keys lie.
constexpr std::string_view kLowerRow = "zsxdcvgbhnjm,";
constexpr std::string_view kUpperRow = "q2w3er5t6y7ui";

Hearing Play(SoundOutput& output, std::span<const uint8_t> patch_file, const MidiSong& song) {
  // Asked before rendering, so that an output that plays nothing costs no folder and no start of
  // the player's library.
  if (!output.Plays()) return Hearing::kNothingPlays;
  auto rendered = RenderSong(patch_file, song);
  if (auto* problem = std::get_if<RenderProblem>(&rendered)) {
    // The key that asked for the sound ends the one before it, heard or not.
    output.Stop();
    return *problem == RenderProblem::kPatchRefused ? Hearing::kPatchRefused
                                                    : Hearing::kNoPrivateFolder;
  }
  auto sound = std::make_shared<const Sound>(std::get<Sound>(std::move(rendered)));
  return output.Start(std::move(sound)) ? Hearing::kPlaying : Hearing::kNoSoundDevice;
}

}  // namespace

Hearing PlayNote(SoundOutput& output, std::span<const uint8_t> patch_file, int key) {
  return Play(output, patch_file, NoteSong(key));
}

Hearing PlayScale(SoundOutput& output, std::span<const uint8_t> patch_file) {
  return Play(output, patch_file, ScaleSong());
}

std::optional<Bilingual> HearingText(Hearing hearing) {
  switch (hearing) {
    case Hearing::kPlaying:
    case Hearing::kNothingPlays:
      return std::nullopt;
    case Hearing::kNoSoundDevice:
      return Bilingual{"No sound device", "Ingen lydenhed"};
    case Hearing::kNoPrivateFolder:
      return Bilingual{"No room for the sound", "Ingen plads til lyden"};
    case Hearing::kPatchRefused:
      return Bilingual{"The player refuses it", "Afspilleren afviser den"};
    case Hearing::kNoPatch:
      return Bilingual{"No patch to play yet", "Ingen patch at spille"};
  }
  // Reached only by a value outside the enumeration, as the switch names each enumerator.
  return std::nullopt;
}

std::optional<int> PianoKeyNote(uint8_t character) {
  const char c =
      static_cast<char>(character >= 'A' && character <= 'Z' ? character + 32 : character);
  // The index in the row is the distance in semitones: 'm' stands at index 11 and gives 60 + 11 =
  // 71. The comma at index 12 gives 72, the same note as 'q' in the upper row.
  if (const auto at = kLowerRow.find(c); at != std::string_view::npos) {
    return kLowerRowFirstKey + static_cast<int>(at);
  }
  if (const auto at = kUpperRow.find(c); at != std::string_view::npos) {
    return kUpperRowFirstKey + static_cast<int>(at);
  }
  return std::nullopt;
}

}  // namespace sonoflet
