/*
 * Exercises TOrreryTable against the real table engine: each test builds a table file with the
 * engine's qm_ functions in the fixture directory, opens it through the component and checks
 * fields, cursor flags, raised messages and the bytes the engine stored. MakeWords creates the
 * seven-field words table and OpenWords points a table at it. Stored reads a field back through
 * the engine itself, past the component's cached record. RaisedBy turns an EOrreryError into its
 * message text. ScopedEngineFunction swaps one engine entry, such as qm_IsEncrypted,
 * qm_SetPassword or qm_Rlock, for the life of a block. The engine's selected work area is global,
 * so helpers that talk to the engine directly select the table's area first.
 */
#include "tables/orrery_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tables/engine_api.h"
#include "tables/orrery_env.h"
#include "tables/orrery_error.h"
#include "tables/table_test_support.h"

namespace orrery::testing {
namespace {

// A row of the words table; empty texts leave the field blank.
struct WordRow {
  const char* word;
  const char* count;
  const char* price;
  const char* seen;
  const char* day;
  const char* note;
};

// The second row is blank apart from WORD, so it checks that every blank field kind reads as null.
const std::vector<WordRow> kWords = {
    {"Haus", "12", "12.5", "T", "20240229", "ein Haus"},
    {"Baum", "", "", "", "", ""},
    {"Zug", "-3", "0.25", "F", "19991231", ""},
};

class OrreryTableTest : public TableTest {
 protected:
  // WORD C(10), COUNT N(3,0), PRICE N(7,2), SEEN L, DAY D, NOTE M, RATE F(6,2)
  void MakeWords(const std::string& name, const std::vector<WordRow>& rows = kWords) {
    // Each entry is name, type letter, width and decimals. RATE is an F field, for which the
    // component makes no field object.
    static const QmFieldDef kFields[] = {{"WORD", 'C', 10, 0}, {"COUNT", 'N', 3, 0},
                                         {"PRICE", 'N', 7, 2}, {"SEEN", 'L', 1, 0},
                                         {"DAY", 'D', 8, 0},   {"NOTE", 'M', 10, 0},
                                         {"RATE", 'F', 6, 2}};
    // The table is created with QM_NSX, to match ttQMNSX in OpenWords, and stays open in the
    // engine for the appends below. A positive result means success.
    ASSERT_GT(qm_Create(Path(name).c_str(), nullptr, 7, kFields, QM_NSX), 0) << qm_ErrorText();
    for (const WordRow& row : rows) {
      ASSERT_EQ(qm_AppendBlank(), 1) << qm_ErrorText();
      ASSERT_EQ(qm_PutField("WORD", row.word), 1);
      ASSERT_EQ(qm_PutField("COUNT", row.count), 1) << qm_ErrorText();
      ASSERT_EQ(qm_PutField("PRICE", row.price), 1) << qm_ErrorText();
      ASSERT_EQ(qm_PutField("SEEN", row.seen), 1) << qm_ErrorText();
      ASSERT_EQ(qm_PutField("DAY", row.day), 1) << qm_ErrorText();
      // The memo is written only for a non-empty note, so a blank note stays null.
      if (row.note[0] != '\0') {
        ASSERT_EQ(qm_Replace("NOTE", 3072, row.note), 1) << qm_ErrorText();
      }
    }
    // Commit and close, so the file is complete and no engine work area holds it when the
    // component opens it.
    ASSERT_EQ(qm_Commit(), 1) << qm_ErrorText();
    ASSERT_EQ(qm_Close(), 1);
  }

  void OpenWords(TOrreryTable& table, const std::string& name = "words.dbf") {
    table.SetDatabaseName(dir_.string());
    table.SetTableName(name);
    table.SetTableType(TOrreryTableType::ttQMNSX);
    table.Open();
  }

  // The field as the engine reads it from the stored record.
  std::string Stored(TOrreryTable& table, const char* field, int32_t recno) {
    // Moves the engine's record pointer without telling the component, and shows the bytes as
    // stored rather than as cached in the fields.
    qm_Select(table.WorkArea());
    qm_Go(recno);
    char text[200];
    return qm_GetField(field, text, sizeof text) < 0 ? "<failed>" : std::string(text);
  }

