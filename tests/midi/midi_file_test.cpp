/*
 * Compares the bytes of a generated MIDI file with sequences worked out by hand. One test spells
 * out a complete file; the later ones cut the fixed head and end off and look only at the note
 * events, where order and delta times matter. Songs with a value outside its range must throw a
 * range-check error instead of producing bytes.
 */
#include "midi/midi_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/errors.h"

namespace sonoflet {
namespace {

TEST(MidiFile, OneNoteIsAFormatZeroFileWithTempoProgramAndNote) {
  MidiSong song;
  song.ticks_per_quarter = 96;
  song.microseconds_per_quarter = 0x07A120;  // 500,000: 120 beats a minute
  song.channel = 2;
  song.program = 5;
  song.notes = {{69, 100, 0, 480}};
  // The track length of 23 counts from the first delta time to the end of track: tempo 7, program
  // 3, note on 4, note off 5, end 4. The 480 ticks are 3 * 128 + 96, hence 0x83 0x60.
  const std::vector<uint8_t> expected = {
      'M',  'T',  'h',  'd', 0,    0,    0,    6,
      0,    0,    0,    1,   0,    96,              // format 0, 1 track, 96 ticks
      'M',  'T',  'r',  'k', 0,    0,    0,    23,  //
      0x00, 0xFF, 0x51, 3,   0x07, 0xA1, 0x20,      // tempo
      0x00, 0xC2, 5,                                // program 5 on channel 3
      0x00, 0x92, 69,   100,                        // note on
      0x83, 0x60, 0x82, 69,  64,                    // 480 ticks later: note off
      0x00, 0xFF, 0x2F, 0};                         // end of track
  EXPECT_EQ(MidiFileBytes(song), expected);
}

TEST(MidiFile, DeltaTimesAreVariableLengthAndRelative) {
  // 127 fits one byte, 128 needs two, 0x200000 needs four.
  MidiSong song;
  // A note is key, velocity, start and length. The deltas between events are 127, 1, 128 and
  // 0x200000, though the starts are absolute ticks.
  song.notes = {{60, 1, 127, 1}, {61, 1, 256, 0x200000}};
  const std::vector<uint8_t> bytes = MidiFileBytes(song);
  // Skips the 14-byte file header, the 8-byte track head and the 10 bytes of tempo and program,
  // and drops the 4-byte end of track.
  const std::vector<uint8_t> events(bytes.begin() + 22 + 10, bytes.end() - 4);
  const std::vector<uint8_t> expected = {0x7F, 0x90, 60,   1,                    // at 127
                                         0x01, 0x80, 60,   64,                   // at 128
                                         0x81, 0x00, 0x90, 61,   1,              // at 256
                                         0x81, 0x80, 0x80, 0x00, 0x80, 61, 64};  // at 0x200100
  EXPECT_EQ(events, expected);
}

TEST(MidiFile, ANoteEndingWhereTheNextStartsIsReleasedFirst) {
  MidiSong song;
  song.notes = {{64, 90, 100, 100}, {64, 90, 0, 100}};  // given out of order, same key
  const std::vector<uint8_t> bytes = MidiFileBytes(song);
  const std::vector<uint8_t> events(bytes.begin() + 22 + 10, bytes.end() - 4);
  // At tick 100 the release comes first and the new start follows with delta 0. The other way
  // round, the release would silence the note just started, since both have the same key.
  const std::vector<uint8_t> expected = {0x00, 0x90, 64, 90, 0x64, 0x80, 64, 64,
                                         0x00, 0x90, 64, 90, 0x64, 0x80, 64, 64};
  EXPECT_EQ(events, expected);
}

TEST(MidiFile, ValuesOutsideTheirRangesAreRangeErrors) {
  struct Case {
    const char* what;
    MidiSong song;
  };
  std::vector<Case> cases;
  // Applies one change to a song with one valid note, so a rejection can be traced to that change.
  auto with = [](auto change) {
    MidiSong song;
    song.notes = {{60, 100, 0, 10}};
    change(song);
    return song;
  };
  cases.push_back({"key 128", with([](MidiSong& s) { s.notes[0].key = 128; })});
  cases.push_back({"key -1", with([](MidiSong& s) { s.notes[0].key = -1; })});
  // MIDI reads a note on with velocity 0 as a note off, so 0 cannot start a note.
  cases.push_back({"velocity 0", with([](MidiSong& s) { s.notes[0].velocity = 0; })});
  cases.push_back({"velocity 128", with([](MidiSong& s) { s.notes[0].velocity = 128; })});
  cases.push_back({"channel 16", with([](MidiSong& s) { s.channel = 16; })});
  cases.push_back({"program 128", with([](MidiSong& s) { s.program = 128; })});
  cases.push_back({"division 0", with([](MidiSong& s) { s.ticks_per_quarter = 0; })});
  // The division has 15 bits for ticks; its top bit selects another kind of timing.
  cases.push_back({"division 32768", with([](MidiSong& s) { s.ticks_per_quarter = 32768; })});
  cases.push_back({"tempo 2^24", with([](MidiSong& s) { s.microseconds_per_quarter = 1u << 24; })});
  // 0xFFFFFFF0 + 0x10 is exactly 2^32, which a 32-bit tick count would wrap to 0.
  cases.push_back({"end past 2^32", with([](MidiSong& s) {
                     s.notes[0].start_ticks = 0xFFFFFFF0u;
                     s.notes[0].length_ticks = 0x10u;
                   })});
  for (const Case& c : cases) {
    try {
      MidiFileBytes(c.song);
      // ADD_FAILURE records the miss and lets the remaining cases run.
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.number(), ErrorNumber::kRangeCheck) << c.what;
    }
  }
}

TEST(MidiFile, TheTrackEndsTheTailAfterTheLastNoteEnds) {
  MidiSong song;
  song.notes = {{60, 100, 0, 10}};
  song.tail_ticks = 960;
  const std::vector<uint8_t> bytes = MidiFileBytes(song);
  // Eight bytes: the note off without its delta, two delta bytes (960 = 7 * 128 + 64) and the
  // three of the end event.
  const std::vector<uint8_t> last(bytes.end() - 8, bytes.end());
  const std::vector<uint8_t> expected = {0x80, 60,   64,              // note off at 10
                                         0x87, 0x40, 0xFF, 0x2F, 0};  // 960 later: the end
  EXPECT_EQ(last, expected);
}

}  // namespace
}  // namespace sonoflet
