/*
 * Tests dbfAddField on a table created with dbfNew but not yet opened, whose field extent is 20.
 * The Add helper fills a DBFIELDINFO and can hand back the copy that dbfAddField adjusted in
 * place. The tests check how type code and letter map to stored type, length and decimals, how
 * names are checked and cut, and the cases that refuse a field.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "driver/dbf/table_state.h"
#include "driver/dbf/table_test_support.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"

namespace {

using qrd::dbf::StateOf;
using qrd::testing::FakeEngine;

class AddField : public ::testing::Test {
 protected:
  void SetUp() override {
    wa_ = engine_.NewWorkArea(1);
    DBOPENINFO info{};
    info.fileName = "NEWTABLE";
    info.alias = "NEW";
    ASSERT_EQ(dbfNew(wa_, &info), 1);
    // 20 is enough for every field the tests add, so the extent check stays out of the way until
    // the refusal test lowers it.
    ASSERT_EQ(dbfSetFieldExtent(wa_, 20), 1);
  }

  uint16_t Add(const char* name, uint16_t code, char letter, uint16_t length, uint16_t decimals,
               DBFIELDINFO* out = nullptr) {
    DBFIELDINFO field{};
    field.name = name;
    field.typeCode = code;
    field.typeLetter = static_cast<uint16_t>(letter);
    field.length = length;
    field.decimals = decimals;
    uint16_t result = dbfAddField(wa_, &field);
    // Copied after the call, so callers see the length and decimals as dbfAddField rewrote them.
    if (out != nullptr) *out = field;
    return result;
  }

  FakeEngine engine_;
  WORKAREA* wa_ = nullptr;
};

TEST_F(AddField, TypeCodesSetTypeLengthAndDecimals) {
  struct Case {
    uint16_t code;
    char letter;
    uint16_t length, decimals;
    char type;
    uint16_t storedLength, storedDecimals;
  } cases[] = {
      {10, 'N', 2, 1, 'N', 2, 0},        // two digits leave no room for decimals
      {10, 'N', 5, 4, 'N', 5, 3},        // at most length - 2 decimals
      {10, 'N', 5, 2, 'N', 5, 2},
      {10, 'F', 25, 3, 'F', 20, 3},      // numeric length capped at 20
      {10, 'N', 0, 0, 'N', 1, 0},        // length below 1 becomes 1
      {1024, 'C', 40000, 0, 'C', 32767, 0},
      {1024, 'C', 300, 0, 'C', 300, 0},
      {32, 'D', 3, 0, 'V', 3, 0},        // date of length 3: short date
      {32, 'D', 10, 0, 'D', 8, 0},
      {128, 'L', 5, 0, 'L', 1, 0},
      {3072, 'M', 4, 0, 'M', 10, 0},
      {0, 'g', 1, 0, 'G', 10, 0},
      {0, 'I', 1, 0, 'V', 4, 0},
      {0, 'v', 10, 0, 'V', 16, 0},
      {0, 'V', 400, 0, 'V', 255, 0},     // the length must fit its descriptor byte
      {0, 'X', 7, 0, 0, 7, 0},           // unknown letter: no type
      {99, 'C', 7, 0, 0, 7, 0},          // unknown code: no type
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "F" + std::to_string(n);
    DBFIELDINFO out{};
    // Unknown letters and codes still return 0 and count as a field, with type 0.
    ASSERT_EQ(Add(name.c_str(), c.code, c.letter, c.length, c.decimals, &out), 0) << n;
    const qrd::dbf::FieldEntry& field = StateOf(wa_)->fields[n];
    EXPECT_EQ(field.type, c.type) << n;
    EXPECT_EQ(field.length, c.storedLength) << n;
    EXPECT_EQ(field.decimals, c.storedDecimals) << n;
    // The length written back to the caller equals the stored length.
    EXPECT_EQ(out.length, c.storedLength) << n;  // adjusted in place
    ++n;
  }
  EXPECT_EQ(StateOf(wa_)->fieldCount, n);
  EXPECT_TRUE(engine_.errors().empty());
}

TEST_F(AddField, NamesAreCheckedCutAndKeptAsGiven) {
  struct Case {
    const char* name;
    uint16_t result;
    const char* stored;
  } cases[] = {
      {"Vor_name", 0, "Vor_name"},
      {"Feld2", 0, "Feld2"},
      {"Gr\xF6\xDF" "e", 0, "Gr\xF6\xDF" "e"},
      {"ABCDEFGHIJKLMN", 0, "ABCDEFGHIJ"},
      {"VOR-NAME", 1, nullptr},
      {"A B", 1, nullptr},
      {"", 1, nullptr},
  };
  int stored = 0;
  for (const Case& c : cases) {
    engine_.ClearErrors();
    // Refused names add no field. stored counts only accepted ones, so it also indexes the next
    // stored field.
    ASSERT_EQ(Add(c.name, 1024, 'C', 5, 0), c.result) << c.name;
    if (c.result == 0) {
      EXPECT_STREQ(StateOf(wa_)->fields[stored].name, c.stored);
      ++stored;
    } else {
      EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrFieldNameInvalid) << c.name;
    }
  }
  EXPECT_EQ(StateOf(wa_)->fieldCount, stored);
}

TEST_F(AddField, ExtentAndExistingTablesAreRefused) {
  // With an extent of 1, the second field is refused with kErrFieldExtentExceeded.
  ASSERT_EQ(dbfSetFieldExtent(wa_, 1), 1);
  EXPECT_EQ(Add("A", 1024, 'C', 5, 0), 0);
  EXPECT_EQ(Add("B", 1024, 'C', 5, 0), 1);
  EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrFieldExtentExceeded);

  WORKAREA* bare = engine_.NewWorkArea(2);
  DBFIELDINFO field{"A", 1024, 'C', 5, 0};
  // A work area with no table state is refused with result 1.
  EXPECT_EQ(dbfAddField(bare, &field), 1);
  EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrFieldAddition);

  std::string dir = qrd::dbf::testing::ScratchDir();
  WORKAREA* open = engine_.NewWorkArea(3);
  ASSERT_EQ(qrd::dbf::testing::CreateTable(open, dir + "t", {qrd::dbf::testing::Char("A", 3)},
                                           "OPEN"),
            1);
  engine_.ClearErrors();
  // A table that is already open is refused with result 2.
  EXPECT_EQ(dbfAddField(open, &field), 2);
  EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrFieldAddition);
  EXPECT_EQ(dbfClose(open), 1);
}

}  // namespace
