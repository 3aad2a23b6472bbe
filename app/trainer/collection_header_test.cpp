/*
 * Tests fix the collection header's byte layout and behaviour: a new header's mark, names and
 * counters, where each counter sits and in what byte order, the day-count epoch, the
 * write-protection rule, a write and read that must keep every unnamed byte, and the refusal of
 * missing, short and wrongly marked files. The last test covers how a new lesson number is picked
 * from the lesson slots.
 */
#include "app/trainer/collection_header.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/trainer/lesson_slots.h"
#include "platform/test_scratch.h"

namespace rure::trainer {
namespace {

using platform::testing::FreshTestDirectory;
using platform::testing::ReadFile;
using platform::testing::WriteFile;

TEST(CollectionHeaderTest, NewCollectionHasMarkNameAndFirstCardNumber) {
  const CollectionHeader header = CollectionHeader::NewCollection("ENGL1");
  EXPECT_TRUE(header.Valid());
  EXPECT_EQ(header.TableName(), "ENGL1");
  EXPECT_EQ(header.LessonTableName(), "ENGL1L");
  EXPECT_EQ(header.NextCardNumber(), 1);
  EXPECT_FALSE(header.OldFormat());
  EXPECT_EQ(header.CardCount(), 0);
  EXPECT_EQ(header.LessonCount(), 0);
  // "ABCDEFGH" already has eight characters, so appending "L" gives nine, and the cut to eight
  // drops the "L" again.
  EXPECT_EQ(CollectionHeader::NewCollection("ABCDEFGH").LessonTableName(), "ABCDEFGH")
      << "the lesson table's name is cut to eight characters";
}

TEST(CollectionHeaderTest, CountersSitAtTheirOffsetsLittleEndian) {
  CollectionHeader header;
  // The values are chosen so their byte order shows: 0x01020304 lands low byte first, 0x04 at 292
  // up to 0x01 at 295, and 258 is 0x0102, so 584 holds 2 and 585 holds 1.
  header.SetCardCount(0x01020304);
  header.SetSecondCardCount(7);
  header.SetNextCardNumber(258);
  header.SetLessonCount(3);
  header.MarkLesson(5);
  header.SetLastChange(DayCountOf(2026, 12, 13));
  const auto& b = header.Bytes();
  EXPECT_EQ(b[292], 0x04);
  EXPECT_EQ(b[295], 0x01);
  EXPECT_EQ(b[512], 7);
  EXPECT_EQ(b[584], 2);
  EXPECT_EQ(b[585], 1);
  EXPECT_EQ(b[296], 3);
  EXPECT_EQ(b[306], 1) << "lesson n's byte lies at 301 + n";
  EXPECT_TRUE(header.LessonMarked(5));
  EXPECT_FALSE(header.LessonMarked(4));
  EXPECT_EQ(header.LastChange(), 46369.0);
  // 46369.0 as an IEEE double, little-endian: 0x40E6A42000000000.
  EXPECT_EQ(b[547], 0x40);
  // Only the double's high four bytes are checked; its low four bytes, at 540 to 543, are zero.
  EXPECT_EQ(b[546], 0xE6);
  EXPECT_EQ(b[545], 0xA4);
  EXPECT_EQ(b[544], 0x20);
}

TEST(CollectionHeaderTest, DayCountsFromThe30thOfDecember1899) {
  EXPECT_EQ(DayCountOf(1899, 12, 30), 0.0);
  // The epoch day itself counts as 0, so the first day of the following year, two days later,
  // counts as 2.
  EXPECT_EQ(DayCountOf(1900, 1, 1), 2.0);
  EXPECT_EQ(DayCountOf(2000, 1, 1), 36526.0);
}

TEST(CollectionHeaderTest, WriteProtectionNeedsTheFlagAndAnotherOwner) {
  struct Case {
    uint8_t flag;
    uint8_t owner;
    bool protectedForUs;
  };
  // Only the last case, a set flag with a non-zero owner, protects the collection. A flag without
  // an owner does not, and neither does an owner without a flag.
  for (const Case& c : {Case{0, 0, false}, Case{1, 0, false}, Case{0, 3, false},
                        Case{1, 3, true}}) {
    CollectionHeader header;
    header.Bytes()[60] = c.flag;
    header.Bytes()[56] = c.owner;
    EXPECT_EQ(header.WriteProtected(), c.protectedForUs)
        << "flag " << int(c.flag) << " owner " << int(c.owner);
  }
}

TEST(CollectionHeaderTest, ReadingKeepsEveryByteAndRefusesBadHeaders) {
  const std::filesystem::path dir = FreshTestDirectory();
  CollectionHeader header = CollectionHeader::NewCollection("FRZ");
  // Bytes 100 to 289 lie outside every named field. Filling them with a pattern, along with the
  // last byte 603, shows that the read keeps bytes it does not interpret.
  for (size_t i = 100; i < 290; ++i) header.Bytes()[i] = static_cast<uint8_t>(i * 7);
  header.Bytes()[603] = 0xEE;
  const std::string path = (dir / "frz.lvh").string();
  ASSERT_EQ(WriteCollectionHeader(path, header), "");
  EXPECT_EQ(ReadFile(path).size(), kHeaderSize);
  EXPECT_FALSE(std::filesystem::exists(path + ".$$$")) << "the temporary file is renamed";
  const CollectionHeader read = ReadCollectionHeader(path);
  EXPECT_TRUE(read.Valid());
  EXPECT_EQ(read.Bytes(), header.Bytes());

  EXPECT_FALSE(ReadCollectionHeader((dir / "missing.lvh").string()).Valid());
  // A file of 300 bytes is shorter than the 604-byte record, so the read gives an invalid header.
  WriteFile(dir / "short.lvh", ReadFile(path).substr(0, 300));
  EXPECT_FALSE(ReadCollectionHeader((dir / "short.lvh").string()).Valid());
  std::string wrong = ReadFile(path);
  // Index 3 falls inside the mark's letters after its length byte, so the mark no longer matches.
  wrong[3] = 'X';
  WriteFile(dir / "wrong.lvh", wrong);
  const CollectionHeader bad = ReadCollectionHeader((dir / "wrong.lvh").string());
  EXPECT_FALSE(bad.Valid());
  EXPECT_EQ(bad.Bytes()[0], 0) << "a wrong mark is cleared";
}

TEST(LessonNumberTest, TakesTheLowestFreeNumberAfterTheCountFirst) {
  auto slotsWith = [](std::initializer_list<int> numbers) {
    LessonSlots slots;
    for (int n : numbers) slots[n].number = n;
    return slots;
  };
  // With slots 1, 2 and 5 taken and count 3, the search starts at 4, which is free. With no slots
  // and count 0, it starts at 1.
  EXPECT_EQ(NewLessonNumber(slotsWith({1, 2, 5}), 3), 4);
  EXPECT_EQ(NewLessonNumber(slotsWith({}), 0), 1);
  EXPECT_EQ(NewLessonNumber(slotsWith({1, 2, 3}), 3), 4);
  LessonSlots full;
  for (int n = 1; n <= kMaxLessons; ++n) full[n].number = n;
  EXPECT_EQ(NewLessonNumber(full, 200), 0);
  full[2].number = 0;
  EXPECT_EQ(NewLessonNumber(full, 199), 2) << "a gap below the count is used when none is above";
}

}  // namespace
}  // namespace rure::trainer
