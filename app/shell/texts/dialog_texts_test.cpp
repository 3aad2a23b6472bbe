/*
 * Tests DialogTexts with FakeDialogTextTable, which serves tables from a FakeFiles map keyed by
 * file name. Install also writes a real file into a fresh directory, because LoadDialogLanguage
 * checks the disk before it calls Open. MakeTexts hands every DialogTexts a pointer to the
 * fixture's files_, so a test can count Open calls and mark tables that fail to open.
 */
#include "app/shell/texts/dialog_texts.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/test_scratch.h"

namespace rure::shell {
namespace {

// An in-memory stand-in for the table files: what each file name holds, and
// whether it opens with its order.
struct FakeFiles {
  struct Table {
    // False makes Open fail for this name even though the file exists.
    bool opens = true;
    std::map<int, std::string> texts;
  };
  std::map<std::string, Table> tables;  // by file name
  // Counts every Open call, failed ones included; GermanNeedsNoTable expects zero.
  int opens = 0;
};

class FakeDialogTextTable : public dialog_texts::DialogTextTable {
 public:
  explicit FakeDialogTextTable(FakeFiles* files) : files_(files) {}

  bool Open(const std::string& path) override {
    ++files_->opens;
    // Reset before the lookup, so a failed Open leaves IsOpen false.
    open_ = nullptr;
    // Only the file name part of the path is matched. The key must be spelled as the file on disk,
    // since the path handed over is the resolved one.
    auto found = files_->tables.find(std::filesystem::path(path).filename().string());
    if (found != files_->tables.end() && found->second.opens) open_ = &found->second;
    return open_ != nullptr;
  }
  void Close() override { open_ = nullptr; }
  bool IsOpen() const override { return open_ != nullptr; }
  std::optional<std::string> Find(int number) override {
    if (open_ == nullptr) return std::nullopt;
    auto found = open_->texts.find(number);
    if (found == open_->texts.end()) return std::nullopt;
    // Returns a copy of the stored text, an empty one included.
    return found->second;
  }

 private:
  // Not owned: it points at the fixture's files_, which outlives every DialogTexts made within a
  // test.
  FakeFiles* files_;
  FakeFiles::Table* open_ = nullptr;
};

class DialogTextsTest : public ::testing::Test {
 protected:
  // A fresh directory for each test keeps one test's files from being found by another.
  void SetUp() override { dir_ = platform::testing::FreshTestDirectory(); }

  // A table file on disk (the language is only loaded when its file
  // exists) with its content in the fake.
  void Install(const std::string& fileName, std::map<int, std::string> texts, bool opens = true) {
    // The content does not matter; only the existence of the file and its being a regular file are
    // checked before Open.
    platform::testing::WriteFile(dir_ / fileName, "table");
    files_.tables[fileName] = {opens, std::move(texts)};
  }

  DialogTexts MakeTexts() {
    return DialogTexts(std::make_unique<FakeDialogTextTable>(&files_), dir_.string());
  }

