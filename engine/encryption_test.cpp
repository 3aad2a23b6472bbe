// Passwords and table encryption through the qm_ calls, checked against the
// bytes the table file holds after each step.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/engine_test_support.h"

namespace qm::testing {
namespace {

constexpr const char* kPassword = "Geheim12XY";    // ten characters, of which eight count
constexpr const char* kSamePassword = "Geheim12";  // the eight that count
constexpr size_t kHeaderDate = 1;                  // bytes 1 to 3 of the header: last update
constexpr size_t kHeaderDateBytes = 3;

struct Row {
  const char* name;
  const char* price;
  const char* born;
  const char* live;
  bool deleted;
};
const Row kRows[] = {{"Anna", "12.50", "20020312", "T", false},
                     {"Bert", "-0.75", "", "F", true},
                     {"Carla", "", "19991231", "", false}};

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

size_t Word(const std::string& bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]) | static_cast<size_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
}

// The stored bytes of record recno (status byte first).
std::string StoredRecord(const std::string& file, int recno) {
  const size_t header = Word(file, 8);
  const size_t length = Word(file, 10);
  return file.substr(header + (recno - 1) * length, length);
}

// The file without the date of its last update, which every rewrite stamps.
std::string WithoutDate(std::string file) {
  file.replace(kHeaderDate, kHeaderDateBytes, kHeaderDateBytes, '\0');
  return file;
}

struct TableKind {
  const char* label;
  bool memo;
  uint8_t plainVersion;
  uint8_t encryptedVersion;
};

class EncryptionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    table_ = Path("WORDS.DBF");
    previousTimeout_ = qm_SetLockTimeout(0);  // a refused lock fails after one second
  }
  void TearDown() override {
    qm_SetLockTimeout(previousTimeout_);
    EngineTest::TearDown();
  }

  // NAME C(12), PRICE N(8,2), BORN D, LIVE L and, with memo, NOTE M; one
  // record per row of kRows, closed afterwards.
  void CreateTable(bool memo) {
    static const QmFieldDef kFields[] = {{"NAME", 'C', 12, 0}, {"PRICE", 'N', 8, 2},
                                         {"BORN", 'D', 8, 0},  {"LIVE", 'L', 1, 0},
                                         {"NOTE", 'M', 10, 0}};
    ASSERT_GT(qm_Create(table_.c_str(), nullptr, memo ? 5 : 4, kFields, QM_NTX), 0)
        << qm_ErrorText();
    for (const Row& row : kRows) {
      ASSERT_EQ(qm_AppendBlank(), 1) << qm_ErrorText();
      ASSERT_EQ(qm_PutField("NAME", row.name), 1) << qm_ErrorText();
      ASSERT_EQ(qm_PutField("PRICE", row.price), 1) << qm_ErrorText();
      ASSERT_EQ(qm_PutField("BORN", row.born), 1) << qm_ErrorText();
      ASSERT_EQ(qm_PutField("LIVE", row.live), 1) << qm_ErrorText();
      if (memo) {
        ASSERT_EQ(qm_PutField("NOTE", (std::string("note of ") + row.name).c_str()), 1);
      }
      if (row.deleted) {
        ASSERT_EQ(qm_Delete(), 1) << qm_ErrorText();
      }
    }
    ASSERT_EQ(qm_Close(), 1) << qm_ErrorText();
  }

  void Open(QmOpenMode mode, const char* password) {
    ASSERT_GT(qm_UseEx(table_.c_str(), nullptr, mode, QM_NTX, 0), 0) << qm_ErrorText();
    if (password != nullptr) {
      ASSERT_EQ(qm_SetPassword(password), 1) << qm_ErrorText();
    }
  }

  // Every record's fields as "NAME|PRICE|BORN|LIVE".
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int32_t recno = 1; recno <= qm_RecCount(); ++recno) {
      qm_Go(recno);
      rows.push_back(Field("NAME") + "|" + Field("PRICE") + "|" + Field("BORN") + "|" +
                     Field("LIVE"));
    }
    return rows;
  }

  std::string table_;
  int32_t previousTimeout_ = 0;
};

class EncryptionRoundTrip : public EncryptionTest,
                            public ::testing::WithParamInterface<TableKind> {};

