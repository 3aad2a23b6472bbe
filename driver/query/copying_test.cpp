// Copying between tables and text files: exported lines byte for byte,
// imported lines field by field, table-to-table copies, progress, and round
// trips through text and through a second table.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "driver/frame/little_endian.h"
#include "driver/dbf/memo_blob_header.h"
#include "driver/dbf/memo_file.h"
#include "driver/dbf/memo_read.h"
#include "driver/dbf/memo_write.h"
#include "driver/dbf/number_format.h"
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_test_support.h"
#include "driver/dbf/variable_fields.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "driver/query/copying.h"
#include "platform/message_window.h"

namespace qrd::query {
namespace {

using dbf::testing::Char;
using dbf::testing::FieldDefinition;
using dbf::testing::Numeric;

// Shared by several tests: an 8-character date that the exports write as its stored YYYYMMDD text.
const FieldDefinition kDate{"BORN", 32, 'D', 8, 0};
// A blank logical exports as F, both in fixed-width and in delimited lines.
const FieldDefinition kLogical{"OK", 128, 'L', 1, 0};

// Every field type: C N D L F M, a short date, an integer, a variable text
// field and a general field.
std::vector<FieldDefinition> EveryType() {
  // Field indexes 0 to 9 in this order: the tests reach the short date as fields[6], the integer
  // as fields[7], the variable text as fields[8] and the memo as fields[5].
  return {Char("NAME", 8),        Numeric("AMT", 8, 2),   kDate,
          kLogical,               {"RATE", 10, 'F', 9, 3}, {"NOTE", 3072, 'M', 10, 0},
          {"SD", 32, 'D', 3, 0},  {"CNT", 0, 'I', 4, 0},  {"VT", 0, 'V', 12, 0},
          {"GEN", 0, 'G', 10, 0}};
}

// Byte for byte, so the CR, LF and 0x1A end bytes stay visible in comparisons.
std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Each test gets a fake engine and a scratch directory; every table made through Make is closed
// again in TearDown.
class Copying : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) { return dir_ + "/" + name; }

  // The table's name up to its first dot is passed as the last argument, so "plain.dbf" gives
  // "plain".
  WORKAREA* Make(uint16_t area, const std::string& name, const std::vector<FieldDefinition>& fields) {
    WORKAREA* wa = engine_.NewWorkArea(area);
    EXPECT_EQ(dbf::testing::CreateTable(wa, Path(name), fields, name.substr(0, name.find('.')).c_str()), 1);
    areas_.push_back(wa);
    return wa;
  }

  // No null check: only call this for an area that holds an open table.
  static dbf::TableState& S(WORKAREA* wa) { return *dbf::StateOf(wa); }

  // The current record's field by number, as stored.
  static std::string Field(WORKAREA* wa, int number) {
    const dbf::FieldEntry& f = S(wa).fields[number - 1];
    return std::string(reinterpret_cast<char*>(S(wa).record) + f.offset, f.length);
  }
  // The text is padded with blanks, or cut, to the field's length, and is copied straight into the
  // record buffer before dbfGoHot.
  static void SetField(WORKAREA* wa, int number, const std::string& bytes) {
    const dbf::FieldEntry& f = S(wa).fields[number - 1];
    std::string padded = bytes;
    padded.resize(f.length, ' ');
    std::memcpy(S(wa).record + f.offset, padded.data(), f.length);
    ASSERT_EQ(dbfGoHot(wa), 1);
  }

  // A zeroed record with flags 4 (kFlagExport) and a text file; the destination stays null.
  uint16_t Export(WORKAREA* wa, const std::string& file, uint16_t code) {
    DBTRANSINFO info{};
    info.flags = 4;
    info.textFile = file.c_str();
    info.format = code;
    return dbfTrans(wa, &info);
  }
  // Flags stay 0, so dbfTrans imports.
  uint16_t Import(WORKAREA* wa, const std::string& file, uint16_t code) {
    DBTRANSINFO info{};
    info.textFile = file.c_str();
    info.format = code;
    return dbfTrans(wa, &info);
  }
  // Every call writes the same out.txt again, so each result reflects only the latest export.
  std::string ExportText(WORKAREA* wa, uint16_t code) {
    const std::string file = Path("out.txt");
    EXPECT_EQ(Export(wa, file, code), 1);
    return Text(dbf::testing::ReadFileBytes(file));
  }
  void WriteText(const std::string& file, const std::string& text) {
    dbf::testing::WriteFileBytes(file, std::vector<uint8_t>(text.begin(), text.end()));
  }
  uint32_t Count(WORKAREA* wa) {
    uint32_t count = 0;
    EXPECT_EQ(dbfRecCount(wa, &count), 1);
    return count;
  }

