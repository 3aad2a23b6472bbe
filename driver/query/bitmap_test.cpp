/*
 * Tests the bit layout, the sizing rule, growth when setting past the end, and when the allZero
 * mark changes. It also tests AND, OR, XOR, complement and counting with a shorter source bitmap.
 * The fixture's fake engine supplies the memory that the bitmaps allocate from.
 */
#include "driver/query/bitmap.h"

#include <gtest/gtest.h>

#include "driver/frame/testing/fake_engine.h"

namespace qrd::query {
namespace {

class BitmapTest : public ::testing::Test {
 protected:
  testing::FakeEngine engine_;
};

TEST_F(BitmapTest, RecordOneIsTheMostSignificantBitOfTheFirstByte) {
  Bitmap b;
  ASSERT_TRUE(MakeBitmap(b, 16));
  EXPECT_EQ(b.size, 2u);
  EXPECT_TRUE(b.allZero);
  ASSERT_TRUE(SetBit(b, 1));
  ASSERT_TRUE(SetBit(b, 9));
  ASSERT_TRUE(SetBit(b, 16));
  EXPECT_EQ(b.bytes[0], 0x80);
  // Records 9 and 16 share byte 1: 0x80 | 0x01.
  EXPECT_EQ(b.bytes[1], 0x81);
  EXPECT_FALSE(b.allZero);
  EXPECT_TRUE(TestBit(b, 9));
  EXPECT_FALSE(TestBit(b, 10));
  FreeBitmap(b);
}

TEST_F(BitmapTest, SizeGrowthAndTestsBeyondTheEnd) {
  Bitmap b;
  for (uint32_t n : {1u, 8u, 9u, 1000u}) {
    ASSERT_TRUE(MakeBitmap(b, n));
    EXPECT_EQ(b.size, (n - 1) / 8 + 1) << n;
  }
  ASSERT_TRUE(MakeBitmap(b, 10));
  EXPECT_FALSE(TestBit(b, 500));
  EXPECT_FALSE(TestBit(b, 0));
  ASSERT_TRUE(SetBit(b, 500));
  // Record 500 lies in byte (500 - 1) / 8 = 62, so the bitmap grows to 63 bytes.
  EXPECT_EQ(b.size, 63u);
  EXPECT_TRUE(TestBit(b, 500));
  EXPECT_FALSE(TestBit(b, 499));
  ClearBit(b, 500);
  EXPECT_FALSE(TestBit(b, 500));
  EXPECT_FALSE(b.allZero);  // only a test sets the mark again
  EXPECT_TRUE(TestAllZero(b));
  EXPECT_TRUE(b.allZero);
  ASSERT_TRUE(ToggleBit(b, 3));
  EXPECT_TRUE(TestBit(b, 3));
  ASSERT_TRUE(ToggleBit(b, 3));
  EXPECT_FALSE(TestBit(b, 3));
  FreeBitmap(b);
}

TEST_F(BitmapTest, CombinationsAndCounts) {
  Bitmap a, b, c;
  ASSERT_TRUE(MakeBitmap(a, 20));
  ASSERT_TRUE(MakeBitmap(b, 12));
  for (uint32_t r : {1u, 2u, 10u, 17u, 20u}) SetBit(a, r);
  for (uint32_t r : {2u, 3u, 10u}) SetBit(b, r);
  ASSERT_TRUE(CopyBitmap(c, a));
  AndInto(c, b);  // b is shorter: records 17..20 are not in it
  // a holds {1, 2, 10, 17, 20} and b holds {2, 3, 10}. AND leaves {2, 10}, and byte 2 of the copy,
  // which holds 17 and 20, is cleared.
  EXPECT_EQ(CountBits(c, 20), 2u);
  EXPECT_TRUE(TestBit(c, 2));
  EXPECT_TRUE(TestBit(c, 10));
  ASSERT_TRUE(CopyBitmap(c, a));
  OrInto(c, b);
  // The OR gives {1, 2, 3, 10, 17, 20}.
  EXPECT_EQ(CountBits(c, 20), 6u);
  ASSERT_TRUE(CopyBitmap(c, a));
  XorInto(c, b);
  EXPECT_EQ(CountBits(c, 20), 4u);  // 1, 3, 17, 20
  ASSERT_TRUE(CopyBitmap(c, a));
  Complement(c);
  // 20 records minus a's 5 set bits leaves 15. The complemented padding bits for records 21 to 24
  // are set but not counted.
  EXPECT_EQ(CountBits(c, 20), 15u);  // bits past record 20 are not counted
  EXPECT_FALSE(TestBit(c, 1));
  EXPECT_TRUE(TestBit(c, 19));
  FreeBitmap(a);
  FreeBitmap(b);
  FreeBitmap(c);
}

}  // namespace
}  // namespace qrd::query
