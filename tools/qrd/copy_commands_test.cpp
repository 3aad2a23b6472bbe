// qrd export, qrd import and qrd copy run as a user would, and the delimited
// files checked against Python's csv module as an independent reader and
// writer of comma-separated text.
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/qrd/qrd_program_test_support.h"

namespace qrd::testing {
namespace {

// Absolute interpreter path: HavePython checks only that this path exists, and the peer test skips
// when it does not.
constexpr const char* kPython = "/usr/bin/python3";

// The fixture gives each test the same table: three live records and a fourth, all-blank one that
// is deleted. Only --whole copies and --deleted counts see that fourth record.
class CopyCommandTest : public QrdProgramTest {
 protected:
  void SetUp() override {
    QrdProgramTest::SetUp();
    Ok({"create", table_, "NAME:C:12", "AMT:N:8:2", "BORN:D", "OK:L", "NOTE:M"});
    // The rows cover the quoting cases: an embedded comma, embedded double quotes, a non-ASCII
    // letter and an all-empty row. An empty cell means that field is left out of the append, so it
    // keeps its blank value.
    const char* const kRows[][4] = {{"with, comma", "12.5", "20200131", "T"},
                                    {"say \"hi\"", "-3", "", "F"},
                                    {"Zoë", "0.25", "19991231", ""},
                                    {"", "", "", "T"}};
    for (const auto& row : kRows) {
      std::vector<std::string> args{"append", table_, std::string("NAME=") + row[0]};
      // `*row[1]` is false only for the empty string, so an empty cell adds no assignment.
      if (*row[1]) args.push_back(std::string("AMT=") + row[1]);
      if (*row[2]) args.push_back(std::string("BORN=") + row[2]);
      if (*row[3]) args.push_back(std::string("OK=") + row[3]);
      Ok(args);
    }
    // Deleting record 4 is why the exports report 3 records while the unfiltered copies report 4.
    Ok({"delete", table_, "4"});
  }

  std::string Path(const std::string& name) { return (dir_ / name).string(); }

  // Runs a Python program with the file as its argument; its output.
  std::string Python(const std::string& program, const std::string& file) {
    // The script and its output use fixed names in dir_, so each call overwrites the previous
    // pair. A nonzero exit fails the test, but whatever output was written is still returned.
    const std::string script = Path("peer.py");
    std::ofstream(script) << program;
    const std::string out = Path("peer.out");
    const std::string command = std::string(kPython) + " '" + script + "' '" + file + "' > '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadFile(out);
  }

  bool HavePython() { return std::filesystem::exists(kPython); }
};

TEST_F(CopyCommandTest, ExportedLinesByFormat) {
  const std::string file = Path("t.txt");
  EXPECT_EQ(Ok({"export", table_, file}), "3 records exported\n");
  // In the default format, character fields are quoted and trimmed, with inner quotes doubled.
  // Numbers get their two declared decimals, the empty date stays as eight blanks and the empty
  // logical reads F. Zoë's ë is a single byte.
  EXPECT_EQ(ReadFile(file),
            "\"with, comma\",12.50,20200131,T\r\n"
            "\"say \"\"hi\"\"\",-3.00,        ,F\r\n"
            "\"Zo\xEB\",0.25,19991231,F\r\n\x1A");
  // The fixed-width lines pad each field to its width and show no memo. For example, "with, comma"
  // is 11 characters, padded to 12, followed by "12.50" right-aligned in 8. The AMT > 0 filter
  // drops the -3 row.
  Ok({"export", table_, file, "--sdf", "--filter", "AMT > 0"});
  EXPECT_EQ(ReadFile(file),
            "with, comma    12.5020200131T\r\n"
            "Zo\xEB             0.2519991231F\r\n\x1A");
  Ok({"export", table_, file, "--delimited=23", "--encoding", "utf-8"});
  // With UTF-8 the ë takes two bytes, so the last 25 bytes are exactly the last line plus its end
  // mark.
  EXPECT_EQ(ReadFile(file).substr(ReadFile(file).size() - 25),
            "\"Zoë\"\t0.25\t19991231\tF\r\n\x1A");

  // Conflicting options and an unknown encoding are usage errors with exit code 2. An unwritable
  // path fails only at run time, with exit code 1.
  RunResult result = Run({"export", table_, file, "--sdf", "--delimited"});
  EXPECT_EQ(result.exit_code, 2);
  result = Run({"export", table_, file, "--encoding", "latin9"});
  EXPECT_EQ(result.exit_code, 2);
  result = Run({"export", table_, Path("no/dir/t.txt")});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("error 1600: "), std::string::npos) << result.err;
  for (const char* command : {"export", "import", "copy"}) {
    EXPECT_EQ(Run({command, "--help"}).exit_code, 0) << command;
  }
}

TEST_F(CopyCommandTest, ImportReportsEmptyMissingAndUnfitText) {
  const std::string copy = Path("C.DBF");
  Ok({"create", copy, "NAME:C:12", "AMT:N:8:2"});
  std::ofstream(Path("empty.txt")).close();
  RunResult result = Run({"import", copy, Path("empty.txt")});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("error 2300: "), std::string::npos) << result.err;
  result = Run({"import", copy, Path("missing.txt")});
  EXPECT_NE(result.err.find("error 1800: "), std::string::npos) << result.err;

