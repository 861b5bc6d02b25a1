/*
 * Checks the note lists behind the built-in songs: the keys, starts, lengths and velocities of the
 * C major scale, and the tempo settings that the scale and the single note share.
 */
#include "midi/songs.h"

#include <gtest/gtest.h>

#include <vector>

namespace sonoflet {
namespace {

TEST(Songs, CMajorScaleGoesUpAnOctaveAndBackDown) {
  const std::vector<MidiNote> notes = CMajorScaleUpAndDown(60, 480, 400, 90);
  // Eight keys up and seven down: the top key 72 sounds once, which makes 15 notes.
  const std::vector<int> keys = {60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62, 60};
  // Stops here on a mismatch, so the loop cannot index past the end of keys.
  ASSERT_EQ(notes.size(), keys.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(notes[i].key, keys[i]) << i;
    EXPECT_EQ(notes[i].start_ticks, 480 * i) << i;
    EXPECT_EQ(notes[i].length_ticks, 400u) << i;
    EXPECT_EQ(notes[i].velocity, 90) << i;
  }
}

TEST(Songs, TheScaleAndTheNoteRunHalfASecondABeat) {
  for (const MidiSong& song : {ScaleSong(), NoteSong(72)}) {
    EXPECT_EQ(song.ticks_per_quarter, 480);
    EXPECT_EQ(song.microseconds_per_quarter, 500'000u);
    EXPECT_EQ(song.program, 0);
    EXPECT_EQ(song.tail_ticks, 0u);
  }
  // The scale: from middle C, a note every beat, each sounding nine tenths of it.
  const MidiSong scale = ScaleSong();
  ASSERT_EQ(scale.notes.size(), 15u);
  EXPECT_EQ(scale.notes.front().key, 60);
  EXPECT_EQ(scale.notes[14].start_ticks, 14u * 480u);
  // Nine tenths of 480 ticks is 432, so the last note ends at 6720 + 432 = 7152.
  EXPECT_EQ(scale.notes[14].length_ticks, 432u);
  // The note: one key, held a beat.
  const MidiSong note = NoteSong(72);
  ASSERT_EQ(note.notes.size(), 1u);
  EXPECT_EQ(note.notes[0].key, 72);
  EXPECT_EQ(note.notes[0].start_ticks, 0u);
  EXPECT_EQ(note.notes[0].length_ticks, 480u);
}

}  // namespace
}  // namespace sonoflet
