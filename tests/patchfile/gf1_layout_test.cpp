/*
 * Checks that writes to header fields stay within them. Both tests fill a header with 0xAA first,
 * so that a byte changed by mistake shows up.
 */
#include "patchfile/gf1_layout.h"

#include <gtest/gtest.h>

#include <array>

namespace sonoflet {
namespace {

using Header = std::array<uint8_t, gf1::kHeaderSize>;

// The loading adjusts only the low half of a size field: a file's upper bytes stay.
TEST(Gf1Layout, TheLowHalfOfADoubleWordLeavesItsUpperBytes) {
  Header header{};
  header.fill(0xAA);
  gf1::PutLow16(header, gf1::kWaveSize, 0x1234);
  EXPECT_EQ(gf1::GetLow16(header, gf1::kWaveSize), 0x1234);
  // Only the low half was written; the fill is still in the upper two bytes.
  EXPECT_EQ(gf1::Get(header, gf1::kWaveSize), 0xAAAA1234u);
  EXPECT_EQ(header[gf1::kWaveSize.offset - 1], 0xAA);
  // Unlike PutLow16, Put writes all four bytes and clears the upper half.
  gf1::Put(header, gf1::kWaveSize, 0x1234);
  EXPECT_EQ(gf1::Get(header, gf1::kWaveSize), 0x1234u);
  EXPECT_EQ(header[gf1::kLoopStart.offset], 0xAA) << "the next field is untouched";
}

TEST(Gf1Layout, TextsAreCutToTheirFieldAndLeaveTheBytesAfterThem) {
  Header header{};
  header.fill(0xAA);
  gf1::PutText(header, gf1::kWaveName, "abcdefghij");
  EXPECT_EQ(header[gf1::kWaveName.offset + 6], 'g');
  EXPECT_EQ(gf1::Get(header, gf1::kLoopFractions), 0xAA);
  gf1::PutText(header, gf1::kWaveName, "xy");
  EXPECT_EQ(header[gf1::kWaveName.offset + 1], 'y');
  // A shorter text is neither padded nor terminated: the field now reads "xycdefg".
  EXPECT_EQ(header[gf1::kWaveName.offset + 2], 'c');
}

}  // namespace
}  // namespace sonoflet