  std::filesystem::path dir_;
  FakeFiles files_;
};

TEST_F(DialogTextsTest, GermanNeedsNoTable) {
  DialogTexts texts = MakeTexts();
  // With no table loaded, the built-in German text is used, and an explicit fallback is trimmed.
  EXPECT_EQ(texts.LookupText(5006), "Hinweis");
  EXPECT_EQ(texts.LookupText(4711, "  Vorgabe\r\n"), "Vorgabe");
  EXPECT_EQ(texts.ButtonBarLanguage(), dialog_texts::lcDeutsch);
  // True although nothing opens, because afterwards no table is open.
  EXPECT_TRUE(texts.LoadDialogLanguage("D"));
  EXPECT_EQ(files_.opens, 0);
  EXPECT_EQ(texts.OpenTableName(), "");
}

TEST_F(DialogTextsTest, ALanguageReplacesTheTextsItHas) {
  Install("Valdo_E.glc", {{5006, " Note "}, {3029, ""}, {30052, "&# hits in &# &#"}});
  DialogTexts texts = MakeTexts();
  EXPECT_TRUE(texts.LoadDialogLanguage("E"));
  EXPECT_EQ(texts.OpenTableName(), "Valdo_E.glc");
  EXPECT_EQ(texts.ButtonBarLanguage(), dialog_texts::lcEnglish);
  EXPECT_EQ(texts.LookupText(5006), "Note");           // trimmed
  EXPECT_EQ(texts.LookupText(3029), "");               // stored empty stays empty
  EXPECT_EQ(texts.LookupText(5007), "Problem");        // missing: the German default
  // The table has this number, so the explicit fallback is not used.
  EXPECT_EQ(texts.LookupText(30052, "ignored"), "&# hits in &# &#");
}

TEST_F(DialogTextsTest, LoadingReportsWhenCaptionsMustBeSetAgain) {
  Install("Valdo_F.glc", {{5006, "Remarque"}});
  Install("Valdo_S.glc", {{5006, "Aviso"}});
  DialogTexts texts = MakeTexts();
  EXPECT_TRUE(texts.LoadDialogLanguage("F"));
  // The only load that returns false: the same table is open again.
  EXPECT_FALSE(texts.LoadDialogLanguage("F"));  // the same table again
  EXPECT_EQ(texts.LookupText(5006), "Remarque");
  EXPECT_TRUE(texts.LoadDialogLanguage("S"));
  EXPECT_EQ(texts.LookupText(5006), "Aviso");
  EXPECT_EQ(texts.ButtonBarLanguage(), dialog_texts::lcEspanol);
  // Going back to German returns true because no table is open afterwards.
  EXPECT_TRUE(texts.LoadDialogLanguage("D"));  // back to German: everything again
  EXPECT_EQ(texts.LookupText(5006), "Hinweis");
  EXPECT_EQ(texts.ButtonBarLanguage(), dialog_texts::lcDeutsch);
}

TEST_F(DialogTextsTest, UnusableTablesLeaveTheProgramGerman) {
  Install("Valdo_I.glc", {{5006, "Avviso"}}, /*opens=*/false);  // no order by number
  // Set without Install, so the table is known but no file exists, and Open is never reached for
  // it.
  files_.tables["Valdo_N.glc"] = {true, {{5006, "Opmerking"}}};  // known, but no file
  Install("Valdo_X.glc", {{5006, "X"}});                         // no such language
  DialogTexts texts = MakeTexts();
  ASSERT_TRUE(texts.LoadDialogLanguage("I"));
  // "I" fails in Open, "N" has no file, "X" has a file but no path is built for the letter, "" is
  // German and "EE" is not a letter. Each one leaves no table and German texts.
  for (const char* letter : {"I", "N", "X", "", "EE"}) {
    texts.LoadDialogLanguage(letter);
    EXPECT_EQ(texts.OpenTableName(), "") << letter;
    EXPECT_EQ(texts.ButtonBarLanguage(), dialog_texts::lcDeutsch) << letter;
    EXPECT_EQ(texts.LookupText(5006), "Hinweis") << letter;
  }
}

TEST_F(DialogTextsTest, ADeletedFileAfterALanguageWasChosenGivesGerman) {
  Install("Valdo_V.glc", {{5006, "Observera"}});
  DialogTexts texts = MakeTexts();
  ASSERT_TRUE(texts.LoadDialogLanguage("V"));
  ASSERT_EQ(texts.ButtonBarLanguage(), dialog_texts::lcSvensk);
  std::filesystem::remove(dir_ / "Valdo_V.glc");
  // Still true, since the table was open before and none is open afterwards.
  EXPECT_TRUE(texts.LoadDialogLanguage("V"));
  EXPECT_EQ(texts.ButtonBarLanguage(), dialog_texts::lcDeutsch);
  EXPECT_EQ(texts.LookupText(5006), "Hinweis");
}

TEST_F(DialogTextsTest, FileNamesAndLettersMatchWithoutRegardToCase) {
  // An upper-case file on disk with a lower-case letter: resolution finds the file, and
  // OpenTableName still reports the canonical spelling.
  platform::testing::WriteFile(dir_ / "VALDO_N.GLC", "table");
  files_.tables["VALDO_N.GLC"] = {true, {{5006, "Opmerking"}}};
  DialogTexts texts = MakeTexts();
  EXPECT_TRUE(texts.LoadDialogLanguage("n"));
  EXPECT_EQ(texts.OpenTableName(), "Valdo_N.glc");
  EXPECT_EQ(texts.ButtonBarLanguage(), dialog_texts::lcNederlands);
  EXPECT_EQ(texts.LookupText(5006), "Opmerking");
}

}  // namespace
}  // namespace rure::shell
