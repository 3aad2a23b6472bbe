// Runs the qrd program as a user would and checks its output, its exit codes
// and the bytes of the tables it writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/qrd/qrd_program_test_support.h"

namespace {

namespace fs = std::filesystem;

using qrd::testing::ReadFile;
using qrd::testing::RunResult;

// CreatePeopleTable makes the four-field table most tests use: NAME C 12, PRICE N 8 with 2
// decimals, BORN D and LIVE L. Each record is 1 + 12 + 8 + 8 + 1 = 30 bytes.
class QrdCommandTest : public qrd::testing::QrdProgramTest {
 protected:
  void CreatePeopleTable() {
    Ok({"create", table_, "NAME:C:12", "PRICE:N:8:2", "BORN:D", "LIVE:L"});
  }
};

// Reads a little-endian 16-bit value at byte offset at, so bytes 0x34 0x12 give 0x1234. The casts
// to uint8_t keep a signed char from sign-extending.
uint16_t U16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                               static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// Joins two little-endian halves, low half first, into 32 bits.
uint32_t U32(const std::string& bytes, size_t at) {
  return U16(bytes, at) | static_cast<uint32_t>(U16(bytes, at + 2)) << 16;
}

TEST_F(QrdCommandTest, CreateAndAppendWriteTheDocumentedBytes) {
  CreatePeopleTable();
  Ok({"append", table_, "NAME=Müller", "PRICE=12.5", "BORN=2002-03-12", "LIVE=t"});
  Ok({"append", table_, "name=Zoë", "price=-0.5"});

  const std::string file = ReadFile(table_);
  // The header is 32 bytes, plus one 32-byte descriptor for each of the four fields, plus a final
  // 0x0D byte: 32 * 5 + 1 = 161.
  const size_t header_length = 32 * 5 + 1;
  // A record is a deletion-flag byte followed by the field widths: 1 + 12 + 8 + 8 + 1 = 30.
  const size_t record_length = 1 + 12 + 8 + 8 + 1;
  // The file is the header, two records and one trailing byte: 161 + 60 + 1 = 222.
  ASSERT_EQ(file.size(), header_length + 2 * record_length + 1);
  EXPECT_EQ(static_cast<uint8_t>(file[0]), 0x03);
  // The record count is at offset 4, the header length at 8 and the record length at 10.
  EXPECT_EQ(U32(file, 4), 2u);
  EXPECT_EQ(U16(file, 8), header_length);
  EXPECT_EQ(U16(file, 10), record_length);
  // The PRICE descriptor: name, type, length and decimals.
  EXPECT_EQ(file.substr(64, 6), std::string("PRICE\0", 6));
  // PRICE is the second field, so its descriptor starts at 32 + 32 = 64. Within it, the type is at
  // offset 11, the length at 16 and the decimals at 17.
  EXPECT_EQ(file[64 + 11], 'N');
  EXPECT_EQ(file[64 + 16], 8);
  EXPECT_EQ(file[64 + 17], 2);
  EXPECT_EQ(file[header_length - 1], '\x0D');

  // Each record starts with a space for "not deleted". Text is left-aligned and padded with
  // spaces, numbers are right-aligned with two decimals, dates are YYYYMMDD and a true logical is
  // T. The second record's missing date and logical are all spaces.
  EXPECT_EQ(file.substr(header_length, record_length),
            std::string(" M\xFCller      ") + "   12.50" + "20020312" + "T");
  EXPECT_EQ(file.substr(header_length + record_length, record_length),
            std::string(" Zo\xEB         ") + "   -0.50" + "        " + " ");
  // A 0x1A byte follows the last record.
  EXPECT_EQ(file.back(), '\x1A');
}

TEST_F(QrdCommandTest, DumpShowsValuesInEachStyle) {
  CreatePeopleTable();
  Ok({"append", table_, "NAME=Smith, \"J\"", "PRICE=3", "LIVE=N"});
  Ok({"append", table_, "NAME=Müller", "BORN=20020312"});

  // The plain style prints the record number, a deletion column and the values joined by " | ".
  // Empty fields print nothing, and PRICE=3 shows its two stored decimals as 3.00.
  EXPECT_EQ(Ok({"dump", table_}),
            "1   Smith, \"J\" | 3.00 |  | F\n"
            "2   Müller |  | 20020312 | \n");
  // CSV adds a header row and ends lines with CRLF. A value holding a comma or a quote is quoted,
  // with inner quotes doubled.
  EXPECT_EQ(Ok({"dump", table_, "--csv"}),
            "NAME,PRICE,BORN,LIVE\r\n"
            "\"Smith, \"\"J\"\"\",3.00,,F\r\n"
            "Müller,,20020312,\r\n");
  // "--tsv" may come before the table. TSV values are unquoted and lines end in LF.
  EXPECT_EQ(Ok({"dump", "--tsv", table_}),
            "NAME\tPRICE\tBORN\tLIVE\n"
            "Smith, \"J\"\t3.00\t\tF\n"
            "Müller\t\t20020312\t\n");
}

TEST_F(QrdCommandTest, DeleteRecallPackAndZap) {
  CreatePeopleTable();
  for (const char* name : {"A", "B", "C", "D"}) Ok({"append", table_, std::string("NAME=") + name});

  Ok({"delete", table_, "2"});
  Ok({"delete", table_, "4"});
  // Without "--deleted", deleted records are left out. With it, the plain style marks them with
  // '*' after the number, and CSV and TSV put a DELETED column first.
  EXPECT_EQ(Ok({"dump", table_, "--csv"}), "NAME,PRICE,BORN,LIVE\r\nA,,,\r\nC,,,\r\n");
  EXPECT_EQ(Ok({"dump", table_, "--csv", "--deleted"}),
            "DELETED,NAME,PRICE,BORN,LIVE\r\n,A,,,\r\n*,B,,,\r\n,C,,,\r\n*,D,,,\r\n");
  EXPECT_EQ(Ok({"dump", table_, "--deleted"}),
            "1   A |  |  | \n2 * B |  |  | \n3   C |  |  | \n4 * D |  |  | \n");

  Ok({"recall", table_, "4"});
  // After record 4 is recalled only record 2 is still deleted, so pack keeps three records and
  // removes one.
  EXPECT_EQ(Ok({"pack", table_}), "3 records kept, 1 removed\n");
  EXPECT_EQ(Ok({"dump", table_, "--tsv", "--deleted"}),
            "DELETED\tNAME\tPRICE\tBORN\tLIVE\n\tA\t\t\t\n\tC\t\t\t\n\tD\t\t\t\n");

  Ok({"zap", table_});
  EXPECT_EQ(Ok({"dump", table_}), "");
  const std::string file = ReadFile(table_);
  // Zap leaves the field descriptors, so only the 161-byte header and the end byte remain, with a
  // record count of 0.
  EXPECT_EQ(file.size(), 32u * 5 + 1 + 1);
  EXPECT_EQ(U32(file, 4), 0u);
}

TEST_F(QrdCommandTest, InfoDescribesTheTable) {
  Ok({"create", table_, "NAME:C:12", "PRICE:N:8:2", "NOTE:M"});
  Ok({"append", table_, "NAME=x"});
  const std::string info = Ok({"info", table_});
  // The info command reports a different version byte when the table has a memo field.
  EXPECT_NE(info.find("version:        0x83 (with memo file)"), std::string::npos) << info;
  EXPECT_NE(info.find("records:        1\n"), std::string::npos) << info;
  // The record length is 1 + 12 + 8 + 10 = 31. The last column is each field's offset in the
  // record: PRICE at 1 + 12 = 13 and NOTE at 13 + 8 = 21.
  EXPECT_NE(info.find("record length:  31\n"), std::string::npos) << info;
  EXPECT_NE(info.find("  2  PRICE       N         8    2      13\n"), std::string::npos) << info;
  EXPECT_NE(info.find("  3  NOTE        M        10    0      21\n"), std::string::npos) << info;
}

TEST_F(QrdCommandTest, BadValuesLeaveTheTableUnchanged) {
  CreatePeopleTable();
  Ok({"append", table_, "NAME=first"});
  const std::string before = ReadFile(table_);
  // Each case must fail as a usage error with exit code 2, a message naming the problem, and a
  // pointer to the command's help. "far too long a name" is 19 characters against a width of 12.
  // The file bytes compared afterwards show that no case wrote anything.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"append", table_, "NAME=far too long a name"}, "field NAME: the text is 19 characters"},
      {{"append", table_, "NAME=ok", "PRICE=12345678.5"}, "does not fit a number of width 8"},
      {{"append", table_, "BORN=2002-02-30"}, "is not a date"},
      {{"append", table_, "LIVE=maybe"}, "is not a logical"},
      {{"append", table_, "NAME=日本"}, "Windows-1252 cannot hold"},
      {{"append", table_, "COLOUR=red"}, "the table has no field COLOUR"},
      {{"append", table_, "NAME=a", "name=b"}, "field NAME is given twice"},
      {{"append", table_, "NAME"}, "is not of the form FIELD=VALUE"},
      {{"delete", table_, "2"}, "there is no record 2; the table has 1 records"},
      {{"delete", table_, "0"}, "'0' is not a record number"},
      {{"dump", table_, "--csv", "--tsv"}, "exclude each other"},
      {{"dump", table_, "--colour"}, "unknown option '--colour'"},
  };
  for (const auto& c : cases) {
    RunResult result = Run(c.args);
    EXPECT_EQ(result.exit_code, 2) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Try 'qrd help " + c.args[0] + "'"), std::string::npos)
        << result.err;
  }
  EXPECT_EQ(ReadFile(table_), before);
}

