// Table information and releasing work areas, on real tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "driver/dbf/table_test_support.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"

namespace {

using qrd::dbf::testing::Char;
using qrd::dbf::testing::CreateTable;
using qrd::dbf::testing::OpenTable;
using qrd::dbf::testing::ReadFileBytes;
using qrd::dbf::testing::ScratchDir;
using qrd::dbf::testing::Value;
using qrd::dbf::testing::WriteFileBytes;
using qrd::testing::FakeEngine;

// Creates INFO.DBF with one 10-character field and closes it; tests then reopen it and find a
// record length of 11.
std::string MakeTable(FakeEngine& engine, const std::string& dir) {
  std::string path = dir + "/INFO.DBF";
  WORKAREA* wa = engine.NewWorkArea(1);
  EXPECT_EQ(CreateTable(wa, path, {Char("NAME", 10)}), 1);
  EXPECT_EQ(dbfClose(wa), 1);
  return path;
}

TEST(TableInfo, LastUpdateDateFollowsTheYearByteRule) {
  FakeEngine engine;
  std::string path = MakeTable(engine, ScratchDir());
  std::strcpy(engine.task().datePicture, "CCYY.MM.DD");
  struct Case {
    uint8_t yearByte;
    const char* expected;
  };
  // The stored year byte 5 reads as 2005, 102 as 2002 and 99 as 1999.
  for (Case c : {Case{5, "2005.03.07"}, Case{102, "2002.03.07"}, Case{99, "1999.03.07"}}) {
    auto bytes = ReadFileBytes(path);
    // Bytes 1 to 3 of the closed file are rewritten directly before each reopen.
    bytes[1] = c.yearByte;
    bytes[2] = 3;
    bytes[3] = 7;
    WriteFileBytes(path, bytes);
    // The table is opened read-only, so dbfClose does not write a new date over the patched bytes.
    WORKAREA* wa = OpenTable(engine, 2, path, false, true);
    ASSERT_NE(wa, nullptr);
    char text[32] = {};
    VALUE value{};
    value.data.text = text;
    EXPECT_EQ(dbfInfo(wa, 3, &value), 1);
    EXPECT_STREQ(text, c.expected) << int(c.yearByte);
    EXPECT_EQ(dbfClose(wa), 1);
  }
}

TEST(TableInfo, OpenModeEncryptionAndRecordLength) {
  FakeEngine engine;
  std::string path = MakeTable(engine, ScratchDir());
  struct Case {
    bool shared;
    bool readOnly;
    int16_t mode;
  };
  // Shared read-only gives 1, exclusive writable gives 2 and shared writable gives 0.
  for (Case c : {Case{true, true, 1}, Case{false, false, 2}, Case{true, false, 0}}) {
    WORKAREA* wa = OpenTable(engine, 2, path, c.shared, c.readOnly);
    ASSERT_NE(wa, nullptr);
    VALUE value{};
    EXPECT_EQ(dbfInfo(wa, 6, &value), 1);
    EXPECT_EQ(Value(value.data.i16), c.mode);
    value = VALUE{};
    EXPECT_EQ(dbfInfo(wa, 4, &value), 1);
    EXPECT_EQ(Value(value.data.i32), 11);
    value = VALUE{};
    // With value zeroed, code 5 checks the header version, and a new table reports no encryption.
    EXPECT_EQ(dbfInfo(wa, 5, &value), 1);
    EXPECT_EQ(Value(value.data.i32), 0);
    value = VALUE{};
    EXPECT_EQ(dbfInfo(wa, 77, &value), 1);  // unknown codes do nothing
    EXPECT_EQ(dbfInfo(wa, 99, &value), 1);
    EXPECT_EQ(dbfClose(wa), 1);
  }
  EXPECT_TRUE(engine.errors().empty());
}

TEST(TableRelease, KeepsAnOpenTableAndFreesAnAbandonedOne) {
  FakeEngine engine;
  std::string path = MakeTable(engine, ScratchDir());
  WORKAREA* open = OpenTable(engine, 2, path);
  ASSERT_NE(open, nullptr);
  void* state = open->tableState;
  // The area's file was opened, so dbfRelease leaves both the state and the area table entry in
  // place.
  EXPECT_EQ(dbfRelease(open), 1);
  // Packed fields are copied out: a reference to a misaligned field is not allowed.
  EXPECT_EQ(Value(open->tableState), state);
  EXPECT_EQ(Value(engine.task().areaTable[2].area), open);
  EXPECT_EQ(dbfClose(open), 1);

  // The block count is taken before the abandoned area exists, so equality at the end shows every
  // allocation it made was freed.
  size_t blocksBefore = engine.LiveBlocks();
  WORKAREA* abandoned = engine.NewWorkArea(3);
  DBOPENINFO info{};
  info.fileName = "NEVER";
  info.alias = "NEVER";
  ASSERT_EQ(dbfNew(abandoned, &info), 1);
  // dbfNew without a create leaves fileEverOpened false, and the field extent call allocates the
  // field array that dbfRelease must also free.
  ASSERT_EQ(dbfSetFieldExtent(abandoned, 2), 1);
  EXPECT_EQ(dbfRelease(abandoned), 1);
  EXPECT_EQ(Value(engine.task().areaTable[3].area), nullptr);
  EXPECT_EQ(Value(engine.task().currentArea), 0);
  // The state, the field array, the result item and the work area are all gone.
  EXPECT_EQ(engine.LiveBlocks(), blocksBefore);
}

}  // namespace