  void TearDown() override {
    for (WORKAREA* wa : areas_) dbfClose(wa);
  }

  qrd::testing::FakeEngine engine_;
  std::string dir_ = dbf::testing::ScratchDir();
  std::vector<WORKAREA*> areas_;
};

// Without memo, variable or general fields, each fixed-width line is the field bytes with no
// deletion mark, ending in CR LF, and the file ends with one 0x1A.
TEST_F(Copying, FixedWidthWithoutTextlessFieldsIsTheRecordBytes) {
  WORKAREA* wa = Make(1, "plain.dbf", {Char("A", 5), Numeric("N", 8, 2), kLogical});
  dbf::testing::AppendRecord(wa, "AB      12.50 ");
  dbf::testing::AppendRecord(wa, "xyz        -1T");
  EXPECT_EQ(ExportText(wa, 22), "AB      12.50 \r\nxyz        -1T\r\n\x1A");
}

// Expected lines per code: 21 and 23 quote C fields and trim blanks, and an empty C field gives
// "". Code 24 trims nothing. Code 25 never quotes and trims only when the area's trim flag is set.
TEST_F(Copying, DelimitedQuotingAndTrimmingByCode) {
  WORKAREA* wa = Make(1, "codes.dbf", {Char("A", 5), Numeric("N", 8, 2), kLogical, Char("E", 3)});
  dbf::testing::AppendRecord(wa, "AB      12.50    ");
  wa->userDelimiter = '|';
  struct Case {
    uint16_t code;
    int trimFlag;
    const char* line;
  } cases[] = {
      {21, 0, "\"AB\",12.50,F,\"\""},
      {23, 0, "\"AB\"\t12.50\tF\t\"\""},
      {24, 0, "\"AB   \"    12.50 F \"   \""},
      {25, 0, "AB   |   12.50|F|   "},
      {25, 1, "AB|12.50|F|"},
  };
  // The trim flag is set on every round but only matters for code 25.
  for (const Case& c : cases) {
    wa->trimUserDelimited = c.trimFlag;
    EXPECT_EQ(ExportText(wa, c.code), std::string(c.line) + "\r\n\x1A") << c.code;
  }
}

TEST_F(Copying, TextlessFieldsShapeFixedWidthAndDelimitedLines) {
  WORKAREA* wa = Make(1, "every.dbf", EveryType());
  ASSERT_EQ(dbfAppend(wa, 0), 0);
  SetField(wa, 1, "Zoe");
  SetField(wa, 2, "    3.25");
  SetField(wa, 3, "20240229");
  // fields[6] is SD and fields[7] is CNT, both counted from 0.
  dbf::StoreShortDate(S(wa).record + S(wa).fields[6].offset, 1999, 12, 31);
  // -42 is stored as its 32-bit two's complement, little-endian.
  PutLe32(S(wa).record + S(wa).fields[7].offset, static_cast<uint32_t>(-42));
  ASSERT_EQ(dbfAppend(wa, 0), 0);  // blank: empty short date, zero integer
  ASSERT_EQ(dbfFlush(wa), 1);
  // Each line is 52 characters: NAME 8, AMT 8, BORN 8, OK 1, RATE 9, then SD as 8 digits and CNT
  // written from the left and padded. NOTE, VT and GEN add nothing.
  EXPECT_EQ(ExportText(wa, 22),
            "Zoe         3.2520240229F         19991231-42       \r\n"
            "                        F                           \r\n\x1A");
  // Seven fields per line, with no memo, variable or general field. The blank record gives an
  // empty N, 8 blanks for both dates, F for the logical and nothing for the zero integer.
  EXPECT_EQ(ExportText(wa, 21),
            "\"Zoe\",3.25,20240229,F,,19991231,-42\r\n"
            "\"\",,        ,F,,        ,\r\n\x1A");
  wa->userDelimiter = ';';
  wa->memoPlaceholders = 1;
  // With placeholders and no trimming, NOTE alone adds one empty field (the ";;" after RATE); VT
  // and GEN still add none.
  EXPECT_EQ(ExportText(wa, 25),
            "Zoe     ;    3.25;20240229;F;         ;;19991231;-42\r\n"
            "        ;        ;        ;F;         ;;        ;\r\n\x1A");
}