  // Only EOrreryError is caught; any other exception fails the test. Returns a sentinel when
  // nothing is raised.
  std::string RaisedBy(const std::function<void()>& action) {
    try {
      action();
    } catch (const EOrreryError& error) {
      return error.what();
    }
    return "<nothing raised>";
  }
};

TEST_F(OrreryTableTest, OpensAndReadsEveryFieldKindToTheEnd) {
  MakeWords("words.dbf");
  TOrreryTable table;
  OpenWords(table);
  ASSERT_TRUE(table.Active());
  EXPECT_EQ(table.Alias(), "WORDS");
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(table.RecCount(), 3);
  EXPECT_EQ(table.FindField("RATE"), nullptr);  // F fields get no field object
  ASSERT_EQ(table.Fields().size(), 6u);

  table.First();
  EXPECT_FALSE(table.Eof());
  EXPECT_EQ(table.FieldByName("word").AsString(), "Haus");
  // N(3,0) maps to kSmallInt, and N(7,2) maps to kFloat, whose text keeps two decimals ("12.50").
  EXPECT_EQ(table.FieldByName("COUNT").Kind(), FieldKind::kSmallInt);
  EXPECT_EQ(table.FieldByName("COUNT").AsInteger(), 12);
  EXPECT_EQ(table.FieldByName("PRICE").Kind(), FieldKind::kFloat);
  EXPECT_EQ(table.FieldByName("PRICE").AsString(), "12.50");
  EXPECT_EQ(table.FieldByName("SEEN").AsString(), "True");
  // A date reads as an integer of the form yyyymmdd.
  EXPECT_EQ(table.FieldByName("DAY").AsInteger(), 20240229);
  EXPECT_EQ(table.FieldByName("NOTE").AsString(), "ein Haus");

  table.Next();
  EXPECT_EQ(table.FieldByName("WORD").AsString(), "Baum");
  for (const char* name : {"COUNT", "PRICE", "SEEN", "DAY", "NOTE"}) {
    EXPECT_TRUE(table.FieldByName(name).IsNull()) << name;
    EXPECT_EQ(table.FieldByName(name).AsInteger(), 0) << name;
  }

  table.Next();
  EXPECT_EQ(table.FieldByName("COUNT").AsInteger(), -3);
  EXPECT_EQ(table.FieldByName("SEEN").AsInteger(), 0);
  EXPECT_EQ(table.RecNo(), 3);
  EXPECT_FALSE(table.Eof());

  // Reading past the end keeps the last record (eaMoveLast) and sets Eof.
  table.Next();
  EXPECT_TRUE(table.Eof());
  EXPECT_EQ(table.FieldByName("WORD").AsString(), "Zug");
  EXPECT_EQ(table.RecNo(), 3);
  // A further Next at the end changes nothing.
  table.Next();
  EXPECT_TRUE(table.Eof());

  table.Prior();
  EXPECT_FALSE(table.Eof());
  EXPECT_EQ(table.FieldByName("WORD").AsString(), "Baum");
  // Skip(-5) stops once Bof is reached, on the first record.
  table.Skip(-5);
  EXPECT_TRUE(table.Bof());
  EXPECT_EQ(table.FieldByName("WORD").AsString(), "Haus");
  table.Skip(2);
  EXPECT_EQ(table.FieldByName("WORD").AsString(), "Zug");

  table.Close();
  EXPECT_FALSE(table.Active());
  EXPECT_EQ(table.WorkArea(), 0);
  // Closing frees the engine work area, so the alias is no longer known to the engine.
  EXPECT_EQ(qm_WorkArea("WORDS"), 0);
}

TEST_F(OrreryTableTest, EmptyTableIsAtItsEndWithNullFields) {
  MakeWords("empty.dbf", {});
  TOrreryTable table;
  OpenWords(table, "empty.dbf");
  table.First();
  EXPECT_TRUE(table.Eof());
  EXPECT_TRUE(table.Bof());
  EXPECT_TRUE(table.IsEmpty());
  EXPECT_EQ(table.RecCount(), 0);
  // A null character field reads as an empty string.
  EXPECT_EQ(table.FieldByName("WORD").AsString(), "");
  EXPECT_TRUE(table.FieldByName("COUNT").IsNull());
}

TEST_F(OrreryTableTest, OpeningFailuresRaiseTheirMessages) {
  TOrreryTable table("Woerterbuch");
  // Messages begin with the component name given to the constructor.
  EXPECT_EQ(RaisedBy([&] { table.Open(); }), "Woerterbuch : Missing TableName property");
  EXPECT_EQ(table.LastError(), "Woerterbuch : Missing TableName property");

  table.SetDatabaseName(dir_.string());
  table.SetTableName("nothere");
  // The path joins DatabaseName and the table name with ".DBF" appended. The engine's lines are
  // separated by "\r".
  EXPECT_EQ(RaisedBy([&] { table.Open(); }),
            "Table does not exist.\rFile or directory does not exist.\rFile: " + dir_.string() +
                "/nothere.DBF");

  platform::testing::WriteFile(dir_ / "junk.dbf", "this is not a table");
  table.SetTableName("junk.dbf");
  // A file that exists but is not a table gives a different message and leaves the table inactive.
  EXPECT_EQ(RaisedBy([&] { table.Open(); }), "Unable to open table: " + Path("junk.dbf"));
  EXPECT_FALSE(table.Active());
}

TEST_F(OrreryTableTest, DirectoryComesFromTheTableNameBeforeTheDatabaseName) {
  MakeWords("words.dbf");
  TOrreryTable table;
  table.SetDatabaseName("/nonexistent");
  // A directory inside TableName wins over DatabaseName, and Directory() ends with "/".
  table.SetTableName(Path("WORDS"));  // no extension; found case-insensitively as words.dbf
  table.Open();
  EXPECT_EQ(table.Directory(), dir_.string() + "/");
  EXPECT_EQ(table.RecCount(), 3);
}

TEST_F(OrreryTableTest, AliasesAreCutAndNumbered) {
  MakeWords("abcdefghij.dbf");
  MakeWords("abcdefghxy.dbf");
  MakeWords("DE2EN.DBF");
  TOrreryTable first, second, third;
  OpenWords(first, "abcdefghij.dbf");
  OpenWords(second, "abcdefghxy.dbf");
  OpenWords(third, "DE2EN.DBF");
  // Aliases are upper-cased and cut to eight characters. A clash puts a digit in the last place,
  // and the digit in "DE2EN" becomes "_".
  EXPECT_EQ(first.Alias(), "ABCDEFGH");
  EXPECT_EQ(second.Alias(), "ABCDEFG1");
  EXPECT_EQ(third.Alias(), "DE_EN");
  EXPECT_STREQ(qm_Alias(second.WorkArea()), "ABCDEFG1");
  EXPECT_EQ(qm_WorkArea("DE_EN"), third.WorkArea());

  // Each table reads its own work area, whichever was selected last.
  first.First();
  third.First();
  second.Next();
  EXPECT_EQ(first.RecNo(), 1);
  EXPECT_EQ(second.FieldByName("WORD").AsString(), "Baum");
  EXPECT_EQ(third.FieldByName("WORD").AsString(), "Haus");
}

TEST_F(OrreryTableTest, ClosedAndOpenTablesRefuseWhatNeedsTheOtherState) {
  TOrreryTable table;
  const std::string closed = "Cannot perform this operation on a closed table";
  EXPECT_EQ(RaisedBy([&] { table.FieldByName("WORD"); }), closed);
  EXPECT_EQ(RaisedBy([&] { table.First(); }), closed);
  // TagArea returns 0 on a closed table without raising, but SetOrder raises.
  EXPECT_EQ(RaisedBy([&] { table.SetOrder(table.TagArea("IWI1")); }), closed);
  EXPECT_EQ(RaisedBy([&] { table.Seek("HAUS"); }), closed);
  EXPECT_EQ(RaisedBy([&] { table.Edit(); }), closed);
  EXPECT_EQ(RaisedBy([&] { table.Zap(); }), closed);
  EXPECT_EQ(table.TagArea("IWI1"), 0);
  EXPECT_EQ(table.RecCount(), 0);
  EXPECT_EQ(table.IndexOrd(), 0);
  EXPECT_TRUE(table.Eof());
  // Skip on a closed table returns quietly.
  table.Skip(3);

  MakeWords("words.dbf");
  OpenWords(table);
  const std::string open = "Cannot perform this operation on an open table";
  EXPECT_EQ(RaisedBy([&] { table.SetTableName("other.dbf"); }), open);
  EXPECT_EQ(RaisedBy([&] { table.SetReadOnly(true); }), open);
  EXPECT_EQ(RaisedBy([&] { table.SetExclusive(true); }), open);
  EXPECT_EQ(RaisedBy([&] { table.FieldByName("NOPE"); }), "Field not found: NOPE");
  // Setting a value outside Edit or AppendBlank is refused.
  EXPECT_EQ(RaisedBy([&] { table.FieldByName("WORD").SetAsString("x"); }),
            "Dataset not in edit or insert mode");
}

TEST_F(OrreryTableTest, SeekWithoutAnOrderIsRefused) {
  MakeWords("words.dbf");
  TOrreryTable table;
  OpenWords(table);
  table.Next();
  EXPECT_EQ(RaisedBy([&] { table.Seek("HAUS"); }),
            "This operation requires an active index order");
  // Still on record 2: the missing order was detected before any move.
  EXPECT_EQ(table.RecNo(), 2);
}

TEST_F(OrreryTableTest, ZapNeedsAWritableExclusiveTable) {
  MakeWords("words.dbf");
  TOrreryTable table;
  OpenWords(table);
  // A shared open is refused first. Then a read-only open refuses every kind of write, and no
  // record is removed.
  EXPECT_EQ(RaisedBy([&] { table.Zap(); }),
            "Table must be opened in Exclusive mode to perform this operation");
  table.Close();

  table.SetReadOnly(true);
  table.Open();
  EXPECT_EQ(RaisedBy([&] { table.Zap(); }), "Cannot modify a read-only data set");
  EXPECT_EQ(RaisedBy([&] { table.AppendBlank(); }), "Cannot modify a read-only data set");
  EXPECT_EQ(RaisedBy([&] { table.Edit(); }), "Cannot modify a read-only data set");
  EXPECT_EQ(table.RecCount(), 3);
  table.Close();

  table.SetReadOnly(false);
  table.SetExclusive(true);
  table.Open();
  table.Next();
  table.Zap();
  EXPECT_EQ(table.RecCount(), 0);
  EXPECT_TRUE(table.Eof());
  // After Zap the cursor is at the end and the fields are blank.
  EXPECT_EQ(table.FieldByName("WORD").AsString(), "");
}

// The engine cannot make an encrypted table yet, so it is told to report
// one; the fields must then never show the stored bytes.
TEST_F(OrreryTableTest, EncryptedTableWithoutPasswordShowsAsterisks) {
  MakeWords("words.dbf");
  TOrreryTable table;
  {
    // The override lasts only through Open, so Encrypted() shows that the flag is taken when the
    // table opens.
    ScopedEngineFunction encrypted(&EngineApi::qm_IsEncrypted, +[](int32_t) -> int32_t { return 1; });
    OpenWords(table);
  }
  EXPECT_TRUE(table.Encrypted());
  table.First();
  EXPECT_EQ(table.FieldByName("WORD").AsString(), "**********");
  EXPECT_FALSE(table.FieldByName("COUNT").IsNull());
  EXPECT_EQ(table.FieldByName("COUNT").AsInteger(), 0);
  EXPECT_EQ(table.FieldByName("NOTE").AsString(), "");
  table.Next();
  EXPECT_EQ(table.FieldByName("WORD").AsString(), "**********");
  EXPECT_FALSE(table.FieldByName("DAY").IsNull());
}

// With a password the engine decrypts from then on (here: a table that is
// only reported as encrypted), and the current record is read again.
TEST_F(OrreryTableTest, PasswordOnAnOpenTableRevealsTheRecords) {
  MakeWords("words.dbf");
  // Static because a lambda turned into a plain function pointer with unary + cannot capture.
  static std::string given;
  ScopedEngineFunction password(&EngineApi::qm_SetPassword, +[](const char* text) -> int32_t {
    given = text;
    return 1;
  });
  TOrreryTable table;
  {
    ScopedEngineFunction encrypted(&EngineApi::qm_IsEncrypted, +[](int32_t) -> int32_t { return 1; });
    OpenWords(table);
  }
  table.Next();
  EXPECT_EQ(table.FieldByName("WORD").AsString(), "**********");
  // On an open table the password goes straight to the engine, and the current record is read
  // again in place: still record 2.
  table.SetPassword("geheim");
  EXPECT_EQ(given, "geheim");
  EXPECT_EQ(table.FieldByName("WORD").AsString(), "Baum");
  EXPECT_EQ(table.RecNo(), 2);
}

TEST_F(OrreryTableTest, EnvironmentSettingsApplyWhenATableOpens) {
  MakeWords("words.dbf");
  qm_Select(0);
  // Marks record 2 deleted through the engine directly, before the component opens the file.
  ASSERT_GT(qm_UseEx(Path("words.dbf").c_str(), "W", QM_SHARED, QM_NSX, 1), 0);
  qm_Go(2);
  ASSERT_EQ(qm_Delete(), 1);
  ASSERT_EQ(qm_Commit(), 1);
  qm_Close();

  TOrreryEnv serverOnly;
  serverOnly.ApplyToLocal = false;
  serverOnly.ApplyToServer = true;
  serverOnly.Epoch = 1700;
  TOrreryEnv environment;
  environment.Century = false;
  environment.DateFormat = TOrreryDateFormat::dfGerman;
  environment.Deleted = true;
  environment.Epoch = 1950;
  environment.ErrorLevel = 0;
  // The first environment that applies to local tables is chosen, so serverOnly's epoch 1700 is
  // never used.
  EXPECT_EQ(TOrreryEnv::FirstLocal(), &environment);

  TOrreryTable table;
  OpenWords(table);
  EXPECT_STREQ(qm_DateFormat(), "DD.MM.YY");
  // qm_SetEpoch returns the previous epoch, which shows that 1950 was applied on open.
  EXPECT_EQ(qm_SetEpoch(1900), 1950);
  EXPECT_EQ(qm_ErrorLevel(0), 0);
  table.First();
  table.Next();
  // Deleted = true hides record 2, so First and then Next land on Zug.
  EXPECT_EQ(table.FieldByName("WORD").AsString(), "Zug");  // the deleted record is hidden
}

TEST_F(OrreryTableTest, SeekFollowsTheOrderChosenByTag) {
  MakeWords("words.dbf");
  // An index on UPPER(WORD), in a file named IWORD, is built through the engine with exclusive
  // use.
  ASSERT_GT(qm_UseEx(Path("words.dbf").c_str(), nullptr, QM_EXCLUSIVE, QM_NSX, 1), 0);
  ASSERT_GT(qm_IndexCreate(Path("IWORD").c_str(), "UPPER(WORD)", nullptr, 0, 0), 0)
      << qm_ErrorText();
  qm_Close();

  TOrreryTable table;
  OpenWords(table);
  EXPECT_EQ(table.IndexOrd(), 0);
  EXPECT_EQ(table.TagArea("NOSUCH"), 0);
  const int32_t order = table.TagArea("IWORD");
  ASSERT_GT(order, 0);
  table.Next();  // on Baum, record 2
  // Choosing an order keeps the current record, and the following Next then follows index order
  // from Baum to Haus.
  table.SetOrder(order);
  EXPECT_EQ(table.IndexName(), "IWORD");
  EXPECT_EQ(table.IndexOrd(), order);
  EXPECT_EQ(table.RecNo(), 2);  // the cursor stays on its record
  table.Next();
  EXPECT_EQ(table.FieldByName("WORD").AsString(), "Haus");  // index order: Baum, Haus, Zug

  std::vector<std::string> events;
  table.BeforeScroll = [&events](TOrreryTable& t) { events.push_back("before " + t.FieldByName("WORD").AsString()); };
  table.AfterScroll = [&events](TOrreryTable& t) { events.push_back("after " + t.FieldByName("WORD").AsString()); };
  // The partial key "ZU" finds Zug. The events show the record left and the record reached.
  EXPECT_TRUE(table.Seek("ZU"));
  EXPECT_FALSE(table.Eof());
  EXPECT_EQ(table.FieldByName("WORD").AsString(), "Zug");
  EXPECT_EQ(events, (std::vector<std::string>{"before Haus", "after Zug"}));

  // Not found: the cursor stands on the last record, marked at its end.
  EXPECT_FALSE(table.Seek("HAUSX"));
  EXPECT_TRUE(table.Eof());
  EXPECT_EQ(table.FieldByName("WORD").AsString(), "Zug");
  // The upper-case key matches the UPPER(WORD) expression.
  EXPECT_TRUE(table.Seek("BAUM"));
  EXPECT_FALSE(table.Eof());
  table.Next();
  table.Next();
  EXPECT_EQ(table.FieldByName("WORD").AsString(), "Zug");
  table.Next();
  EXPECT_TRUE(table.Eof());

  // The order is applied again by name when the table opens.
  table.Close();
  // A name set while closed is matched case-insensitively on open and reported as "IWORD".
  // Clearing it on an open table drops the order back to 0.
  table.SetIndexName("iword");
  table.Open();
  EXPECT_EQ(table.IndexOrd(), order);
  EXPECT_EQ(table.IndexName(), "IWORD");
  table.SetIndexName("");
  EXPECT_EQ(table.IndexOrd(), 0);
}

// A damaged index is an error that names it, never a lookup that finds
// nothing: a tag file that cannot be opened fails the open, a seek that
// fails on a damaged page fails the seek.
TEST_F(OrreryTableTest, DamagedIndexFilesAreErrorsNamingTheFile) {
  REQUIRE_ENGINE("qm_TagWarning");
  MakeWords("words.dbf");
  ASSERT_GT(qm_UseEx(Path("words.dbf").c_str(), nullptr, QM_EXCLUSIVE, QM_NSX, 1), 0);
  ASSERT_GT(qm_IndexCreate(Path("IWORD").c_str(), "UPPER(WORD)", nullptr, 0, 0), 0)
      << qm_ErrorText();
  qm_Close();
  const std::filesystem::path index = dir_ / "IWORD.NTX";
  std::string bytes = platform::testing::ReadFile(index);
  // The second kilobyte of the file has to exist so that it can be zeroed below.
  ASSERT_GE(bytes.size(), 2048u);

  // Its key pages zeroed: the open succeeds, the seek fails.
  std::string zeroed = bytes;
  std::fill(zeroed.begin() + 1024, zeroed.begin() + 2048, '\0');
  platform::testing::WriteFile(index, zeroed);
  TOrreryTable table;
  OpenWords(table);
  table.SetOrder(table.TagArea("IWORD"));
  const std::string seek = RaisedBy([&] { table.Seek("ZU"); });
  // rfind with position 0 checks that the message starts with the prefix.
  EXPECT_EQ(seek.rfind("Index file damaged: ", 0), 0u) << seek;
  EXPECT_NE(seek.find("IWORD.NTX: Order keys block read error"), std::string::npos) << seek;
  table.Close();

  // An empty file: the open fails.
  platform::testing::WriteFile(index, "");
  // An empty index file fails the open with the same prefix, and the table stays closed.
  const std::string open = RaisedBy([&] { OpenWords(table); });
  EXPECT_EQ(open.rfind("Index file damaged: ", 0), 0u) << open;
  EXPECT_NE(open.find("IWORD.NTX"), std::string::npos) << open;
  EXPECT_FALSE(table.Active());
}

TEST_F(OrreryTableTest, EditPostAndCancelWriteOnlyWhatChanged) {
  // Until the engine locks records, every lock is granted.
  std::optional<ScopedEngineFunction<int32_t (*)(int32_t)>> rlock, unlock;
  // EngineLacks lists the entries the engine does not provide. Lock fakes are installed only for
  // those, and each optional ends their scope with the test.
  if (!EngineLacks({"qm_Rlock"}).empty()) {
    rlock.emplace(&EngineApi::qm_Rlock, +[](int32_t) -> int32_t { return 1; });
  }
  if (!EngineLacks({"qm_Unlock"}).empty()) {
    unlock.emplace(&EngineApi::qm_Unlock, +[](int32_t) -> int32_t { return 1; });
  }
  MakeWords("words.dbf");
  // A price stored with a decimal comma reads as 0; it must survive edits of
  // other fields byte for byte.
  ASSERT_GT(qm_UseEx(Path("words.dbf").c_str(), nullptr, QM_SHARED, QM_NSX, 1), 0);
  qm_Go(3);
  // Raw bytes with a decimal comma are written past the component, so PRICE later reads as 0.
  ASSERT_EQ(qm_Replace("PRICE", 1024, "   1,50"), 1) << qm_ErrorText();
  qm_Commit();
  qm_Close();

  TOrreryTable table;
  OpenWords(table);
  table.Last();
  EXPECT_EQ(table.FieldByName("PRICE").AsInteger(), 0);
  table.Edit();
  EXPECT_EQ(table.State(), TDataSetState::dsEdit);
  table.FieldByName("WORD").SetAsString("Zugspitze");
  table.FieldByName("COUNT").SetAsInteger(7);
  table.FieldByName("NOTE").SetAsString("ein Berg");
  table.Post();
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Stored(table, "WORD", 3), "Zugspitze");
  EXPECT_EQ(Stored(table, "COUNT", 3), "7");
  // PRICE was not touched, so Post leaves its bytes as they were.
  EXPECT_EQ(Stored(table, "PRICE", 3), "1,50");
  EXPECT_EQ(Stored(table, "NOTE", 3), "ein Berg");

