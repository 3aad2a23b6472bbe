// A table built from a small source and read back through the engine.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/qrd60.h"
#include "formats/dictionary/search_key.h"
#include "formats/dictionary/word_type.h"
#include "platform/code_page.h"
#include "platform/test_scratch.h"
#include "tools/dictbuild/dictionary_build.h"
#include "tools/dictbuild/table_encryption.h"
#include "tools/dictbuild/table_writer.h"

namespace rure::dictbuild {
namespace {

using dictionary::DictionaryEntry;
using platform::testing::FreshTestDirectory;

// DICTBUILD_TESTDATA must be defined by the build as the directory of the sample sources.
const std::string kTestData = DICTBUILD_TESTDATA;

// Reads a field of the current record as text; a negative return from the engine fails the test,
// with the engine's message.
std::string Field(const char* name) {
  char buffer[256];
  EXPECT_GE(qm_GetField(name, buffer, sizeof buffer), 0) << name << ": " << qm_ErrorText();
  return buffer;
}

// Opens the table read-only with the dictionary password and walks it from qm_GoTop until qm_Eof,
// turning each record back into an entry. The numeric fields go through stoi, which throws on text
// that is not a number.
std::vector<DictionaryEntry> ReadTable(const std::string& path) {
  std::vector<DictionaryEntry> entries;
  const int32_t area = qm_UseEx(path.c_str(), nullptr, QM_READONLY, QM_NSX, 0);
  qm_SetPassword(rure::dictbuild::kDictionaryPassword);
  EXPECT_GE(area, 1) << qm_ErrorText();
  if (area < 1) return entries;
  for (qm_GoTop(); !qm_Eof(); qm_Skip(1)) {
    DictionaryEntry e;
    e.w1 = Field("W1");
    e.w2 = Field("W2");
    e.wi1 = Field("WI1");
    e.wi2 = Field("WI2");
    e.wa = std::stoi(Field("WA"));
    e.ww1 = std::stoi(Field("WW1"));
    e.ww2 = std::stoi(Field("WW2"));
    entries.push_back(e);
  }
  qm_Close();
  return entries;
}

class TableRoundTripTest : public ::testing::Test {
 protected:
  // Each test gets a fresh directory. Tag files are named after their tags, so this keeps one
  // test's IWI1.NTX apart from another's.
  void SetUp() override {
    qm_ErrorLevel(0);
    request_.kind = SourceKind::kTrans;
    request_.input = kTestData + "/trans-sample";
    request_.tablePath = (FreshTestDirectory() / "DEUENG.DBF").string();
    request_.languages = {"Deutsch", "Englisch"};
  }
  // The records alone, written as the build writes them, without the tags.
  std::vector<DictionaryEntry> WriteRecords() {
    SourceStats stats;
    AnsiConversion conversion;
    EntryCounts counts;
    const auto entries = MakeTableEntries(ReadTransFile(request_.input, stats), request_.languages,
                                          conversion, counts);
    EXPECT_EQ(WriteDictionaryTable(request_.tablePath, entries, nullptr), "");
    return entries;
  }

  BuildRequest request_;
};

// qm_FieldName counts from 1, so field i of the list is asked for as i + 1; each field must have
// the expected name, type and width, and no decimals.
TEST_F(TableRoundTripTest, FieldsHaveTheWidthsOfTheDataModel) {
  WriteRecords();
  ASSERT_GE(qm_UseEx(request_.tablePath.c_str(), nullptr, QM_READONLY, QM_NSX, 0), 1);
  qm_SetPassword(rure::dictbuild::kDictionaryPassword);
  struct Expected {
    const char* name;
    char type;
    int width;
  } fields[] = {{"W1", 'C', 100}, {"W2", 'C', 100}, {"WI1", 'C', 20}, {"WI2", 'C', 20},
                {"WA", 'N', 2},   {"WW1", 'N', 6},  {"WW2", 'N', 6}};
  ASSERT_EQ(qm_FieldCount(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_STREQ(qm_FieldName(i + 1), fields[i].name);
    EXPECT_EQ(qm_FieldType(fields[i].name), fields[i].type) << fields[i].name;
    EXPECT_EQ(qm_FieldWidth(fields[i].name), fields[i].width) << fields[i].name;
    EXPECT_EQ(qm_FieldDecimals(fields[i].name), 0) << fields[i].name;
  }
  qm_Close();
}

TEST_F(TableRoundTripTest, RecordsReadBackAsBuiltInHeadwordOrder) {
  // The same entries as the conversion makes them, in the same order.
  const auto expected = WriteRecords();
  const auto table = ReadTable(request_.tablePath);
  ASSERT_EQ(table.size(), expected.size());
  for (size_t i = 0; i < table.size(); ++i) {
    const DictionaryEntry& got = table[i];
    const DictionaryEntry& want = expected[i];
    EXPECT_EQ(std::tie(got.w1, got.w2, got.wi1, got.wi2, got.wa, got.ww1, got.ww2),
              std::tie(want.w1, want.w2, want.wi1, want.wi2, want.wa, want.ww1, want.ww2))
        << "record " << i + 1;
  }

  // Keys are the program's search keys of the stored words; the records are
  // in key order and each headword's entries are together.
  std::map<std::pair<std::string, int>, std::set<size_t>> positions;
  // positions maps each headword and word type to the record indices where it occurs.
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].wi1, dictionary::MakeSearchKey(table[i].w1, "Deutsch"));
    EXPECT_EQ(table[i].wi2, dictionary::MakeSearchKey(table[i].w2, "Englisch"));
    if (i > 0) {
      // IWI1 needs the records stored in key order, so keys must never decrease.
      EXPECT_LE(table[i - 1].wi1, table[i].wi1);
    }
    positions[{table[i].w1, table[i].wa}].insert(i);
  }
  for (const auto& [headword, at] : positions) {
    // The indices are contiguous exactly when max - min + 1 equals their count; for example,
    // {3,4,5} gives 5 - 3 + 1 = 3.
    EXPECT_EQ(*at.rbegin() - *at.begin() + 1, at.size()) << headword.first;
  }

