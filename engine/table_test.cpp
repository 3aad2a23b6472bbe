// Tables through the qm_ calls: areas, aliases, structure, records and
// fields, maintenance.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine_test_support.h"

namespace qm::testing {
namespace {

using AreaTest = EngineTest;
using RecordTest = EngineTest;
using MaintenanceTest = EngineTest;

// Areas start at 1 and each new table takes the lowest free one, so after area 1 is closed the
// next open lands in area 1 again while B stays in area 2.
TEST_F(AreaTest, AreasAreNumberedFromOneAndReused) {
  ASSERT_EQ(CreatePeople("a.dbf"), 1) << qm_ErrorText();
  ASSERT_EQ(CreatePeople("b.dbf"), 2) << qm_ErrorText();
  EXPECT_STREQ(qm_Alias(1), "A");
  EXPECT_STREQ(qm_Alias(2), "B");
  EXPECT_EQ(qm_WorkArea("b"), 2);
  EXPECT_EQ(qm_WorkArea("NONE"), 0);

  // Select returns the previous selection, 2.
  EXPECT_EQ(qm_Select(1), 2);
  ASSERT_EQ(qm_Close(), 1);
  EXPECT_STREQ(qm_Alias(1), "");
  EXPECT_EQ(qm_WorkArea("A"), 0);
  // Area 1 is selected but empty now, so qm_RecCount returns 0 and leaves error 3200.
  EXPECT_EQ(qm_RecCount(), 0);
  EXPECT_EQ(qm_ErrorCode(), 3200);

  ASSERT_EQ(qm_UseEx(Path("a.dbf").c_str(), "SECOND", QM_SHARED, QM_NSX, 1), 1) << qm_ErrorText();
  // Selecting area 0 here only reads back the current selection, 1.
  EXPECT_EQ(qm_Select(0), 1);
  EXPECT_STREQ(qm_Alias(1), "SECOND");
  EXPECT_STREQ(qm_Alias(2), "B");
}

TEST_F(AreaTest, DefaultAliasIsTheUpperCasedBaseName) {
  ASSERT_GT(CreatePeople("de2en-x.dbf"), 0) << qm_ErrorText();
  // The base name is uppercased, and the hyphen, which an alias cannot contain, becomes an
  // underscore.
  EXPECT_STREQ(qm_Alias(1), "DE2EN_X");
  EXPECT_STREQ(qm_Alias(0), "") << "area 0 never holds a table";
}

// Each area keeps its own record pointer: moving in pets does not disturb record 2 in people.
TEST_F(AreaTest, TwoTablesOpenAtOnceKeepTheirOwnRecords) {
  int32_t people = CreatePeople("people.dbf");
  ASSERT_GT(people, 0) << qm_ErrorText();
  AppendNames({"ANNA", "BERT"});
  int32_t pets = CreatePeople("pets.dbf");
  ASSERT_GT(pets, people) << qm_ErrorText();
  AppendNames({"REX"});

  qm_Select(people);
  qm_Go(2);
  qm_Select(pets);
  qm_GoTop();
  EXPECT_EQ(Field("NAME"), "REX");
  EXPECT_EQ(qm_RecCount(), 1);
  qm_Select(people);
  EXPECT_EQ(qm_RecNo(), 2);
  EXPECT_EQ(Field("NAME"), "BERT");
  EXPECT_EQ(qm_RecCount(), 2);
}

TEST_F(AreaTest, DuplicateAliasFailsAndGivesTheAreaBack) {
  ASSERT_EQ(CreatePeople("one.dbf", "SAME"), 1) << qm_ErrorText();
  ASSERT_EQ(CreatePeople("two.dbf"), 2) << qm_ErrorText();
  ASSERT_EQ(qm_Close(), 1);

  // The alias match ignores case, so "same" collides with "SAME". Area 2, freed by the close, is
  // given back by the failed open and taken again by the next one.
  EXPECT_EQ(qm_UseEx(Path("two.dbf").c_str(), "same", QM_SHARED, QM_NTX, 1), 0);
  EXPECT_EQ(qm_ErrorCode(), 200);
  EXPECT_STREQ(qm_ErrorText(), "ALIAS name duplicate");
  EXPECT_EQ(qm_Select(0), 2) << "a failed open keeps the selection";
  EXPECT_EQ(qm_UseEx(Path("two.dbf").c_str(), "OTHER", QM_SHARED, QM_NTX, 1), 2);
}

// Both spellings of the file name are checked so that the test holds on file systems that are
// case-sensitive.
TEST_F(AreaTest, BadArgumentsAreRefusedBeforeAnythingIsWritten) {
  const QmFieldDef unknownType[] = {{"NAME", 'X', 10, 0}};
  EXPECT_EQ(qm_Create(Path("x.dbf").c_str(), nullptr, 1, unknownType, QM_NTX), 0);
  EXPECT_EQ(qm_ErrorCode(), 6100);
  EXPECT_FALSE(std::filesystem::exists(Path("x.dbf")));
  EXPECT_FALSE(std::filesystem::exists(Path("X.DBF")));

  EXPECT_EQ(CreatePeople("bad alias.dbf", "1ABC"), 0);
  EXPECT_EQ(qm_ErrorCode(), 100);
  // Open mode 3 is outside the accepted range and fails with 1900; driver code 5 is outside the
  // valid codes and fails with 6100.
  EXPECT_EQ(qm_UseEx(Path("x.dbf").c_str(), nullptr, 3, QM_NTX, 1), 0);
  EXPECT_EQ(qm_ErrorCode(), 1900);
  EXPECT_EQ(qm_UseEx(Path("x.dbf").c_str(), nullptr, QM_SHARED, 5, 1), 0);
  EXPECT_EQ(qm_ErrorCode(), 6100);
}

// The driver releases the work area of a failed create itself; the engine
// must neither free it twice nor lose the area.
TEST_F(AreaTest, FailedCreateGivesTheAreaBack) {
  // The two names differ only in case, and the driver refuses the second one with 1400. "NA-ME" is
  // refused with 1300. The later create still gets area 1, which shows that both failed creates
  // gave their area back.
  const QmFieldDef twice[] = {{"NAME", 'C', 10, 0}, {"name", 'C', 5, 0}};
  EXPECT_EQ(qm_Create(Path("twice.dbf").c_str(), nullptr, 2, twice, QM_NTX), 0);
  EXPECT_EQ(qm_ErrorCode(), 1400);
  EXPECT_STREQ(qm_ErrorText(), "Field name duplicated : name") << qm_ErrorText();
  const QmFieldDef badName[] = {{"NA-ME", 'C', 10, 0}};
  EXPECT_EQ(qm_Create(Path("bad.dbf").c_str(), nullptr, 1, badName, QM_NTX), 0);
  EXPECT_EQ(qm_ErrorCode(), 1300);
  EXPECT_EQ(CreatePeople("good.dbf"), 1) << qm_ErrorText();
}

TEST_F(RecordTest, StructureComesFromTheDriver) {
  const QmFieldDef fields[] = {{"NAME", 'C', 20, 0}, {"PRICE", 'N', 8, 2},
                               {"BORN", 'D', 8, 0},  {"LIVE", 'L', 1, 0},
                               {"COUNT", 'I', 4, 0}, {"WORD", 'V', 10, 0},
                               {"RATE", 'F', 6, 1}};
  ASSERT_GT(qm_Create(Path("shape.dbf").c_str(), nullptr, 7, fields, QM_NTX), 0)
      << qm_ErrorText();
  ASSERT_EQ(qm_FieldCount(), 7);
  struct Expected {
    const char* name;
    char type;
    int32_t offset, width, decimals;
  };
  // The offsets count from the deletion flag byte, so NAME starts at 1. Each field follows the
  // previous one: NAME 1+20 gives PRICE at 21, and so on. The driver reports 'I' as 'V' with width
  // 4 and widens the 10-wide 'V' to 16, so RATE sits at 58 and 58+6 gives the record size of 64.
  const Expected expected[] = {{"NAME", 'C', 1, 20, 0}, {"PRICE", 'N', 21, 8, 2},
                               {"BORN", 'D', 29, 8, 0}, {"LIVE", 'L', 37, 1, 0},
                               {"COUNT", 'V', 38, 4, 0}, {"WORD", 'V', 42, 16, 0},
                               {"RATE", 'F', 58, 6, 1}};
  for (int i = 0; i < 7; ++i) {
    const Expected& e = expected[i];
    EXPECT_STREQ(qm_FieldName(i + 1), e.name);
    EXPECT_EQ(qm_FieldType(e.name), e.type) << e.name;
    // qm_FieldOffset counts one higher than the offsets listed above.
    EXPECT_EQ(qm_FieldOffset(e.name) - 1, e.offset) << e.name;
    EXPECT_EQ(qm_FieldWidth(e.name), e.width) << e.name;
    EXPECT_EQ(qm_FieldDecimals(e.name), e.decimals) << e.name;
  }
  EXPECT_EQ(qm_RecSize(), 64);
  // An index past the last field gives an empty name; an unknown name gives '\0' and error 1500.
  EXPECT_STREQ(qm_FieldName(8), "");
  EXPECT_EQ(qm_FieldType("nothing"), '\0');
  EXPECT_EQ(qm_ErrorCode(), 1500);
  EXPECT_STREQ(qm_ErrorText(), "Field not found : nothing.");
}

// Values are written as text and read back after a read-only reopen. " 12.5 " is stored as "12.50"
// with two decimals, -3.456 rounds to "-3.46", and "y" becomes "T".
TEST_F(RecordTest, FieldsSurviveCloseAndReopen) {
  ASSERT_GT(CreatePeople("round.dbf"), 0) << qm_ErrorText();
  ASSERT_EQ(qm_AppendBlank(), 1) << qm_ErrorText();
  EXPECT_EQ(qm_PutField("name", "Müller"), 1);
  EXPECT_EQ(qm_PutField("PRICE", " 12.5 "), 1);
  EXPECT_EQ(qm_PutField("BORN", "20020312"), 1);
  EXPECT_EQ(qm_PutField("LIVE", "y"), 1);
  ASSERT_EQ(qm_AppendBlank(), 1) << qm_ErrorText();
  EXPECT_EQ(qm_PutField("NAME", "Berta"), 1);
  EXPECT_EQ(qm_PutFieldNumber("PRICE", -3.456), 1);
  EXPECT_EQ(qm_PutField("LIVE", "F"), 1);
  ASSERT_EQ(qm_Commit(), 1);
  ASSERT_EQ(qm_Close(), 1);

  ASSERT_GT(qm_UseEx(Path("ROUND.DBF").c_str(), nullptr, QM_READONLY, QM_NSX, 1), 0)
      << qm_ErrorText();
  EXPECT_EQ(qm_RecCount(), 2);
  EXPECT_EQ(qm_RecNo(), 1) << "an opened table stands on its first record";
  EXPECT_EQ(Field("NAME"), "Müller");
  EXPECT_EQ(Field("PRICE"), "12.50");
  EXPECT_EQ(Field("BORN"), "20020312");
  EXPECT_EQ(Field("LIVE"), "T");
  double price = 0;
  EXPECT_EQ(qm_GetFieldNumber("PRICE", &price), 1);
  EXPECT_DOUBLE_EQ(price, 12.5);

  // The buffer is one byte longer than the record so that it ends with a terminator.
  std::vector<char> record(qm_RecSize() + 1, '\0');
  ASSERT_EQ(qm_GetRecord(record.data()), 1);
  // The first 38 bytes are: a blank deletion flag, NAME padded to 20 bytes (strlen counts the
  // UTF-8 bytes of the umlaut), PRICE right-aligned in 8, the date, then the logical.
  EXPECT_EQ(std::string(record.data(), 38),
            std::string(" Müller") + std::string(20 - std::strlen("Müller"), ' ') +
                "   12.5020020312T");

  ASSERT_EQ(qm_Skip(1), 1);
  EXPECT_EQ(Field("NAME"), "Berta");
  EXPECT_EQ(Field("PRICE"), "-3.46");
  // A blank date reads back as an empty text.
  EXPECT_EQ(Field("BORN"), "");
  EXPECT_EQ(Field("LIVE"), "F");
  qm_Skip(1);
  EXPECT_EQ(qm_Eof(), 1);

  EXPECT_EQ(qm_Go(1), 1);
  // The table was reopened read-only, so the write is refused with 2000.
  EXPECT_EQ(qm_PutField("NAME", "x"), 0) << "read-only tables refuse writes";
  EXPECT_EQ(qm_ErrorCode(), 2000);
}

// Numbers refuse letters and a decimal comma; dates refuse dashes and month 13; logicals refuse
// "X". An empty text is accepted for a number and reads back empty.
TEST_F(RecordTest, TextsThatDoNotFitTheTypeAreRefused) {
  ASSERT_GT(CreatePeople("types.dbf"), 0) << qm_ErrorText();
  ASSERT_EQ(qm_AppendBlank(), 1);
  const std::pair<const char*, const char*> refused[] = {
      {"PRICE", "12a"}, {"PRICE", "1,5"}, {"BORN", "2002-03-12"},
      {"BORN", "20021312"}, {"LIVE", "X"}};
  for (const auto& [field, text] : refused) {
    qm_ClearError();
    EXPECT_EQ(qm_PutField(field, text), 0) << field << " " << text;
    EXPECT_EQ(qm_ErrorCode(), 2800) << field << " " << text;
  }
  EXPECT_EQ(qm_PutField("PRICE", "7"), 1);
  EXPECT_EQ(qm_PutField("PRICE", ""), 1);
  EXPECT_EQ(Field("PRICE"), "");
}

TEST_F(RecordTest, PutRecordReplacesTheWholeRecord) {
  ASSERT_GT(CreatePeople("raw.dbf"), 0) << qm_ErrorText();
  ASSERT_EQ(qm_AppendBlank(), 1);
  // The image must be exactly the record size of 38 bytes: the flag, 20 for NAME, 8 for PRICE, 8
  // for BORN and 1 for LIVE.
  std::string image = " " + std::string("RAW") + std::string(17, ' ') + "    1.00" + "19991231" + "F";
  ASSERT_EQ(static_cast<int32_t>(image.size()), qm_RecSize());
  ASSERT_EQ(qm_PutRecord(image.c_str()), 1) << qm_ErrorText();
  ASSERT_EQ(qm_Commit(), 1);
  qm_GoTop();
  EXPECT_EQ(Field("NAME"), "RAW");
  EXPECT_EQ(Field("BORN"), "19991231");
}

// Records 2 and 4 are deleted and 4 is recalled, so the pack removes only B. The progress callback
// collects percents ending at 100; after it is cleared with null, the second pack reports nothing.
TEST_F(MaintenanceTest, DeleteRecallAndPack) {
  ASSERT_GT(CreatePeople("pack.dbf"), 0) << qm_ErrorText();
  AppendNames({"A", "B", "C", "D", "E"});
  for (int32_t recno : {2, 4}) {
    ASSERT_EQ(qm_Go(recno), 1);
    ASSERT_EQ(qm_Delete(), 1);
    EXPECT_EQ(qm_Deleted(), 1);
  }
  ASSERT_EQ(qm_Go(4), 1);
  ASSERT_EQ(qm_Recall(), 1);
  EXPECT_EQ(qm_Deleted(), 0);
  ASSERT_EQ(qm_Commit(), 1);

  std::vector<int32_t> percents;
  auto record = [](void* context, int32_t percent) {
    static_cast<std::vector<int32_t>*>(context)->push_back(percent);
  };
  ASSERT_EQ(qm_SetProgress(record, &percents), 1);
  ASSERT_EQ(qm_Pack(), 1) << qm_ErrorText();
  EXPECT_EQ(qm_RecCount(), 4);
  EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"A", "C", "D", "E"}));
  ASSERT_FALSE(percents.empty());
  EXPECT_EQ(percents.back(), 100);

  ASSERT_EQ(qm_SetProgress(nullptr, nullptr), 1);
  percents.clear();
  qm_Go(1);
  qm_Delete();
  ASSERT_EQ(qm_Pack(), 1) << qm_ErrorText();
  EXPECT_TRUE(percents.empty());
  EXPECT_EQ(qm_RecCount(), 3);
}