TEST_F(QrdCommandTest, EngineErrorsArePrintedWithTheirNumber) {
  // A missing table gives exit code 1, and stderr starts with the engine's error number.
  RunResult result = Run({"info", (dir_ / "MISSING.DBF").string()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err.rfind("error 1800: File open error", 0), 0u) << result.err;

  // A duplicate name differing in case is caught before the engine runs.
  result = Run({"create", table_, "NAME:C:5", "name:N:5"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.err.find("field NAME is given twice"), std::string::npos) << result.err;
  // No file is left behind when a definition is refused.
  EXPECT_FALSE(fs::exists(table_));

  // A record longer than the driver allows is its error to report.
  result = Run({"create", table_, "A:C:30000", "B:C:3000"});
  EXPECT_EQ(result.exit_code, 1);
  // Each length is within the parser's 32767 limit but their sum of 33001 is not, so only the
  // engine refuses it, with exit code 1.
  EXPECT_EQ(result.err.rfind("error 3000: ", 0), 0u) << result.err;
}

TEST_F(QrdCommandTest, MemoTextsAndBlobsInDumps) {
  Ok({"create", table_, "NAME:C:8", "NOTE:M"});
  Ok({"append", table_, "NAME=Haus", "NOTE=house, home\n\"Gebäude\""});
  Ok({"append", table_, "NAME=leer"});
  Ok({"append", table_, "NAME=Ton"});

  // Any bytes go in, including the DBT end mark and zeros.
  std::string sound = "RIFF";
  // The 1000 bytes cycle through every value from 0 to 255, zeros included, and the data ends in
  // 0x1A, so the blob must be stored without being cut at either.
  for (int i = 0; i < 1000; ++i) sound += static_cast<char>(i % 256);
  sound += '\x1A';
  const std::string in_file = (dir_ / "in.wav").string();
  std::ofstream(in_file, std::ios::binary) << sound;
  // The blob is 4 + 1000 + 1 = 1005 bytes. The field name "note" is matched regardless of case.
  EXPECT_EQ(Ok({"put-blob", table_, "3", "note", in_file}), "record 3 NOTE: 1005 bytes stored\n");

  // A memo text appears in full. CSV keeps its newline inside quotes, while TSV and the plain
  // style write it as backslash-n. A blob shows only its size.
  EXPECT_EQ(Ok({"dump", table_, "--csv"}),
            "NAME,NOTE\r\n"
            "Haus,\"house, home\n\"\"Gebäude\"\"\"\r\n"
            "leer,\r\n"
            "Ton,<blob 1005 bytes>\r\n");
  EXPECT_EQ(Ok({"dump", table_, "--tsv"}),
            "NAME\tNOTE\nHaus\thouse, home\\n\"Gebäude\"\nleer\t\nTon\t<blob 1005 bytes>\n");
  EXPECT_EQ(Ok({"dump", table_}),
            "1   Haus | house, home\\n\"Gebäude\"\n2   leer | \n3   Ton | <blob 1005 bytes>\n");

  const std::string out_file = (dir_ / "out.wav").string();
  EXPECT_EQ(Ok({"get-blob", table_, "3", "NOTE", out_file}),
            "record 3 NOTE: 1005 bytes written to " + out_file + "\n");
  // The bytes read back must equal the bytes written.
  EXPECT_EQ(ReadFile(out_file), sound);
}

TEST_F(QrdCommandTest, BlobCommandsRefuseWhatHoldsNoBlob) {
  Ok({"create", table_, "NAME:C:8", "NOTE:M"});
  Ok({"append", table_, "NAME=Haus", "NOTE=text"});
  const std::string empty_file = (dir_ / "empty").string();
  std::ofstream(empty_file, std::ios::binary).flush();
  const std::string out_file = (dir_ / "out").string();
  // Refusals from the engine exit with 1 and show its error number, while problems qrd finds
  // itself exit with 2. Record 1 holds a memo text, not a blob.
  const struct {
    std::vector<std::string> args;
    int exit_code;
    const char* message;
  } cases[] = {
      {{"get-blob", table_, "1", "NOTE", out_file}, 1, "error 650: "},
      {{"put-blob", table_, "1", "NOTE", empty_file}, 1, "error 2300: "},
      {{"put-blob", table_, "1", "NOTE", (dir_ / "missing").string()}, 1, "error 1800: "},
      {{"put-blob", table_, "1", "NAME", empty_file}, 2, "field NAME is not a memo field"},
      {{"get-blob", table_, "1", "COLOUR", out_file}, 2, "the table has no field COLOUR"},
      {{"get-blob", table_, "2", "NOTE", out_file}, 2, "there is no record 2"},
      {{"get-blob", table_, "x", "NOTE", out_file}, 2, "'x' is not a record number"},
      {{"put-blob", table_, "1", "NOTE"}, 2, "expected TABLE RECNO FIELD FILE"},
  };
  for (const auto& c : cases) {
    RunResult result = Run(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.message << ": " << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  // No failing get-blob may create its output file, and the memo text must be unchanged.
  EXPECT_FALSE(fs::exists(out_file));
  EXPECT_EQ(Ok({"dump", table_, "--tsv"}), "NAME\tNOTE\nHaus\ttext\n");
}

TEST_F(QrdCommandTest, EvalPrintsValuesWithTheirType) {
  CreatePeopleTable();
  Ok({"append", table_, "NAME=Müller", "PRICE=12.5", "BORN=2002-03-12", "LIVE=T"});
  Ok({"append", table_, "NAME=Zoë", "PRICE=3"});
  const struct {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"eval", table_, "UPPER(TRIM(NAME)) + '!'"}, "C: MÜLLER!\n"},
      {{"eval", table_, "PRICE * 2", "--recno", "2"}, "N: 6\n"},
      {{"eval", table_, "BORN + 1"}, "D: 20020313\n"},
      {{"eval", table_, "BORN", "--recno=2"}, "D: \n"},
      {{"eval", table_, "LIVE .AND. NAME = 'Mü'"}, "L: T\n"},
      {{"eval", table_, "'ë' $ NAME", "--recno", "2"}, "L: T\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Ok(c.args), c.out) << c.args[2];

  // An expression accepted with a warning still exits with 0 and prints its result, with the
  // numbered warning on stderr.
  RunResult fixed = Run({"eval", table_, "PRICE => 12"});
  EXPECT_EQ(fixed.exit_code, 0);
  EXPECT_EQ(fixed.out, "L: T\n");
  EXPECT_EQ(fixed.err.rfind("warning 7900: ", 0), 0u) << fixed.err;
}

TEST_F(QrdCommandTest, CompileErrorsShowTheirPlace) {
  CreatePeopleTable();
  Ok({"append", table_, "NAME=x"});
  RunResult result = Run({"eval", table_, "PRICE > 1 .AND. COLOUR = 'Größe'"});
  EXPECT_EQ(result.exit_code, 1);
  // The expression is repeated, indented by two spaces, and the caret sits under COLOUR, 2 + 16
  // characters in.
  EXPECT_EQ(result.err,
            "error 7400: XBase expression parameter invalid : COLOUR = 'Größe'\n"
            "  PRICE > 1 .AND. COLOUR = 'Größe'\n"
            "                  ^\n");
  result = Run({"dump", table_, "--for", "ÄRGER(NAME) = 'x'"});
  EXPECT_EQ(result.exit_code, 1);
  // When the engine names no place in the expression, no caret line follows.
  EXPECT_EQ(result.err,
            "error 6400: XBase expression contains unsupported function\n"
            "  ÄRGER(NAME) = 'x'\n");
  EXPECT_EQ(result.out, "") << "nothing is listed after a compile error";

  const struct {
    std::vector<std::string> args;
    int exit_code;
    const char* message;
  } cases[] = {
      {{"eval", table_, "NAME", "--recno", "5"}, 2, "there is no record 5"},
      {{"eval", table_, "NAME", "--recno", "x"}, 2, "'x' is not a record number"},
      {{"eval", table_}, 2, "no expression given"},
      {{"eval", table_, "NAME", "--recno"}, 2, "option '--recno' needs a value"},
      {{"dump", table_, "--for", "NAME"}, 1, "error 6700: "},
  };
  // Problems qrd catches itself exit with 2. A condition of just NAME passes the argument checks
  // and is refused by the engine with exit code 1.
  for (const auto& c : cases) {
    RunResult r = Run(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.message << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST_F(QrdCommandTest, DumpForListsOnlyMatchingRecords) {
  CreatePeopleTable();
  Ok({"append", table_, "NAME=Anna", "PRICE=12.5", "LIVE=T"});
  Ok({"append", table_, "NAME=Bert", "PRICE=3", "LIVE=T"});
  Ok({"append", table_, "NAME=Cleo", "PRICE=40", "LIVE=F"});
  Ok({"delete", table_, "1"});
  // Record 1 matches but is deleted, so it is left out. With "--deleted" it is shown marked '*',
  // and DELETED() can select it.
  EXPECT_EQ(Ok({"dump", table_, "--for", "LIVE .OR. PRICE > 20"}),
            "2   Bert | 3.00 |  | T\n3   Cleo | 40.00 |  | F\n");
  EXPECT_EQ(Ok({"dump", table_, "--csv", "--deleted", "--for=PRICE > 10"}),
            "DELETED,NAME,PRICE,BORN,LIVE\r\n*,Anna,12.50,,T\r\n,Cleo,40.00,,F\r\n");
  EXPECT_EQ(Ok({"dump", table_, "--for", "DELETED()", "--deleted", "--tsv"}),
            "DELETED\tNAME\tPRICE\tBORN\tLIVE\n*\tAnna\t12.50\t\tT\n");
}

TEST_F(QrdCommandTest, IndexesBecomeTagsThatStayCurrent) {
  CreatePeopleTable();
  for (const char* name : {"Dora", "anna", "Carl", "Bert"}) {
    // PRICE is the character code of each name's second letter: Dora 111, anna 110, Carl 97 and
    // Bert 101.
    Ok({"append", table_, std::string("NAME=") + name, "PRICE=" + std::to_string(name[1])});
  }
  const std::string names = (dir_ / "NAMES.NTX").string();
  EXPECT_EQ(Ok({"index", table_, "UPPER(NAME)", names}), "tag NAMES: 4 keys\n");
  // Only three keys are built, because the FOR condition PRICE > 100 leaves out Carl at 97.
  EXPECT_EQ(Ok({"index", table_, "PRICE", (dir_ / "prices").string(), "--descending",
                "--for", "PRICE > 100"}),
            "tag PRICES: 3 keys\n");
  // Index files keep the names as given; the tag names are upper case.
  EXPECT_EQ(ReadFile(dir_ / "T.TAG"), "NAMES.NTX\nprices.ntx\n");

  // Appending keeps both tags up to date.
  Ok({"append", table_, "NAME=Älf", "PRICE=200"});
  // The tag can be named in lower case. UPPER(NAME) makes anna sort first, ahead of Bert.
  EXPECT_EQ(Ok({"dump", table_, "--order", "names", "--csv"}),
            "NAME,PRICE,BORN,LIVE\r\n"
            "anna,110.00,,\r\nBert,101.00,,\r\nCarl,97.00,,\r\nDora,111.00,,\r\nÄlf,200.00,,\r\n");
  // The order may also be given as the index file's path, combined with "--for".
  EXPECT_EQ(Ok({"dump", table_, "--order", names, "--tsv", "--for", "PRICE > 100"}),
            "NAME\tPRICE\tBORN\tLIVE\nanna\t110.00\t\t\nBert\t101.00\t\t\nDora\t111.00\t\t\n"
            "Älf\t200.00\t\t\n");
  // The descending FOR index lists only prices above 100. That includes the 200 appended after the
  // index was built.
  EXPECT_EQ(Ok({"dump", table_, "--order", "PRICES.NTX", "--csv"}),
            "NAME,PRICE,BORN,LIVE\r\nÄlf,200.00,,\r\nDora,111.00,,\r\nanna,110.00,,\r\n"
            "Bert,101.00,,\r\n");
}

TEST_F(QrdCommandTest, ReplaceStoresValuesInTheLiveRecordsTheFilterKeeps) {
  CreatePeopleTable();
  for (const char* name : {"Dora", "Anna", "Carl", "Bert"}) {
    Ok({"append", table_, std::string("NAME=") + name, "PRICE=5", "LIVE=T"});
  }
  Ok({"delete", table_, "4"});
  const std::string names = (dir_ / "NAMES.NTX").string();
  Ok({"index", table_, "NAME", names});
  // Anna and Carl come before 'D' and are live; Bert also does but is deleted, so two records
  // change. The empty LIVE= clears the logical.
  EXPECT_EQ(Ok({"replace", table_, "NAME=Zora", "PRICE=7.5", "LIVE=", "--filter", "NAME < 'D'"}),
            "2 records changed\n");
  // In NAME order, the two changed records now sort last as Zora.
  EXPECT_EQ(Ok({"dump", table_, "--deleted", "--order", "NAMES", "--csv"}),
            "DELETED,NAME,PRICE,BORN,LIVE\r\n*,Bert,5.00,,T\r\n,Dora,5.00,,T\r\n"
            ",Zora,7.50,,\r\n,Zora,7.50,,\r\n");
  // check must find the index consistent with the replaced names.
  RunResult check = Run({"check", names, table_});
  EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
  // Without a filter, every live record changes, which is three, because Bert stays deleted.
  EXPECT_EQ(Ok({"replace", table_, "PRICE=1"}), "3 records changed\n");

  // Bad values change no record.
  const std::string before = ReadFile(table_);
  // Each bad replace must exit with 2, and the bytes compared afterwards show that no record was
  // partly written.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"replace", table_, "PRICE=x"},
        std::vector<std::string>{"replace", table_, "NAME=A", "WHO=B"},
        std::vector<std::string>{"replace", table_, "NAME=A", "name=B"},
        std::vector<std::string>{"replace", table_}}) {
    RunResult result = Run(args);
    EXPECT_EQ(result.exit_code, 2) << args.back() << ": " << result.err;
  }
  EXPECT_EQ(ReadFile(table_), before);
}

TEST_F(QrdCommandTest, CheckFindsAnIndexThatNoLongerFitsItsTable) {
  CreatePeopleTable();
  for (const char* name : {"Dora", "Anna", "Carl"}) Ok({"append", table_, std::string("NAME=") + name});
  const std::string names = (dir_ / "NAMES.NTX").string();
  Ok({"index", table_, "NAME", names});
  RunResult sound = Run({"check", names, table_});
  // The test is skipped rather than failed when the driver reports error 8150 instead of checking.
  if (sound.exit_code == 1 && sound.err.find("error 8150: ") == 0) {
    GTEST_SKIP() << "the driver offers no order check: " << sound.err;
  }
  EXPECT_EQ(sound.exit_code, 0) << sound.err;
  EXPECT_EQ(sound.out.rfind(names + ": ", 0), 0u) << sound.out;

  // Another program renames Dora to Zora without touching the index.
  std::string bytes = ReadFile(table_);
  // The first name starts right after the 161-byte header and the record's deletion-flag byte.
  const size_t first_name = 32 * 5 + 1 + 1;
  ASSERT_EQ(bytes.substr(first_name, 4), "Dora");
  bytes[first_name] = 'Z';
  std::ofstream(table_, std::ios::binary | std::ios::trunc) << bytes;
  RunResult stale = Run({"check", names, table_});
  // A stale index exits with 3 and gives a different report from the sound one.
  EXPECT_EQ(stale.exit_code, 3) << stale.err;
  EXPECT_EQ(stale.out.rfind(names + ": ", 0), 0u) << stale.out;
  EXPECT_NE(stale.out, sound.out);

  RunResult missing = Run({"check", (dir_ / "NONE.NTX").string(), table_});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err.rfind("error 1800: ", 0), 0u) << missing.err;
}

TEST_F(QrdCommandTest, SeekFindsKeysExactlyOrSoftly) {
  CreatePeopleTable();
  for (const char* name : {"MÜLLER", "MEIER", "SCHULZ"}) {
    Ok({"append", table_, std::string("NAME=") + name, "BORN=2002-03-12"});
  }
  Ok({"index", table_, "NAME", (dir_ / "names").string()});
  // A seek by tag name matches a partial key, so "MÜ" finds MÜLLER.
  EXPECT_EQ(Ok({"seek", table_, "NAMES", "MÜ"}), "1   MÜLLER |  | 20020312 | \n");
  EXPECT_EQ(Ok({"seek", table_, (dir_ / "NAMES.NTX").string(), "SCHULZ"}),
            "3   SCHULZ |  | 20020312 | \n");

  // An exact seek that misses exits with 3 and prints nothing. With "--soft" it prints the record
  // with the next key; past the last key it prints nothing but still exits with 3.
  RunResult missing = Run({"seek", table_, "NAMES", "MO"});
  EXPECT_EQ(missing.exit_code, 3);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "key not found\n");
  RunResult soft = Run({"seek", table_, "NAMES", "MO", "--soft"});
  EXPECT_EQ(soft.exit_code, 3);
  EXPECT_EQ(soft.out, "1   MÜLLER |  | 20020312 | \n");
  EXPECT_EQ(soft.err, "key not found; the record with the next key follows\n");
  RunResult past = Run({"seek", table_, "NAMES", "ZZ", "--soft"});
  EXPECT_EQ(past.exit_code, 3);
  EXPECT_EQ(past.out, "");

  const struct {
    std::vector<std::string> args;
    int exit_code;
    const char* message;
  } cases[] = {
      {{"seek", table_, "NOPE", "X"}, 1, "error 1800: "},
      {{"seek", table_, "NAMES"}, 2, "expected TABLE ORDER KEY"},
      {{"index", table_, "NAME +", (dir_ / "bad").string()}, 1, "error 6900: "},
      {{"index", table_, "NAME"}, 2, "expected TABLE KEY FILE"},
  };
  for (const auto& c : cases) {
    RunResult r = Run(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.message << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(dir_ / "BAD.NTX")) << "a key that does not compile builds nothing";
}

TEST_F(QrdCommandTest, HelpAndUnknownCommands) {
  RunResult result = Run({"--help"});
  EXPECT_EQ(result.exit_code, 0);
  // In the overview, each of these usage lines starts with the command's name followed by TABLE.
  // check differs because it takes FILE first.
  for (const char* command : {"info", "create", "dump", "append", "delete", "recall", "pack", "zap",
                              "put-blob", "get-blob", "eval", "index", "seek"}) {
    EXPECT_NE(result.out.find(std::string("  ") + command + " TABLE"), std::string::npos)
        << command;
  }
  EXPECT_NE(result.out.find("  check FILE TABLE"), std::string::npos);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"help", "dump"}, {"dump", "--help"}, {"dump", "T.DBF", "-h"}}) {
    result = Run(args);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out.rfind("Usage: qrd dump TABLE [--deleted] [--csv|--tsv] [--for COND] [--order ORDER] "
                                "[--filter EXPR] [--scope TOP[,BOTTOM]] [--relate CHILD:INDEX:EXPR]\n", 0), 0u)
        << result.out;
  }

  // An unknown command, an unknown help topic and no command at all each exit with 2.
  result = Run({"frobnicate", table_});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.err.find("unknown command 'frobnicate'"), std::string::npos);
  result = Run({"help", "frobnicate"});
  EXPECT_EQ(result.exit_code, 2);
  result = Run({});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.err.find("Usage: qrd"), std::string::npos);
}

