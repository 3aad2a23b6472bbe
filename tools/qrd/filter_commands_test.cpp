// qrd count, qrd locate and the record-choosing options of qrd dump
// (--filter, --scope, --relate), run as a user would.
#include <string>
#include <vector>

#include "tools/qrd/qrd_program_test_support.h"

namespace qrd::testing {
namespace {

// Every test starts from the table that SetUp builds, so each expected count and record number
// below can be traced against its nine records.
class FilterCommandTest : public QrdProgramTest {
 protected:
  // Nine people; record 2 (Bob) is deleted. P_NAME.NTX orders them by name.
  void SetUp() override {
    QrdProgramTest::SetUp();
    Ok({"create", table_, "NAME:C:10", "PRICE:N:6:1"});
    // Record numbers follow row order: 1 Ann 74, 2 Bob 2, 3 Cid 17, 4 Bob 3, 5 Eve 0, 6 AA 86, 7
    // AB 25, 8 AD 91, 9 AE 8. In the name index upper case sorts before lower, giving AA, AB, AD,
    // AE, Ann, Bob, Bob, Cid, Eve.
    const char* const kRows[][2] = {{"Ann", "74"}, {"Bob", "2"},  {"Cid", "17"},
                                    {"Bob", "3"},  {"Eve", "0"},  {"AA", "86"},
                                    {"AB", "25"},  {"AD", "91"},  {"AE", "8"}};
    for (const auto& row : kRows) {
      Ok({"append", table_, std::string("NAME=") + row[0], std::string("PRICE=") + row[1]});
    }
    // Deleting the first Bob leaves a second, live Bob at record 4, which lets locate show whether
    // deleted records are passed over.
    Ok({"delete", table_, "2"});
    index_ = (dir_ / "P_NAME.NTX").string();
    Ok({"index", table_, "NAME", index_});
  }