  table.First();
  table.Edit();
  table.FieldByName("WORD").SetAsString("Hof");
  // Cancel restores the field values, and nothing reaches the file.
  table.Cancel();
  EXPECT_EQ(table.FieldByName("WORD").AsString(), "Haus");
  EXPECT_EQ(Stored(table, "WORD", 1), "Haus");

  // A value too wide for its field stops the post before a record is added.
  table.AppendBlank();
  EXPECT_EQ(table.State(), TDataSetState::dsInsert);
  table.FieldByName("WORD").SetAsString("Weg");
  table.FieldByName("COUNT").SetAsInteger(1234);
  // 1234 does not fit N(3,0). The insert is refused before any record is appended, so the count
  // stays 3 until a valid Post.
  EXPECT_EQ(RaisedBy([&] { table.Post(); }), "Translate error. Value out of bounds");
  EXPECT_EQ(table.LastError(), "Translate error. Value out of bounds");
  EXPECT_EQ(table.RecCount(), 3);
  table.FieldByName("COUNT").SetAsInteger(12);
  table.FieldByName("DAY").SetAsInteger(240101);
  table.Post();
  EXPECT_EQ(table.RecCount(), 4);
  EXPECT_EQ(table.RecNo(), 4);
  EXPECT_EQ(Stored(table, "WORD", 4), "Weg");
  EXPECT_EQ(Stored(table, "DAY", 4), "20240101");  // century from the epoch 1980
  EXPECT_EQ(Stored(table, "SEEN", 4), "");