TEST_P(EncryptionRoundTrip, EncryptedRecordsNeedThePasswordAndDecryptRestoresTheFile) {
  const TableKind kind = GetParam();
  CreateTable(kind.memo);
  const std::string plain = ReadBytes(table_);
  ASSERT_EQ(static_cast<uint8_t>(plain[0]), kind.plainVersion);
  Open(QM_SHARED, nullptr);
  const std::vector<std::string> plainRows = Rows();
  ASSERT_EQ(qm_Close(), 1);

  // Encrypting reports its progress up to 100.
  Open(QM_EXCLUSIVE, kPassword);
  EXPECT_EQ(qm_IsEncrypted(0), 0);
  std::vector<int32_t> percents;
  auto record = [](void* context, int32_t percent) {
    static_cast<std::vector<int32_t>*>(context)->push_back(percent);
  };
  ASSERT_EQ(qm_SetProgress(record, &percents), 1);
  ASSERT_EQ(qm_EncryptDbf(), 1) << qm_ErrorText();
  EXPECT_EQ(qm_IsEncrypted(0), 1);
  ASSERT_EQ(qm_Close(), 1) << qm_ErrorText();
  ASSERT_FALSE(percents.empty());
  EXPECT_EQ(percents.back(), 100);
  for (size_t i = 1; i < percents.size(); ++i) EXPECT_GT(percents[i], percents[i - 1]);

  // The file: marked encrypted, every body changed, the status bytes tell
  // encrypted and deleted apart.
  const std::string encrypted = ReadBytes(table_);
  ASSERT_EQ(encrypted.size(), plain.size());
  EXPECT_EQ(static_cast<uint8_t>(encrypted[0]), kind.encryptedVersion);
  for (int recno = 1; recno <= 3; ++recno) {
    const std::string before = StoredRecord(plain, recno);
    const std::string after = StoredRecord(encrypted, recno);
    EXPECT_EQ(after[0], kRows[recno - 1].deleted ? 'D' : 'E') << "record " << recno;
    EXPECT_NE(after.substr(1), before.substr(1)) << "record " << recno;
  }

  // Without the password the records read as stored; with it (only its
  // first eight characters count) they read as before.
  Open(QM_SHARED, nullptr);
  EXPECT_EQ(qm_IsEncrypted(0), 1);
  ASSERT_EQ(qm_Go(2), 1);
  EXPECT_EQ(qm_IsEncrypted(1), 1) << "the current record is stored encrypted";
  std::string buffer(static_cast<size_t>(qm_RecSize()), '\0');
  ASSERT_EQ(qm_GetRecord(buffer.data()), 1) << qm_ErrorText();
  EXPECT_EQ(buffer, StoredRecord(encrypted, 2));
  ASSERT_EQ(qm_SetPassword(kSamePassword), 1) << qm_ErrorText();
  ASSERT_EQ(qm_GetRecord(buffer.data()), 1) << qm_ErrorText();
  EXPECT_EQ(buffer.substr(1), StoredRecord(plain, 2).substr(1)) << "the current record is read again";
  EXPECT_EQ(Rows(), plainRows);
  qm_Go(1);
  EXPECT_EQ(qm_Deleted(), 0);
  qm_Go(2);
  EXPECT_EQ(qm_Deleted(), 1);
  if (kind.memo) {
    EXPECT_EQ(Field("NOTE"), "note of Bert") << "memos are not encrypted";
  }
  ASSERT_EQ(qm_Close(), 1);

  // Decrypting gives back the plain file; only the update date is stamped anew.
  Open(QM_EXCLUSIVE, kPassword);
  ASSERT_EQ(qm_DecryptDbf(), 1) << qm_ErrorText();
  EXPECT_EQ(qm_IsEncrypted(0), 0);
  ASSERT_EQ(qm_Close(), 1) << qm_ErrorText();
  EXPECT_EQ(WithoutDate(ReadBytes(table_)), WithoutDate(plain));
}

INSTANTIATE_TEST_SUITE_P(Tables, EncryptionRoundTrip,
                         ::testing::Values(TableKind{"Plain", false, 0x03, 0x06},
                                           TableKind{"WithMemo", true, 0x83, 0x86}),
                         [](const ::testing::TestParamInfo<TableKind>& info) {
                           return std::string(info.param.label);
                         });