  // A few records as the program will see them (Windows-1252).
  const auto find = [&](const std::string& w1, const std::string& w2) -> const DictionaryEntry* {
    for (const auto& e : table) {
      if (e.w1 == platform::Utf8ToAnsi(w1) && e.w2 == platform::Utf8ToAnsi(w2)) return &e;
    }
    return nullptr;
  };
  // "?-Strahlen" shows the unmappable "α" stored as '?' and left out of the key. "Mijnheer" shows
  // the substituted "ĳ". "kaputt" has no mark and is a single word, so it has no assignment.
  struct Case {
    const char* w1;
    const char* w2;
    const char* wi1;
    const char* wi2;
    int wa;
  } cases[] = {
      {"Häuser (pl)", "houses", "HAEUSER", "HOUSES", dictionary::kNoun},
      {"ein Haus bauen", "to build a house", "HAUSBAUEN", "BUILDAHOUSE", dictionary::kPhrase},
      {"Bank (f) [fin.]", "bank", "BANK", "BANK", dictionary::kNoun},
      {"Sitzbank (f)", "bank [dial.]", "SITZBANK", "BANK", dictionary::kNoun},
      {"neben (+Dat.)", "next to", "NEBEN", "NEXTTO", dictionary::kPreposition},
      {"geben", "to give (gave; given)", "GEBEN", "GIVE", dictionary::kVerb},
      {"Ätsch!", "Nyah nyah!", "AETSCH", "NYAHNYAH", dictionary::kInterjection},
      {"kaputt", "broken", "KAPUTT", "BROKEN", dictionary::kNoAssignment},
      {"Mijnheer (m)", "mister", "MIJNHEER", "MISTER", dictionary::kNoun},
      {"?-Strahlen (pl)", "alpha rays", "STRAHLEN", "ALPHARAYS", dictionary::kNoun},
  };
  for (const Case& c : cases) {
    const DictionaryEntry* e = find(c.w1, c.w2);
    ASSERT_NE(e, nullptr) << c.w1;
    EXPECT_EQ(e->wi1, platform::Utf8ToAnsi(c.wi1)) << c.w1;
    EXPECT_EQ(e->wi2, c.wi2) << c.w1;
    EXPECT_EQ(e->wa, c.wa) << c.w1;
    EXPECT_EQ(e->ww1, 0);
    EXPECT_EQ(e->ww2, 0);
  }
}

// Reads the entries whose key field begins with key in the order of a tag,
// as the program's lookup does: seek, then read while the prefix matches.
std::vector<DictionaryEntry> LookUp(dictionary::Side side, const std::string& key) {
  std::vector<DictionaryEntry> found;
  const int32_t order = qm_TagArea(dictionary::KeyTag(side).c_str());
  EXPECT_GT(order, 0) << dictionary::KeyTag(side);
  qm_SetOrder(order);
  qm_Seek(key.c_str());
  const std::string keyField = dictionary::KeyField(side);
  for (; !qm_Eof(); qm_Skip(1)) {
    DictionaryEntry e;
    e.wi1 = Field("WI1");
    e.wi2 = Field("WI2");
    if (!(side == dictionary::Side::kMother ? e.wi1 : e.wi2).starts_with(key)) break;
    e.w1 = Field("W1");
    e.w2 = Field("W2");
    e.wa = std::stoi(Field("WA"));
    found.push_back(e);
  }
  return found;
}

// Converts one side's words back to UTF-8 so they compare with UTF-8 literals.
std::vector<std::string> Words(const std::vector<DictionaryEntry>& entries, dictionary::Side side) {
  std::vector<std::string> words;
  for (const auto& e : entries) words.push_back(platform::AnsiToUtf8(e.Word(side)));
  return words;
}

