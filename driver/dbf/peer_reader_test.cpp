// Tables written by the driver, read back by an independent DBF reader
// (python3-dbf under Debian's python3). Skipped when the reader is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "driver/dbf/table_test_support.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"

namespace {

using namespace qrd::dbf::testing;
using qrd::testing::FakeEngine;

// A fixed interpreter path: if python3 is installed elsewhere, the probe fails and the test is
// skipped.
constexpr const char* kPython = "/usr/bin/python3";

// Runs command through the shell and returns all it printed to standard output, or an empty string
// when the pipe cannot be opened. The exit status is ignored, so callers judge by the text alone.
std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[256];
  while (fgets(buffer, sizeof(buffer), pipe) != nullptr) output += buffer;
  pclose(pipe);
  return output;
}

TEST(PeerReader, Python3DbfReadsCountFieldsAndRecords) {
  // The output must be exactly "1\n". An import error goes to /dev/null, which leaves the output
  // empty and causes a skip.
  if (RunCommand(std::string(kPython) + " -c 'import dbf; print(1)' 2>/dev/null") != "1\n") {
    GTEST_SKIP() << "python3-dbf is not installed";
  }
  FakeEngine engine;
  std::string dir = ScratchDir();
  WORKAREA* wa = engine.NewWorkArea(1);
  ASSERT_EQ(CreateTable(wa, dir + "peer", {Char("WORT", 8), Numeric("ZAHL", 5, 1),
                                           {"AM", 32, 'D', 8, 0}, {"JA", 128, 'L', 1, 0}}),
            1);
  // Each string fills the fields in order: 8 characters for WORT, 5 for ZAHL, 8 for the date as
  // YYYYMMDD and 1 for the logical field.
  AppendRecord(wa, "Haus     12.520020312T");
  AppendRecord(wa, "Maus     -0.519991231F");
  AppendRecord(wa, "Baum      3.020260101T");
  // The deleted record is still counted: len(t) includes it, and is_deleted reports True for it.
  ASSERT_EQ(dbfGo(wa, 2), 1);
  ASSERT_EQ(dbfDelete(wa), 1);
  ASSERT_EQ(dbfClose(wa), 1);

  std::string script =
      "import dbf, sys\n"
      "t = dbf.Table(sys.argv[1]); t.open()\n"
      "print(len(t), ','.join(t.field_names))\n"
      "for r in t: print(dbf.is_deleted(r), r.wort.strip(), r.zahl, r.am, r.ja)\n";
  // 2>&1 merges Python's errors into the captured output, so a failure appears in the mismatch
  // below.
  std::string command = std::string(kPython) + " -c \"" + script + "\" " +
                        dir + "peer.dbf" + " 2>&1";
  EXPECT_EQ(RunCommand(command),
            "3 wort,zahl,am,ja\n"
            "False Haus 12.5 2002-03-12 True\n"
            "True Maus -0.5 1999-12-31 False\n"
            "False Baum 3.0 2026-01-01 True\n");
}

}  // namespace
