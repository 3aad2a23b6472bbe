// qrd encrypt, qrd decrypt and the --password option of every command,
// checked through the program's output and the bytes of the table file.
#include <fstream>
#include <string>
#include <vector>

#include "tools/qrd/qrd_program_test_support.h"

namespace qrd::testing {
namespace {

using EncryptionCommandTest = QrdProgramTest;

constexpr const char* kPassword = "Geheimnis";  // nine characters, of which eight count

size_t Word(const std::string& bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]) | static_cast<size_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
}

// The status byte of every record of a table file.
std::string StatusBytes(const std::string& file) {
  const size_t header = Word(file, 8);
  const size_t length = Word(file, 10);
  std::string statuses;
  for (size_t at = header; at + length <= file.size(); at += length) statuses += file[at];
  return statuses;
}

// The file without the date of its last update (bytes 1 to 3).
std::string WithoutDate(std::string file) {
  file.replace(1, 3, 3, '\0');
  return file;
}

TEST_F(EncryptionCommandTest, EncryptedTablesReadWithThePasswordAndDecryptBack) {
  Ok({"create", table_, "NAME:C:12", "PRICE:N:8:2", "NOTE:M"});
  Ok({"append", table_, "NAME=Müller", "PRICE=12.5", "NOTE=erste Notiz"});
  Ok({"append", table_, "NAME=Zoë", "PRICE=-0.5"});
  Ok({"delete", table_, "2"});
  const std::string plain = ReadFile(table_);
  const std::string plain_dump = Ok({"dump", table_, "--deleted"});
  ASSERT_EQ(plain_dump, "1   Müller | 12.50 | erste Notiz\n2 * Zoë | -0.50 | \n");

  EXPECT_EQ(Ok({"encrypt", table_, kPassword}), "2 records encrypted\n");
  const std::string encrypted = ReadFile(table_);
  EXPECT_EQ(static_cast<uint8_t>(encrypted[0]), 0x86);
  EXPECT_EQ(StatusBytes(encrypted), "ED");
  EXPECT_EQ(encrypted.find("M\xFCller"), std::string::npos);

  // The password in each spelling, before or after the table; its ninth
  // character does not count.
  EXPECT_EQ(Ok({"dump", table_, "--deleted", "--password", kPassword}), plain_dump);
  EXPECT_EQ(Ok({"dump", "--password=Geheimni", table_, "--deleted"}), plain_dump);
  EXPECT_NE(Ok({"dump", table_, "--deleted"}), plain_dump) << "without it the stored bytes show";
  EXPECT_EQ(Ok({"eval", table_, "UPPER(TRIM(NAME))", "--password", kPassword}), "C: MÜLLER\n");

  EXPECT_EQ(Ok({"decrypt", table_, kPassword}), "2 records decrypted\n");
  EXPECT_EQ(WithoutDate(ReadFile(table_)), WithoutDate(plain));

  // A record appended with the password is stored encrypted like the rest.
  Ok({"encrypt", table_, kPassword});
  Ok({"append", table_, "NAME=Öztürk", "--password", kPassword});
  EXPECT_EQ(StatusBytes(ReadFile(table_)), "EDE");
  EXPECT_EQ(Ok({"dump", table_, "--password", kPassword}),
            "1   Müller | 12.50 | erste Notiz\n3   Öztürk |  | \n");
}

TEST_F(EncryptionCommandTest, BadPasswordsAndRepeatedEncryptionAreRefused) {
  Ok({"create", table_, "NAME:C:12"});
  Ok({"append", table_, "NAME=Anna"});
  Ok({"encrypt", table_, kPassword});
  const std::string encrypted = ReadFile(table_);

  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  };
  const Case cases[] = {
      {{"encrypt", table_}, 2, "too few arguments"},
      {{"decrypt", table_, ""}, 2, "the password is empty"},
      {{"encrypt", table_, "Ωmega"}, 2, "Windows-1252 cannot store"},
      {{"dump", table_, "--password"}, 2, "option '--password' needs a value"},
      {{"dump", table_, "--password", "a", "--password=b"}, 2, "option '--password' is given twice"},
      {{"dump", table_, "--password="}, 2, "the password is empty"},
      {{"encrypt", table_, "Anders"}, 1, "is encrypted already"},
      {{"encrypt", table_, kPassword}, 1, "is encrypted already"},
  };
  for (const Case& c : cases) {
    RunResult result = Run(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.args.back();
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.args.back() << ": " << result.err;
  }
  EXPECT_EQ(ReadFile(table_), encrypted);
  EXPECT_EQ(Ok({"dump", table_, "--password", kPassword}), "1   Anna\n");
}

