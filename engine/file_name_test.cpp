// The names of the files a table is made of, as they land on disk: a new
// file keeps the name as given, companions take the case of the table's
// extension, and existing files are found whatever their case.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine_test_support.h"

namespace qm::testing {
namespace {

using FileNameTest = EngineTest;
using Names = std::set<std::string>;

const QmFieldDef kFields[] = {{"NAME", 'C', 10, 0}, {"TEXT", 'M', 10, 0}};

Names FilesIn(const std::filesystem::path& dir) {
  Names names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::string BaseNameInMemoHeader(const std::filesystem::path& memo) {
  std::ifstream in(memo, std::ios::binary);
  std::string header(24, '\0');
  in.read(header.data(), 24);
  return std::string(header.c_str() + 8);
}

// Three records with memo texts, the second deleted, through one tag.
void Fill() {
  for (const char* name : {"Cleo", "Anna", "Bert"}) {
    ASSERT_EQ(qm_AppendBlank(), 1) << qm_ErrorText();
    ASSERT_EQ(qm_PutField("NAME", name), 1) << qm_ErrorText();
    ASSERT_EQ(qm_Replace("TEXT", QM_MEMO_TEXT, (std::string(name) + " notes").c_str()), 1)
        << qm_ErrorText();
  }
  ASSERT_EQ(qm_Commit(), 1) << qm_ErrorText();
  ASSERT_EQ(qm_Go(2), 1);
  ASSERT_EQ(qm_Delete(), 1) << qm_ErrorText();
  ASSERT_EQ(qm_Commit(), 1) << qm_ErrorText();
}

TEST_F(FileNameTest, NewFilesKeepTheGivenNameAndCompanionsTheCaseOfTheExtension) {
  struct Case {
    const char* table;  // as given to qm_Create
    const char* index;  // as given to qm_IndexCreate
    Names files;        // everything in the directory afterwards, a pack included
    const char* memo;
    const char* shown;  // alias and the memo header's base name: upper case
    const char* tag;
  } cases[] = {
      {"ours.dbf", "names", {"ours.dbf", "ours.dbt", "ours.tag", "names.ntx"}, "ours.dbt", "OURS",
       "NAMES"},
      {"OURS.DBF", "NAMES", {"OURS.DBF", "OURS.DBT", "OURS.TAG", "NAMES.NTX"}, "OURS.DBT", "OURS",
       "NAMES"},
      {"ours", "Names.Ntx", {"ours.dbf", "ours.dbt", "ours.tag", "Names.Ntx"}, "ours.dbt", "OURS",
       "NAMES"},
      // Mixed case: the extensions as the formats spell them.
      {"Ours", "names.idx", {"Ours.DBF", "Ours.DBT", "Ours.TAG", "names.idx"}, "Ours.DBT", "OURS",
       "NAMES"},
      {"ours.DBF", "names", {"ours.DBF", "ours.DBT", "ours.TAG", "names.ntx"}, "ours.DBT", "OURS",
       "NAMES"},
      {"Valdo_E.glc", "INR.ENX", {"Valdo_E.glc", "Valdo_E.dbt", "Valdo_E.tag", "INR.ENX"},
       "Valdo_E.dbt", "VALDO_E", "INR"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const std::filesystem::path dir = dir_ / std::to_string(++n);
    std::filesystem::create_directory(dir);
    const std::string table = (dir / c.table).string();
    const int32_t area = qm_Create(table.c_str(), nullptr, 2, kFields, QM_NSX);
    ASSERT_GT(area, 0) << qm_ErrorText();
    Fill();
    ASSERT_GT(qm_IndexCreate((dir / c.index).string().c_str(), "NAME", nullptr, 0, 0), 0)
        << qm_ErrorText();
    // Pack rewrites the memo file through a work file and keeps a journal
    // beside the table: neither may be left behind under any name.
    ASSERT_EQ(qm_Pack(), 1) << qm_ErrorText();
    EXPECT_EQ(qm_RecCount(), 2);
    EXPECT_STREQ(qm_Alias(area), c.shown);
    EXPECT_STREQ(qm_TagName(1), c.tag);
    ASSERT_EQ(qm_CloseAll(), 1) << qm_ErrorText();
    EXPECT_EQ(FilesIn(dir), c.files);
    EXPECT_EQ(BaseNameInMemoHeader(dir / c.memo), c.shown);
  }
}

// Tables written before names were kept as given, or by other programs,
// lie in any case: the table, its memo file, its tag list and its tags are
// found ignoring case, and working with them makes no second file.
TEST_F(FileNameTest, ExistingFilesOfAnotherCaseAreFoundAndNoTwinIsCreated) {
  struct Case {
    const char* created;  // the table as first created
    std::vector<std::pair<std::string, std::string>> renames;  // then renamed from, to
    const char* opened;  // the name the table is then opened with
  } cases[] = {
      {"ours.dbf", {}, "OURS.DBF"},
      {"OURS.DBF", {}, "ours"},
      // An install whose tag list and memo file were written upper case
      // beside a lower-case table.
      {"ours.dbf", {{"ours.dbt", "OURS.DBT"}, {"ours.tag", "OURS.TAG"}}, "ours.dbf"},
      {"OURS.DBF", {{"OURS.DBT", "ours.dbt"}, {"NAMES.NTX", "names.ntx"}}, "OURS.DBF"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.created) + " opened as " + c.opened);
    const std::filesystem::path dir = dir_ / std::to_string(++n);
    std::filesystem::create_directory(dir);
    ASSERT_GT(qm_Create((dir / c.created).string().c_str(), nullptr, 2, kFields, QM_NSX), 0)
        << qm_ErrorText();
    Fill();
    ASSERT_GT(qm_IndexCreate((dir / "NAMES.NTX").string().c_str(), "NAME", nullptr, 0, 0), 0)
        << qm_ErrorText();
    ASSERT_EQ(qm_CloseAll(), 1) << qm_ErrorText();
    for (const auto& [from, to] : c.renames) std::filesystem::rename(dir / from, dir / to);
    const Names before = FilesIn(dir);

    ASSERT_GT(qm_UseEx((dir / c.opened).string().c_str(), nullptr, QM_EXCLUSIVE, QM_NSX, 0), 0)
        << qm_ErrorText();
    EXPECT_EQ(qm_TagWarning(0), nullptr);
    ASSERT_GT(qm_TagArea("NAMES"), 0) << "the tag list and its tag were found";
    qm_SetOrder(qm_TagArea("NAMES"));
    qm_GoTop();
    EXPECT_EQ(Field("NAME"), "Anna");
    char* text = qm_GetMemo("TEXT", 0);
    ASSERT_NE(text, nullptr) << "the memo file was found";
    EXPECT_STREQ(text, "Anna notes");
    qm_MemDealloc(text);
    ASSERT_EQ(qm_AppendBlank(), 1) << qm_ErrorText();
    ASSERT_EQ(qm_PutField("NAME", "Dora"), 1);
    ASSERT_EQ(qm_Replace("TEXT", QM_MEMO_TEXT, "Dora notes"), 1) << qm_ErrorText();
    ASSERT_EQ(qm_Commit(), 1) << qm_ErrorText();
    ASSERT_EQ(qm_Pack(), 1) << qm_ErrorText();
    ASSERT_GT(qm_IndexCreate((dir / "names").string().c_str(), "NAME", nullptr, 0, 0), 0)
        << qm_ErrorText();
    ASSERT_EQ(qm_CloseAll(), 1) << qm_ErrorText();
    EXPECT_EQ(FilesIn(dir), before);
  }
}

}  // namespace
}  // namespace qm::testing
