/*
 * Tests CheckTranslation against a small German file that holds an empty text, an access key, a
 * repeated placeholder and a paired placeholder. One complete translation must give no problem.
 * Each of six altered translations must give exactly its one expected problem text.
 */
#include "tools/dialogbuild/translation_check.h"

#include <gtest/gtest.h>

namespace rure::dialogbuild {
namespace {

dialog_texts::DialogTextFile File(const char* content) {
  // The parse must succeed, or the check would run on a broken file.
  dialog_texts::DialogTextFile file = dialog_texts::ParseDialogTextFile(content);
  EXPECT_EQ(file.error, "") << content;
  return file;
}

// Text 12 has no German text, so the complete translation may add it and the cases may leave it
// out.
const char* kGerman =
    "12\t\n"
    "3005\tFilter &an\n"
    "30052\t&# Treffer in &# &#\n"
    "12529\tschlie\xC3\x9F" "en Sie mit &\xC2\xA7" "Abbrechen&\xC2\xA7.\n"
    "5006\tHinweis\n";

TEST(TranslationCheckTest, ACompleteTranslationPasses) {
  EXPECT_TRUE(CheckTranslation(File(kGerman), File("3005\tFilter &on\n"
                                                   "30052\t&# hits in &# &#\n"
                                                   "12529\tclose with &\xC2\xA7" "Cancel&\xC2\xA7.\n"
                                                   "5006\tNote\n"
                                                   "12\tFrench\n"))
                  .empty());
}

TEST(TranslationCheckTest, FindsWhatATranslationLosesOrAdds) {
  struct Case {
    const char* translation;
    const char* problem;
  };
  // Each case changes one thing from a complete translation: a missing text, a lost placeholder,
  // lost paired marks, a lost or an added key, or an unknown number.
  const Case cases[] = {
      {"3005\tFilter &on\n30052\t&# hits in &# &#\n12529\tclose with &\xC2\xA7x&\xC2\xA7\n",
       "text 5006: missing"},
      {"3005\tFilter &on\n30052\t&# hits in &#\n12529\tx &\xC2\xA7x&\xC2\xA7\n5006\tNote\n",
       "text 30052: 3 \"&#\" in German, 2 here"},
      {"3005\tFilter &on\n30052\t&# hits in &# &#\n12529\tx \"x\"\n5006\tNote\n",
       "text 12529: 2 \"&\xC2\xA7\" in German, 0 here"},
      {"3005\tFilter on\n30052\t&# hits in &# &#\n12529\tx &\xC2\xA7x&\xC2\xA7\n5006\tNote\n",
       "text 3005: 1 access keys in German, 0 here"},
      {"3005\t&Filter &on\n30052\t&# hits in &# &#\n12529\tx &\xC2\xA7x&\xC2\xA7\n5006\tNote\n",
       "text 3005: 1 access keys in German, 2 here"},
      {"3005\tFilter &on\n30052\t&# hits in &# &#\n12529\tx &\xC2\xA7x&\xC2\xA7\n5006\tNote\n"
       "4711\tStray\n",
       "text 4711: is no text number of the program"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems = CheckTranslation(File(kGerman), File(c.translation));
    // Exactly one problem shows that the other texts of the case pass.
    ASSERT_EQ(problems.size(), 1u) << c.translation;
    EXPECT_EQ(problems[0], c.problem);
  }
}

}  // namespace
}  // namespace rure::dialogbuild
