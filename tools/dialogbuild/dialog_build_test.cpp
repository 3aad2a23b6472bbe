#include "tools/dialogbuild/dialog_build.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/shell/texts/dialog_texts.h"
#include "app/shell/texts/format_text.h"
#include "app/shell/texts/german_texts.h"
#include "app/shell/texts/orrery_dialog_text_table.h"
#include "engine/qrd60.h"
#include "platform/code_page.h"
#include "platform/test_scratch.h"
#include "tables/engine_binding.h"
#include "tools/dialogbuild/dialog_table_writer.h"
#include "tools/dialogbuild/translation_check.h"

namespace rure::dialogbuild {
namespace {

namespace fs = std::filesystem;

shell::DialogTextFile ReadData(const char* fileName) {
  std::ifstream in(fs::path(TextsFolder(DIALOGBUILD_DATA)) / fileName, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return shell::ParseDialogTextFile(content.str());
}

// The shipped texts: the compiled-in German file is data/texts/de.txt, and
// every translation is complete and keeps placeholders and access keys.
TEST(DialogDataTest, TheShippedTranslationsAreComplete) {
  shell::DialogTextFile german = ReadData(kGermanFileName);
  ASSERT_EQ(german.error, "");
  ASSERT_EQ(german.texts.size(), shell::GermanTextFile().texts.size());
  for (const TranslationFile& translation : kTranslationFiles) {
    shell::DialogTextFile file = ReadData(translation.fileName);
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

  shell::DialogTexts MakeTexts() {
    return shell::DialogTexts(std::make_unique<shell::OrreryDialogTextTable>(), dir_.string());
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
    const fs::path table = dir_ / shell::DialogTableFileName(letter);
    ASSERT_TRUE(fs::exists(table)) << table;
    EXPECT_TRUE(fs::exists(dir_ / TagFileName(translation.letter)));

    ASSERT_GT(qm_UseEx(table.c_str(), nullptr, QM_READONLY, QM_NSX, 0), 0) << qm_ErrorText();
    qm_SetPassword(std::string(shell::kDialogTablePassword).c_str());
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

TEST_F(DialogBuildTest, TheProgramReadsTheBuiltTables) {
  ASSERT_EQ(Build(), 0);
  shell::DialogTexts texts = MakeTexts();

  ASSERT_TRUE(texts.LoadDialogLanguage("E"));
  EXPECT_EQ(texts.OpenTableName(), "Valdo_E.glc");
  EXPECT_EQ(texts.ButtonBarLanguage(), shell::lcEnglish);
  EXPECT_EQ(texts.LookupText(5006), "Note");
  EXPECT_EQ(texts.LookupText(12), "French");  // a text without German default
  EXPECT_EQ(texts.LookupText(4711, "Vorgabe"), "Vorgabe");
  EXPECT_EQ(shell::FormatText(texts, 30052, {3, 2, texts.LookupText(30051)}), "3 hits in 2 lines");
  EXPECT_EQ(shell::FormatText(texts, 90101, {"Valdo", "Englisch 2"}).substr(0, 30),
            "The Valdo CD \"Englisch 2\" hold");
  EXPECT_FALSE(texts.LoadDialogLanguage("E"));

  ASSERT_TRUE(texts.LoadDialogLanguage("F"));
  EXPECT_EQ(texts.LookupText(1106), platform::Utf8ToAnsi("Préposition"));
  ASSERT_TRUE(texts.LoadDialogLanguage("V"));
  EXPECT_EQ(texts.LookupText(112), platform::Utf8ToAnsi("Modersmål"));
  EXPECT_EQ(texts.ButtonBarLanguage(), shell::lcSvensk);

  ASSERT_TRUE(texts.LoadDialogLanguage("D"));
  EXPECT_EQ(texts.LookupText(5006), "Hinweis");
}

TEST_F(DialogBuildTest, ATableWithoutItsTagLeavesTheProgramGerman) {
  ASSERT_EQ(Build(), 0);
  fs::remove(dir_ / "Valdo_I.TAG");
  shell::DialogTexts texts = MakeTexts();
  texts.LoadDialogLanguage("I");
  EXPECT_EQ(texts.OpenTableName(), "");
  EXPECT_EQ(texts.ButtonBarLanguage(), shell::lcDeutsch);
  EXPECT_EQ(texts.LookupText(5006), "Hinweis");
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
