// What the commands do when something goes wrong part-way: an append that
// one index refuses, a damaged index file, output that cannot be written,
// bytes that a text field should not hold.
#include <fstream>
#include <string>
#include <vector>

#include "tools/qrd/qrd_program_test_support.h"

namespace qrd::testing {
namespace {

using ReliabilityCommandTest = QrdProgramTest;

// An order whose FOR condition fails on the new record refuses its key: the
// append is withdrawn whole, so no other order keeps a key for it and a
// retry does not make a second record.
TEST_F(ReliabilityCommandTest, AnAppendThatAnIndexRefusesLeavesNothingBehind) {
  Ok({"create", table_, "NAME:C:12", "NOTE:M"});
  const std::string a = (dir_ / "A.NTX").string();
  const std::string b = (dir_ / "B.NTX").string();
  Ok({"index", table_, "NAME", a});
  Ok({"index", table_, "NAME", b, "--for", "CTOD(NAME) > CTOD(\"01/01/80\")"});
  Ok({"append", table_, "NAME=01/02/85", "NOTE=eins"});
  const std::string before = ReadFile(table_);

  for (int attempt = 0; attempt < 2; ++attempt) {
    RunResult result = Run({"append", table_, "NAME=kein Datum", "NOTE=zwei"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("error 4750"), std::string::npos) << result.err;
  }
  EXPECT_EQ(ReadFile(table_).substr(4), before.substr(4));  // the date may move on
  EXPECT_EQ(Ok({"dump", table_, "--deleted"}), "1   01/02/85 | eins\n");
  EXPECT_EQ(Ok({"check", a, table_}), a + ": sound: 1 keys, 1 pages, depth 1\n");
  EXPECT_EQ(Ok({"check", b, table_}), b + ": sound: 1 keys, 1 pages, depth 1\n");
}

// A key whose record was lost (the index reached the disk, the record did
// not) and whose record number now names another record: the seek reports
// the damaged index instead of showing the other record as found.
TEST_F(ReliabilityCommandTest, ASeekNeverLandsOnARecordWithAnotherKey) {
  Ok({"create", table_, "NAME:C:8"});
  for (const char* name : {"NAME=Anna", "NAME=Berta", "NAME=Carla"}) Ok({"append", table_, name});
  const std::string index = (dir_ / "I.NTX").string();
  Ok({"index", table_, "NAME", index});
  const std::string three = ReadFile(table_);
  Ok({"append", table_, "NAME=GHOST"});
  // The record goes, its key stays; the next append reuses its number.
  std::ofstream(table_, std::ios::binary | std::ios::trunc) << three;
  Ok({"append", table_, "NAME=Other"});

  EXPECT_EQ(Ok({"seek", table_, index, "Carla"}), "3   Carla\n");
  RunResult ghost = Run({"seek", table_, index, "GHOST"});
  EXPECT_EQ(ghost.exit_code, 1);
  EXPECT_EQ(ghost.out, "");
  EXPECT_NE(ghost.err.find("error 4900"), std::string::npos) << ghost.err;
  EXPECT_EQ(Run({"check", index, table_}).exit_code, 3);
}

}  // namespace
}  // namespace qrd::testing
