// Settings of the task, seen through what the driver does with them.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "engine/engine_test_support.h"

namespace qm::testing {
namespace {

using SettingsTest = EngineTest;

// The first accepted call returns 1900, so none of the three refused years (one below 100, one
// above 2999, one negative) changed the stored epoch. Each refusal returns 0 and raises 2650. The
// last two calls show that both ends of the range, 100 and 2999, are accepted.
TEST_F(SettingsTest, EpochOutsideItsRangeIsRefused) {
  for (int32_t year : {99, 3000, -1}) {
    qm_ClearError();
    EXPECT_EQ(qm_SetEpoch(year), 0) << year;
    EXPECT_EQ(qm_ErrorCode(), 2650);
    EXPECT_STREQ(qm_ErrorText(), "Invalid base year for set epoch (range 100 to 2999)");
  }
  EXPECT_EQ(qm_SetEpoch(1950), 1900);
  EXPECT_EQ(qm_SetEpoch(100), 1950);
  EXPECT_EQ(qm_SetEpoch(2999), 100);
}

// Each setter hands back what the previous call stored; flags are kept as 0 or 1.
TEST_F(SettingsTest, SettersReturnThePreviousValue) {
  // Each row names a setter with three values: initial is what it holds when the test starts,
  // given is what the test passes, and stored is the form the setter keeps for that input.
  struct Setter {
    const char* name;
    int32_t (*set)(int32_t);
    int32_t initial, given, stored;
  };
  const Setter setters[] = {
      {"deleted", qm_SetDeleted, 0, 5, 1},
      {"exact", qm_SetExact, 0, 1, 1},
      {"soft seek", qm_SetSoftSeek, 0, -1, 1},
      {"century", qm_SetCentury, 0, 1, 1},
      {"two-digit year", qm_SetTwoDigitYear, 0, 1, 1},
      {"lock timeout", qm_SetLockTimeout, 1, 7, 7},
      {"memo block size", qm_SetMemoBlockSize, 512, 64, 64},
  };
  // The first call must hand back initial. The second call puts initial back and must hand back
  // the stored form, which shows flags collapse to 0 or 1. For example, deleted given 5 comes back
  // as 1 and soft seek given -1 comes back as 1, while a lock timeout of 7 is within its range and
  // stays 7.
  for (const Setter& s : setters) {
    EXPECT_EQ(s.set(s.given), s.initial) << s.name;
    EXPECT_EQ(s.set(s.initial), s.stored) << s.name;
  }
  // A size of 0 is below the minimum of 1, so the call returns 0 and leaves code 2850.
  EXPECT_EQ(qm_SetMemoBlockSize(0), 0);
  EXPECT_EQ(qm_ErrorCode(), 2850);
}

// Format names match without regard to case. A full picture passed as the format keeps only its
// base, so "DD.MM.CCYY" with century off shows "DD.MM.YY", and "dd-mm-yyyy" with century on shows
// "DD-MM-CCYY".
TEST_F(SettingsTest, DatePictureFollowsFormatAndCentury) {
  struct Case {
    int32_t century;
    const char* format;
    const char* picture;
  };
  const Case cases[] = {
      {0, "AMERICAN", "MM/DD/YY"},   {1, "AMERICAN", "MM/DD/CCYY"},
      {1, "german", "DD.MM.CCYY"},   {0, "GERMAN", "DD.MM.YY"},
      {0, "ansi", "YY.MM.DD"},       {1, "dd-mm-yyyy", "DD-MM-CCYY"},
      {0, "DD.MM.CCYY", "DD.MM.YY"}, {1, "DD MMM YY", "DD MMM CCYY"},
  };
  // Century is set before the format on purpose: both setters rebuild the picture the driver
  // reads, so the final picture depends on both values.
  for (const Case& c : cases) {
    qm_SetCentury(c.century);
    EXPECT_EQ(qm_SetDateFormat(c.format), 1) << c.format;
    EXPECT_STREQ(qm_DateFormat(), c.picture) << c.format << " century " << c.century;
  }
}

// Each refused format raises 950 and leaves the GERMAN picture "DD.MM.YY" in place. The cases
// cover an unknown name, a missing year, a doubled year, an overlong month and an empty text.
TEST_F(SettingsTest, UnknownDateFormatsKeepThePicture) {
  qm_SetDateFormat("GERMAN");
  for (const char* format : {"KLINGON", "DD.MM", "DD/MM/YY/YY", "DD MMMMMMMM YY", ""}) {
    qm_ClearError();
    EXPECT_EQ(qm_SetDateFormat(format), 0) << format;
    EXPECT_EQ(qm_ErrorCode(), 950) << format;
    EXPECT_STREQ(qm_DateFormat(), "DD.MM.YY");
  }
}

// The expected date is built from the local clock with strftime, so it matches what the driver
// writes as the last-update date on the day the test runs.
std::string Today(const char* format) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// The driver formats a table's last-update date with the task's picture.
TEST_F(SettingsTest, DriverFormatsDatesWithTheTaskPicture) {
  ASSERT_GT(CreatePeople("dated.dbf"), 0) << qm_ErrorText();
  char text[32];
  // The returned count is the full text length: 8 for MM/DD/YY here, and 10 for DD.MM.CCYY once
  // the GERMAN format and century are set.
  ASSERT_EQ(qm_DbfInfo(QM_INFO_LAST_UPDATE, text, sizeof text), 8);
  EXPECT_EQ(std::string(text), Today("%m/%d/%y"));
  qm_SetDateFormat("GERMAN");
  qm_SetCentury(1);
  ASSERT_EQ(qm_DbfInfo(QM_INFO_LAST_UPDATE, text, sizeof text), 10);
  EXPECT_EQ(std::string(text), Today("%d.%m.%Y"));
}

// Deleting record 2 and committing does not hide it while the deleted setting is 0; only after the
// setting is turned on does the skip pass over BERT. The setter returns 0 and then 1, the values
// held before each call.
TEST_F(SettingsTest, DeletedSettingHidesDeletedRecords) {
  ASSERT_GT(CreatePeople("deleted.dbf"), 0) << qm_ErrorText();
  AppendNames({"ANNA", "BERT", "CARL"});
  ASSERT_EQ(qm_Go(2), 1);
  ASSERT_EQ(qm_Delete(), 1);
  ASSERT_EQ(qm_Commit(), 1);
  EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"ANNA", "BERT", "CARL"}));
  EXPECT_EQ(qm_SetDeleted(1), 0);
  EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"ANNA", "CARL"}));
  EXPECT_EQ(qm_SetDeleted(0), 1);
}

