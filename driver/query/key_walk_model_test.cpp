// Model test of the query optimiser's key walks: for random tables and
// every comparison operator, with the key on either side, character
// comparisons exact and not, and ascending and descending orders of each
// key type, the query bitmap built from the order must hold exactly the
// records for which evaluating the comparison gives true.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "driver/query/query_test_table.h"

namespace qrd::query {
namespace {

using testing::QueryRow;
using testing::QueryTable;

// Draws 0 to maxLength characters from upper case, lower case and blank, so names can be empty,
// start or end with blanks, and sort differently with and without case folding.
std::string RandomText(std::mt19937& rng, size_t maxLength) {
  static const char kLetters[] = "AB b";
  std::uniform_int_distribution<size_t> length(0, maxLength);
  std::uniform_int_distribution<int> letter(0, 3);
  std::string s;
  for (size_t n = length(rng); n > 0; --n) s += kLetters[letter(rng)];
  return s;
}

// One date in six is eight blanks. The others are valid dates in the years 1990 to 1993 with a day
// of 1 to 3, so many rows share a key.
std::string RandomDate(std::mt19937& rng) {
  if (rng() % 6 == 0) return "        ";
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", 1990 + static_cast<int>(rng() % 4),
                1 + static_cast<int>(rng() % 12), 1 + static_cast<int>(rng() % 3));
  return text;
}

QueryRow RandomRow(std::mt19937& rng) {
  QueryRow row;
  row.name = RandomText(rng, 6);
  // Values run from -200 to 199, so negative and positive keys both occur.
  row.tenths = static_cast<int>(rng() % 400) - 200;
  row.born = RandomDate(rng);
  row.flag = "TF"[rng() % 2];
  // About one row in ten is deleted, so deleted records appear in every order.
  row.deleted = rng() % 10 == 0;
  return row;
}

// The parameter is the seed. Each seed builds the same 250-row table in every test, so a failure
// can be reproduced from the seed alone.
class KeyWalkModelTest : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    table_ = std::make_unique<QueryTable>(engine_);
    std::mt19937 rng(GetParam());
    for (int i = 0; i < 250; ++i) table_->Append(RandomRow(rng));
  }

  // The query's bits and its optimisation level for each text.
  void Check(const std::vector<std::string>& texts) {
    // Each text must report level 2 from dbfTestQuery. After that, the bitmap set by dbfSetQuery
    // must equal the records found by evaluating the text row by row.
    for (const std::string& text : texts) {
      SCOPED_TRACE(text);
      EXPECT_EQ(dbfTestQuery(table_->wa(), text.c_str()), 2);
      // ASSERT stops the test here, because comparing bits is meaningless when the query was not
      // set. The engine's last error code is printed with the failure.
      ASSERT_EQ(dbfSetQuery(table_->wa(), text.c_str()), 1) << engine_.LastErrorCode();
      EXPECT_EQ(table_->QueryBits(), table_->Matching(text));
      ++checked_;
    }
  }

  qrd::testing::FakeEngine engine_;
  std::unique_ptr<QueryTable> table_;
  int checked_ = 0;
};

// All three spellings of not-equal are tried on character keys. The ordered list keeps one
// spelling and is used for numbers and dates. "$" and LIKE are added separately, only for names.
const char* const kTextOps[] = {"=", "==", "<>", "#", "!=", "<", "<=", ">", ">="};
const char* const kOrderedOps[] = {"=", "==", "<>", "<", "<=", ">", ">="};

TEST_P(KeyWalkModelTest, CharacterKeysAscendingAndDescending) {
  std::mt19937 rng(GetParam() * 7 + 1);
  const uint16_t up = table_->CreateOrder("name_up.ntx", "NAME");
  const uint16_t down = table_->CreateOrder("name_dn.ntx", "NAME", nullptr, false, true);
  const uint16_t upper = table_->CreateOrder("name_uc.ntx", "UPPER(NAME)");
  ASSERT_NE(up, 0);
  ASSERT_NE(down, 0);
  ASSERT_NE(upper, 0);
  // The list holds an empty constant, a lone blank, and a 7-character constant longer than any
  // name (names are at most 6 characters). The random ones can reach 8 characters.
  std::vector<std::string> constants = {"", " ", "A", "AB", "B b", "ABABAB", "ABABABA", "b"};
  for (int i = 0; i < 6; ++i) constants.push_back(RandomText(rng, 8));
  for (uint16_t order : {up, down}) {
    table_->Focus(order);
    for (int exact : {0, 1}) {
      // This switches the task's exact setting, which changes how texts of unequal length compare.
      engine_.task().exactComparison = exact;
      std::vector<std::string> texts;
      for (const std::string& c : constants) {
        for (const char* op : kTextOps) {
          texts.push_back("NAME " + std::string(op) + " \"" + c + "\"");
          texts.push_back("\"" + c + "\" " + op + " NAME");
        }
        texts.push_back("\"" + c + "\" $ NAME");
        texts.push_back("NAME $ \"" + c + "\"");
        // "%" after the constant and "_" before it test LIKE with a wildcard at each end.
        texts.push_back("NAME LIKE \"" + c + "%\"");
        texts.push_back("NAME LIKE \"_" + c + "\"");
      }
      Check(texts);
    }
  }
  // The exact setting is reset so that the UPPER order checks run with it off.
  engine_.task().exactComparison = 0;
  table_->Focus(upper);
  Check({"UPPER(NAME) = \"AB\"", "UPPER(NAME) >= \"B\"", "\"A\" < UPPER(NAME)"});
  // The loops above produce over a thousand texts, so this only fails if the loops stop generating
  // texts.
  EXPECT_GT(checked_, 500);
}

