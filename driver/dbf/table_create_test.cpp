/*
 * Tests dbfCreate through a fake engine that writes real files into scratch directories. They
 * check the header and descriptor bytes, the choice between version 0x03 and 0x83 together with
 * the memo file, and the year byte under the two-digit flag. They also check that refused
 * creations leave no file and free the work area, and that an existing table differing only in
 * letter case is replaced. Each test builds its own FakeEngine and work areas, closes tables with
 * dbfClose and reads raised errors from engine.errors().
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver/dbf/header_rules.h"
#include "driver/frame/little_endian.h"
#include "driver/dbf/table_test_support.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "platform/local_time.h"

namespace {

using namespace qrd::dbf::testing;
using qrd::GetLe16;
using qrd::GetLe32;
using qrd::dbf::StateOf;
using qrd::testing::FakeEngine;

// F_OK only tests that the path exists.
bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

TEST(CreateTable, WritesHeaderDescriptorsAndMarkersWithZeroReservedBytes) {
  FakeEngine engine;
  std::string dir = ScratchDir();
  WORKAREA* wa = engine.NewWorkArea(1);
  ASSERT_EQ(CreateTable(wa, dir + "kunden",
                        {Char("Name", 20), Numeric("BETRAG", 8, 2), {"DATUM", 32, 'D', 8, 0},
                         {"FLAG", 128, 'L', 1, 0}, Char("BIG", 300)}),
            1);
  std::vector<uint8_t> bytes = ReadFileBytes(dir + "kunden.dbf");
  // The 32-byte fixed part plus five 32-byte descriptors plus the terminator gives 193 bytes.
  const uint16_t headerLength = 32 * 6 + 1;
  // The leading status byte plus the field lengths gives 338 bytes.
  const uint16_t recordLength = 1 + 20 + 8 + 8 + 1 + 300;
  // A new table holds only the header and one end-of-file byte; there are no records.
  ASSERT_EQ(bytes.size(), headerLength + 1u);
  EXPECT_EQ(bytes[0], 0x03);
  platform::LocalDateTime now = platform::LocalNow();
  // Without the two-digit flag, the year byte is the year minus 1900.
  EXPECT_EQ(bytes[1], now.year - 1900);
  EXPECT_EQ(bytes[2], now.month);
  EXPECT_EQ(bytes[3], now.day);
  EXPECT_EQ(qrd::GetLe32(&bytes[4]), 0u);
  EXPECT_EQ(qrd::GetLe16(&bytes[8]), headerLength);
  EXPECT_EQ(qrd::GetLe16(&bytes[10]), recordLength);
  for (int i = 12; i < 32; ++i) EXPECT_EQ(bytes[i], 0) << "header byte " << i;

  struct Descriptor {
    const char* name;
    char type;
    uint8_t length, decimals;
  } expected[] = {{"Name", 'C', 20, 0}, {"BETRAG", 'N', 8, 2}, {"DATUM", 'D', 8, 0},
                  {"FLAG", 'L', 1, 0}, {"BIG", 'C', 300 & 0xFF, 300 >> 8}};
  for (int f = 0; f < 5; ++f) {
    const uint8_t* d = &bytes[32 * (f + 1)];
    EXPECT_STREQ(reinterpret_cast<const char*>(d), expected[f].name);
    // Name bytes after the terminating zero, up to byte 11, must stay zero as well.
    for (size_t i = std::strlen(expected[f].name); i < 11; ++i) EXPECT_EQ(d[i], 0);
    EXPECT_EQ(d[11], expected[f].type);
    EXPECT_EQ(d[16], expected[f].length);
    EXPECT_EQ(d[17], expected[f].decimals);
    for (int i : {12, 13, 14, 15}) EXPECT_EQ(d[i], 0);
    for (int i = 18; i < 32; ++i) EXPECT_EQ(d[i], 0);
  }
  EXPECT_EQ(bytes[headerLength - 1], 0x0D);
  EXPECT_EQ(bytes[headerLength], 0x1A);

  // The table is open, exclusive, positioned on the phantom record.
  const qrd::dbf::TableState* state = StateOf(wa);
  EXPECT_EQ(state->recordLength, recordLength);
  // BIG follows 1 + 20 + 8 + 8 + 1 = 38 bytes.
  EXPECT_EQ(state->fields[4].offset, 1 + 20 + 8 + 8 + 1);
  EXPECT_TRUE(state->eof);
  uint32_t count = 99;
  // The count is preset to 99 so that a call leaving it untouched fails the check.
  dbfRecCount(wa, &count);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(dbfClose(wa), 1);
  EXPECT_TRUE(engine.errors().empty());
}

TEST(CreateTable, MemoFieldsGiveVersion83AndAnEmptyMemoFile) {
  FakeEngine engine;
  std::string dir = ScratchDir();
  struct Case {
    FieldDefinition field;
    bool memo;
  } cases[] = {
      {{"TEXT", 3072, 'M', 10, 0}, true},
      {{"TAIL", 0, 'V', 10, 0}, true},   // variable field with a memo part
      {{"KURZ", 32, 'D', 3, 0}, false},  // short date: no memo part
      {{"ZAHL", 0, 'I', 4, 0}, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string base = dir + "m" + std::to_string(n);
    WORKAREA* wa = engine.NewWorkArea(static_cast<uint16_t>(n + 1));
    // The text passed as the last argument is expected back at byte 8 of the memo file.
    ASSERT_EQ(CreateTable(wa, base, {Char("A", 4), c.field}, ("M" + std::to_string(n)).c_str()), 1);
    EXPECT_EQ(ReadFileBytes(base + ".dbf")[0], c.memo ? 0x83 : 0x03) << n;
    EXPECT_EQ(FileExists(base + ".dbt"), c.memo) << n;
    EXPECT_EQ(Value(wa->memoOpen), c.memo ? 1 : 0);
    if (c.memo) {
      std::vector<uint8_t> memo = ReadFileBytes(base + ".dbt");
      // The new memo file is exactly 24 bytes, and its values are checked byte for byte.
      ASSERT_EQ(memo.size(), 24u);
      EXPECT_EQ(qrd::GetLe32(&memo[0]), 1u);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(&memo[8])), "M" + std::to_string(n));
      EXPECT_EQ(qrd::GetLe16(&memo[18]), 0x0102);
      EXPECT_EQ(qrd::GetLe16(&memo[20]), 512);
    }
    EXPECT_EQ(dbfClose(wa), 1);
    ++n;
  }
}

TEST(CreateTable, HeaderYearByteFollowsTheTwoDigitFlag) {
  struct Case {
    int year;
    bool twoDigit;
    uint8_t byte;
  } cases[] = {{2002, false, 102}, {2002, true, 2}, {1999, false, 99}, {2026, true, 26}};
  for (const Case& c : cases) {
    uint8_t header[32] = {};
    qrd::dbf::PutHeaderDate(header, c.year, 3, 12, c.twoDigit);
    EXPECT_EQ(header[1], c.byte) << c.year;
    EXPECT_EQ(header[2], 3);
    EXPECT_EQ(header[3], 12);
  }

  FakeEngine engine;
  // StampHeaderDate reads this flag through wa->task.
  engine.task().twoDigitYear = 1;
  std::string dir = ScratchDir();
  WORKAREA* wa = engine.NewWorkArea(1);
  ASSERT_EQ(CreateTable(wa, dir + "y", {Char("A", 1)}), 1);
  EXPECT_EQ(ReadFileBytes(dir + "y.dbf")[1], platform::LocalNow().year % 100);
  dbfClose(wa);
}

TEST(CreateTable, DuplicateNamesDifferingInCaseReleaseTheWorkArea) {
  FakeEngine engine;
  std::string dir = ScratchDir();
  WORKAREA* wa = engine.NewWorkArea(1);
  // "NAME" repeats "Name" when case is ignored, and the error text is the later field's name.
  EXPECT_EQ(CreateTable(wa, dir + "dup", {Char("Name", 5), Char("Ort", 5), Char("NAME", 5)}), 0);
  ASSERT_EQ(engine.errors().size(), 1u);
  EXPECT_EQ(engine.errors()[0].code, qrd::kErrFieldNameDuplicate);
  EXPECT_EQ(engine.errors()[0].text, "NAME");
  WORKAREA* entry = engine.task().areaTable[1].area;  // a packed field: copy before comparing
  // Abandon's dbfRelease emptied the area table entry because the file was never opened.
  EXPECT_EQ(entry, nullptr);
  EXPECT_FALSE(FileExists(dir + "dup.dbf"));
}

TEST(CreateTable, RecordsLongerThan32733BytesAreRefused) {
  FakeEngine engine;
  std::string dir = ScratchDir();
  WORKAREA* wa = engine.NewWorkArea(1);
  // 1 + 20000 + 12733 = 32734 exceeds the limit by one byte.
  EXPECT_EQ(CreateTable(wa, dir + "long", {Char("A", 20000), Char("B", 12733)}), 0);
  EXPECT_EQ(engine.LastErrorCode(), qrd::kErrRecordLength);
  EXPECT_FALSE(FileExists(dir + "long.dbf"));

  engine.ClearErrors();
  wa = engine.NewWorkArea(2);
  ASSERT_EQ(CreateTable(wa, dir + "edge", {Char("A", 20000), Char("B", 12732)}), 1);
  EXPECT_EQ(StateOf(wa)->recordLength, 32733);
  EXPECT_EQ(dbfClose(wa), 1);
}

TEST(CreateTable, FieldsWithoutTypeAreRefused) {
  FakeEngine engine;
  std::string dir = ScratchDir();
  WORKAREA* wa = engine.NewWorkArea(1);
  // A field given type 'X' makes the whole creation fail with kErrDatabaseCreation, and no file is
  // written.
  EXPECT_EQ(CreateTable(wa, dir + "untyped", {Char("A", 2), {"B", 0, 'X', 4, 0}}), 0);
  EXPECT_EQ(engine.LastErrorCode(), qrd::kErrDatabaseCreation);
  EXPECT_FALSE(FileExists(dir + "untyped.dbf"));
}

TEST(CreateTable, ReplacesAnExistingTableAndDeletesItsLongNameFile) {
  FakeEngine engine;
  std::string dir = ScratchDir();
  // A 1000-byte file with an uppercase name stands in as the existing table.
  WriteFileBytes(dir + "OLD.DBF", std::vector<uint8_t>(1000, 'x'));
  WriteFileBytes(dir + "OLD.LFN", {'n', 'a', 'm', 'e'});
  WORKAREA* wa = engine.NewWorkArea(1);
  ASSERT_EQ(CreateTable(wa, dir + "old", {Char("A", 2)}), 1);
  // The existing table of another case is the one replaced: no second file.
  EXPECT_EQ(ReadFileBytes(dir + "OLD.DBF").size(), 32u * 2 + 1 + 1);
  EXPECT_FALSE(FileExists(dir + "old.dbf"));
  EXPECT_FALSE(FileExists(dir + "OLD.LFN"));
  dbfClose(wa);
}

TEST(CreateTable, NewRefusesAnAliasInUse) {
  FakeEngine engine;
  std::string dir = ScratchDir();
  WORKAREA* first = engine.NewWorkArea(1);
  ASSERT_EQ(CreateTable(first, dir + "a", {Char("A", 2)}, "Kunden"), 1);
  WORKAREA* second = engine.NewWorkArea(2);
  DBOPENINFO info{};
  // The test expects aliases to match regardless of case: "Kunden" blocks "KUNDEN".
  info.alias = "KUNDEN";
  std::string name = dir + "b";
  info.fileName = name.c_str();
  EXPECT_EQ(dbfNew(second, &info), 0);
  EXPECT_EQ(engine.LastErrorCode(), qrd::kErrAliasDuplicate);
  // A refused dbfNew leaves no area number and no table state.
  EXPECT_EQ(info.areaNumber, 0);
  EXPECT_EQ(Value(second->tableState), nullptr);
  dbfClose(first);
}

}  // namespace
