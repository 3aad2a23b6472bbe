/*
 * Checks ParseCommandLine against the catalog defaults of known packages, against explicit
 * overrides, for install and help, and for each error message. The expected table and language
 * names are the ones the catalog gives for the inputs' file names.
 */
#include "tools/dictbuild/command_line.h"

#include <gtest/gtest.h>

namespace rure::dictbuild {
namespace {

TEST(CommandLineTest, BuildsTakeTheirDefaultsFromTheKnownPackages) {
  const CommandLine latin = ParseCommandLine(
      {"--source", "freedict", "--input", "/x/freedict-lat-deu.index", "--output", "/out"});
  ASSERT_EQ(latin.error, "");
  EXPECT_EQ(latin.mode, Mode::kBuild);
  EXPECT_EQ(latin.build.kind, SourceKind::kFreedict);
  // The catalog entry for freedict-lat-deu supplies the table name, the Latin display name and
  // foreign headwords, none of which were passed.
  EXPECT_EQ(latin.build.tablePath, "/out/LATDEU.DBF");
  EXPECT_EQ(latin.build.headwords, HeadwordSide::kForeign);
  EXPECT_EQ(latin.build.languages.mother, "Deutsch");
  EXPECT_EQ(latin.build.languages.foreign, "Latein");

  const CommandLine english =
      ParseCommandLine({"--source", "trans", "--input", "/usr/share/trans/de-en", "--output", "o"});
  EXPECT_EQ(english.build.kind, SourceKind::kTrans);
  // The trans input is found by its file name alone, and a relative output directory stays
  // relative.
  EXPECT_EQ(english.build.tablePath, "o/DEUENG.DBF");
  EXPECT_EQ(english.build.headwords, HeadwordSide::kMother);

  const CommandLine own = ParseCommandLine({"--source", "freedict", "--input", "my.index", "--output",
                                            "o", "--name", "mine", "--language", "Schwedisch",
                                            "--foreign-headwords"});
  // "mine" has no extension, so ".DBF" is added; --foreign-headwords sets the side without any
  // catalog entry.
  EXPECT_EQ(own.build.tablePath, "o/mine.DBF");
  EXPECT_EQ(own.build.languages.foreign, "Schwedisch");
  EXPECT_EQ(own.build.headwords, HeadwordSide::kForeign);
}

TEST(CommandLineTest, InstallAndHelp) {
  const CommandLine install =
      ParseCommandLine({"install", "--data-dir", "/d", "--program-dir", "/p", "--force"});
  ASSERT_EQ(install.error, "");
  EXPECT_EQ(install.mode, Mode::kInstall);
  EXPECT_EQ(install.install.dataDir, "/d");
  EXPECT_EQ(install.install.programDir, "/p");
  // --share-dir was not given, so the default remains.
  EXPECT_EQ(install.install.shareDir, "/usr/share");
  EXPECT_TRUE(install.install.force);
  // Without --program-dir the directory of the running program is written.
  EXPECT_FALSE(ParseCommandLine({"install", "--data-dir", "/d"}).install.programDir.empty());

  EXPECT_EQ(ParseCommandLine({"--help"}).mode, Mode::kHelp);
  // "-h" after valid install arguments still selects help.
  EXPECT_EQ(ParseCommandLine({"install", "--data-dir", "/d", "-h"}).mode, Mode::kHelp);
}

TEST(CommandLineTest, WrongArgumentsAreExplained) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{}, "nothing to do"},
      {{"install"}, "install needs --data-dir"},
      {{"install", "--data-dir"}, "--data-dir needs a value"},
      {{"install", "--data-dir", "/d", "--input", "x"}, "unknown argument '--input'"},
      {{"--source", "trans", "--input", "x"}, "a build needs --source, --input and --output"},
      {{"--source", "tei", "--input", "x", "--output", "o"},
       "--source must be trans or freedict, not 'tei'"},
      {{"--source", "trans", "--input", "x", "--output", "o", "--force"},
       "unknown argument '--force'"},
  };
  // Each case trips a different check: no arguments, a missing required option, a final option
  // without value, an option of the other mode, or a source kind other than trans and freedict.
  for (const Case& c : cases) EXPECT_EQ(ParseCommandLine(c.args).error, c.error);
}

}  // namespace
}  // namespace rure::dictbuild
