#include "tools/dialogbuild/dialog_build.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/qrd60.h"
#include "formats/dialog_texts/dialog_language.h"
#include "formats/dialog_texts/orrery_dialog_text_table.h"
#include "platform/code_page.h"
#include "platform/test_scratch.h"
#include "tables/engine_binding.h"
#include "tools/dialogbuild/dialog_table_writer.h"
#include "tools/dialogbuild/translation_check.h"

namespace rure::dialogbuild {
namespace {

namespace fs = std::filesystem;

dialog_texts::DialogTextFile ReadData(const char* fileName) {
  std::ifstream in(fs::path(TextsFolder(DIALOGBUILD_DATA)) / fileName, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return dialog_texts::ParseDialogTextFile(content.str());
}

// The shipped texts: every translation is complete and keeps placeholders
// and access keys.
TEST(DialogDataTest, TheShippedTranslationsAreComplete) {
  dialog_texts::DialogTextFile german = ReadData(kGermanFileName);
  ASSERT_EQ(german.error, "");
  ASSERT_GT(german.texts.size(), 100u);
  for (const TranslationFile& translation : kTranslationFiles) {
    dialog_texts::DialogTextFile file = ReadData(translation.fileName);
    ASSERT_EQ(file.error, "") << translation.fileName;
    for (const std::string& problem : CheckTranslation(german, file)) {
      ADD_FAILURE() << translation.fileName << ": " << problem;
    }
  }
}

class DialogBuildTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The engine is linked for the builder; the table component binds the
    // same library by name.
    EXPECT_TRUE(orrery::BindEngineLeniently().empty());
  }

  void SetUp() override {
    qm_ErrorLevel(0);
    dir_ = platform::testing::FreshTestDirectory();
  }
  void TearDown() override { qm_CloseAll(); }

  int Build(std::string* log = nullptr) {
    std::ostringstream out;
    int failures = BuildDialogTables(DIALOGBUILD_DATA, dir_.string(), out);
    if (log != nullptr) *log = out.str();
    return failures;
  }

  std::string TablePath(char letter) const {
    return (dir_ / dialog_texts::DialogTableFileName(std::string(1, letter))).string();
  }

  fs::path dir_;
};

TEST_F(DialogBuildTest, WritesSixTablesWithTheirTag) {
  std::string log;
  ASSERT_EQ(Build(&log), 0) << log;
  // Building again replaces every file instead of leaving stale ones.
  ASSERT_EQ(Build(&log), 0) << log;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 6 * 4);
  for (const TranslationFile& translation : kTranslationFiles) {
    const std::string letter(1, translation.letter);
    const fs::path table = dir_ / dialog_texts::DialogTableFileName(letter);
    ASSERT_TRUE(fs::exists(table)) << table;
    EXPECT_TRUE(fs::exists(dir_ / TagFileName(translation.letter)));
    // The memo file and the tag list take the case of the table's extension.
    for (const char* extension : {".dbt", ".tag"}) {
      const fs::path companion = fs::path(table).replace_extension(extension);
      EXPECT_TRUE(fs::exists(companion)) << companion;
    }

    ASSERT_GT(qm_UseEx(table.c_str(), nullptr, QM_READONLY, QM_NSX, 0), 0) << qm_ErrorText();
    qm_SetPassword(std::string(dialog_texts::kDialogTablePassword).c_str());
    EXPECT_EQ(qm_RecCount(), static_cast<int32_t>(ReadData(translation.fileName).texts.size()));
    ASSERT_GT(qm_TagArea("INR"), 0);
    qm_SetOrder(qm_TagArea("INR"));
    // Records are written in number order; the tag finds each number.
    ASSERT_EQ(qm_Seek("90101"), 1);
    char* text = qm_GetMemo("TEXT", 0);
    ASSERT_NE(text, nullptr);
    EXPECT_GT(std::string(text).size(), 180u);
    qm_MemDealloc(text);
    EXPECT_EQ(qm_Seek("4711"), 0);
    qm_Close();
  }
}

// The program reads the tables through this reader: each text by its
// number, exactly as the text file gives it.
TEST_F(DialogBuildTest, TheProgramsReaderFindsEveryText) {
  ASSERT_EQ(Build(), 0);
  dialog_texts::OrreryDialogTextTable table;
  for (const TranslationFile& translation : kTranslationFiles) {
    ASSERT_TRUE(table.Open(TablePath(translation.letter))) << translation.fileName;
    for (const dialog_texts::DialogText& text : ReadData(translation.fileName).texts) {
      EXPECT_EQ(table.Find(text.number), text.text) << translation.fileName << " " << text.number;
    }
    EXPECT_EQ(table.Find(4711), std::nullopt);
  }

  ASSERT_TRUE(table.Open(TablePath('E')));
  EXPECT_EQ(table.Find(5006), "Note");
  EXPECT_EQ(table.Find(12), "French");  // a text without German default
  EXPECT_EQ(table.Find(30052), "&# hits in &# &#");
  ASSERT_TRUE(table.Open(TablePath('F')));
  EXPECT_EQ(table.Find(1106), platform::Utf8ToAnsi("Préposition"));
  ASSERT_TRUE(table.Open(TablePath('V')));
  EXPECT_EQ(table.Find(112), platform::Utf8ToAnsi("Modersmål"));
}

// Without its tag a table cannot be searched by number: the reader refuses
// it, and the program stays German.
TEST_F(DialogBuildTest, ATableWithoutItsTagDoesNotOpen) {
  ASSERT_EQ(Build(), 0);
  ASSERT_TRUE(fs::remove(dir_ / "Valdo_I.tag"));
  dialog_texts::OrreryDialogTextTable table;
  EXPECT_FALSE(table.Open(TablePath('I')));
  EXPECT_FALSE(table.IsOpen());
  EXPECT_EQ(table.Find(5006), std::nullopt);
  EXPECT_TRUE(table.Open(TablePath('E')));
}

TEST_F(DialogBuildTest, ABrokenTranslationWritesNothing) {
  fs::path data = dir_ / "data";
  fs::copy(fs::path(DIALOGBUILD_DATA) / "texts", data);
  std::ofstream(data / "it.txt", std::ios::app) << "30052\tdoppio\n";
  std::ostringstream log;
  fs::path out = dir_ / "out";
  EXPECT_EQ(BuildDialogTables(data.string(), out.string(), log), 1);
  EXPECT_NE(log.str().find("it.txt: line"), std::string::npos) << log.str();
  EXPECT_FALSE(fs::exists(out / "Valdo_E.glc"));
}

}  // namespace
}  // namespace rure::dialogbuild
