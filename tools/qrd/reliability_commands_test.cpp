// What the commands do when something goes wrong part-way: an append that
// one index refuses, a damaged index file, output that cannot be written,
// bytes that a text field should not hold.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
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

// A writer killed between an append's record and its key leaves the last
// record without its key (here: the index file as it was before the
// append). Commands that only read cannot add it, so they never answer
// through that index (which would miss the record): they warn and fail, or
// answer from the records; 'qrd check' reports the missing keys, and the
// next command that changes the table adds them.
TEST_F(ReliabilityCommandTest, ReadingCommandsNeverAnswerFromAnIndexThatLacksAKey) {
  Ok({"create", table_, "NAME:C:8"});
  for (const char* name : {"NAME=Carla", "NAME=Anna", "NAME=Berta"}) Ok({"append", table_, name});
  const std::string index = (dir_ / "I.NTX").string();
  Ok({"index", table_, "NAME", index});
  const std::string threeKeys = ReadFile(index);
  Ok({"append", table_, "NAME=Dora"});
  std::ofstream(index, std::ios::binary | std::ios::trunc) << threeKeys;

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"dump", table_, "--order", index},
        std::vector<std::string>{"seek", table_, index, "Dora"},
        std::vector<std::string>{"count", table_, "--order", index}}) {
    SCOPED_TRACE(args[0]);
    RunResult result = Run(args);
    EXPECT_EQ(result.exit_code, 1) << result.out;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("error 4900"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("any qrd command that changes the table adds them"),
              std::string::npos)
        << result.err;
  }
  EXPECT_EQ(Ok({"count", table_, "--filter", "NAME = 'Dora'"}), "1\n");
  EXPECT_NE(Ok({"query", table_, "NAME = 'Dora'"}).find("records: 1\n"), std::string::npos);
  RunResult check = Run({"check", index, table_});
  EXPECT_EQ(check.exit_code, 3);
  EXPECT_EQ(check.out, index + ": records missing from the order: the last records appended "
                               "have no keys (an open for writing adds them)\n");
  EXPECT_TRUE(ReadFile(index) == threeKeys) << "reading commands leave the index alone";

  Ok({"recall", table_, "1"});  // opens the table for writing, changes no record
  EXPECT_EQ(Ok({"check", index, table_}), index + ": sound: 4 keys, 1 pages, depth 1\n");
  EXPECT_EQ(Ok({"seek", table_, index, "Dora"}), "4   Dora\n");
}

// A writer killed while it changed record 2's name leaves the record written
// and its old key in the index (here: the index file as it was before the
// change), and the record marked as being changed in the last eight bytes
// of the index's header page (its number, then its complement). Commands
// that only read cannot set its keys right, so they never answer through
// that index (a seek would find the record by its old name): they warn and
// fail; 'qrd check' names the record; the next command that changes the
// table repairs the index.
TEST_F(ReliabilityCommandTest, ReadingCommandsNeverAnswerFromAnIndexWithAMarkedRecord) {
  Ok({"create", table_, "NAME:C:8"});
  for (const char* name : {"NAME=Carla", "NAME=Anna", "NAME=Berta"}) Ok({"append", table_, name});
  const std::string index = (dir_ / "I.NTX").string();
  Ok({"index", table_, "NAME", index});
  std::string marked = ReadFile(index);
  Ok({"replace", table_, "NAME=Zora", "--filter", "RECNO() = 2"});
  ASSERT_GE(marked.size(), 1024u);
  marked.replace(1016, 8, std::string("\x02\0\0\0\xFD\xFF\xFF\xFF", 8));
  std::ofstream(index, std::ios::binary | std::ios::trunc) << marked;

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"dump", table_, "--order", index},
        std::vector<std::string>{"seek", table_, index, "Anna"}}) {
    SCOPED_TRACE(args[0]);
    RunResult result = Run(args);
    EXPECT_EQ(result.exit_code, 1) << result.out;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("error 4900: Order key pointer invalid: record 2 is marked as being "
                              "changed (its keys may be stale; any qrd command that changes the "
                              "table repairs it)"),
              std::string::npos)
        << result.err;
  }
  RunResult check = Run({"check", index, table_});
  EXPECT_EQ(check.exit_code, 3);
  EXPECT_EQ(check.out, index + ": record 2 is marked as being changed: the order may hold its old "
                               "key or none (an open for writing sets its keys right)\n");
  EXPECT_TRUE(ReadFile(index) == marked) << "reading commands leave the index alone";

  Ok({"recall", table_, "1"});  // opens the table for writing, changes no record
  EXPECT_EQ(Ok({"check", index, table_}), index + ": sound: 3 keys, 1 pages, depth 1\n");
  EXPECT_EQ(Ok({"dump", table_, "--order", index}), "3   Berta\n1   Carla\n2   Zora\n");
  EXPECT_EQ(Ok({"seek", table_, index, "Zora"}), "2   Zora\n");
}