// Code 21 keeps a comma inside quotes, turns "" into one quote, makes an empty line a blank
// record, and still reads a last line that has no line end. Code 24 splits on blanks even inside
// quotes: "a loses both ends and becomes empty, b" stays as it is, and c reads as 0.00. Code 22
// cuts each line at the widths 6, 4, 8 and 1, pads a short line, and stops at 0x1A.
TEST_F(Copying, ImportSplitsQuotedTextAndKeepsEmptyAndUnfinishedLines) {
  WORKAREA* wa = Make(1, "in.dbf", {Char("A", 6), Char("B", 4), Numeric("N", 8, 2), kLogical});
  struct Case {
    uint16_t code;
    std::string text;
    std::vector<std::vector<std::string>> records;
  } cases[] = {
      {21, "\"ab,c\",\"x\",1.5,T\r\n\r\n\"d\"\"q\",y,-2,F",
       {{"ab,c  ", "x   ", "    1.50", "T"}, {"      ", "    ", "        ", " "},
        {"d\"q   ", "y   ", "   -2.00", "F"}}},
      {24, "\"a b\" c\r\n", {{"      ", "b\"  ", "    0.00", " "}}},
      {22, "abcdefwxyz   12.34T\r\nshort\r\n\x1Aignored\r\n",
       {{"abcdef", "wxyz", "   12.34", "T"}, {"short ", "    ", "        ", " "}}},
  };
  for (const Case& c : cases) {
    // The table is emptied before each case, so records are counted per format.
    ASSERT_EQ(dbfZap(wa), 1);
    WriteText(Path("in.txt"), c.text);
    ASSERT_EQ(Import(wa, Path("in.txt"), c.code), 1) << c.code;
    ASSERT_EQ(Count(wa), c.records.size()) << c.code;
    for (uint32_t r = 0; r < c.records.size(); ++r) {
      ASSERT_EQ(dbfGo(wa, r + 1), 1);
      for (int f = 0; f < 4; ++f) EXPECT_EQ(Field(wa, f + 1), c.records[r][f]) << c.code << " " << r;
    }
  }
}

// Each of the three file failures returns 0, leaves an error code, and appends no record.
TEST_F(Copying, FileErrorsTouchNoRecord) {
  WORKAREA* wa = Make(1, "err.dbf", {Char("A", 4)});
  WriteText(Path("empty.txt"), "");
  EXPECT_EQ(Import(wa, Path("empty.txt"), 21), 0);
  EXPECT_EQ(engine_.LastErrorCode(), 2300);
  EXPECT_EQ(Import(wa, Path("missing.txt"), 22), 0);
  EXPECT_EQ(engine_.LastErrorCode(), 1800);
  EXPECT_EQ(Export(wa, Path("no/such/dir.txt"), 21), 0);
  EXPECT_EQ(engine_.LastErrorCode(), 1600);
  EXPECT_EQ(Count(wa), 0u);
}