TEST_F(MaintenanceTest, ZapNeedsAnExclusiveTable) {
  ASSERT_GT(CreatePeople("zap.dbf"), 0) << qm_ErrorText();
  AppendNames({"A", "B"});
  ASSERT_EQ(qm_Close(), 1);

  ASSERT_GT(qm_UseEx(Path("zap.dbf").c_str(), nullptr, QM_SHARED, QM_NTX, 1), 0);
  // A shared open reports mode 0 and an exclusive open reports 2. The shared zap is refused with
  // 750 and keeps both records.
  EXPECT_EQ(qm_DbfInfo(QM_INFO_OPEN_MODE, nullptr, 0), 0);
  EXPECT_EQ(qm_Zap(), 0);
  EXPECT_EQ(qm_ErrorCode(), 750);
  EXPECT_EQ(qm_RecCount(), 2);
  ASSERT_EQ(qm_Close(), 1);

  ASSERT_GT(qm_UseEx(Path("zap.dbf").c_str(), nullptr, QM_EXCLUSIVE, QM_NTX, 1), 0);
  EXPECT_EQ(qm_DbfInfo(QM_INFO_OPEN_MODE, nullptr, 0), 2);
  ASSERT_EQ(qm_Zap(), 1) << qm_ErrorText();
  EXPECT_EQ(qm_RecCount(), 0);
  // After the zap the table is empty, so it stands at both the end and the beginning.
  EXPECT_EQ(qm_Eof(), 1);
  EXPECT_EQ(qm_Bof(), 1);
  AppendNames({"NEW"});
  EXPECT_EQ(qm_RecCount(), 1);
  EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"NEW"}));
}

TEST_F(MaintenanceTest, InfoNamesTheTable) {
  ASSERT_GT(CreatePeople("info.dbf", "facts"), 0) << qm_ErrorText();
  char text[300];
  // The alias given as "facts" is stored uppercased.
  ASSERT_GT(qm_DbfInfo(QM_INFO_ALIAS, text, sizeof text), 0);
  EXPECT_STREQ(text, "FACTS");
  ASSERT_GT(qm_DbfInfo(QM_INFO_PATH, text, sizeof text), 0);
  EXPECT_NE(std::string(text).find("info.dbf"), std::string::npos) << text;
  EXPECT_EQ(qm_DbfInfo(QM_INFO_RECORD_LENGTH, nullptr, 0), 38);
  EXPECT_EQ(qm_DbfInfo(QM_INFO_ENCRYPTED, nullptr, 0), 0);
  EXPECT_EQ(qm_IsEncrypted(0), 0);
  char small[4];
  // A 4-byte buffer receives "FAC" while the call still returns the full length, 5.
  EXPECT_EQ(qm_DbfInfo(QM_INFO_ALIAS, small, sizeof small), 5);
  EXPECT_STREQ(small, "FAC");
}

}  // namespace
}  // namespace qm::testing
