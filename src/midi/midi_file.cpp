/*
 * Turns a song into the bytes of a format 0 MIDI file. After range checks, each note becomes a
 * start and an end event with absolute times, and these are sorted into one timeline. The track is
 * built in its own buffer, with times rewritten as distances from the previous event, because the
 * chunk header in front of it must state its length.
 */
#include "midi/midi_file.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/checked.h"

namespace sonoflet {
namespace {

constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kProgramChange = 0xC0;
constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaEndOfTrack = 0x2F;
constexpr uint8_t kReleaseVelocity = 64;

void PutBe(std::vector<uint8_t>& out, uint32_t value, int byte_count) {
  for (int shift = 8 * (byte_count - 1); shift >= 0; shift -= 8) {
    out.push_back(static_cast<uint8_t>((value >> shift) & 0xFFu));
  }
}

// A delta time as a variable-length quantity: seven bits a byte, high bit set on all
// but the last byte.
void PutVariableLength(std::vector<uint8_t>& out, uint32_t value) {
  // Five groups of seven bits are enough for 32 bits. They are collected lowest first and written
  // in reverse: 200 becomes 0x81 0x48.
  std::array<uint8_t, 5> groups{};
  std::size_t count = 0;
  do {
    groups[count++] = static_cast<uint8_t>(value & 0x7Fu);
    value >>= 7;
  } while (value != 0);
  while (count > 1) out.push_back(static_cast<uint8_t>(groups[--count] | 0x80u));
  out.push_back(groups[0]);
}

uint8_t DataByte(int value, const char* what) {
  return static_cast<uint8_t>(CheckedRange(value, 0, 127, what));
}

struct TrackEvent {
  uint32_t ticks;
  bool is_note_on;
  uint8_t key;
  uint8_t velocity;
};

}  // namespace

std::vector<uint8_t> MidiFileBytes(const MidiSong& song) {
  // The top bit of the 16-bit field stays clear, since a set bit would mean SMPTE timing instead
  // of ticks per quarter.
  const auto division = static_cast<uint32_t>(
      CheckedRange(song.ticks_per_quarter, 1, 0x7FFF, "MIDI ticks per quarter"));
  CheckedRange(song.microseconds_per_quarter, 1, 0xFFFFFF, "MIDI tempo");
  const auto channel = static_cast<uint8_t>(CheckedRange(song.channel, 0, 15, "MIDI channel"));
  const uint8_t program = DataByte(song.program, "MIDI program");

  std::vector<TrackEvent> events;
  events.reserve(song.notes.size() * 2);
  for (const MidiNote& note : song.notes) {
    const uint8_t key = DataByte(note.key, "MIDI key");
    // A note-on with velocity 0 counts as a note-off in MIDI, so the lowest value is 1.
    const auto velocity =
        static_cast<uint8_t>(CheckedRange(note.velocity, 1, 127, "MIDI velocity"));
    // Compared by subtraction, because the sum itself would wrap before it could be checked.
    if (note.length_ticks > UINT32_MAX - note.start_ticks) {
      RaiseRangeError("MIDI note end " + std::to_string(note.start_ticks) + " + " +
                      std::to_string(note.length_ticks) + " out of range");
    }
    events.push_back({note.start_ticks, true, key, velocity});
    events.push_back({note.start_ticks + note.length_ticks, false, key, kReleaseVelocity});
  }
  // Ends before starts at the same tick, so that a key struck again right after it
  // was released is not cut off by its own release.
  std::stable_sort(events.begin(), events.end(), [](const TrackEvent& a, const TrackEvent& b) {
    if (a.ticks != b.ticks) return a.ticks < b.ticks;
    return !a.is_note_on && b.is_note_on;
  });

  std::vector<uint8_t> track;
  PutVariableLength(track, 0);
  track.insert(track.end(), {kMeta, kMetaTempo, 3});
  PutBe(track, song.microseconds_per_quarter, 3);
  PutVariableLength(track, 0);
  track.insert(track.end(), {static_cast<uint8_t>(kProgramChange | channel), program});
  uint32_t now = 0;
  for (const TrackEvent& event : events) {
    // Cannot go below zero, since the events are sorted and the running time starts at 0.
    PutVariableLength(track, event.ticks - now);
    now = event.ticks;
    const uint8_t status = event.is_note_on ? kNoteOn : kNoteOff;
    track.insert(track.end(), {static_cast<uint8_t>(status | channel), event.key, event.velocity});
  }
  // The tail delays the end of the track past the last event.
  PutVariableLength(track, song.tail_ticks);
  track.insert(track.end(), {kMeta, kMetaEndOfTrack, 0});

  std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
  // The header's length field: three 16-bit values follow.
  PutBe(file, 6, 4);
  PutBe(file, 0, 2);  // format 0
  PutBe(file, 1, 2);  // one track
  PutBe(file, division, 2);
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  PutBe(file, CheckedNarrow<uint32_t>(track.size(), "MIDI track length"), 4);
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

}  // namespace sonoflet