TEST_P(KeyWalkModelTest, NumericDateAndLogicalKeys) {
  const uint16_t num = table_->CreateOrder("num_up.ntx", "NUM");
  const uint16_t numDown = table_->CreateOrder("num_dn.ntx", "NUM", nullptr, false, true);
  const uint16_t born = table_->CreateOrder("born_up.ntx", "BORN");
  const uint16_t bornDown = table_->CreateOrder("born_dn.ntx", "BORN", nullptr, false, true);
  const uint16_t flag = table_->CreateOrder("flag.ntx", "FLAG");
  for (uint16_t order : {num, numDown}) {
    table_->Focus(order);
    std::vector<std::string> texts;
    // The constants include fractions with more digits than the rows carry, and magnitudes far
    // outside the rows' range.
    for (const char* c : {"0", "-0.5", "5", "-12.3", "3.14159", "-3.14159", "19.9", "123456789",
                          "-123456789"}) {
      for (const char* op : kOrderedOps) {
        texts.push_back(std::string("NUM ") + op + " " + c);
        texts.push_back(std::string(c) + " " + op + " NUM");
      }
    }
    Check(texts);
  }
  for (uint16_t order : {born, bornDown}) {
    table_->Focus(order);
    std::vector<std::string> texts;
    // The blank-date constant checks that blank dates on either side of the operator give the
    // evaluator's answer.
    for (const char* c : {"19910301", "19900101", "19931231", "        "}) {
      for (const char* op : kOrderedOps) {
        texts.push_back(std::string("BORN ") + op + " STOD(\"" + c + "\")");
        texts.push_back(std::string("STOD(\"") + c + "\") " + op + " BORN");
      }
    }
    Check(texts);
  }
  table_->Focus(flag);
  // Logical keys are checked only with equality and the three not-equal spellings, with the key on
  // either side.
  Check({"FLAG = .T.", "FLAG == .F.", ".T. <> FLAG", "FLAG # .F.", "FLAG != .T."});
}

// Comparisons joined by .AND. on one order are answered by one walk over
// the keys all of them allow.
TEST_P(KeyWalkModelTest, RangesWalkedOnce) {
  std::mt19937 rng(GetParam() * 11 + 5);
  const uint16_t up = table_->CreateOrder("name_up.ntx", "NAME");
  const uint16_t down = table_->CreateOrder("name_dn.ntx", "NAME", nullptr, false, true);
  const uint16_t num = table_->CreateOrder("num_up.ntx", "NUM");
  const uint16_t numDown = table_->CreateOrder("num_dn.ntx", "NUM", nullptr, false, true);
  for (uint16_t order : {up, down}) {
    table_->Focus(order);
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) {
      const std::string a = RandomText(rng, 4), b = RandomText(rng, 4);
      // rng() % 9 picks from all nine entries of kTextOps. The second comparison puts the key on
      // the right.
      const char* op1 = kTextOps[rng() % 9];
      const char* op2 = kTextOps[rng() % 9];
      texts.push_back("NAME " + std::string(op1) + " \"" + a + "\" .AND. \"" + b + "\" " + op2 +
                      " NAME");
      texts.push_back("NAME >= \"" + a + "\" .AND. NAME < \"" + b + "\" .AND. NAME <> \"" +
                      RandomText(rng, 3) + "\"");
    }
    Check(texts);
  }
  for (uint16_t order : {num, numDown}) {
    table_->Focus(order);
    std::vector<std::string> texts;
    for (int i = 0; i < 30; ++i) {
      // a and b lie in -250..249. Dividing by 10, 7 and 3 gives constants with long fractions, and
      // std::to_string writes them with six decimals.
      const int a = static_cast<int>(rng() % 500) - 250, b = static_cast<int>(rng() % 500) - 250;
      texts.push_back("NUM >= " + std::to_string(a / 10.0) + " .AND. NUM < " +
                      std::to_string(b / 10.0));
      // The third conjunct is an .OR. group, so not every part of the condition is a plain
      // comparison on the order.
      texts.push_back(std::to_string(a / 7.0) + " < NUM .AND. NUM <= " + std::to_string(b / 3.0) +
                      " .AND. (NUM = 1 .OR. NUM > 0)");
    }
    Check(texts);
  }
}

// Each test derives its own generator for constants from the seed with different multipliers, so
// the constants do not repeat the table's sequence.
INSTANTIATE_TEST_SUITE_P(Seeds, KeyWalkModelTest, ::testing::Values(1u, 2u, 3u));

}  // namespace
}  // namespace qrd::query
