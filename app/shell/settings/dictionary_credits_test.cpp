#include "app/shell/settings/dictionary_credits.h"

#include <gtest/gtest.h>

#include "app/shell/settings/settings_test_support.h"

namespace rure::shell::testing {
namespace {

using platform::testing::WriteFile;

constexpr char kFreedictCopyright[] =
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: FreeDict\n"
    "Source: https://freedict.org/download\n"
    "\n"
    "Files: debian/*\n"
    "Copyright: 2013-2022 Someone\n"
    "           2005-2013 Someone Else\n"
    "License: GPL-3+\n"
    "\n"
    "Files: *\n"
    "License: CC-BY-SA-3.0\n"
    " The licence text, indented.\n"
    "License: GPL-3+\n";

class DictionaryCreditsTest : public SettingsTest {};

TEST_F(DictionaryCreditsTest, EachInstalledDictionaryWithItsPackageSourceAndLicences) {
  WriteFile(dir_ / "doc/dict-freedict-deu-fra/copyright", kFreedictCopyright);
  // Empty files are enough, since listing only checks that the dictionary file exists.
  WriteFile(dir_ / "DEUFRA.DBF", "");
  WriteFile(dir_ / "DEUITA.DBF", "");
  WriteRegistry(
      "[HKEY_LOCAL_MACHINE\\Software\\Zarnik\\Valdo\\Dictionary\\Franzoesisch]\n"
      "\"Dictionary\"=\"" + Path("DEUFRA.DBF") + "\"\n"
      "\"TextF\"=\"Franz\xF6sisch\"\n"
      "\"Package\"=\"dict-freedict-deu-fra\"\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Zarnik\\Valdo\\Dictionary\\Italienisch]\n"
      "\"Dictionary\"=\"" + Path("DEUITA.DBF") + "\"\n"
      "\"TextF\"=\"Italienisch\"\n"
      // A package name that leaves the documentation folder is not read.
      "\"Package\"=\"../doc/dict-freedict-deu-fra\"\n");
  const std::vector<DictionaryCredit> credits = InstalledDictionaryCredits(Path("doc"));
  ASSERT_EQ(credits.size(), 2u);
  EXPECT_EQ(credits[0].section, "Franzoesisch");
  EXPECT_EQ(credits[0].upstream, "FreeDict");
  EXPECT_EQ(credits[0].source, "https://freedict.org/download");
  EXPECT_EQ(credits[0].licences, (std::vector<std::string>{"GPL-3+", "CC-BY-SA-3.0"}));
  EXPECT_TRUE(credits[1].licences.empty());
  EXPECT_EQ(CreditLines(credits),
            "Franz\xF6sisch: FreeDict (dict-freedict-deu-fra), GPL-3+ / CC-BY-SA-3.0 - "
            "https://freedict.org/download\n"
            "Italienisch: (../doc/dict-freedict-deu-fra)\n");
}

}  // namespace
}  // namespace rure::shell::testing