void PatchFile(const std::string& path, size_t at, const std::string& bytes) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(static_cast<std::streamoff>(at));
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The memo file's next free block is never trusted: 0 or 1 would put new
// memos over old ones, a huge number would make a huge sparse file.
TEST_F(ReliabilityCommandTest, ADamagedNextFreeBlockNeitherOverwritesMemosNorGrowsTheFile) {
  const std::string memo = (dir_ / "T.DBT").string();
  const std::string damaged[] = {std::string("\0\0\0\0", 4), std::string("\1\0\0\0", 4),
                                 "\xFF\xFF\xFF\x7F"};
  for (const std::string& next : damaged) {
    std::filesystem::remove(table_);
    std::filesystem::remove(memo);
    Ok({"create", table_, "NAME:C:8", "NOTE:M"});
    Ok({"append", table_, "NAME=eins", "NOTE=erste Notiz"});
    Ok({"append", table_, "NAME=zwei", "NOTE=zweite Notiz"});
    PatchFile(memo, 0, next);
    Ok({"append", table_, "NAME=drei", "NOTE=dritte Notiz"});
    Ok({"append", table_, "NAME=vier", "NOTE=vierte Notiz"});
    EXPECT_EQ(Ok({"dump", table_}),
              "1   eins | erste Notiz\n2   zwei | zweite Notiz\n"
              "3   drei | dritte Notiz\n4   vier | vierte Notiz\n");
    EXPECT_LT(std::filesystem::file_size(memo), 4096u);
  }
}

// A blob header claiming more bytes than the file holds is a damaged file:
// reported at once, without allocating what it claims.
TEST_F(ReliabilityCommandTest, ABlobSizeBeyondTheFileIsRefusedBeforeAnythingIsAllocated) {
  Ok({"create", table_, "NAME:C:8", "NOTE:M"});
  Ok({"append", table_, "NAME=eins"});
  const std::string blob = (dir_ / "blob.bin").string();
  std::ofstream(blob, std::ios::binary) << std::string(200000, 'b');
  Ok({"put-blob", table_, "1", "NOTE", blob});
  const std::string memo = (dir_ / "T.DBT").string();
  PatchFile(memo, 512 + 12, "\xFF\xFF\xFF\x7F");
  const std::string before = ReadFile(memo);
  RunResult result = Run({"get-blob", table_, "1", "NOTE", (dir_ / "out.bin").string()});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.err.find("error 2250"), std::string::npos) << result.err;
  EXPECT_TRUE(ReadFile(memo) == before);
  // A new blob for the field goes to new blocks: what follows the damaged
  // header is not written over.
  Ok({"put-blob", table_, "1", "NOTE", blob});
  const std::string after = ReadFile(memo);
  EXPECT_TRUE(after.compare(24, before.size() - 24, before, 24) == 0);
  Ok({"get-blob", table_, "1", "NOTE", (dir_ / "out.bin").string()});
  EXPECT_TRUE(ReadFile(dir_ / "out.bin") == std::string(200000, 'b'));
}

