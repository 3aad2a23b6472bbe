/*
 * Checks the side-numbered field and tag names, and that an entry's accessors pick the mother or
 * foreign values.
 */
#include "formats/dictionary/entry_fields.h"

#include <gtest/gtest.h>

namespace rure::dictionary {
namespace {

TEST(EntryFieldsTest, NamesFieldsAndTagsBySide) {
  EXPECT_EQ(WordField(Side::kMother), "W1");
  EXPECT_EQ(WordField(Side::kForeign), "W2");
  EXPECT_EQ(KeyField(Side::kMother), "WI1");
  EXPECT_EQ(KeyField(Side::kForeign), "WI2");
  EXPECT_EQ(SoundField(Side::kMother), "WW1");
  EXPECT_EQ(SoundField(Side::kForeign), "WW2");
  EXPECT_EQ(KeyTag(Side::kMother), "IWI1");
  EXPECT_EQ(KeyTag(Side::kForeign), "IWI2");
  // OtherSide flips in both directions.
  EXPECT_EQ(OtherSide(Side::kMother), Side::kForeign);
  EXPECT_EQ(OtherSide(Side::kForeign), Side::kMother);
}

TEST(EntryFieldsTest, EntryGivesEachSidesValues) {
  // Aggregate order follows the struct (w1, w2, wi1, wi2, wa, ww1, ww2), so 17 is the mother
  // recording and 42 the foreign one.
  DictionaryEntry entry{"Haus", "house", "HAUS", "HOUSE", 2, 17, 42};
  EXPECT_EQ(entry.Word(Side::kMother), "Haus");
  EXPECT_EQ(entry.Word(Side::kForeign), "house");
  EXPECT_EQ(entry.Key(Side::kMother), "HAUS");
  EXPECT_EQ(entry.Key(Side::kForeign), "HOUSE");
  EXPECT_EQ(entry.Sound(Side::kMother), 17);
  EXPECT_EQ(entry.Sound(Side::kForeign), 42);
}

}  // namespace
}  // namespace rure::dictionary