// Without the password (or with a wrong one, where that can be told) an
// encrypted table takes no change: each command fails with 850 or 900 and
// neither the table nor its memo file changes by one byte.
TEST_F(EncryptionCommandTest, ChangesWithoutThePasswordAreRefusedAndChangeNothing) {
  Ok({"create", table_, "NAME:C:12", "NOTE:M"});
  for (int i = 1; i <= 4; ++i) {
    Ok({"append", table_, "NAME=Wort" + std::to_string(i), "NOTE=Notiz " + std::to_string(i)});
  }
  Ok({"delete", table_, "2"});
  Ok({"encrypt", table_, kPassword});
  const std::string memo_path = (dir_ / "T.DBT").string();
  const std::string blob_path = (dir_ / "blob.bin").string();
  std::ofstream(blob_path, std::ios::binary) << "blob bytes";
  const std::string table = ReadFile(table_);
  const std::string memo = ReadFile(memo_path);
  const std::string dump = Ok({"dump", table_, "--deleted", "--password", kPassword});

  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"pack", table_}, "error 850"},
      {{"pack", table_, "--password", "Falsch"}, "error 900"},
      {{"delete", table_, "1"}, "error 850"},
      {{"recall", table_, "2"}, "error 850"},
      {{"put-blob", table_, "3", "NOTE", blob_path}, "error 850"},
      {{"append", table_, "NAME=Neu"}, "error 850"},
      {{"zap", table_}, "error 850"},
  };
  for (const Case& c : cases) {
    RunResult result = Run(c.args);
    EXPECT_EQ(result.exit_code, 1) << c.args[0];
    EXPECT_NE(result.err.find(c.error), std::string::npos) << c.args[0] << ": " << result.err;
    EXPECT_EQ(ReadFile(table_), table) << c.args[0];
    EXPECT_EQ(ReadFile(memo_path), memo) << c.args[0];
  }
  EXPECT_EQ(Ok({"dump", table_, "--deleted", "--password", kPassword}), dump);

  // With the password the same pack keeps every memo.
  EXPECT_EQ(Ok({"pack", table_, "--password", kPassword}), "3 records kept, 1 removed\n");
  EXPECT_EQ(Ok({"dump", table_, "--password", kPassword}),
            "1   Wort1 | Notiz 1\n2   Wort3 | Notiz 3\n3   Wort4 | Notiz 4\n");
}

// A record encrypted by an earlier, interrupted run stays readable with its
// own password after a second run under another one; info tells of the mix.
TEST_F(EncryptionCommandTest, AnInterruptedEncryptionIsNeverEncryptedTwice) {
  Ok({"create", table_, "NAME:C:12"});
  Ok({"append", table_, "NAME=Anna"});
  Ok({"append", table_, "NAME=Berta"});
  // Record 1 written under the first password: what an encryption run
  // killed after its first record leaves.
  Ok({"append", table_, "NAME=Carla", "--password", "Erstes"});
  EXPECT_EQ(StatusBytes(ReadFile(table_)), "  E");
  EXPECT_NE(Ok({"info", table_}).find("mixed: 1 of 3 records encrypted"), std::string::npos);

  Ok({"encrypt", table_, "Zweites"});
  EXPECT_EQ(StatusBytes(ReadFile(table_)), "EEE");
  EXPECT_EQ(Ok({"dump", table_, "--password", "Zweites"}).substr(0, 19), "1   Anna\n2   Berta\n");
  EXPECT_NE(Ok({"dump", table_, "--password", "Erstes"}).find("3   Carla\n"), std::string::npos);
  EXPECT_EQ(Ok({"info", table_}).find("mixed"), std::string::npos);
}

}  // namespace
}  // namespace qrd::testing
