// A small dictionary made by a test: the fields W1, W2, WI1, WI2, WA, WW1,
// WW2 and the tags IWI1, IWI2, written through the table engine; the keys
// are MakeSearchKey of the words, as in a real dictionary.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/lookup/lookup_session.h"
#include "engine/qrd60.h"
#include "formats/dictionary/search_key.h"
#include "formats/dictionary/test_text.h"
#include "platform/test_scratch.h"
#include "tables/orrery_table.h"
#include "tables/table_test_support.h"

namespace rure::lookup {

struct FixtureEntry {
  std::string w1;  // UTF-8 in the test, stored as Windows-1252
  std::string w2;
  int wa;
};

class DictionaryTest : public orrery::testing::TableTest {
 protected:
  static constexpr const char* kMother = "Deutsch";
  static constexpr const char* kForeign = "Englisch";

  // Writes the dictionary and opens it read-only in the session.
  void MakeDictionary(const std::vector<FixtureEntry>& entries) {
    static const QmFieldDef kFields[] = {{"W1", 'C', 40, 0},  {"W2", 'C', 40, 0},
                                         {"WI1", 'C', 20, 0}, {"WI2", 'C', 20, 0},
                                         {"WA", 'N', 2, 0},   {"WW1", 'N', 6, 0},
                                         {"WW2", 'N', 6, 0}};
    ASSERT_GT(qm_Create(Path("dict.dbf").c_str(), nullptr, 7, kFields, QM_NSX), 0)
        << qm_ErrorText();
    for (const FixtureEntry& entry : entries) {
      std::string w1 = dictionary::Ansi(entry.w1), w2 = dictionary::Ansi(entry.w2);
      ASSERT_EQ(qm_AppendBlank(), 1) << qm_ErrorText();
      ASSERT_EQ(qm_PutField("W1", w1.c_str()), 1);
      ASSERT_EQ(qm_PutField("W2", w2.c_str()), 1);
      ASSERT_EQ(qm_PutField("WI1", dictionary::MakeSearchKey(w1, kMother).c_str()), 1);
      ASSERT_EQ(qm_PutField("WI2", dictionary::MakeSearchKey(w2, kForeign).c_str()), 1);
      ASSERT_EQ(qm_PutField("WA", std::to_string(entry.wa).c_str()), 1);
    }
    ASSERT_EQ(qm_Commit(), 1) << qm_ErrorText();
    ASSERT_GT(qm_IndexCreate(Path("IWI1.NTX").c_str(), "WI1", nullptr, 0, 0), 0) << qm_ErrorText();
    ASSERT_GT(qm_IndexCreate(Path("IWI2.NTX").c_str(), "WI2", nullptr, 0, 0), 0) << qm_ErrorText();
    ASSERT_EQ(qm_Close(), 1);

    table_.SetDatabaseName(dir_.string());
    table_.SetTableName("dict.dbf");
    table_.SetTableType(orrery::TOrreryTableType::ttQMNSX);
    table_.SetReadOnly(true);
    table_.Open();
    session_.dictionary = &table_;
    session_.textM = kMother;
    session_.textF = kForeign;
    session_.showNotice = [this](const std::string& text) { notices_.push_back(text); };
  }

  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (const ResultRow& row : session_.results.Rows()) rows.push_back(row.text);
    return rows;
  }

  orrery::TOrreryTable table_{"Woerterbuch"};
  LookupSession session_;
  std::vector<std::string> notices_;
};

}  // namespace rure::lookup
