#include "driver/files/cipher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using qrd::files::DecryptBytes;
using qrd::files::DeriveRecordKey;
using qrd::files::EncryptBytes;
using qrd::files::kCipherKeySize;

std::vector<uint8_t> Key(const char* password) {
  std::vector<uint8_t> key(kCipherKeySize);
  DeriveRecordKey(password, key.data());
  return key;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// Values computed by a separate implementation of the cipher, written from
// its description rather than from this code.
TEST(Cipher, MatchesWorkedExample) {
  const std::vector<uint8_t> key = Key("Geheim");
  EXPECT_EQ(Hex(key), "247a32e1acad4257");
  const std::string plain = "Hund      dog       1234567890";
  std::vector<uint8_t> data(plain.begin(), plain.end());
  EncryptBytes(key.data(), data.data(), data.size());
  EXPECT_EQ(Hex(data), "5f3918872a5f8e5fe7af8f0b2de64e37af575861c2561d5ffb0e69d84a51");
}

TEST(Cipher, RoundTripsRandomRecordsUnderRandomPasswords) {
  std::mt19937 random(20261212);
  for (int round = 0; round < 2000; ++round) {
    std::string password(random() % 12, ' ');
    for (char& c : password) c = static_cast<char>(1 + random() % 255);
    const std::vector<uint8_t> key = Key(password.c_str());
    std::vector<uint8_t> record(random() % 600);
    for (uint8_t& b : record) b = static_cast<uint8_t>(random());
    std::vector<uint8_t> data = record;
    EncryptBytes(key.data(), data.data(), data.size());
    if (record.size() >= 16) {
      EXPECT_NE(data, record) << "round " << round;
    }
    DecryptBytes(key.data(), data.data(), data.size());
    ASSERT_EQ(data, record) << "round " << round;
  }
}

TEST(Cipher, PasswordCountsUpToEightCharacters) {
  EXPECT_EQ(Key("Kennwort99"), Key("Kennwort"));
  EXPECT_NE(Key("Kennwor"), Key("Kennwort"));
  // Shorter passwords are padded with zero bytes, not blanks.
  EXPECT_NE(Key("abc"), Key("abc     "));
}

TEST(Cipher, WrongKeyGivesOtherBytes) {
  const std::string plain = "Haus      house     building  ";
  std::vector<uint8_t> data(plain.begin(), plain.end());
  EncryptBytes(Key("richtig").data(), data.data(), data.size());
  DecryptBytes(Key("falsch").data(), data.data(), data.size());
  EXPECT_NE(std::string(data.begin(), data.end()), plain);
}

// The key stream must keep changing over long records: were the generator
// to run down to a fixed state, every later byte would be encrypted with
// the same seven key bytes over and over.
TEST(Cipher, KeyStreamDoesNotSettleIntoTheKeyWordCycle) {
  for (const char* password : {"a", "Geheim", "Kennwort", ""}) {
    std::vector<uint8_t> zeros(4096, 0);
    EncryptBytes(Key(password).data(), zeros.data(), zeros.size());
    int periodic = 0;
    for (size_t i = 3000; i + 7 < zeros.size(); ++i) periodic += zeros[i] == zeros[i + 7];
    EXPECT_LT(periodic, 100) << password;
  }
}

}  // namespace