// 25 - 4 is 21, the comma code. The 70000-character line is longer than one 64512-byte piece but
// still gives one record, and its first field is cut to 10 characters.
TEST_F(Copying, LineLongerThanOnePieceIsOneRecord) {
  WORKAREA* wa = Make(1, "long.dbf", {Char("A", 10), Char("B", 10)});
  std::string text = std::string(70000, 'x') + ",b\r\nnext,c\r\n";
  WriteText(Path("long.txt"), text);
  ASSERT_EQ(Import(wa, Path("long.txt"), 25 - 4), 1);
  ASSERT_EQ(Count(wa), 2u);
  ASSERT_EQ(dbfGo(wa, 1), 1);
  EXPECT_EQ(Field(wa, 1), std::string(10, 'x'));
  EXPECT_EQ(Field(wa, 2), "b         ");
  ASSERT_EQ(dbfGo(wa, 2), 1);
  EXPECT_EQ(Field(wa, 1), "next      ");
}

TEST_F(Copying, ManyPiecesImportEveryLineOnce) {
  WORKAREA* wa = Make(1, "many.dbf", {Char("A", 7), Numeric("N", 7, 0)});
  std::string text;
  // Each line is "rN",N, so record r holds the text r followed by r - 1.
  for (int i = 0; i < 20000; ++i) text += "\"r" + std::to_string(i) + "\"," + std::to_string(i) + "\r\n";
  WriteText(Path("many.txt"), text);
  ASSERT_EQ(Import(wa, Path("many.txt"), 21), 1);
  ASSERT_EQ(Count(wa), 20000u);
  // Checks the first and last records and the neighbours 3276 and 3277.
  for (uint32_t r : {1u, 3276u, 3277u, 20000u}) {
    ASSERT_EQ(dbfGo(wa, r), 1);
    // A is 7 characters wide, so "r19999" gets one blank of padding.
    EXPECT_EQ(Field(wa, 1), ("r" + std::to_string(r - 1)).append(7 - ("r" + std::to_string(r - 1)).size(), ' '));
  }
}

struct Received {
  std::vector<intptr_t> wParams;
};
// Records only the wParam of each message the window receives.
void Collect(void* context, int, intptr_t wParam, intptr_t) {
  static_cast<Received*>(context)->wParams.push_back(wParam);
}

// With 300 records, Step(i, 300) gives i * 100 / 300: i = 1 and i = 2 give 0 and are skipped, i =
// 3 gives 1, and i = 300 gives 100. So each percentage arrives exactly once, as its negative, and
// Finish sends nothing more.
TEST_F(Copying, TableCopyProgressRisesOnceToHundred) {
  WORKAREA* from = Make(1, "src.dbf", {Char("A", 4)});
  for (int i = 0; i < 300; ++i) dbf::testing::AppendRecord(from, std::to_string(i));
  WORKAREA* to = Make(2, "dst.dbf", {Char("A", 4)});
  Received received;
  void* window = platform::RegisterMessageWindow(Collect, &received);
  from->progressWindow = window;
  DBTRANSINFO info{};
  info.destination = to;
  // Flags 1 is kFlagWholeImage.
  info.flags = 1;
  ASSERT_EQ(dbfTrans(from, &info), 1);
  platform::UnregisterMessageWindow(window);
  std::vector<intptr_t> expected;
  for (int p = 1; p <= 100; ++p) expected.push_back(-p);
  EXPECT_EQ(received.wParams, expected);
  EXPECT_EQ(Count(to), 300u);
}

// 300 lines must give the same run of percentages, 1 to 100, as the 300-record table copy.
TEST_F(Copying, ImportProgressFollowsTheLinesOnce) {
  WORKAREA* wa = Make(1, "prog.dbf", {Char("A", 4)});
  std::string text;
  for (int i = 0; i < 300; ++i) text += std::to_string(i) + "\r\n";
  WriteText(Path("prog.txt"), text);
  Received received;
  void* window = platform::RegisterMessageWindow(Collect, &received);
  wa->progressWindow = window;
  ASSERT_EQ(Import(wa, Path("prog.txt"), 22), 1);
  platform::UnregisterMessageWindow(window);
  std::vector<intptr_t> expected;
  for (int p = 1; p <= 100; ++p) expected.push_back(-p);
  EXPECT_EQ(received.wParams, expected);
  EXPECT_EQ(Count(wa), 300u);
}

