#include "app/shell/texts/german_texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/lookup/language_names.h"
#include "app/lookup/word_types.h"

namespace rure::shell {
namespace {

TEST(GermanTextsTest, TheCompiledInFileIsWellFormed) {
  EXPECT_EQ(GermanTextFile().error, "");
  EXPECT_GT(GermanTextFile().texts.size(), 100u);
  EXPECT_EQ(GermanText(5006), "Hinweis");
  EXPECT_EQ(GermanText(5007), "Problem");
  EXPECT_EQ(GermanText(8259), "&W\xF6rterbuch wechseln");
  EXPECT_EQ(GermanText(90101).substr(0, 21), "Auf der &#-CD &\xA7&#&\xA7 ");
}

// The build compiles data/texts/de.txt in; the program must hold exactly
// the texts the dialog-language tables are checked against.
TEST(GermanTextsTest, TheCompiledInFileIsTheShippedOne) {
  const char* source = std::getenv("QRD_SOURCE_DIR");
  if (source == nullptr) GTEST_SKIP() << "QRD_SOURCE_DIR is not set";
  std::ifstream in(std::string(source) + "/data/texts/de.txt", std::ios::binary);
  ASSERT_TRUE(in) << "data/texts/de.txt is missing";
  std::ostringstream content;
  content << in.rdbuf();
  const dialog_texts::DialogTextFile shipped = dialog_texts::ParseDialogTextFile(content.str());
  ASSERT_EQ(shipped.error, "");
  ASSERT_EQ(shipped.texts.size(), GermanTextFile().texts.size());
  for (size_t i = 0; i < shipped.texts.size(); ++i) {
    EXPECT_EQ(GermanTextFile().texts[i].number, shipped.texts[i].number) << i;
    EXPECT_EQ(GermanTextFile().texts[i].text, shipped.texts[i].text) << i;
  }
}

TEST(GermanTextsTest, UnknownNumbersAndNumbersWithoutGermanTextGiveEmptyText) {
  EXPECT_FALSE(IsKnownTextNumber(4711));
  EXPECT_EQ(GermanText(4711), "");
  // The dictionary sections of a foreign mother language exist only in the
  // dialog-language tables.
  EXPECT_TRUE(IsKnownTextNumber(12));
  EXPECT_EQ(GermanText(12), "");
}

// The dictionary routines carry their own defaults for the word types and
// language names; they must be the program's German texts.
TEST(GermanTextsTest, AgreesWithTheDefaultsOfTheDictionaryRoutines) {
  for (const lookup::NumberedText& text : lookup::kWordTypeTexts) {
    EXPECT_EQ(GermanText(text.number), text.germanDefault) << text.number;
  }
  for (const lookup::NumberedText& text : lookup::kLanguageTexts) {
    EXPECT_EQ(GermanText(text.number), text.germanDefault) << text.number;
  }
}

}  // namespace
}  // namespace rure::shell
