// The editor's commands that change the wave, on the wave and editor records alone.

#include "editor/commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/little_endian.h"
#include "editor/save.h"

namespace sonoflet {
namespace {

// Runs the wave editing commands directly on a wave record and an editor record, and checks
// samples, lengths, marks and header bytes against worked numbers. A test builds a Fixture, places
// the cursor or marks, calls a command, and reads the result back as signed values. Sample i
// starts as i + 1, so a moved sample's value tells where it came from. The undo copy shares the
// wave's buffer, from position 15,000 up to the last position, 30,022, which is why long waves
// lose undo and some commands refuse them. Fill, flip, reverse, move and exchange include the
// sample at the end mark; delete and copy stop before it.
struct Fixture {
  std::unique_ptr<Wave> owned = std::make_unique<Wave>();
  // Bound to the object above, so it must stay declared after `owned`: members are initialised in
  // declaration order.
  Wave& wave = *owned;
  EditorState editor;

  // A wave of `length` samples (sample i = i + 1 unless given) with its period.
  Fixture(int length, int loop_end) {
    wave.wave_samples = static_cast<uint16_t>(length);
    wave.loop_end_samples = static_cast<uint16_t>(loop_end);
    // Fills one sample more than the length, because commands such as OffsetWave and DeleteBlock
    // also handle the sample at position WaveLength. Even at length 30,000 the largest value,
    // 30,001, is still positive as a signed sample.
    for (int i = 0; i <= length; ++i) wave.samples[i] = static_cast<uint16_t>(i + 1);
    editor.end_mark = wave.loop_end_samples;
    // A wave longer than the start of the undo half would overlap its own copy, so undo is off for
    // it, as for a 20,000-sample wave.
    editor.undo_available = length <= kUndoCopyStart;
  }
  // The editor keeps a position as a page of 200 samples and a column in it: 30,020 becomes page
  // 150, column 20.
  void Cursor(int position) {
    editor.edit_page = static_cast<int16_t>(position / 200);
    editor.edit_cursor = position % 200;
  }
  // Sets the marks without the checks of SetBeginMark and SetEndMark, so a test can also place
  // them beyond the wave.
  void Marks(int begin, int end) {
    editor.begin_mark = static_cast<uint16_t>(begin);
    editor.end_mark = static_cast<uint16_t>(end);
  }
  int S(int position) const { return SignedSample(wave.samples[position]); }
  std::vector<int> Range(int first, int last) const {
    std::vector<int> values;
    for (int i = first; i <= last; ++i) values.push_back(S(i));
    return values;
  }
};

// The centre is one left of the cursor column: cursor 50 gives 49. A sample at distance d gets
// (width - d) * height, so with width 5 and height 100 the peak is 500 and position 45 gets 100.
TEST(Bump, ATriangleAroundTheSampleUnderTheCursorLine) {
  Fixture f(300, 200);
  for (int i = 0; i < 300; ++i) f.wave.samples[i] = 0;
  f.editor.edit_cursor = 50;
  ASSERT_TRUE(BumpWave(f.wave, f.editor, true));
  EXPECT_EQ(f.Range(44, 54), (std::vector<int>{0, 100, 200, 300, 400, 500, 400, 300, 200, 100, 0}));
  ASSERT_TRUE(BumpWave(f.wave, f.editor, false));
  EXPECT_EQ(f.Range(44, 54), std::vector<int>(11, 0));

  // Width 1 leaves only the centre, raised by a single height.
  f.editor.bump_width = 1;
  f.editor.bump_height = 300;
  BumpWave(f.wave, f.editor, true);
  EXPECT_EQ(f.Range(48, 50), (std::vector<int>{0, 300, 0}));
}

// Each sample is judged alone: 32,500 + 500 passes 32,767 and is left as it was, neither clipped
// nor wrapped, while its neighbour still changes. Lowering does the same at the other end, where
// -32,500 - 500 is below -32,768.
TEST(Bump, SamplesThatWouldLeaveTheRangeStay) {
  Fixture f(300, 200);
  f.editor.edit_cursor = 11;  // centre at 10
  f.wave.samples[10] = SampleWord(32500);
  f.wave.samples[11] = SampleWord(-200);
  BumpWave(f.wave, f.editor, true);
  EXPECT_EQ(f.S(10), 32500);
  EXPECT_EQ(f.S(11), 200);  // -200 + 400
  f.wave.samples[10] = SampleWord(-32500);
  BumpWave(f.wave, f.editor, false);
  EXPECT_EQ(f.S(10), -32500);
}

TEST(Bump, TheLeftFlankNeverReachesTheFirstSampleOfThePage) {
  Fixture f(600, 600);
  for (int i = 0; i < 600; ++i) f.wave.samples[i] = 0;
  f.editor.edit_page = 1;
  f.editor.edit_cursor = 3;  // centre at column 2 of page 1
  // The centre is 200 + 3 - 1 = 202, and the left flank would run down to 194. It stops at 201,
  // while the right flank runs its full length to 210.
  f.editor.bump_width = 9;
  BumpWave(f.wave, f.editor, true);
  EXPECT_EQ(f.S(200), 0);
  EXPECT_EQ(f.S(201), 800);
  EXPECT_EQ(f.S(202), 900);
  EXPECT_EQ(f.S(210), 100);
  EXPECT_EQ(f.S(199), 0);

  // Cursor column 0 of page 0: the centre is position -1, outside the wave.
  f.editor.edit_page = 0;
  // Position -1 is written and read here, so the sample storage has to accept that index; the
  // right flank then puts 100 on sample 0.
  f.editor.edit_cursor = 0;
  f.editor.bump_width = 2;
  EXPECT_TRUE(BumpWave(f.wave, f.editor, true));
  EXPECT_EQ(f.S(-1), 200);
  EXPECT_EQ(f.S(0), 100);
}

TEST(Bump, NothingHappensWhenTheBumpWouldLeaveTheBuffer) {
  Fixture f(30000, 30000);
  f.editor.undo_available = false;
  // The centre is 30,019 and a right flank of width 5 would end at 30,023, one past the last
  // position. The whole bump is refused, including the samples that would fit.
  f.Cursor(30020);
  const auto before = f.Range(30010, 30022);
  EXPECT_FALSE(BumpWave(f.wave, f.editor, true));
  EXPECT_EQ(f.Range(30010, 30022), before);
}

TEST(SetDotAndLoopStart, StoreTheMarkerAndTheLoopStartInBytes) {
  Fixture f(400, 400);
  f.Cursor(300);
  // Samples are stored as 16-bit words, so level -1 reads back as 65,535.
  f.editor.marker_level = -1;
  ASSERT_TRUE(SetDot(f.wave, f.editor));
  EXPECT_EQ(f.wave.samples[300], 65535);
  f.editor.marker_level = 32767;
  SetDot(f.wave, f.editor);
  EXPECT_EQ(f.wave.samples[300], 32767);

  // The loop start field covers header bytes 251 to 254. The 0x77 in byte 253 must be cleared by a
  // four-byte store of 300 * 2 = 600, and byte 255, which begins the next field, must survive.
  f.wave.loaded_header[253] = 0x77;
  f.wave.loaded_header[255] = 0x66;
  ASSERT_TRUE(SetLoopStart(f.wave, f.editor));
  EXPECT_EQ(f.wave.loop_start_samples, 300);
  EXPECT_EQ(GetLe32(f.wave.loaded_header, 251), 600u) << "all four bytes";
  EXPECT_EQ(f.wave.loaded_header[255], 0x66);

  f.Cursor(30100);
  EXPECT_FALSE(SetDot(f.wave, f.editor));  // beyond the buffer
}

TEST(SetLoopStart, OnlyInsideThePeriod) {
  Fixture f(400, 300);
  f.wave.loop_start_samples = 10;
  // 300 is the loop end itself and already refused; 301 and 399 are inside the wave but past the
  // period, and 30,100 is past the buffer. The last accepted position is 299.
  for (const int cp : {300, 301, 399, 30100}) {
    f.Cursor(cp);
    EXPECT_FALSE(SetLoopStart(f.wave, f.editor)) << cp;
    EXPECT_EQ(f.wave.loop_start_samples, 10) << cp;
  }
  f.Cursor(299);
  EXPECT_TRUE(SetLoopStart(f.wave, f.editor));
  EXPECT_EQ(f.wave.loop_start_samples, 299);
}

TEST(Marks, AnEmptyOrReversedBlockMarksTheWholePeriod) {
  Fixture f(300, 250);
  f.Cursor(40);
  SetBeginMark(f.wave, f.editor);
  f.Cursor(90);
  SetEndMark(f.wave, f.editor);
  EXPECT_EQ(f.editor.begin_mark, 40);
  EXPECT_EQ(f.editor.end_mark, 90);
  // The end mark now falls on the begin mark at 40, so both reset to 0 and 250: the loop end, not
  // the wave length of 300.
  f.Cursor(40);
  SetEndMark(f.wave, f.editor);
  EXPECT_EQ(f.editor.begin_mark, 0);
  EXPECT_EQ(f.editor.end_mark, 250);
  f.Marks(10, 20);
  f.Cursor(20);
  SetBeginMark(f.wave, f.editor);
  EXPECT_EQ(f.editor.begin_mark, 0);
  EXPECT_EQ(f.editor.end_mark, 250);
}

TEST(XOffset, RotatesThePeriodToStartAtTheCursor) {
  Fixture f(8, 5);
  f.Cursor(2);
  ASSERT_TRUE(XOffset(f.wave, f.editor));
  // s2 s3 s0 s1 s2; sample LoopEnd keeps its value.
  EXPECT_EQ(f.Range(0, 5), (std::vector<int>{3, 4, 1, 2, 3, 6}));
  // The head up to and including the cursor, samples 0 to 2, is put in the undo half first; the
  // same 1, 2, 3 then fills positions 2 to 4.
  EXPECT_EQ(f.Range(kUndoCopyStart, kUndoCopyStart + 2), (std::vector<int>{1, 2, 3}));

  f.Cursor(5);
  EXPECT_FALSE(XOffset(f.wave, f.editor));  // the cursor at the period's end
  // Undo is still available at this length and the cursor is inside the period, so the refusal
  // comes from the period itself, which ends where the undo half begins.
  Fixture long_period(15000, 15000);
  long_period.Cursor(10);
  EXPECT_FALSE(XOffset(long_period.wave, long_period.editor));
}

TEST(XOffset, UsesTheUndoHalfAsWorkingStorageAlsoWithoutTheUndoCopy) {
  // This wave reaches past 15,000, so the three stored samples replace wave samples 15,000 to
  // 15,002. The next one still holds 15,004, which shows that no more than the head is stored.
  Fixture f(20000, 5);
  f.editor.undo_available = false;
  f.Cursor(2);
  ASSERT_TRUE(XOffset(f.wave, f.editor));
  EXPECT_EQ(f.Range(0, 5), (std::vector<int>{3, 4, 1, 2, 3, 6}));
  EXPECT_EQ(f.Range(kUndoCopyStart, kUndoCopyStart + 3), (std::vector<int>{1, 2, 3, 15004}));
}

TEST(OffsetWave, ShiftsWithWrapOrFlipsBit15) {
  Fixture f(3, 3);
  f.wave.samples[0] = SampleWord(20000);
  f.wave.samples[1] = SampleWord(-5);
  f.wave.samples[2] = SampleWord(-32768);
  f.wave.samples[3] = 0;  // position WaveLength takes part
  f.editor.effect_parameter = 50.0L;
  // The sum wraps as a 16-bit word: 20,000 + 16,384 = 36,384, which reads as -29,152.
  OffsetWave(f.wave, f.editor);  // + R(16,383.5) = 16,384
  EXPECT_EQ(f.Range(0, 3), (std::vector<int>{20000 + 16384 - 65536, 16379, -16384, 16384}));
  // Half a tenth of a percent would add only about 16. This parameter flips the top bit instead,
  // turning 16,384 into 49,152.
  f.editor.effect_parameter = 0.05L;
  OffsetWave(f.wave, f.editor);
  EXPECT_EQ(f.wave.samples[3], 16384 + 32768);
}

TEST(BlockCommands, UpsideDownReverseAndLevelFillWorkOnBothEnds) {
  Fixture f(30, 30);
  f.Marks(10, 14);
  UpsideDown(f.wave, f.editor);
  // Flipping inverts the bits rather than negating, so 11 becomes -12; every 16-bit value then has
  // a counterpart, even -32,768.
  EXPECT_EQ(f.Range(9, 15), (std::vector<int>{10, -12, -13, -14, -15, -16, 16}));
  EXPECT_EQ(f.S(kUndoCopyStart + 12), 13);

  Fixture r(30, 30);
  r.Marks(10, 14);
  ASSERT_TRUE(Reverse(r.wave, r.editor));
  EXPECT_EQ(r.Range(9, 15), (std::vector<int>{10, 15, 14, 13, 12, 11, 16}));
  // Works on the result above with six samples, an even count with no middle: 15 14 13 12 11 16
  // turns into 16 11 12 13 14 15.
  r.Marks(10, 15);
  Reverse(r.wave, r.editor);
  EXPECT_EQ(r.Range(9, 16), (std::vector<int>{10, 16, 11, 12, 13, 14, 15, 17}));

  struct Level {
    Real parameter;
    int level;
  };
  // Levels are cut toward zero, so 50 gives 16,383 where OffsetWave rounds up to 16,384. 12.5
  // fills with the level of 12 percent, 32,767 * 0.12 = 3,932, and 99.899 fills with 0.
  for (const Level l :
       {Level{50.0L, 16383}, Level{99.899L, 0}, Level{-50.0L, -16383}, Level{12.5L, 3932}}) {
    Fixture g(30, 30);
    g.Marks(3, 5);
    g.editor.effect_parameter = l.parameter;
    ASSERT_TRUE(LevelFill(g.wave, g.editor));
    EXPECT_EQ(g.Range(2, 6), (std::vector<int>{3, l.level, l.level, l.level, 7}));
  }
  Fixture no_undo(30, 30);
  no_undo.editor.undo_available = false;
  EXPECT_FALSE(LevelFill(no_undo.wave, no_undo.editor));
}

TEST(BlockCommands, ExchangeMoveDeleteAndCopy) {
  Fixture move(300, 300);
  move.Marks(10, 20);
  move.Cursor(100);
  ASSERT_TRUE(MoveBlock(move.wave, move.editor));
  // Eleven samples overwrite positions 100 to 110; nothing is shifted, and the source block keeps
  // its values.
  EXPECT_EQ(move.Range(99, 111),
            (std::vector<int>{100, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 112}));
  EXPECT_EQ(move.S(10), 11);

  Fixture exchange(300, 300);
  exchange.Marks(10, 20);
  exchange.Cursor(100);
  ASSERT_TRUE(Exchange(exchange.wave, exchange.editor));
  EXPECT_EQ(exchange.S(100), 11);
  EXPECT_EQ(exchange.S(110), 21);
  EXPECT_EQ(exchange.S(10), 101);
  EXPECT_EQ(exchange.S(20), 111);

  // Sample 14 is read after it was overwritten: 12 takes 11 from 10, 14 takes that 11 from 12, and
  // 16 takes it from 14.
  Fixture overlap(300, 300);  // ascending order repeats the start of the block
  overlap.Marks(10, 14);
  overlap.Cursor(12);
  MoveBlock(overlap.wave, overlap.editor);
  EXPECT_EQ(overlap.Range(10, 17), (std::vector<int>{11, 12, 11, 12, 11, 12, 11, 18}));

  Fixture del(300, 250);
  del.Marks(10, 20);
  ASSERT_TRUE(DeleteBlock(del.wave, del.editor));
  EXPECT_EQ(del.wave.wave_samples, 290);
  EXPECT_EQ(del.wave.loop_end_samples, 240);
  EXPECT_EQ(del.editor.begin_mark, 0);
  EXPECT_EQ(del.editor.end_mark, 240);
  // Ten samples go, 10 to 19, so old sample 20 closes the gap. The sample at position WaveLength
  // moves along, from 300 to 290.
  EXPECT_EQ(del.Range(9, 10), (std::vector<int>{10, 21}));
  EXPECT_EQ(del.S(290), 301);

  Fixture copy(300, 250);
  copy.Marks(10, 20);
  copy.Cursor(100);
  ASSERT_TRUE(CopyBlock(copy.wave, copy.editor));
  EXPECT_EQ(copy.wave.wave_samples, 310);
  EXPECT_EQ(copy.wave.loop_end_samples, 260);
  EXPECT_EQ(copy.Range(99, 101), (std::vector<int>{100, 11, 12}));
  EXPECT_EQ(copy.S(109), 20);
  EXPECT_EQ(copy.S(110), 101);  // old sample 100
  EXPECT_EQ(copy.S(310), 301);
  EXPECT_EQ(copy.editor.begin_mark, 10);
  // The block and the old tail stay in the undo half from entry 1 on.
  EXPECT_EQ(copy.S(kUndoCopyStart + 1), 11);
  EXPECT_EQ(copy.S(kUndoCopyStart + 11), 101);
}

// The loop keeps at least one sample: a delete that would leave the loop start at or
// beyond the new loop end moves it back by the deleted length, and the whole period
// cannot be deleted.
TEST(BlockCommands, DeleteKeepsTheLoopStartBeforeTheLoopEnd) {
  struct Case {
    int begin, end, loop_start;
    int new_loop_start;  // -1: refused
  };
  // In the fourth case 150 samples go and the loop end drops from 250 to 100. The start at 100 is
  // no longer below it, and 100 - 150 would be negative, so it becomes 0.
  for (const Case& c : std::vector<Case>{{10, 20, 100, 100},    // before: the start stays
                                         {0, 150, 150, 0},      // up to it: back by 150
                                         {0, 150, 200, 50},     // the loop keeps 50 samples
                                         {50, 200, 100, 0},     // around it
                                         {0, 250, 100, -1}}) {  // the whole period
    Fixture f(300, 250);
    f.wave.loop_start_samples = static_cast<uint16_t>(c.loop_start);
    f.Marks(c.begin, c.end);
    const bool deleted = DeleteBlock(f.wave, f.editor);
    EXPECT_EQ(deleted, c.new_loop_start >= 0) << c.begin << ".." << c.end;
    if (!deleted) {
      EXPECT_EQ(f.wave.loop_end_samples, 250);
      continue;
    }
    EXPECT_EQ(f.wave.loop_start_samples, c.new_loop_start) << c.begin << ".." << c.end;
    EXPECT_LT(f.wave.loop_start_samples, f.wave.loop_end_samples);
  }
}

TEST(BlockCommands, CommandsThatWouldLeaveTheBufferOrWrapALengthDoNothing) {
  Fixture f(30000, 30000);
  f.editor.undo_available = false;
  f.Marks(100, 200);
  // The 101 samples of the block would end at 30,050, past the last position, and no part of them
  // is written.
  f.Cursor(29950);
  const auto before = f.Range(29900, 30022);
  EXPECT_FALSE(MoveBlock(f.wave, f.editor));
  EXPECT_FALSE(Exchange(f.wave, f.editor));
  EXPECT_EQ(f.Range(29900, 30022), before);

  // Lengths are unsigned 16-bit, so 100 - 150 would become 65,486.
  Fixture beyond(100, 100);  // marks beyond the wave would wrap its length
  beyond.Marks(0, 150);
  EXPECT_FALSE(DeleteBlock(beyond.wave, beyond.editor));
  EXPECT_EQ(beyond.wave.wave_samples, 100);

  Fixture no_undo(300, 300);
  no_undo.editor.undo_available = false;
  no_undo.Marks(10, 20);
  EXPECT_FALSE(CopyBlock(no_undo.wave, no_undo.editor));

  Fixture big(15000, 15000);
  big.Marks(0, 14000);
  big.Cursor(0);
  EXPECT_FALSE(CopyBlock(big.wave, big.editor));  // 29,000 samples of working storage
  EXPECT_EQ(big.wave.wave_samples, 15000);
  // The block of 7,000 and the tail of 10 samples behind the cursor fit the undo half. The longer
  // wave then runs over that half, so KeepUndoWithinBuffer has to turn undo off.
  big.Marks(0, 7000);
  big.Cursor(14990);
  ASSERT_TRUE(CopyBlock(big.wave, big.editor));
  EXPECT_EQ(big.wave.wave_samples, 22000);
  EXPECT_EQ(big.S(14990), 1);
  EXPECT_EQ(big.S(21990), 14991);
  EXPECT_EQ(big.S(22000), 15001);
  KeepUndoWithinBuffer(big.wave, big.editor);
  EXPECT_FALSE(big.editor.undo_available);
}

TEST(Undo, BringsBackTheLastCopyAndAgainTheSame) {
  Fixture f(30, 30);
  // The copy is taken before any change and covers the whole wave, so Undo can also take back the
  // offset outside the marks. Undo does not use the copy up or swap it, so a second call gives the
  // same samples.
  CopyToUndo(f.wave, f.editor, 0, 30);
  f.Marks(5, 9);
  Reverse(f.wave, f.editor);
  f.editor.effect_parameter = 50.0L;
  OffsetWave(f.wave, f.editor);  // takes no copy
  ASSERT_TRUE(Undo(f.wave, f.editor));
  EXPECT_EQ(f.S(5), 6);
  EXPECT_EQ(f.S(9), 10);
  Undo(f.wave, f.editor);
  EXPECT_EQ(f.Range(0, 30), Fixture(30, 30).Range(0, 30));
  f.editor.undo_available = false;
  EXPECT_FALSE(Undo(f.wave, f.editor));
}

// What the save writes: a header whose wave size is the samples that follow and whose
// loop lies inside the wave, in the fields' full four bytes, for the kept header and
// for a fresh one of each length.
TEST(SavedHeader, AnnouncesTheSamplesThatFollowAndALoopInsideThem) {
  struct Case {
    const char* what;
    bool kept_header;
    Real length;
    int wave, loop_start, loop_end;
    uint32_t wave_bytes, loop_start_bytes, loop_end_bytes;
  };
  // In the last three rows the wave is cut to 200 samples and the loop end is 100 samples or the
  // wave's end if that comes first, whatever the editor's loop end was. A loop start of 150 is
  // then outside and becomes 0.
  const Case cases[] = {
      {"kept", true, 1.0L, 250, 20, 100, 500, 40, 200},
      {"kept with length 0", true, 0.0L, 250, 20, 100, 500, 40, 200},
      {"fresh", false, 2.0L, 250, 20, 100, 500, 40, 200},
      {"fresh with length 0", false, 0.0L, 250, 20, 100, 400, 40, 200},
      {"fresh with length 0, the loop start beyond", false, 0.0L, 250, 150, 200, 400, 0, 200},
      {"fresh with length 0, a short wave", false, 0.0L, 80, 10, 60, 160, 20, 160},
  };
  for (const Case& c : cases) {
    Fixture f(c.wave, c.loop_end);
    f.wave.loop_start_samples = static_cast<uint16_t>(c.loop_start);
    f.wave.reuse_loaded_header = c.kept_header;
    // All bits are set in the three adjacent fields beforehand, so a save that stored only the low
    // two bytes of one would fail the four-byte reads below.
    for (const std::size_t field : {247u, 251u, 255u}) PutLe32(f.wave.loaded_header, field, ~0u);
    const SavedHeader saved = SavedHeaderOf(f.wave, PatchSettings{}, c.length);
    EXPECT_EQ(GetLe32(saved.bytes, 247), c.wave_bytes) << c.what;
    EXPECT_EQ(GetLe32(saved.bytes, 251), c.loop_start_bytes) << c.what;
    EXPECT_EQ(GetLe32(saved.bytes, 255), c.loop_end_bytes) << c.what;
    EXPECT_EQ(2 * saved.samples, c.wave_bytes) << c.what;
  }
}

TEST(CompleteLoop, TheTailRepeatsTheLoopAndSourcesStayInTheBuffer) {
  Fixture f(10, 6);
  f.wave.loop_start_samples = 4;
  CompleteLoop(f.wave);
  // From the loop end on, each sample is taken from one loop length, 6 - 4 = 2, earlier. Going
  // upward repeats 5 6 through position 10, the one just after the wave's last sample.
  EXPECT_EQ(f.Range(0, 10), (std::vector<int>{1, 2, 3, 4, 5, 6, 5, 6, 5, 6, 5}));

  Fixture beyond(30000, 100);
  beyond.editor.undo_available = false;
  // The source for position i is 30,010 + (i - 100), so 112 reads 30,022 and 113 would read
  // 30,023; from there on the samples keep their values.
  beyond.wave.loop_start_samples = 30010;  // an Enter far beyond the period
  beyond.wave.samples[30010] = 42;
  beyond.wave.samples[30022] = 43;
  CompleteLoop(beyond.wave);
  EXPECT_EQ(beyond.S(100), 42);
  EXPECT_EQ(beyond.S(112), 43) << "copied from 30,022, the last position";
  EXPECT_EQ(beyond.S(113), 114) << "no source beyond the buffer";
}

}  // namespace
}  // namespace sonoflet
