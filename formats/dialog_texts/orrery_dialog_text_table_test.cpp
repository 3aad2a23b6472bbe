/*
 * Exercises the table-backed text source against real tables built through the engine API: lookups
 * that hit, miss between numbers or fall past the end, an empty table, and refusal of tables
 * without the tag or without a file, where a failed open also closes an earlier table.
 */
#include "formats/dialog_texts/orrery_dialog_text_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/qrd60.h"
#include "formats/dialog_texts/dialog_language.h"
#include "tables/table_test_support.h"

namespace rure::dialog_texts {
namespace {

class OrreryDialogTextTableTest : public orrery::testing::TableTest {
 protected:
  // A dialog-language table as the builder writes it: NR and the memo TEXT,
  // the tag INR over NR listed with the table, and the password.
  std::string MakeTable(const std::string& name,
                        const std::vector<std::pair<int, std::string>>& texts,
                        bool withTag = true) {
    const std::string path = Path(name);
    static const QmFieldDef kFields[] = {{"NR", 'N', 6, 0}, {"TEXT", 'M', 10, 0}};
    // Creating the table also opens and selects it, so the appends and field writes below go to
    // it.
    EXPECT_GT(qm_Create(path.c_str(), nullptr, 2, kFields, QM_NSX), 0) << qm_ErrorText();
    for (const auto& [number, text] : texts) {
      EXPECT_TRUE(qm_AppendBlank());
      EXPECT_TRUE(qm_PutField("NR", std::to_string(number).c_str()));
      EXPECT_TRUE(qm_Replace("TEXT", QM_MEMO_TEXT, text.c_str()));
    }
    EXPECT_TRUE(qm_Commit());
    if (withTag) {
      const std::string tag = Path(std::string(kDialogTableTag) + ".NTX");
      // Created while the table is still open, so the index file is added to the table's tag list
      // and found again on the next open.
      EXPECT_GT(qm_IndexCreate(tag.c_str(), "NR", nullptr, 0, 0), 0) << qm_ErrorText();
    }
    EXPECT_TRUE(qm_Close());
    // Reopened exclusively to set the password and encrypt, matching the password the reader sets
    // when it opens the table.
    EXPECT_GT(qm_UseEx(path.c_str(), nullptr, QM_EXCLUSIVE, QM_NSX, 0), 0) << qm_ErrorText();
    EXPECT_TRUE(qm_SetPassword(std::string(kDialogTablePassword).c_str()));
    EXPECT_TRUE(qm_EncryptDbf());
    EXPECT_TRUE(qm_Close());
    return path;
  }
};

TEST_F(OrreryDialogTextTableTest, FindsTextsByNumberAndNothingElse) {
  const std::string path = MakeTable(
      "E.GLC", {{30052, "&# hits in &# &#"}, {12, "French"}, {5006, " Note "}, {3029, ""}});
  OrreryDialogTextTable table;
  ASSERT_TRUE(table.Open(path));
  EXPECT_TRUE(table.IsOpen());
  EXPECT_EQ(table.Find(5006), " Note ");  // untrimmed: trimming is the reader's caller's
  EXPECT_EQ(table.Find(12), "French");
  EXPECT_EQ(table.Find(30052), "&# hits in &# &#");
  EXPECT_EQ(table.Find(3029), "");  // stored empty
  // Before the first, between two and after the last number.
  for (int missing : {1, 11, 13, 5005, 30051, 30053, 999999}) {
    EXPECT_EQ(table.Find(missing), std::nullopt) << missing;
  }
  table.Close();
  EXPECT_FALSE(table.IsOpen());
  EXPECT_EQ(table.Find(5006), std::nullopt);
}

TEST_F(OrreryDialogTextTableTest, AnEmptyTableHoldsNoText) {
  OrreryDialogTextTable table;
  ASSERT_TRUE(table.Open(MakeTable("EMPTY.GLC", {})));
  // Asks for 0 because fields read as 0 past the last record; the Eof check keeps that from
  // matching.
  EXPECT_EQ(table.Find(0), std::nullopt);
  EXPECT_EQ(table.Find(5006), std::nullopt);
}

TEST_F(OrreryDialogTextTableTest, RefusesTablesItCannotSearchByNumber) {
  OrreryDialogTextTable table;
  // Without the tag the file opens but is closed again, so Open fails.
  EXPECT_FALSE(table.Open(MakeTable("NOTAG.GLC", {{5006, "Note"}}, /*withTag=*/false)));
  EXPECT_FALSE(table.Open(Path("MISSING.GLC")));
  EXPECT_FALSE(table.IsOpen());
  // Opening another table closes the one that was open.
  ASSERT_TRUE(table.Open(MakeTable("E.GLC", {{5006, "Note"}})));
  // The failed open first closes the table opened just before.
  EXPECT_FALSE(table.Open(Path("MISSING.GLC")));
  EXPECT_FALSE(table.IsOpen());
}

}  // namespace
}  // namespace rure::dialog_texts