  // There is no line end after the second row, and the snowman has no single-byte form, so the
  // import counts it as a character that does not fit and stores it as "?".
  std::ofstream(Path("u.txt"), std::ios::binary) << "\"Zoë ☃\",1\n\"plain\",2";
  result = Run({"import", copy, Path("u.txt"), "--encoding", "utf-8"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "2 records imported\n");
  EXPECT_NE(result.err.find("1 characters do not fit"), std::string::npos) << result.err;
  EXPECT_EQ(Ok({"dump", copy}), "1   Zoë ? | 1.00\n2   plain | 2.00\n");
}

TEST_F(CopyCommandTest, CopyCreatesAndCopiesByNameCondition) {
  const std::string copy = Path("C.DBF");
  // --create builds C.DBF with the source's fields, and --for keeps the two rows whose AMT is
  // positive.
  EXPECT_EQ(Ok({"copy", table_, copy, "--create", "--for", "AMT > 0"}), "2 records copied\n");
  EXPECT_EQ(Ok({"dump", copy}),
            "1   with, comma | 12.50 | 20200131 | T | \n2   Zoë | 0.25 | 19991231 |  | \n");
  // Without a condition the deleted record comes along, still deleted.
  const std::string all = Path("A.DBF");
  EXPECT_EQ(Ok({"copy", table_, all, "--create", "--whole"}), "4 records copied\n");
  EXPECT_EQ(Ok({"count", all}), "3\n");
  EXPECT_EQ(Ok({"count", all, "--deleted"}), "4\n");
  const std::string part = Path("P.DBF");
  // P.DBF lists its fields in a different order, with a narrower NAME and a single decimal. The
  // expected dump shows that values go by field name, NAME is cut to 4 characters, 0.25 becomes
  // 0.3, and record 4 keeps its deletion mark.
  Ok({"create", part, "AMT:N:6:1", "NAME:C:4"});
  EXPECT_EQ(Ok({"copy", table_, part, "--fields", "NAME,AMT"}), "4 records copied\n");
  EXPECT_EQ(Ok({"dump", part, "--deleted"}),
            "1   12.5 | with\n2   -3.0 | say\n3   0.3 | Zoë\n4 * 0.0 | \n");
  // An unknown field name is a run-time error (exit code 1), while --whole combined with --fields
  // is a usage error (exit code 2).
  RunResult result = Run({"copy", table_, part, "--fields", "NOPE"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("error 1500: "), std::string::npos) << result.err;
  result = Run({"copy", table_, part, "--whole", "--fields", "NAME"});
  EXPECT_EQ(result.exit_code, 2);
}

TEST_F(CopyCommandTest, PythonCsvReadsOurExportAndWritesWhatWeImport) {
  if (!HavePython()) GTEST_SKIP() << "no /usr/bin/python3";
  const std::string file = Path("t.csv");
  Ok({"export", table_, file, "--encoding", "utf-8"});
  // The reader sees the values we stored, trimmed; the 0x1A after the last
  // line is the file's end mark, not a row.
  const std::string read = Python(
      "import csv, sys\n"
      "text = open(sys.argv[1], encoding='utf-8', newline='').read().rstrip('\\x1a')\n"
      "for row in csv.reader(text.splitlines(True)):\n"
      "    print('|'.join(row))\n",
      file);
  EXPECT_EQ(read, "with, comma|12.50|20200131|T\nsay \"hi\"|-3.00|        |F\nZoë|0.25|19991231|F\n");

  const std::string written = Path("py.csv");
  Python(
      "import csv, sys\n"
      "rows = [['a, \"b\"', '1.5', '20240229', 'T'], ['ü', '-7', '', 'F'], ['last', '2', '19000101', 'T']]\n"
      "with open(sys.argv[1], 'w', encoding='utf-8', newline='') as f:\n"
      "    csv.writer(f, quoting=csv.QUOTE_NONNUMERIC if False else csv.QUOTE_MINIMAL).writerows(rows)\n"
      "data = open(sys.argv[1], 'rb').read()\n"
      "open(sys.argv[1], 'wb').write(data[:-2])  # no final line end\n",
      written);
  const std::string copy = Path("C.DBF");
  // The target has no memo field, so each row the peer writes has four cells.
  Ok({"create", copy, "NAME:C:12", "AMT:N:8:2", "BORN:D", "OK:L"});
  EXPECT_EQ(Ok({"import", copy, written, "--encoding", "utf-8"}), "3 records imported\n");
  // The empty date cell imports as a blank date, and "-7" takes the field's two decimals.
  EXPECT_EQ(Ok({"dump", copy}),
            "1   a, \"b\" | 1.50 | 20240229 | T\n"
            "2   ü | -7.00 |  | F\n"
            "3   last | 2.00 | 19000101 | T\n");
}

}  // namespace
}  // namespace qrd::testing