TEST_F(EncryptionTest, PasswordDecidesHowRecordsAreReadAndWritten) {
  CreateTable(false);
  Open(QM_EXCLUSIVE, kPassword);
  ASSERT_EQ(qm_EncryptDbf(), 1) << qm_ErrorText();
  ASSERT_EQ(qm_Close(), 1);

  // A wrong password is not noticed: the records just read differently.
  Open(QM_SHARED, "Falsch");
  EXPECT_EQ(qm_ErrorCode(), 0);
  ASSERT_EQ(qm_Go(1), 1);
  EXPECT_NE(Field("NAME"), "Anna");
  EXPECT_EQ(qm_ErrorCode(), 0) << qm_ErrorText();
  ASSERT_EQ(qm_Close(), 1);

  // A record appended with the password is stored encrypted like the others.
  Open(QM_EXCLUSIVE, kPassword);
  ASSERT_EQ(qm_AppendBlank(), 1) << qm_ErrorText();
  ASSERT_EQ(qm_PutField("NAME", "Dora"), 1) << qm_ErrorText();
  ASSERT_EQ(qm_Close(), 1) << qm_ErrorText();
  const std::string stored = StoredRecord(ReadBytes(table_), 4);
  EXPECT_EQ(stored[0], 'E');
  EXPECT_EQ(stored.find("Dora"), std::string::npos);
  Open(QM_SHARED, kPassword);
  ASSERT_EQ(qm_Go(4), 1);
  EXPECT_EQ(Field("NAME"), "Dora");

  // Without a password (null clears it) the record reads as stored.
  ASSERT_EQ(qm_SetPassword(nullptr), 1);
  std::string buffer(static_cast<size_t>(qm_RecSize()), '\0');
  ASSERT_EQ(qm_GetRecord(buffer.data()), 1);
  EXPECT_EQ(buffer, stored);
}

TEST_F(EncryptionTest, RefusedRunsLeaveTheFileAlone) {
  CreateTable(false);
  const std::string plain = ReadBytes(table_);

  Open(QM_EXCLUSIVE, nullptr);
  EXPECT_EQ(qm_EncryptDbf(), 0);
  EXPECT_EQ(qm_ErrorCode(), 850);
  EXPECT_STREQ(qm_ErrorText(), "Password required.");
  EXPECT_EQ(qm_DecryptDbf(), 0);
  EXPECT_EQ(qm_ErrorCode(), 850);
  ASSERT_EQ(qm_Close(), 1);

  qm_ClearError();
  Open(QM_READONLY, kPassword);
  EXPECT_EQ(qm_EncryptDbf(), 0);
  EXPECT_EQ(qm_ErrorCode(), 2000);
  ASSERT_EQ(qm_Close(), 1);

  // Another open of the table holds a record lock: the run cannot lock the
  // whole table and does not start.
  qm_ClearError();
  const int32_t holder = qm_UseEx(table_.c_str(), "HOLDER", QM_SHARED, QM_NTX, 0);
  ASSERT_GT(holder, 0) << qm_ErrorText();
  ASSERT_EQ(qm_Rlock(2), 1) << qm_ErrorText();
  Open(QM_SHARED, kPassword);
  EXPECT_EQ(qm_EncryptDbf(), 0);
  EXPECT_EQ(qm_ErrorCode(), 8250);
  EXPECT_EQ(qm_IsEncrypted(0), 0);
  ASSERT_EQ(qm_CloseAll(), 1);

  EXPECT_EQ(ReadBytes(table_), plain);
  EXPECT_EQ(qm_SetPassword("any"), 0) << "no table selected";
  EXPECT_EQ(qm_ErrorCode(), 3200);
}

// Through the engine, as for any caller: without the password no call
// changes an encrypted table (850), and nothing of the files changes.
TEST_F(EncryptionTest, ChangesWithoutThePasswordAreRefused) {
  CreateTable(true);
  Open(QM_EXCLUSIVE, kPassword);
  ASSERT_EQ(qm_EncryptDbf(), 1) << qm_ErrorText();
  ASSERT_EQ(qm_Close(), 1);
  const std::string table = ReadBytes(table_);
  const std::string memo = ReadBytes(Path("WORDS.DBT"));

  Open(QM_EXCLUSIVE, nullptr);
  const struct {
    const char* name;
    int32_t (*call)();
  } calls[] = {
      {"delete", [] { return qm_Go(1) == 1 ? qm_Delete() : -1; }},
      {"recall", [] { return qm_Go(2) == 1 ? qm_Recall() : -1; }},
      {"put field", [] { return qm_Go(3) == 1 ? qm_PutField("NAME", "Neu") : -1; }},
      {"put memo", [] { return qm_Go(3) == 1 ? qm_PutField("NOTE", "neue Notiz") : -1; }},
      {"append", [] { return qm_AppendBlank(); }},
      {"pack", [] { return qm_Pack(); }},
      {"zap", [] { return qm_Zap(); }},
  };
  for (const auto& c : calls) {
    qm_ClearError();
    EXPECT_EQ(c.call(), 0) << c.name;
    EXPECT_EQ(qm_ErrorCode(), 850) << c.name;
    qm_Commit();
  }
  ASSERT_EQ(qm_Close(), 1);
  EXPECT_TRUE(ReadBytes(table_) == table);
  EXPECT_TRUE(ReadBytes(Path("WORDS.DBT")) == memo);
}

}  // namespace
}  // namespace qm::testing