  table.SpeedMode = true;
  table.AppendBlank();
  // With SpeedMode the blank record is counted right after AppendBlank, before Post.
  EXPECT_EQ(table.RecCount(), 5);
  table.FieldByName("WORD").SetAsString("Pfad");
  table.Post();
  EXPECT_EQ(Stored(table, "WORD", 5), "Pfad");
}

TEST_F(OrreryTableTest, RefusedLockStopsTheEdit) {
  MakeWords("words.dbf");
  // Every lock request is refused, so Edit raises and the state stays dsBrowse.
  ScopedEngineFunction refuse(&EngineApi::qm_Rlock, +[](int32_t) -> int32_t { return 0; });
  TOrreryTable table;
  OpenWords(table);
  EXPECT_EQ(RaisedBy([&] { table.Edit(); }),
            "Record Lock Failure. May be locked by another user or task.");
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
}

// strftime-style forms become date pictures. A form with a day name or without a year gives an
// empty result.
TEST(DatePictureTest, LocaleDateFormsBecomePictures) {
  EXPECT_EQ(DatePictureOf("%d.%m.%Y"), "DD.MM.YYYY");
  EXPECT_EQ(DatePictureOf("%m/%d/%y"), "MM/DD/YY");
  EXPECT_EQ(DatePictureOf("%F"), "YYYY-MM-DD");
  EXPECT_EQ(DatePictureOf("%D"), "MM/DD/YY");
  EXPECT_EQ(DatePictureOf("%a %d"), "");
  EXPECT_EQ(DatePictureOf("%d.%m."), "");
}

TEST_F(OrreryTableTest, FirstReopensATableTheEngineClosed) {
  MakeWords("words.dbf");
  TOrreryTable table;
  OpenWords(table);
  table.Next();
  // The engine closes every area behind the component. First notices the missing alias, reopens
  // the table and reads record 1.
  qm_CloseAll();
  table.First();
  ASSERT_TRUE(table.Active());
  EXPECT_STREQ(qm_Alias(table.WorkArea()), "WORDS");
  EXPECT_EQ(table.FieldByName("WORD").AsString(), "Haus");
}

TEST_F(OrreryTableTest, ScrollEventsSurroundEachMove) {
  MakeWords("words.dbf");
  TOrreryTable table;
  OpenWords(table);
  std::vector<std::string> events;
  table.BeforeScroll = [&events](TOrreryTable& t) {
    events.push_back("before " + t.FieldByName("WORD").AsString());
  };
  table.AfterScroll = [&events](TOrreryTable& t) {
    events.push_back("after " + t.FieldByName("WORD").AsString());
  };
  table.Next();
  table.First();
  // Next fires before Haus and after Baum; First then fires before Baum and after Haus.
  EXPECT_EQ(events, (std::vector<std::string>{"before Haus", "after Baum", "before Baum",
                                              "after Haus"}));
}

}  // namespace
}  // namespace orrery::testing