// Item {2, 1} copies the source's NOTE (field 2) into the destination's NOTE (field 1). The blob
// gets a fresh header in the destination memo file, which must match a fixed 12-byte form, and its
// 1000 content bytes must read back unchanged.
TEST_F(Copying, BlobKeepsItsKindAndSizeUnderANewHeader) {
  WORKAREA* from = Make(1, "bsrc.dbf", {Char("A", 2), {"NOTE", 3072, 'M', 10, 0}});
  WORKAREA* to = Make(2, "bdst.dbf", {{"NOTE", 3072, 'M', 10, 0}});
  ASSERT_EQ(dbfAppend(from, 0), 0);
  std::vector<uint8_t> blob(1000);
  // i * 7 is cut to one byte, so the content is not a constant run.
  for (size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<uint8_t>(i * 7);
  uint8_t header[dbf::kBlobHeaderSize];
  dbf::BuildBlobHeader(dbf::BlobKind::kBlob, 1000, header);
  // The length passed counts the header as well as the content.
  ASSERT_TRUE(dbf::WriteBlob(from, S(from), S(from).record + S(from).fields[1].offset, 10, header,
                             blob.data(), 1000 + dbf::kBlobHeaderSize));
  ASSERT_EQ(dbfFlush(from), 1);
  DBTRANSITEM item{2, 1};
  DBTRANSINFO info{};
  info.destination = to;
  info.itemCount = 1;
  info.items = &item;
  ASSERT_EQ(dbfTrans(from, &info), 1);
  ASSERT_EQ(dbfGo(to, 1), 1);
  const uint32_t block = dbf::MemoReference(S(to).record + S(to).fields[0].offset, 10);
  uint8_t copied[dbf::kBlobHeaderSize];
  ASSERT_EQ(dbf::ReadBlobHeader(dbf::MemoFileOf(to, S(to)), block, copied), dbf::MemoRead::kRead);
  EXPECT_EQ(std::memcmp(copied, "@R_BLOB@\0\x1A\x0B\x0C", 12), 0);
  uint32_t size = 0;
  dbf::HostBlock bytes = dbf::ReadBlobIntoMemory(dbf::MemoFileOf(to, S(to)), block, &size);
  ASSERT_NE(bytes, nullptr);
  ASSERT_EQ(size, 1000u);
  EXPECT_EQ(std::memcmp(bytes.get(), blob.data(), 1000), 0);
}

TEST_F(Copying, WholeImageAndItemCopiesKeepDeletionAndValues) {
  WORKAREA* from = Make(1, "src.dbf", EveryType());
  WORKAREA* to = Make(2, "dst.dbf", EveryType());
  ASSERT_EQ(dbfAppend(from, 0), 0);
  SetField(from, 1, "Anna");
  SetField(from, 2, "   -7.50");
  SetField(from, 3, "19700101");
  SetField(from, 4, "T");
  SetField(from, 5, "   12.125");
  dbf::StoreShortDate(S(from).record + S(from).fields[6].offset, 2001, 2, 3);
  PutLe32(S(from).record + S(from).fields[7].offset, 123456);
  VALUE text{};
  text.type = kValueCharacter;
  text.data.text = const_cast<char*>("variable");
  dbf::PutVariableValue(from, S(from), S(from).fields[8], &text);
  const std::string memo = "line one\r\nline two";
  ASSERT_TRUE(dbf::WriteMemo(from, S(from), S(from).record + S(from).fields[5].offset, 10,
                             reinterpret_cast<const uint8_t*>(memo.data()),
                             static_cast<uint32_t>(memo.size())));
  // The first record is deleted, so the copies must carry its deletion mark.
  ASSERT_EQ(dbfDelete(from), 1);
  ASSERT_EQ(dbfAppend(from, 0), 0);
  const std::vector<uint8_t> picture(300, 0x42);
  uint8_t header[dbf::kBlobHeaderSize];
  // The second record holds a picture blob in NOTE, to check that its kind survives the copy.
  dbf::BuildBlobHeader(dbf::BlobKind::kPicture, 300, header);
  ASSERT_TRUE(dbf::WriteBlob(from, S(from), S(from).record + S(from).fields[5].offset, 10, header,
                             picture.data(), 300 + dbf::kBlobHeaderSize));
  ASSERT_EQ(dbfFlush(from), 1);

  // Set before each transfer and checked after it: the copy switches the current area and must
  // restore it.
  engine_.task().currentArea = 1;
  DBTRANSINFO whole{};
  whole.destination = to;
  whole.flags = 1;
  ASSERT_EQ(dbfTrans(from, &whole), 1);
  EXPECT_EQ(dbf::testing::Value(engine_.task().currentArea), 1);
  ASSERT_EQ(dbfGo(to, 1), 1);
  ASSERT_EQ(dbfGo(from, 1), 1);
  // A whole-image copy gives the same record bytes, deletion mark included.
  EXPECT_EQ(dbf::testing::CurrentRecord(to), dbf::testing::CurrentRecord(from));

  std::vector<DBTRANSITEM> items;
  // Items 1 to 10 copy each field into the same field number.
  for (uint16_t i = 1; i <= 10; ++i) items.push_back({i, i});
  DBTRANSINFO byItem{};
  byItem.destination = to;
  byItem.itemCount = 10;
  byItem.items = items.data();
  // Zapping first means the item copy's two records are the only ones in the destination.
  ASSERT_EQ(dbfZap(to), 1);
  ASSERT_EQ(dbfTrans(from, &byItem), 1);
  EXPECT_EQ(dbf::testing::Value(engine_.task().currentArea), 1);
  ASSERT_EQ(Count(to), 2u);
  ASSERT_EQ(dbfGo(to, 1), 1);
  ASSERT_EQ(dbfGo(from, 1), 1);
  // The deletion mark is copied by the item copy too.
  EXPECT_EQ(S(to).record[0], '*');
  // Fields 6, 9 and 10 are left out: memo and variable fields hold references that differ between
  // files, so they are compared by content below.
  for (int f : {1, 2, 3, 4, 5, 7, 8}) EXPECT_EQ(Field(to, f), Field(from, f)) << f;
  char buffer[64] = {};
  char original[64] = {};
  VALUE got{};
  got.type = kValueCharacter;
  got.data.text = buffer;
  dbf::GetVariableValue(to, S(to), S(to).fields[8], &got);
  got.type = kValueCharacter;
  got.data.text = original;
  dbf::GetVariableValue(from, S(from), S(from).fields[8], &got);
  EXPECT_STREQ(buffer, original);
  EXPECT_EQ(std::string(buffer).substr(0, 8), "variable");
  std::vector<char> copied(100);
  uint32_t length = 0;
  ASSERT_EQ(dbf::ReadMemo(dbf::MemoFileOf(to, S(to)),
                          dbf::MemoReference(S(to).record + S(to).fields[5].offset, 10),
                          copied.data(), 99, &length),
            dbf::MemoRead::kRead);
  EXPECT_EQ(std::string(copied.data(), length), memo);
  // The source's GEN field was never written, so the copy stays blank.
  EXPECT_EQ(Field(to, 10), std::string(10, ' '));
  ASSERT_EQ(dbfGo(to, 2), 1);
  uint8_t copiedHeader[dbf::kBlobHeaderSize];
  ASSERT_EQ(dbf::ReadBlobHeader(dbf::MemoFileOf(to, S(to)),
                                dbf::MemoReference(S(to).record + S(to).fields[5].offset, 10),
                                copiedHeader),
            dbf::MemoRead::kRead);
  EXPECT_EQ(std::memcmp(copiedHeader, "@QIMPIC@", 8), 0);
  // The copied header keeps the picture kind and the size of 300.
  EXPECT_EQ(dbf::BlobHeaderSize(copiedHeader), 300u);
}

TEST_F(Copying, ReadOnlyDestinationIsRefused) {
  WORKAREA* from = Make(1, "src.dbf", {Char("A", 4)});
  dbf::testing::AppendRecord(from, "a");
  Make(2, "ro.dbf", {Char("A", 4)});
  dbfClose(areas_.back());
  areas_.pop_back();
  // ro.dbf is created and closed first so it can be opened again in area 3 as the destination that
  // must be refused.
  WORKAREA* to = dbf::testing::OpenTable(engine_, 3, Path("ro.dbf"), false, true);
  ASSERT_NE(to, nullptr);
  areas_.push_back(to);
  DBTRANSINFO info{};
  info.destination = to;
  info.flags = 1;
  EXPECT_EQ(dbfTrans(from, &info), 0);
  EXPECT_EQ(engine_.LastErrorCode(), 2000);
  // Refusal happens before any append.
  EXPECT_EQ(Count(to), 0u);
}

// The condition keeps 3 of the 4 records, stays as the source's filter after the copy, and a later
// export follows both that filter and an order on NM.
TEST_F(Copying, ConditionBecomesTheFilterAndOrderIsFollowed) {
  WORKAREA* from = Make(1, "src.dbf", {Char("NM", 4), Numeric("NUM", 4, 0)});
  for (const char* body : {"d      4", "a      1", "c      3", "b      2"}) {
    dbf::testing::AppendRecord(from, body);
  }
  ASSERT_EQ(dbfFlush(from), 1);
  WORKAREA* to = Make(2, "dst.dbf", {Char("NM", 4), Numeric("NUM", 4, 0)});
  VALUE condition{};
  condition.data.text = const_cast<char*>("NUM > 1");
  std::vector<DBTRANSITEM> items{{1, 1}, {2, 2}};
  DBTRANSINFO info{};
  info.destination = to;
  info.scope.condition = &condition;
  info.itemCount = 2;
  info.items = items.data();
  ASSERT_EQ(dbfTrans(from, &info), 1);
  ASSERT_EQ(Count(to), 3u);
  char filter[300] = {};  // room for an order's FOR condition too
  ASSERT_EQ(dbfFilterText(from, filter, 0), 1);
  EXPECT_STREQ(filter, "NUM > 1");

  // An order and the filter: the export holds the visible records in order.
  engine_.task().currentArea = 1;  // the key is read in the source's area
  // The key expression is the field name NM, so records are ordered by name: b, c, d.
  VALUE key{};
  key.data.ptr = const_cast<char*>("NM");
  VALUE result{};
  DBORDERCONDINFO cond{};
  DBORDERCREATEINFO create{};
  const std::string bag = Path("byname.ntx");
  create.condition = &cond;
  create.bagName = bag.c_str();
  create.result = &result;
  create.keyExpression = &key;
  ASSERT_EQ(dbfOrderCreate(from, &create), 1);
  DBORDERINFO focus{};
  focus.result = &result;
  ASSERT_EQ(dbfOrderListFocus(from, &focus), 1);
  // Record a is hidden by the filter, and the rest come in name order, not in file order.
  EXPECT_EQ(ExportText(from, 21), "\"b\",2\r\n\"c\",3\r\n\"d\",4\r\n\x1A");
}

// Row values cover a comma and a quote inside text, int32 extremes, an empty date and a zero
// integer. A year of 0 leaves the short date empty. NOTE, VT and GEN are never written, so they
// stay blank on both sides.
TEST_F(Copying, EveryTypeRoundTripsThroughDelimitedText) {
  WORKAREA* from = Make(1, "src.dbf", EveryType());
  struct Row {
    const char* name;
    const char* amount;
    const char* date;
    const char* flag;
    const char* rate;
    int year;
    int32_t count;
  } rows[] = {{"with,com", "  123.45", "20001231", "T", "   -1.500", 1900, 2147483647},
              {"q\"uote", "   -0.01", "        ", "F", "         ", 2099, -2147483647 - 1},
              {"", "        ", "19991231", "T", "    0.000", 0, 0}};
  for (const Row& row : rows) {
    ASSERT_EQ(dbfAppend(from, 0), 0);
    SetField(from, 1, row.name);
    SetField(from, 2, row.amount);
    SetField(from, 3, row.date);
    SetField(from, 4, row.flag);
    SetField(from, 5, row.rate);
    if (row.year != 0) dbf::StoreShortDate(S(from).record + S(from).fields[6].offset, row.year, 6, 15);
    PutLe32(S(from).record + S(from).fields[7].offset, static_cast<uint32_t>(row.count));
  }
  ASSERT_EQ(dbfFlush(from), 1);
  for (uint16_t code : {21, 23}) {
    const std::string file = Path("round.txt");
    ASSERT_EQ(Export(from, file, code), 1);
    // The format code doubles as the area number, so each round gets a new destination table.
    WORKAREA* to = Make(static_cast<uint16_t>(code), "dst" + std::to_string(code) + ".dbf", EveryType());
    ASSERT_EQ(Import(to, file, code), 1);
    ASSERT_EQ(Count(to), 3u);
    for (uint32_t r = 1; r <= 3; ++r) {
      ASSERT_EQ(dbfGo(from, r), 1);
      ASSERT_EQ(dbfGo(to, r), 1);
      for (int f = 1; f <= 10; ++f) {
        // A blank logical exports as F and imports as F, so it cannot compare equal to the source.
        if (f == 4 && Field(from, 4) == " ") continue;
        EXPECT_EQ(Field(to, f), Field(from, f)) << code << " record " << r << " field " << f;
      }
    }
  }
}


// Imported numbers laid out straight from their text must read exactly as
// when the text is read as a double and formatted: random plain decimals
// (signs, leading zeros and blanks, zeros, any number of digits) in fields
// of widths 1 to 20 with up to 5 decimals.
TEST(PlainNumbers, LayOutAsTheReadAndFormattedValue) {
  // A fixed seed keeps each failing text reproducible.
  std::mt19937 random(5);
  int laidOut = 0;
  for (int n = 0; n < 200000; ++n) {
    // One text in three gets zero to two leading blanks.
    std::string text(random() % 3 == 0 ? random() % 3 : 0, ' ');
    const unsigned sign = random() % 4;
    if (sign == 1) text += '-';
    if (sign == 2) text += '+';
    const int zeros = random() % 5 == 0 ? random() % 3 : 0;
    text += std::string(zeros, '0');
    const int integerDigits = random() % 9;
    for (int i = 0; i < integerDigits; ++i) text += static_cast<char>('0' + random() % 10);
    // Half the texts with no integer digits get a single 0, which keeps ".5"-like forms rare.
    if (integerDigits + zeros == 0 && random() % 2 == 0) text += '0';
    if (random() % 3 != 0) {
      text += '.';
      const int fractionDigits = random() % 8;
      for (int i = 0; i < fractionDigits; ++i) {
        // Zero digits are favoured, so trailing and inner zeros in fractions are well covered.
        text += static_cast<char>('0' + (random() % 3 == 0 ? 0 : random() % 10));
      }
    }
    const int width = 1 + static_cast<int>(random() % 20);
    const int decimals = static_cast<int>(random() % 6);
    char expected[dbf::kMaxNumberWidth + 1];
    // The expected layout comes from reading the text as a double and formatting that value.
    dbf::FormatNumber(dbf::ReadDouble(text.data(), text.size(), '.'), width, decimals, expected);
    uint8_t field[32];
    // The # bytes show any write past the field's width.
    std::memset(field, '#', sizeof field);
    // Texts the function turns down are not compared; only the ones it lays out must match.
    if (!copying::LayOutPlainNumber(text.data(), text.size(), width, decimals, field)) continue;
    ++laidOut;
    ASSERT_EQ(std::string(reinterpret_cast<char*>(field), width), std::string(expected, width))
        << "text \"" << text << "\", width " << width << ", decimals " << decimals;
    ASSERT_EQ(field[width], '#') << "nothing written past the field";
  }
  // More than a quarter of the 200000 texts must be accepted.
  EXPECT_GT(laidOut, 50000) << "plain decimals that fit take the short way";
  uint8_t field[10];
  // Each text must be turned down: an exponent, a trailing blank, a comma, no digit before the
  // point, no digit after it, two signs, empty text, and three decimals where 2 are allowed.
  for (const char* other : {"1e5", "12 ", "1,5", ".5", "5.", "--1", "", "1.005"}) {
    EXPECT_FALSE(copying::LayOutPlainNumber(other, std::strlen(other), 10, 2, field)) << other;
  }
}

}  // namespace
}  // namespace qrd::query