  std::string index_;
};

TEST_F(FilterCommandTest, CountTakesFilterScopeAndDeletedRecords) {
  // Eight live records; --deleted adds Bob at record 2.
  EXPECT_EQ(Ok({"count", table_}), "8\n");
  EXPECT_EQ(Ok({"count", table_, "--deleted"}), "9\n");
  // Ann 74, AA 86, AB 25 and AD 91 pass.
  EXPECT_EQ(Ok({"count", table_, "--filter", "PRICE > 20"}), "4\n");
  // Keys from AB to AD: only AB and AD exist.
  EXPECT_EQ(Ok({"count", table_, "--order", index_, "--scope", "AB,AD"}), "2\n");
  // A lone TOP keeps the keys that start with A: AA, AB, AD, AE and Ann.
  EXPECT_EQ(Ok({"count", table_, "--order", index_, "--scope", "A"}), "5\n");
  // Of those five, only AB 25 and AE 8 are under 50.
  EXPECT_EQ(Ok({"count", table_, "--order", index_, "--scope", "A", "--filter", "PRICE < 50"}),
            "2\n");

  // A bad expression is an engine error: exit code 1 and the engine's number on standard error.
  RunResult result = Run({"count", table_, "--filter", "PRICE"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("error 7800: "), std::string::npos) << result.err;
  result = Run({"count", table_, "--filter", "PRICE >"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("error 6800: "), std::string::npos) << result.err;
  // A scope without an order is refused as a wrong command line, exit code 2.
  result = Run({"count", table_, "--scope", "A"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.err.find("--scope needs --order"), std::string::npos) << result.err;
  EXPECT_EQ(Run({"count", "--help"}).exit_code, 0);
}

TEST_F(FilterCommandTest, DumpShowsTheRelatedChildBesideEachRecord) {
  const std::string child = (dir_ / "C.DBF").string();
  const std::string child_index = (dir_ / "C_NAME.NTX").string();
  Ok({"create", child, "NAME:C:10", "CITY:C:8"});
  Ok({"append", child, "NAME=Bob", "CITY=Bonn"});
  Ok({"append", child, "NAME=Ann", "CITY=Aachen"});
  Ok({"index", child, "NAME", child_index});

  // Rows come in index order within scope A; only Ann has a child key that starts with its name,
  // so the other rows end with two empty child columns.
  EXPECT_EQ(Ok({"dump", table_, "--order", index_, "--scope", "A", "--filter", "PRICE > 20",
                "--relate", child + ":" + child_index + ":NAME"}),
            "6   AA | 86.0 |  | \n"
            "7   AB | 25.0 |  | \n"
            "8   AD | 91.0 |  | \n"
            "1   Ann | 74.0 | Ann | Aachen\n");
  // Without --order the rows follow record order; NAME <= "Bob" drops Cid and Eve, and deleted
  // record 2 is left out.
  EXPECT_EQ(Ok({"dump", table_, "--csv", "--filter", "NAME <= \"Bob\"", "--relate",
                child + ":" + child_index + ":NAME"}),
            "NAME,PRICE,CHILD.NAME,CHILD.CITY\r\n"
            "Ann,74.0,Ann,Aachen\r\n"
            "Bob,3.0,Bob,Bonn\r\n"
            "AA,86.0,,\r\n"
            "AB,25.0,,\r\n"
            "AD,91.0,,\r\n"
            "AE,8.0,,\r\n");
  // Without an index the expression names the child's record.
  EXPECT_EQ(Ok({"dump", table_, "--filter", "RECNO() < 4", "--relate", child + "::RECNO()"}),
            "1   Ann | 74.0 | Bob | Bonn\n"
            "3   Cid | 17.0 |  | \n");

  // A --relate value with no index and expression parts is a usage error.
  RunResult result = Run({"dump", table_, "--relate", child});
  EXPECT_EQ(result.exit_code, 2);
  result = Run({"dump", table_, "--relate", child + ":" + child_index + ":NAME +"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("error 6800: "), std::string::npos) << result.err;
}

TEST_F(FilterCommandTest, LocatePrintsTheRecordOrNotFound) {
  const std::string bob = "NAME = \"Bob\"";
  EXPECT_EQ(Ok({"locate", table_, bob}), "4\n");  // record 2 is deleted
  EXPECT_EQ(Ok({"locate", table_, bob, "--deleted"}), "2\n");
  // --from is inclusive: the start record itself can match.
  EXPECT_EQ(Ok({"locate", table_, bob, "--from", "4"}), "4\n");
  // --continue starts after record 4, and no later live Bob exists; 'not found' goes to standard
  // output.
  RunResult result = Run({"locate", table_, bob, "--from", "4", "--continue"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "not found\n");
  // AE at record 9 matches "A", so searching from the bottom finds it first.
  EXPECT_EQ(Ok({"locate", table_, "NAME = \"A\"", "--backward"}), "9\n");
  EXPECT_EQ(Ok({"locate", table_, "NAME = \"A\"", "--from", "9", "--backward", "--continue"}),
            "8\n");
  // In index order AA, AB and AD cost 10 or more, so AE is the first under 10.
  EXPECT_EQ(Ok({"locate", table_, "PRICE < 10", "--order", index_}), "9\n");  // AE
  // Ann fails the filter and Cid costs 17, so Bob at record 4 is the first match.
  EXPECT_EQ(Ok({"locate", table_, "PRICE < 10", "--filter", "NAME >= \"Bob\""}), "4\n");

  result = Run({"locate", table_, "NAME +"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("error 6800: "), std::string::npos) << result.err;
  result = Run({"locate", table_, bob, "--from", "x"});
  EXPECT_EQ(result.exit_code, 2);
  // A start past the last of the nine records is a wrong command line, not a table error.
  result = Run({"locate", table_, bob, "--from", "99"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(Run({"locate", "--help"}).exit_code, 0);
}

}  // namespace
}  // namespace qrd::testing
