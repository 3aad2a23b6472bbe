/*
 * Opens hand-built DBF images through dbfOpen on a fake engine. It checks which version bytes and
 * sizes are accepted and what field list and record length result. It also checks that refused
 * opens raise the expected numbered error, leave no table state or stray engine blocks, and keep
 * the file's bytes as they were. Images come from BuildDbfBytes, often patched at fixed header
 * offsets. Each case writes its own file in a fresh scratch directory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver/frame/little_endian.h"
#include "driver/dbf/table_test_support.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"

namespace {

using namespace qrd::dbf::testing;
using qrd::PutLe16;
using qrd::dbf::StateOf;
using qrd::testing::FakeEngine;

// Each version byte gets its own file with two records of one 4-byte field; a refused byte must
// fail with the format error and no other.
TEST(OpenTable, AcceptsTheKnownVersionBytesOnly) {
  struct Case {
    uint8_t version;
    bool opens;
  } cases[] = {{0x03, true},  {0x0B, true},  {0x83, true},  {0x8B, true},
               {0x86, true},  {0x30, false}, {0xF5, false}, {0x00, false},
               {0x04, false}, {0xE6, false}, {0xF6, false}};
  FakeEngine engine;
  std::string dir = ScratchDir();
  int n = 0;
  for (const Case& c : cases) {
    std::string path = dir + "v" + std::to_string(n++) + ".dbf";
    WriteFileBytes(path, BuildDbfBytes(c.version, {4}, {"abcd", "efgh"}));
    // Errors are cleared per case, so LastErrorCode reflects only this open.
    engine.ClearErrors();
    WORKAREA* wa = OpenTable(engine, 1, path);
    EXPECT_EQ(wa != nullptr, c.opens) << int(c.version);
    if (wa != nullptr) {
      // A memo table whose memo file is missing still opens for its other fields.
      EXPECT_EQ(Value(wa->memoOpen), 0);
      uint32_t count = 0;
      dbfRecCount(wa, &count);
      EXPECT_EQ(count, 2u);
      EXPECT_EQ(dbfClose(wa), 1);
    } else {
      EXPECT_EQ(engine.LastErrorCode(), qrd::kErrDbfFormat) << int(c.version);
    }
  }
}

TEST(OpenTable, EncryptedPlainTablesMustHoldWholeRecords) {
  FakeEngine engine;
  std::string dir = ScratchDir();
  std::vector<uint8_t> base = BuildDbfBytes(0x06, {4}, {"abcd", "efgh"});  // record length 5
  // Bytes after the two records: 0 or 1 leave a remainder of 0 or 1 and open. A record cut short
  // by one byte, or 2 or 3 extra bytes, leaves a remainder of 4, 2 or 3 and is refused.
  struct Case {
    int extraBytes;  // after the records, the end marker included
    bool opens;
  } cases[] = {{0, true}, {1, true}, {-1, false}, {2, false}, {3, false}};
  int n = 0;
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = base;
    bytes.pop_back();  // drop the end marker, then add what the case asks for
    if (c.extraBytes < 0) bytes.resize(bytes.size() + c.extraBytes);
    for (int i = 0; i < c.extraBytes; ++i) bytes.push_back(0x1A);
    std::string path = dir + "e" + std::to_string(n++) + ".dbf";
    WriteFileBytes(path, bytes);
    engine.ClearErrors();
    WORKAREA* wa = OpenTable(engine, 1, path);
    EXPECT_EQ(wa != nullptr, c.opens) << c.extraBytes;
    if (wa != nullptr) {
      dbfClose(wa);
    } else {
      EXPECT_EQ(engine.LastErrorCode(), qrd::kErrDbfFormat);
    }
  }
}

TEST(OpenTable, BadFilesFailWithANumberedErrorAndStayUnchanged) {
  std::vector<uint8_t> good = BuildDbfBytes(0x03, {4, 6}, {"abcdefghij", "klmnopqrst"});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t code;
  };
  std::vector<Case> cases;
  // 20 bytes cannot supply the 32-byte header image, so the first read falls short.
  cases.push_back({"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 20),
                   qrd::kErrDbfFormat});
  cases.push_back({"empty file", {}, qrd::kErrDbfFormat});
  std::vector<uint8_t> bytes = good;
  qrd::PutLe16(&bytes[8], 40000);
  cases.push_back({"header length above 32767", bytes, qrd::kErrDbfFormat});
  bytes = good;
  qrd::PutLe16(&bytes[8], 20);
  cases.push_back({"header length below one descriptor", bytes, qrd::kErrDbfFormat});
  // The header claims 97 bytes but only 80 exist, so reading the whole header fails with the
  // format error.
  cases.push_back({"file shorter than its header",
                   std::vector<uint8_t>(good.begin(), good.begin() + 80), qrd::kErrDbfFormat});
  bytes = good;
  // These are the 16-bit lengths of the two character fields: 1 + 30000 + 3000 = 33001 exceeds
  // 32733. ReadDescriptors raises the record-length error instead of the format error.
  qrd::PutLe16(&bytes[32 + 16], 30000);
  qrd::PutLe16(&bytes[64 + 16], 3000);
  cases.push_back({"record longer than 32733 bytes", bytes, qrd::kErrRecordLength});

  FakeEngine engine;
  std::string dir = ScratchDir();
  int n = 0;
  for (const Case& c : cases) {
    std::string path = dir + "bad" + std::to_string(n++) + ".dbf";
    WriteFileBytes(path, c.bytes);
    engine.ClearErrors();
    // Counted before the work area is made, so the check below adds exactly that area and its
    // result item.
    size_t liveBefore = engine.LiveBlocks();
    WORKAREA* wa = engine.NewWorkArea(1);
    DBOPENINFO info{};
    info.fileName = path.c_str();
    info.alias = "BAD";
    EXPECT_EQ(dbfOpen(wa, &info), 0) << c.what;
    EXPECT_EQ(info.areaNumber, 0) << c.what;
    EXPECT_EQ(Value(wa->tableState), nullptr) << c.what;
    ASSERT_EQ(engine.errors().size(), 1u) << c.what;
    EXPECT_EQ(engine.errors()[0].code, c.code) << c.what;
    EXPECT_EQ(ReadFileBytes(path), c.bytes) << c.what;
    // Only the work area itself and its result item remain.
    EXPECT_EQ(engine.LiveBlocks(), liveBefore + 2) << c.what;
  }
}

TEST(OpenTable, FilesWithoutEndMarkerOrWithPaddedHeadersReadCorrectly) {
  FakeEngine engine;
  std::string dir = ScratchDir();
  std::vector<uint8_t> plain = BuildDbfBytes(0x03, {3}, {"abc", "def"});
  // Drops the trailing end-of-file marker; the count still comes out as 2.
  plain.pop_back();
  WriteFileBytes(dir + "noend.dbf", plain);
  WORKAREA* wa = OpenTable(engine, 1, dir + "noend.dbf");
  ASSERT_NE(wa, nullptr);
  uint32_t count = 0;
  dbfRecCount(wa, &count);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(dbfGo(wa, 2), 1);
  EXPECT_EQ(CurrentRecord(wa), " def");
  EXPECT_EQ(dbfClose(wa), 1);
  EXPECT_EQ(ReadFileBytes(dir + "noend.dbf"), plain);

  // A header padded after its terminator with a whole descriptor's worth of
  // bytes: the terminator ends the field list.
  std::vector<uint8_t> padded = BuildDbfBytes(0x03, {3}, {"abc"});
  // The one-field header is 65 bytes with its terminator at 64. Thirty-two zero bytes after it,
  // and a header length of 97, leave room for two descriptors. The terminator at 64 cuts the list
  // to one, and records now start at 97.
  padded.insert(padded.begin() + 65, 32, 0);
  qrd::PutLe16(&padded[8], 65 + 32);
  WriteFileBytes(dir + "padded.dbf", padded);
  wa = OpenTable(engine, 2, dir + "padded.dbf");
  ASSERT_NE(wa, nullptr);
  EXPECT_EQ(StateOf(wa)->fieldCount, 1);
  EXPECT_EQ(StateOf(wa)->recordLength, 4);
  EXPECT_EQ(dbfGo(wa, 1), 1);
  EXPECT_EQ(CurrentRecord(wa), " abc");
  dbfClose(wa);
}

TEST(OpenTable, ReadsFieldsUpperCasedWithLengthsFromTheDescriptors) {
  FakeEngine engine;
  std::string dir = ScratchDir();
  // A length of 300 fits only because character fields are read with a 16-bit length.
  std::vector<uint8_t> bytes = BuildDbfBytes(0x03, {300, 5}, {});
  std::memcpy(&bytes[32], "name\0\0\0\0\0\0\0", 11);
  // The second field becomes numeric, whose length and decimals are single bytes at 16 and 17:
  // length 5, decimals 2.
  bytes[64 + 11] = 'N';
  bytes[64 + 16] = 5;
  bytes[64 + 17] = 2;
  qrd::PutLe16(&bytes[10], 999);  // the stored record length is not used
  WriteFileBytes(dir + "fields.dbf", bytes);
  WORKAREA* wa = OpenTable(engine, 1, dir + "FIELDS", false, false, "Felder");
  ASSERT_NE(wa, nullptr);
  const qrd::dbf::TableState* state = StateOf(wa);
  EXPECT_EQ(state->recordLength, 1 + 300 + 5);
  EXPECT_STREQ(state->alias, "FELDER");
  uint16_t count = 0;
  dbfFieldCount(wa, &count);
  EXPECT_EQ(count, 2);
  char name[12];
  ASSERT_EQ(dbfFieldName(wa, 1, name), 1);
  EXPECT_STREQ(name, "NAME");
  // Asking for a field's name makes that field current.
  EXPECT_EQ(Value(wa->currentField), &state->fields[0]);
  EXPECT_EQ(state->fields[0].length, 300);
  EXPECT_EQ(state->fields[1].type, 'N');
  EXPECT_EQ(state->fields[1].decimals, 2);
  // The second field starts after the status byte and the 300-byte first field.
  EXPECT_EQ(state->fields[1].offset, 301);
  EXPECT_EQ(dbfFieldName(wa, 3, name), 0);
  EXPECT_EQ(engine.LastErrorCode(), qrd::kErrFieldNotFound);
  EXPECT_EQ(dbfClose(wa), 1);
  EXPECT_EQ(ReadFileBytes(dir + "fields.dbf"), bytes);  // unmodified tables are not rewritten
}

TEST(OpenTable, MissingFilesAndDuplicateAliasesAreRefused) {
  FakeEngine engine;
  std::string dir = ScratchDir();
  WORKAREA* wa = engine.NewWorkArea(1);
  std::string missing = dir + "missing";
  DBOPENINFO info{};
  info.fileName = missing.c_str();
  info.alias = "M";
  EXPECT_EQ(dbfOpen(wa, &info), 0);
  ASSERT_EQ(engine.errors().size(), 1u);
  EXPECT_EQ(engine.errors()[0].code, qrd::kErrFileOpen);
  // The error text carries the formed path, with the extension added.
  EXPECT_NE(engine.errors()[0].text.find("missing.dbf"), std::string::npos);

  WriteFileBytes(dir + "one.dbf", BuildDbfBytes(0x03, {2}, {"ab"}));
  WORKAREA* first = OpenTable(engine, 2, dir + "one.dbf", true, false, "Same");
  ASSERT_NE(first, nullptr);
  engine.ClearErrors();
  // Aliases are compared after upper-casing, so SAME clashes with Same; the refusal comes from the
  // alias, not the file.
  EXPECT_EQ(OpenTable(engine, 3, dir + "one.dbf", true, false, "SAME"), nullptr);
  EXPECT_EQ(engine.LastErrorCode(), qrd::kErrAliasDuplicate);
  dbfClose(first);
}

}  // namespace