TEST_F(SettingsTest, TurboReadCachesReadOnlyTables) {
  ASSERT_GT(CreatePeople("turbo.dbf", "WRITER"), 0) << qm_ErrorText();
  AppendNames({"ANNA"});
  ASSERT_EQ(qm_Close(), 1);
  const int32_t writer = qm_UseEx(Path("turbo.dbf").c_str(), "WRITER", QM_SHARED, QM_NTX, 0);
  ASSERT_GT(writer, 0) << qm_ErrorText();
  // A plain read-only open sees another area's append at once; with turbo
  // read it keeps the table as it first read it. (Opens of one file with the
  // same mode share their file object, so one reader at a time.)
  for (int32_t turbo : {0, 1}) {
    // The turbo setting is read when the table is opened, so it must be set before the reader's
    // open in each pass of the loop.
    qm_SetTurboRead(turbo);
    const int32_t reader = qm_UseEx(Path("turbo.dbf").c_str(), "READER", QM_READONLY, QM_NTX, 0);
    ASSERT_GT(reader, 0) << qm_ErrorText();
    const int32_t before = qm_RecCount();
    qm_Select(writer);
    AppendNames({"BERT"});
    qm_Select(reader);
    // The writer's append adds one record. A plain reader counts it at once; a turbo reader still
    // reports the count it first read.
    EXPECT_EQ(qm_RecCount(), turbo != 0 ? before : before + 1) << "turbo " << turbo;
    ASSERT_EQ(qm_Close(), 1);
  }
  // The setting lives in a process-wide static, so it is switched back off here rather than being
  // left on for later tests.
  qm_SetTurboRead(0);
}

// Byte 1 of the table header holds the year of the last update.
int HeaderYearByte(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char header[4] = {};
  in.read(header, sizeof header);
  return static_cast<unsigned char>(header[1]);
}

TEST_F(SettingsTest, TwoDigitYearDecidesTheHeaderYearByte) {
  int year = std::stoi(Today("%Y"));
  for (int32_t twoDigits : {0, 1}) {
    qm_SetTwoDigitYear(twoDigits);
    std::string name = "YEAR" + std::to_string(twoDigits) + ".DBF";
    ASSERT_GT(CreatePeople(name), 0) << qm_ErrorText();
    AppendNames({"ANNA"});
    ASSERT_EQ(qm_Close(), 1);
    // For a run in 2024, the header year byte is 124 (year minus 1900) with the two-digit setting
    // off, and 24 (year modulo 100) with it on.
    EXPECT_EQ(HeaderYearByte(Path(name)), twoDigits != 0 ? year % 100 : year - 1900);
  }
}

}  // namespace
}  // namespace qm::testing
