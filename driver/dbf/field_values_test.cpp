/*
 * Tests dbfGetValue and dbfPutValue on a nine-field table held in memory by ValueTestTable, with a
 * FakeEngine collecting raised errors and holding task settings such as the date picture and
 * epoch. The fixture's Get hands the driver a VALUE whose text points at buffer_ and whose empty
 * is preset to -1, then keeps the return code in last_. Put passes its VALUE by copy, so tests
 * that need to see what the driver writes back into the VALUE call dbfPutValue directly. Each test
 * sets or reads the raw field bytes through table_.set and table_.text, then checks the returned
 * code, the converted value, the engine's errors and the state's hot flag.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "driver/dbf/dates.h"
#include "driver/dbf/value_test_table.h"
#include "driver/frame/binding.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "platform/test_scratch.h"

namespace {

using qrd::dbf::testing::ValueTestTable;
using qrd::testing::FakeEngine;

// Numbers follow the constructor's descriptor order from 1, because field 0 asks for the whole
// record and 10 is past the last field.
enum Field { kName = 1, kAmount, kBorn, kActive, kNotes, kBig, kVar, kPicture, kSmall };

class FieldValues : public ::testing::Test {
 protected:
  // Each descriptor is name, type letter, length and decimals, so AMOUNT is 8 wide with 2 decimals
  // and SMALL is 5 wide with 2.
  FieldValues()
      : table_(engine_, {{"NAME", 'C', 10, 0},
                         {"AMOUNT", 'N', 8, 2},
                         {"BORN", 'D', 8, 0},
                         {"ACTIVE", 'L', 1, 0},
                         {"NOTES", 'M', 10, 0},
                         {"BIG", 'C', 2000, 0},
                         {"VAR", 'V', 16, 0},
                         {"PIC", 'G', 10, 0},
                         {"SMALL", 'F', 5, 2}}) {}

  // A nonzero testEmpty asks the driver to fill value.empty; with 0 the -1 preset stays, which
  // shows the driver left it alone.
  VALUE Get(int number, uint16_t code, int32_t testEmpty = 0) {
    VALUE value{};
    value.type = code;
    value.data.text = buffer_;
    value.empty = -1;
    last_ = dbfGetValue(table_.wa(), static_cast<uint16_t>(number), &value, testEmpty);
    return value;
  }
  uint16_t Put(int number, VALUE value) {
    return dbfPutValue(table_.wa(), static_cast<uint16_t>(number), &value);
  }
  // Only codes 1, 2 and 8 carry a number (int16, int32, double); any other code leaves data
  // zeroed, e.g. Number(2, -42) sets i32 to -42.
  static VALUE Number(uint16_t code, double number) {
    VALUE value{};
    value.type = code;
    if (code == 1) value.data.i16 = static_cast<int16_t>(number);
    if (code == 2) value.data.i32 = static_cast<int32_t>(number);
    if (code == 8) value.data.number = number;
    return value;
  }
  // The text is not copied here, so the string must outlive the call; const_cast only fits the
  // non-const pointer in VALUE.
  static VALUE Text(uint16_t code, const char* text) {
    VALUE value{};
    value.type = code;
    value.data.text = const_cast<char*>(text);
    return value;
  }
  // Code 32 carries a date as a day number: 2451545 reads as 20000101, and 0 stores a blank date.
  static VALUE Day(int32_t dayNumber) {
    VALUE value{};
    value.type = 32;
    value.data.i32 = dayNumber;
    return value;
  }

  FakeEngine engine_;
  ValueTestTable table_;
  // Text results land here; Get re-points each VALUE at it, so one call's text is overwritten by
  // the next.
  char buffer_[4096];
  uint16_t last_ = 0;
};

// AMOUNT (8,2) stores 1234.5 right-aligned as " 1234.50"; an integer code into SMALL (5,2) gives "
// 123" with no decimals, but 123.45 needs six characters and fills the field with asterisks.
TEST_F(FieldValues, NumbersAreStoredFormattedToTheField) {
  EXPECT_EQ(Put(kAmount, Number(8, 1234.5)), 1);
  EXPECT_EQ(table_.text(kAmount), " 1234.50");
  EXPECT_TRUE(table_.state().hot);
  EXPECT_EQ(Put(kAmount, Number(2, -42)), 1);
  EXPECT_EQ(table_.text(kAmount), "  -42.00");
  EXPECT_EQ(Put(kSmall, Number(1, 123)), 1);
  EXPECT_EQ(table_.text(kSmall), "  123");
  EXPECT_EQ(Put(kSmall, Number(8, 123.45)), 1);
  EXPECT_EQ(table_.text(kSmall), "*****");

  // The driver writes the field's own length and decimals back into the VALUE, replacing the
  // caller's 99.
  VALUE value = Number(8, 1.0);
  value.length = 99;
  dbfPutValue(table_.wa(), kAmount, &value);
  EXPECT_EQ(value.length, 8);
  EXPECT_EQ(value.decimals, 2);
}

// position is expected as the field's record offset plus one, and the number converts to all three
// numeric codes, truncating 12.5 to 12.
TEST_F(FieldValues, NumbersReadBackWithEmptinessTest) {
  table_.set(kAmount, "   12.50");
  VALUE value = Get(kAmount, 8);
  EXPECT_EQ(last_, 1);
  EXPECT_DOUBLE_EQ(value.data.number, 12.5);
  EXPECT_EQ(value.empty, -1);  // untouched without the test
  EXPECT_EQ(value.length, 8);
  EXPECT_EQ(value.decimals, 2);
  EXPECT_EQ(value.position, table_.field(kAmount).offset + 1);
  EXPECT_EQ(Get(kAmount, 1).data.i16, 12);
  EXPECT_EQ(Get(kAmount, 2).data.i32, 12);

  struct Case {
    const char* text;
    int32_t empty;
  } cases[] = {{"        ", 1}, {"    0.00", 0}, {"********", 1}, {"#       ", 1}, {"   12.50", 0}};
  for (const Case& c : cases) {
    table_.set(kAmount, c.text);
    EXPECT_EQ(Get(kAmount, 8, 1).empty, c.empty) << "'" << c.text << "'";
  }
}

// Loads the driver with the given Windows decimal separator, and with "."
// again at the end of the scope.
class ScopedDecimalSeparator {
 public:
  // Loading happens in the constructor so the separator is in force before the first Get in the
  // scope.
  ScopedDecimalSeparator(FakeEngine& engine, const char* separator) : engine_(engine) {
    Load(separator);
  }
  // Reloading with "." before unsetting the variable is what puts the point back for later tests;
  // unsetting first would leave nothing to read.
  ~ScopedDecimalSeparator() {
    Load(".");
    unsetenv("RUREREDADED_WININI");
  }

 private:
  // The separator is read during LoadFuncTable from the [intl] sDecimal entry of the file the
  // variable points at, and it stays in effect after FreeFuncTable, as the test's assertions show.
  void Load(const char* separator) {
    std::filesystem::path ini = platform::testing::FreshTestDirectory() / "win.ini";
    platform::testing::WriteFile(ini, std::string("[intl]\nsDecimal=") + separator + "\n");
    setenv("RUREREDADED_WININI", ini.c_str(), 1);
    LoadFuncTable(&engine_.services(), "");
    FreeFuncTable();
  }
  FakeEngine& engine_;
};

// With a comma separator both "12.50" and "12,50" read as 12.5; back with the point, "12,50" reads
// as 12.0 because the text stops counting at the comma.
TEST_F(FieldValues, NumberTextFollowsTheWindowsDecimalSeparator) {
  {
    ScopedDecimalSeparator comma(engine_, ",");
    ASSERT_EQ(qrd::DecimalSeparator(), ',');
    table_.set(kAmount, "   12.50");
    EXPECT_DOUBLE_EQ(Get(kAmount, 8).data.number, 12.5);
    table_.set(kAmount, "   12,50");
    EXPECT_DOUBLE_EQ(Get(kAmount, 8).data.number, 12.5);
    // Stored numbers always use the point.
    Put(kAmount, Number(8, 0.25));
    EXPECT_EQ(table_.text(kAmount), "    0.25");
  }
  ASSERT_EQ(qrd::DecimalSeparator(), '.');
  table_.set(kAmount, "   12,50");
  EXPECT_DOUBLE_EQ(Get(kAmount, 8).data.number, 12.0);
}

// Code 32 reads and writes day numbers; code 1056 reads and writes text through the task's date
// picture, where a blank date keeps only the picture's separators.
TEST_F(FieldValues, DatesAsDayNumbersAndPictureText) {
  table_.set(kBorn, "20000101");
  EXPECT_EQ(Get(kBorn, 32).data.i32, 2451545);

  table_.set(kBorn, "");
  EXPECT_EQ(Put(kBorn, Day(2451545)), 1);
  EXPECT_EQ(table_.text(kBorn), "20000101");
  EXPECT_EQ(Put(kBorn, Day(0)), 1);
  EXPECT_EQ(table_.text(kBorn), "        ");

  // A blank date leaves the caller's number alone.
  VALUE value{};
  value.type = 32;
  value.data.i32 = 777;
  dbfGetValue(table_.wa(), kBorn, &value, 0);
  EXPECT_EQ(value.data.i32, 777);

  std::strcpy(engine_.task().datePicture, "DD.MM.CCYY");
  Get(kBorn, 1056);
  EXPECT_STREQ(buffer_, "  .  .    ");
  table_.set(kBorn, "20020312");
  Get(kBorn, 1056);
  EXPECT_STREQ(buffer_, "12.03.2002");

  // With epoch 1950 two-digit years fall into 1950 to 2049: "49" stores as 2049, "50" as 1950.
  std::strcpy(engine_.task().datePicture, "MM/DD/YY");
  engine_.task().epoch = 1950;
  EXPECT_EQ(Put(kBorn, Text(1056, "03/12/49")), 1);
  EXPECT_EQ(table_.text(kBorn), "20490312");
  EXPECT_EQ(Put(kBorn, Text(1056, "03/12/50")), 1);
  EXPECT_EQ(table_.text(kBorn), "19500312");
}

// Day 12 is refused with kErrInvalidDate and a return of 0, the field keeps its bytes, and the
// record is not marked hot.
TEST_F(FieldValues, InvalidDayNumberRaisesAndKeepsTheField) {
  table_.set(kBorn, "20020312");
  table_.state().hot = false;
  EXPECT_EQ(Put(kBorn, Day(12)), 0);
  EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrInvalidDate);
  EXPECT_EQ(table_.text(kBorn), "20020312");
  EXPECT_FALSE(table_.state().hot);
}

// T and y read true, F and n false, while a blank or any other letter reads false and counts as
// empty.
TEST_F(FieldValues, LogicalLettersAndEmptiness) {
  struct Case {
    char letter;
    int32_t truth;
    int32_t empty;
  } cases[] = {{'T', 1, 0}, {'y', 1, 0}, {'F', 0, 0}, {'n', 0, 0}, {' ', 0, 1}, {'?', 0, 1}};
  for (const Case& c : cases) {
    table_.set(kActive, std::string(1, c.letter));
    VALUE value = Get(kActive, 128, 1);
    EXPECT_EQ(value.data.i32, c.truth) << c.letter;
    EXPECT_EQ(value.empty, c.empty) << c.letter;
  }
  // Any nonzero truth stores "T", so 3 is accepted as true.
  VALUE truth{};
  truth.type = 128;
  truth.data.i32 = 3;
  Put(kActive, truth);
  EXPECT_EQ(table_.text(kActive), "T");
  truth.data.i32 = 0;
  Put(kActive, truth);
  EXPECT_EQ(table_.text(kActive), "F");
}

// Stored text is cut or blank-padded to the field width; on reading, value.length still reports
// the full 2000 bytes but the buffer gets at most 1023 characters and a terminator, leaving
// buffer_[1024] as the '#' fill.
TEST_F(FieldValues, CharacterTextIsCutPaddedAndCappedForTheCaller) {
  EXPECT_EQ(Put(kName, Text(1024, "Haus")), 1);
  EXPECT_EQ(table_.text(kName), "Haus      ");
  Put(kName, Text(1024, "Donaudampfschiff"));
  EXPECT_EQ(table_.text(kName), "Donaudampf");
  Get(kName, 1024);
  EXPECT_STREQ(buffer_, "Donaudampf");

  table_.set(kBig, std::string(2000, 'x'));
  std::memset(buffer_, '#', sizeof buffer_);
  VALUE value = Get(kBig, 1024);
  EXPECT_EQ(value.length, 2000);
  EXPECT_EQ(std::strlen(buffer_), 1023u);
  EXPECT_EQ(buffer_[1024], '#');
}

// A request with type 0 makes the driver report the field's natural code in value.type and reset
// blobSize; both N and F give code 10, and the field's type letter comes back in data.i16.
TEST_F(FieldValues, DescribeGivesEachTypesNaturalCode) {
  struct Case {
    int field;
    uint16_t code;
  } cases[] = {{kName, 1024}, {kAmount, 10}, {kBorn, 32}, {kActive, 128},
               {kNotes, 3072}, {kPicture, 8195}, {kSmall, 10}, {kVar, 1024}};
  for (const Case& c : cases) {
    VALUE value{};
    value.blobSize = 99;
    EXPECT_EQ(dbfGetValue(table_.wa(), static_cast<uint16_t>(c.field), &value, 0), 1);
    EXPECT_EQ(value.type, c.code) << c.field;
    EXPECT_EQ(value.blobSize, 0u) << c.field;
  }
  EXPECT_EQ(Get(kAmount, 0).data.i16, 'N');
  EXPECT_EQ(Get(kSmall, 0).data.i16, 'F');
}

// Field 0 copies the whole record into the buffer; field 10 and a put to field 0 fail with no
// error raised, while record number 0 fails a read silently but a put with kErrRecordNumber.
TEST_F(FieldValues, WholeRecordAndOutOfRangeRequests) {
  table_.set(kName, "Haus");
  Get(0, 1024);
  EXPECT_EQ(last_, 1);
  EXPECT_EQ(std::memcmp(buffer_, table_.state().record, table_.state().recordLength), 0);

  Get(10, 1024);
  EXPECT_EQ(last_, 0);
  EXPECT_EQ(Put(10, Text(1024, "x")), 0);
  EXPECT_EQ(Put(0, Text(1024, "x")), 0);
  EXPECT_TRUE(engine_.errors().empty());

  table_.state().recno = 0;
  Get(kName, 1024);
  EXPECT_EQ(last_, 0);
  EXPECT_TRUE(engine_.errors().empty());
  EXPECT_EQ(Put(kName, Text(1024, "x")), 0);
  EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrRecordNumber);
}

// The put is refused with kErrReadOnly and the blank field stays as it was.
TEST_F(FieldValues, ReadOnlyTablesRefusePuts) {
  table_.state().readOnly = true;
  EXPECT_EQ(Put(kName, Text(1024, "Haus")), 0);
  EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrReadOnly);
  EXPECT_EQ(table_.text(kName), std::string(10, ' '));
}

// Code 10 is accepted on a put with return 1, yet the field text stays "Haus" padded; only the hot
// flag changes.
TEST_F(FieldValues, UnknownCodesChangeNothingButMarkTheRecordHot) {
  table_.set(kName, "Haus");
  VALUE value{};
  value.type = 10;
  EXPECT_EQ(Put(kName, value), 1);
  EXPECT_EQ(table_.text(kName), "Haus      ");
  EXPECT_TRUE(table_.state().hot);
}

// Memo codes on a character field raise kErrMemoFieldRequired for both get and put; after the
// failed put with 8193 blobSize reads back as 0, and the field stays blank.
TEST_F(FieldValues, MemoCodesNeedAMemoField) {
  for (uint16_t code : {3072, 4096, 8193}) {
    engine_.ClearErrors();
    Get(kName, code);
    EXPECT_EQ(last_, 0) << code;
    EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrMemoFieldRequired) << code;
  }
  for (uint16_t code : {3072, 4096, 8192, 8193}) {
    engine_.ClearErrors();
    VALUE value = Text(code, "text");
    value.blobSize = 4;
    EXPECT_EQ(dbfPutValue(table_.wa(), kName, &value), 0) << code;
    EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrMemoFieldRequired) << code;
    if (code == 8193) {
      EXPECT_EQ(value.blobSize, 0u);
    }
  }
  EXPECT_EQ(table_.text(kName), std::string(10, ' '));
}

// For the V field both calls return 0 without raising an error, yet the put marks the record hot
// and the values read back: "Baum" padded to ten characters and 2.75.
TEST_F(FieldValues, VariableFieldsRouteThroughTheExports) {
  EXPECT_EQ(Put(kVar, Text(1024, "Baum")), 0);
  EXPECT_TRUE(table_.state().hot);
  Get(kVar, 1024);
  EXPECT_EQ(last_, 0);
  EXPECT_STREQ(buffer_, "Baum      ");
  EXPECT_EQ(Put(kVar, Number(8, 2.75)), 0);
  EXPECT_DOUBLE_EQ(Get(kVar, 8).data.number, 2.75);
  EXPECT_TRUE(engine_.errors().empty());
}

}  // namespace
