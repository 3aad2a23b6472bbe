/*
 * Checks header_rules.h against a second, written-out copy of the version table, sweeping every
 * one of the 256 version bytes for classification and for the encrypt and decrypt swaps. The date
 * tests read fixed year bytes and also round-trip written dates, so that the store rule and the
 * read rule are tested together.
 */
#include "driver/dbf/header_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qrd::dbf::ClassifyVersion;
using qrd::dbf::VersionOpen;
using qrd::dbf::VersionRules;

// Every version byte the driver knows, written out here so that a change to
// the one list in header_rules.h shows up as a failing row.
struct Expected {
  uint8_t version;
  VersionOpen open;
  bool memoWithTable;
  bool encrypted;
  const char* description;
};

// This copy is kept apart from kKnownVersions on purpose; the test only has meaning while the two
// are edited independently.
constexpr Expected kExpected[] = {
    {0x03, VersionOpen::kAccepted, false, false, "no memo file"},
    {0x83, VersionOpen::kAccepted, true, false, "with memo file"},
    {0x06, VersionOpen::kWhenRecordsFit, false, true, "encrypted, no memo file"},
    {0x86, VersionOpen::kAccepted, true, true, "encrypted, with memo file"},
    {0x0B, VersionOpen::kAccepted, false, false, "no memo file (0x0B)"},
    {0x8B, VersionOpen::kAccepted, false, false, "with memo file (0x8B)"},
    {0xE6, VersionOpen::kRefused, false, true, "encrypted, not read by this driver"},
    {0xF6, VersionOpen::kRefused, false, true, "encrypted, not read by this driver"},
};

// Returns null for any byte not listed, which sends the sweep into the refused-and-unknown branch.
const Expected* Find(int version) {
  for (const Expected& e : kExpected) {
    if (e.version == version) return &e;
  }
  return nullptr;
}

// rules.version must echo the byte even for unknown ones, since ClassifyVersion builds that answer
// from its argument.
TEST(HeaderRules, EveryVersionByteIsClassifiedByTheOneList) {
  for (int version = 0; version < 256; ++version) {
    const VersionRules rules = ClassifyVersion(static_cast<uint8_t>(version));
    EXPECT_EQ(rules.version, version);
    if (const Expected* e = Find(version)) {
      EXPECT_EQ(rules.open, e->open) << version;
      EXPECT_EQ(rules.memoWithTable, e->memoWithTable) << version;
      EXPECT_EQ(rules.encrypted, e->encrypted) << version;
      EXPECT_EQ(std::string(rules.description), e->description) << version;
    } else {
      // dBASE 7 (0x04), FoxPro (0x30, 0xF5), the zero byte and anything else.
      EXPECT_EQ(rules.open, VersionOpen::kRefused) << version;
      EXPECT_FALSE(rules.memoWithTable) << version;
      EXPECT_FALSE(rules.encrypted) << version;
      EXPECT_EQ(std::string(rules.description), "unknown") << version;
    }
  }
}

// Only the four bytes the driver writes change, each applying one direction: 0x06 stays 0x06 under
// encrypting and 0x03 under decrypting.
TEST(HeaderRules, EncryptingSwapsOnlyTheBytesTheDriverWrites) {
  for (int version = 0; version < 256; ++version) {
    const auto v = static_cast<uint8_t>(version);
    const uint8_t encrypted = qrd::dbf::EncryptedVersion(v);
    const uint8_t decrypted = qrd::dbf::DecryptedVersion(v);
    switch (version) {
      case 0x03: EXPECT_EQ(encrypted, 0x06); EXPECT_EQ(decrypted, 0x03); break;
      case 0x83: EXPECT_EQ(encrypted, 0x86); EXPECT_EQ(decrypted, 0x83); break;
      case 0x06: EXPECT_EQ(encrypted, 0x06); EXPECT_EQ(decrypted, 0x03); break;
      case 0x86: EXPECT_EQ(encrypted, 0x86); EXPECT_EQ(decrypted, 0x83); break;
      default:
        EXPECT_EQ(encrypted, v) << version;
        EXPECT_EQ(decrypted, v) << version;
    }
    // Whatever encrypting gives is classified encrypted when the byte was
    // one the driver writes, and decrypting gives a plain one back.
    if (version == 0x03 || version == 0x83) {
      EXPECT_TRUE(ClassifyVersion(encrypted).encrypted) << version;
      EXPECT_FALSE(ClassifyVersion(qrd::dbf::DecryptedVersion(encrypted)).encrypted) << version;
      EXPECT_EQ(ClassifyVersion(encrypted).memoWithTable, ClassifyVersion(v).memoWithTable);
    }
  }
}

// Below 10 counts from 2000, otherwise from 1900, so 10 is 1910 and the top byte 255 is 2155.
TEST(HeaderRules, DateYearByteReadsBackByItsRule) {
  struct Case {
    uint8_t yearByte;
    int year;
  } cases[] = {{0, 2000}, {5, 2005}, {9, 2009}, {10, 1910}, {99, 1999}, {102, 2002}, {125, 2025},
               {255, 2155}};
  for (const Case& c : cases) {
    const uint8_t header[4] = {0x03, c.yearByte, 12, 31};
    const qrd::dbf::HeaderDate date = qrd::dbf::ReadHeaderDate(header);
    EXPECT_EQ(date.year, c.year) << int(c.yearByte);
    EXPECT_EQ(date.month, 12);
    EXPECT_EQ(date.day, 31);
  }
}

// A full year is stored as year - 1900 and reads back exactly up to 2155; a two-digit 2026 is
// stored as 26 and reads as 1926.
TEST(HeaderRules, WrittenDatesReadBackUnchanged) {
  struct Case {
    int year;
    bool twoDigit;
    int readBack;
  } cases[] = {{1999, false, 1999}, {2002, false, 2002}, {2026, false, 2026}, {2155, false, 2155},
               // Two-digit years come back in 2000 to 2009 only; later years
               // read as the 1900s, which is what that flag stores.
               {2005, true, 2005}, {2026, true, 1926}};
  for (const Case& c : cases) {
    uint8_t header[4] = {0x03, 0, 0, 0};
    qrd::dbf::PutHeaderDate(header, c.year, 2, 29, c.twoDigit);
    EXPECT_EQ(header[0], 0x03) << "the version byte stays";
    const qrd::dbf::HeaderDate date = qrd::dbf::ReadHeaderDate(header);
    EXPECT_EQ(date.year, c.readBack) << c.year << (c.twoDigit ? " two-digit" : "");
    EXPECT_EQ(date.month, 2);
    EXPECT_EQ(date.day, 29);
  }
}

}  // namespace