namespace orrery::testing {
namespace {

// A memo holding binary bytes is returned in full, not cut at the first zero byte. Moving to the
// next record clears the cache, so the second record's content is read fresh.
TEST_F(OrreryTableTest, AMemoFieldHoldingASmallBlobReadsAsItsBytes) {
  static const QmFieldDef kFields[] = {{"NR", 'N', 4, 0}, {"DATA", 'M', 10, 0}};
  ASSERT_GT(qm_Create(Path("blobs.dbf").c_str(), nullptr, 2, kFields, QM_NSX), 0) << qm_ErrorText();
  std::string bytes = "RIFF";
  // i % 7 puts a zero byte at every seventh position.
  for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<char>(i % 7));  // zero bytes too
  ASSERT_EQ(qm_AppendBlank(), 1);
  ASSERT_EQ(qm_Replace("DATA", 3072, "a memo text"), 1);
  ASSERT_EQ(qm_AppendBlank(), 1);
  ASSERT_EQ(qm_PutBlob("DATA", bytes.data(), static_cast<int32_t>(bytes.size())),
            static_cast<int32_t>(bytes.size()));
  ASSERT_EQ(qm_Commit(), 1);
  ASSERT_EQ(qm_Close(), 1);

  TOrreryTable table;
  table.SetDatabaseName(dir_.string());
  table.SetTableName("blobs.dbf");
  table.SetTableType(TOrreryTableType::ttQMNSX);
  table.SetReadOnly(true);
  table.Open();
  table.First();
  EXPECT_EQ(table.BlobContent(table.FieldByName("DATA")), "a memo text");
  table.Next();
  EXPECT_EQ(table.BlobContent(table.FieldByName("DATA")), bytes);
}

}  // namespace
}  // namespace orrery::testing