TEST_F(QrdCommandTest, QueryReportsOptimisationAndCount) {
  CreatePeopleTable();
  // Each row string is split at its space into two FIELD=VALUE arguments.
  for (const char* row : {"NAME=ANNA PRICE=4", "NAME=BERT PRICE=9", "NAME=CARL PRICE=4",
                          "NAME=DORA PRICE=7"}) {
    std::vector<std::string> args = {"append", table_};
    std::string text = row;
    args.push_back(text.substr(0, text.find(' ')));
    args.push_back(text.substr(text.find(' ') + 1));
    Ok(args);
  }
  Ok({"index", table_, "NAME", (dir_ / "names").string()});
  Ok({"index", table_, "PRICE", (dir_ / "prices").string(), "--for", "PRICE > 5"});
  const struct {
    const char* condition;
    const char* out;
  } cases[] = {
      {"NAME >= \"B\" .AND. NAME < \"D\"", "optimisation: 2\nrecords: 2\n"},
      {"NAME > \"A\" .AND. PRICE = 4", "optimisation: 1\nrecords: 1\n"},
      {"PRICE = 4", "optimisation: 0\nrecords: 2\n"},  // the FOR index answers nothing
  };
  // A condition entirely on NAME gives optimisation 2, one that adds a PRICE test gives 1, and
  // PRICE = 4 alone gives 0.
  for (const auto& c : cases) EXPECT_EQ(Ok({"query", table_, c.condition}), c.out) << c.condition;
  // query accepts "--order" more than once.
  EXPECT_EQ(Ok({"query", table_, "NAME = \"C\"", "--order", "PRICES", "--order", "NAMES"}),
            "optimisation: 2\nrecords: 1\n");

  // A bare numeric field as the condition is refused by the engine with exit code 1.
  RunResult bad = Run({"query", table_, "PRICE"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_EQ(bad.err.rfind("error 7800: ", 0), 0u) << bad.err;
  // A missing condition is a usage error, while "--help" alone exits with 0 without a table.
  RunResult missing = Run({"query", table_});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_EQ(Run({"query", "--help"}).exit_code, 0);
}

}  // namespace