TEST_F(TableRoundTripTest, LookupsFindEachHeadwordsEntriesTogetherThroughBothTags) {
  const BuildResult result = BuildDictionary(request_, nullptr);
  ASSERT_EQ(result.error, "");
  // 17 units with 2 malformed give 25 entries; dropping the one unreadable entry leaves 24
  // records, so no duplicates occur in the sample.
  EXPECT_EQ(result.source.units, 17);
  EXPECT_EQ(result.source.malformed, 2);
  EXPECT_EQ(result.sourceEntries, 25);
  EXPECT_EQ(result.counts.unreadable, 1);  // "α" alone keeps no letter
  EXPECT_EQ(result.records, 24);
  EXPECT_EQ(result.conversion.lost_count(), 2);         // both "α"
  EXPECT_EQ(result.conversion.substituted_count(), 1);  // the "ĳ" of "Mĳnheer"
  ASSERT_GE(qm_UseEx(request_.tablePath.c_str(), nullptr, QM_READONLY, QM_NSX, 0), 1)
      << qm_ErrorText();
  qm_SetPassword(rure::dictbuild::kDictionaryPassword);
  using dictionary::Side;
  // The prefix also finds "Banken" (key BANKEN); equal keys follow the stored order, which sorts
  // "Bank (f)" before "Bank (f) [fin.]".
  EXPECT_EQ(Words(LookUp(Side::kMother, "BANK"), Side::kMother),
            (std::vector<std::string>{"Bank (f)", "Bank (f)", "Bank (f) [fin.]", "Banken (pl)"}));
  // HAUSBAUEN starts with HAUS, while HAEUSER does not.
  EXPECT_EQ(Words(LookUp(Side::kMother, "HAUS"), Side::kMother),
            (std::vector<std::string>{"Haus (n)", "ein Haus bauen"}));
  // In IWI2 order equal keys are ordered by the word and then the word type,
  // not by the record order that IWI1 needs: the noun "light" (Licht, stored
  // after hell) comes before the adjective.
  const auto light = LookUp(Side::kForeign, "LIGHT");
  EXPECT_EQ(Words(light, Side::kMother), (std::vector<std::string>{"Licht (n)", "hell"}));
  const auto bank = LookUp(Side::kForeign, "BANK");
  // "banks" comes last because its key BANKS is longer than the three BANK keys.
  EXPECT_EQ(Words(bank, Side::kForeign),
            (std::vector<std::string>{"bank", "bank [dial.]", "bank [dial.]", "banks"}));
  EXPECT_EQ(Words(bank, Side::kMother),
            (std::vector<std::string>{"Bank (f) [fin.]", "Bank (f)", "Sitzbank (f)", "Banken (pl)"}));
  // A key with no prefix match gives an empty result.
  EXPECT_TRUE(LookUp(Side::kForeign, "ZEBRA").empty());
  qm_Close();
}

TEST_F(TableRoundTripTest, LongWordsAreCutAtAWordEnd) {
  const std::string longWord = "Wort " + std::string(90, 'x') + " und noch mehr Text dahinter";
  const std::string fitted = FitToWidth(longWord, kWordWidth);
  // The blank at index 99 falls inside the last quarter, so the cut keeps "und" and drops the
  // rest.
  EXPECT_EQ(fitted, "Wort " + std::string(90, 'x') + " und\x85");
  EXPECT_EQ(FitToWidth(std::string(150, 'y'), kWordWidth), std::string(99, 'y') + "\x85");
  EXPECT_EQ(FitToWidth("kurz", kWordWidth), "kurz");

  AnsiConversion conversion;
  EntryCounts counts;
  const auto entries = MakeTableEntries(
      {{longWord, "word", 0}, {longWord, "word", 0}, {"kurz", "short", 0}}, {"Deutsch", "Englisch"},
      conversion, counts);
  // The two equal long entries merge into one, but both were shortened before that, so the count
  // is 2.
  EXPECT_EQ(entries.size(), 2u);
  EXPECT_EQ(counts.duplicates, 1);
  EXPECT_EQ(counts.shortened, 2);
}

TEST_F(TableRoundTripTest, AnUnreadableSourceOrTargetFails) {
  request_.input = kTestData + "/none";
  // A missing source fails when it is opened, before any table exists; a table in a missing
  // directory fails when it is created.
  EXPECT_NE(BuildDictionary(request_, nullptr).error.find("cannot open"), std::string::npos);
  request_.input = kTestData + "/trans-sample";
  request_.tablePath = "/nonexistent-dir/DEUENG.DBF";
  EXPECT_NE(BuildDictionary(request_, nullptr).error.find("cannot create"), std::string::npos);
}

}  // namespace
}  // namespace rure::dictbuild