// An index build that fails leaves what was there before under the index's
// name; a listed index that is empty or damaged does not keep the table
// from opening: the commands warn, naming the file, and 'qrd index' builds
// it again.
TEST_F(ReliabilityCommandTest, ADamagedOrUnfinishedIndexNeverBlocksTheTable) {
  Ok({"create", table_, "NAME:C:8"});
  for (const char* name : {"NAME=Carla", "NAME=Anna", "NAME=Berta"}) Ok({"append", table_, name});
  const std::string index = (dir_ / "I.NTX").string();
  Ok({"index", table_, "NAME", index});
  const std::string good = ReadFile(index);

  RunResult failed = Run({"index", table_, "NAME", index, "--for", "CTOD(NAME) > CTOD(\"\")"});
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_TRUE(ReadFile(index) == good);
  EXPECT_FALSE(std::filesystem::exists(index + ".$$$"));

  const std::string empty = (dir_ / "E.NTX").string();
  Ok({"index", table_, "UPPER(NAME)", empty});
  for (const std::string& damage : {std::string(), std::string(1024, '\xFF')}) {
    std::ofstream(empty, std::ios::binary | std::ios::trunc) << damage;
    RunResult dump = Run({"dump", table_, "--order", index});
    EXPECT_EQ(dump.exit_code, 0) << dump.err;
    EXPECT_EQ(dump.out, "2   Anna\n3   Berta\n1   Carla\n");
    EXPECT_NE(dump.err.find("warning: index not opened, " + empty), std::string::npos) << dump.err;
    RunResult append = Run({"append", table_, "NAME=Dora"});
    EXPECT_EQ(append.exit_code, 0) << append.err;
    EXPECT_EQ(Ok({"check", index, table_}), index + ": sound: 4 keys, 1 pages, depth 1\n");
    Ok({"delete", table_, "4"});
    Ok({"pack", table_});
  }
  RunResult rebuilt = Run({"index", table_, "UPPER(NAME)", empty});
  EXPECT_EQ(rebuilt.exit_code, 0) << rebuilt.err;
  EXPECT_EQ(Ok({"check", empty, table_}), empty + ": sound: 3 keys, 1 pages, depth 1\n");
  RunResult quiet = Run({"dump", table_});
  EXPECT_EQ(quiet.err, "");
}

// Runs qrd with its standard output on a device that is always full.
int RunIntoFullDevice(const std::filesystem::path& qrd, const std::vector<std::string>& args,
                      std::string* err, const std::filesystem::path& err_file) {
  std::string command = "'" + qrd.string() + "'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " >/dev/full 2>'" + err_file.string() + "'";
  const int status = std::system(command.c_str());
  *err = ReadFile(err_file);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Output that cannot be written is a failure of the command, also when the
// last of it is lost only when standard output is flushed and closed.
TEST_F(ReliabilityCommandTest, OutputToAFullDeviceFails) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  Ok({"create", table_, "NAME:C:8"});
  Ok({"append", table_, "NAME=Anna"});
  const std::string index = (dir_ / "I.NTX").string();
  Ok({"index", table_, "NAME", index});
  const std::vector<std::vector<std::string>> commands = {
      {"dump", table_},           {"dump", table_, "--csv"},   {"dump", table_, "--tsv"},
      {"eval", table_, "NAME"},   {"seek", table_, index, "Anna"}, {"info", table_},
      {"check", index, table_},   {"--help"},                  {"help", "dump"}};
  for (const std::vector<std::string>& args : commands) {
    std::string err;
    EXPECT_EQ(RunIntoFullDevice(qrd_, args, &err, dir_ / "err.txt"), 1) << args[0];
    EXPECT_NE(err.find("cannot write the output: No space left on device"), std::string::npos)
        << args[0] << ": " << err;
  }
}

// A zero byte inside a character field is data: every output shows all the
// bytes of the field, TSV and plain dumps as the escape \0.
TEST_F(ReliabilityCommandTest, ZeroBytesInCharacterFieldsAreShown) {
  Ok({"create", table_, "NAME:C:9"});
  Ok({"append", table_, "NAME=abcXdefg"});
  std::string bytes = ReadFile(table_);
  const size_t at = bytes.find("abcXdefg");
  ASSERT_NE(at, std::string::npos);
  PatchFile(table_, at + 3, std::string(1, '\0'));
  const std::string value("abc\0defg", 8);
  EXPECT_EQ(Ok({"dump", table_}), "1   abc\\0defg\n");
  EXPECT_EQ(Ok({"dump", table_, "--tsv"}), "NAME\nabc\\0defg\n");
  EXPECT_EQ(Ok({"dump", table_, "--csv"}), "NAME\r\n" + value + "\r\n");
  EXPECT_EQ(Ok({"eval", table_, "NAME"}), "C: " + value + " \n");
  EXPECT_EQ(Ok({"eval", table_, "LEN(TRIM(NAME))"}), "N: 8\n");
}

}  // namespace
}  // namespace qrd::testing
