/*
 * Drives GetVariableValue and PutVariableValue against an in-memory table of five V fields of
 * lengths 3, 4, 20, 10 and 16, checking both returned values and raw field bytes. The fixture
 * helpers wrap the two calls by field number, and Kind reads a field's last two bytes directly.
 * Steps inside each test build on earlier puts, and several tests clear hot before a put to see
 * whether the put set it. A last test pushes random bytes and kind codes through every read code
 * and checks that text results stay within 1024 bytes.
 */
#include "driver/dbf/variable_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver/dbf/dates.h"
#include "driver/frame/little_endian.h"
#include "driver/dbf/value_test_table.h"
#include "driver/frame/errors.h"
#include "driver/frame/testing/fake_engine.h"

namespace {

using namespace qrd::dbf;
using qrd::dbf::testing::ValueTestTable;
using qrd::testing::FakeEngine;

// The values follow the fixture's declaration order, so they serve directly as field numbers.
enum Field { kShortDate = 1, kInteger, kWide, kNarrow, kText };

class VariableFields : public ::testing::Test {
 protected:
  VariableFields()
      : table_(engine_, {{"SDATE", 'V', 3, 0},
                         {"COUNT", 'V', 4, 0},
                         {"WIDE", 'V', 20, 0},
                         {"NARROW", 'V', 10, 0},
                         {"TEXT", 'V', 16, 0}}) {}

  uint16_t Put(int number, VALUE& value) {
    return PutVariableValue(table_.wa(), table_.state(), table_.field(number), &value);
  }
  uint16_t Get(int number, VALUE& value) {
    return GetVariableValue(table_.wa(), table_.state(), table_.field(number), &value);
  }
  uint16_t PutText(int number, const char* text) {
    VALUE value{};
    value.type = 1024;
    value.data.text = const_cast<char*>(text);
    return Put(number, value);
  }
  std::string GetText(int number, uint16_t code = 1024) {
    char buffer[1024];
    // Prefilling with 0x55 keeps a result that depends on bytes the call never wrote from passing
    // as blank or empty.
    std::memset(buffer, 0x55, sizeof buffer);
    VALUE value{};
    value.type = code;
    value.data.text = buffer;
    EXPECT_EQ(Get(number, value), 0);
    return buffer;
  }
  VALUE Describe(int number) {
    VALUE value{};
    EXPECT_EQ(Get(number, value), 1);
    return value;
  }
  uint16_t Kind(int number) {
    // For 3- and 4-byte fields this reads ordinary field bytes, since they carry no kind code.
    return qrd::GetLe16(table_.bytes(number) + table_.field(number).length - 2);
  }

  FakeEngine engine_;
  ValueTestTable table_;
};

TEST_F(VariableFields, ShortDateStoresBigEndianYearMonthDay) {
  VALUE value{};
  value.type = 32;
  value.data.i32 = DayNumber(2002, 3, 12);
  EXPECT_EQ(Put(kShortDate, value), 0);
  const uint8_t* bytes = table_.bytes(kShortDate);
  // 2002 * 512 + 3 * 32 + 12 = 1025132 = 0x0FA46C, written most significant byte first.
  EXPECT_EQ(bytes[0], 0x0F);
  EXPECT_EQ(bytes[1], 0xA4);
  EXPECT_EQ(bytes[2], 0x6C);
  EXPECT_TRUE(table_.state().hot);

  EXPECT_EQ(GetText(kShortDate), "20020312");
  // The date picture set here is the one the picture-text read formats with.
  std::strcpy(engine_.task().datePicture, "DD.MM.CCYY");
  EXPECT_EQ(GetText(kShortDate, 1056), "12.03.2002");
  VALUE described = Describe(kShortDate);
  EXPECT_EQ(described.type, 32);
  EXPECT_EQ(described.length, 8);

  // The same date given as text and as picture text.
  table_.set(kShortDate, "   ");
  EXPECT_EQ(GetText(kShortDate), "        ");
  PutText(kShortDate, "20020312");
  EXPECT_EQ(GetText(kShortDate), "20020312");
  table_.set(kShortDate, "   ");
  VALUE typed{};
  typed.type = 1056;
  typed.data.text = const_cast<char*>("12.03.2002");
  Put(kShortDate, typed);
  // Parsing the picture text under DD.MM.CCYY must give back the same three bytes as the
  // day-number put.
  EXPECT_EQ(std::memcmp(table_.bytes(kShortDate), "\x0F\xA4\x6C", 3), 0);
}

TEST_F(VariableFields, FourByteIntegerReadsBlanksAsZero) {
  VALUE value{};
  value.type = 2;
  value.data.i32 = 77;
  // A blank 4-byte field reads as 0, and the read itself writes four zero bytes back into the
  // record.
  EXPECT_EQ(Get(kInteger, value), 0);
  EXPECT_EQ(value.data.i32, 0);
  EXPECT_EQ(std::memcmp(table_.bytes(kInteger), "\0\0\0\0", 4), 0);

  value.data.i32 = -123456;
  Put(kInteger, value);
  EXPECT_EQ(qrd::GetLe32(table_.bytes(kInteger)), static_cast<uint32_t>(-123456));
  VALUE asDouble{};
  asDouble.type = 8;
  Get(kInteger, asDouble);
  EXPECT_EQ(asDouble.data.number, -123456.0);
  // Integer text is right-aligned in ten characters.
  EXPECT_EQ(GetText(kInteger), "   -123456");

  PutText(kInteger, " 42");
  EXPECT_EQ(qrd::GetLe32(table_.bytes(kInteger)), 42u);
  asDouble.data.number = 12.9;
  Put(kInteger, asDouble);
  // The double 12.9 is truncated, not rounded.
  EXPECT_EQ(qrd::GetLe32(table_.bytes(kInteger)), 12u);

  VALUE described = Describe(kInteger);
  EXPECT_EQ(described.type, 10);
  EXPECT_EQ(described.length, 10);
  EXPECT_EQ(described.decimals, 0);
}

TEST_F(VariableFields, NumberRecordInlineRoundTrip) {
  VALUE value{};
  value.type = 8;
  value.data.number = 12.5;
  EXPECT_EQ(Put(kWide, value), 0);
  EXPECT_EQ(Kind(kWide), kVariableNumber);
  const uint8_t* bytes = table_.bytes(kWide);
  EXPECT_EQ(bytes[0], 4);  // three significant digits, plus one
  EXPECT_EQ(bytes[1], 1);  // one decimal

  VALUE back{};
  back.type = 8;
  Get(kWide, back);
  EXPECT_EQ(back.data.number, 12.5);
  value.data.number = -0.000123;
  Put(kWide, value);
  Get(kWide, back);
  // -0.000123 gives six decimals and seven digits. The exact comparison holds because the stored
  // double comes from the same 15-digit text.
  EXPECT_EQ(back.data.number, -0.000123);
  EXPECT_EQ(bytes[1], 6);

  VALUE described = Describe(kWide);
  EXPECT_EQ(described.type, 10);
  EXPECT_EQ(described.decimals, 2);
}

TEST_F(VariableFields, TextInlineRoundTripAndKindCode) {
  // A blank field reads as an inline text and gets the matching kind code.
  EXPECT_EQ(GetText(kText), std::string(10, ' '));
  // A blank trailer in a 16-byte field takes kind 16 - 6 = 10.
  EXPECT_EQ(Kind(kText), 10);

  PutText(kText, "Haus");
  EXPECT_EQ(Kind(kText), 10);
  EXPECT_EQ(GetText(kText), "Haus      ");

  // Up to L - 2 bytes stay inline, over the block number.
  PutText(kText, "Hausmeisterei");
  // Thirteen characters are within L - 2 = 14, so no tail is needed and the kind is the text
  // length.
  EXPECT_EQ(Kind(kText), 13);
  EXPECT_EQ(GetText(kText), "Hausmeisterei");
  VALUE described = Describe(kText);
  EXPECT_EQ(described.type, 1024);
  EXPECT_EQ(described.length, 13);

  // Inline-only mode: just the L - 6 inline bytes.
  table_.wa()->variableTextMode = 1;
  // Inline-only mode gives the first 10 of the 13 characters.
  EXPECT_EQ(GetText(kText), "Hausmeiste");
  EXPECT_EQ(Describe(kText).length, 10);
}

TEST_F(VariableFields, LogicalAndShortDateKindsInLongFields) {
  VALUE truth{};
  truth.type = 128;
  truth.data.i32 = 5;
  // The input 5 is stored as 1.
  Put(kText, truth);
  EXPECT_EQ(Kind(kText), kVariableLogical);
  EXPECT_EQ(table_.bytes(kText)[0], 1);
  EXPECT_EQ(Describe(kText).type, 128);
  VALUE back{};
  back.type = 128;
  Get(kText, back);
  EXPECT_EQ(back.data.i32, 1);

  VALUE date{};
  date.type = 32;
  date.data.i32 = DayNumber(1999, 12, 31);
  Put(kText, date);
  EXPECT_EQ(Kind(kText), kVariableShortDate);
  // A date kept in a long field still reads back as CCYYMMDD text.
  EXPECT_EQ(GetText(kText), "19991231");
  EXPECT_EQ(Describe(kText).type, 32);

  // A day number of 0 leaves the field as it is.
  date.data.i32 = 0;
  Put(kText, date);
  EXPECT_EQ(GetText(kText), "19991231");
}

TEST_F(VariableFields, LeadingBytesAsIntegersForEveryKind) {
  PutText(kText, "AB");
  VALUE value{};
  value.type = 1;
  Get(kText, value);
  // The two leading bytes combine little-endian.
  EXPECT_EQ(value.data.i16, 'A' | 'B' << 8);
  value.type = 128;
  Get(kText, value);
  EXPECT_EQ(value.data.i32, 'A');
  // A 3-byte field gives its own three bytes, never the next field's.
  table_.set(kInteger, "\x7F\x7F\x7F\x7F");
  std::memcpy(table_.bytes(kShortDate), "\x01\x02\x03", 3);
  value.type = 2;
  Get(kShortDate, value);
  EXPECT_EQ(value.data.i32, 0x030201);
}

TEST_F(VariableFields, ValuesNeedingTheMemoFileFailWithoutChangingTheField) {
  table_.state().hot = false;
  PutText(kText, "Haus");
  table_.state().hot = false;
  std::vector<uint8_t> before(table_.bytes(kText), table_.bytes(kText) + 16);

  // 33 characters exceed the 14 that fit, so a tail write is needed, and the test expects it to be
  // refused.
  EXPECT_EQ(PutText(kText, "a text too long for sixteen bytes"), 0);
  EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrMemoWrite);
  EXPECT_EQ(std::vector<uint8_t>(table_.bytes(kText), table_.bytes(kText) + 16), before);
  EXPECT_FALSE(table_.state().hot);

  // A field shorter than 13 keeps its number record in a memo block.
  engine_.ClearErrors();
  VALUE number{};
  number.type = 8;
  number.data.number = 3.25;
  // L = 10 is below 13, so even a plain number needs a memo block.
  EXPECT_EQ(Put(kNarrow, number), 0);
  EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrMemoWrite);
  EXPECT_FALSE(table_.state().hot);
}

TEST_F(VariableFields, TextWithATailDeliversAtLeastItsInlinePart) {
  uint8_t* bytes = table_.bytes(kText);
  std::memcpy(bytes, "0123456789", 10);
  // Block 7 and kind 300 describe a text whose tail lies outside the field.
  qrd::PutLe32(bytes + 10, 7);
  qrd::PutLe16(bytes + 14, 300);
  EXPECT_EQ(Describe(kText).length, 300);
  std::string text = GetText(kText);
  ASSERT_GE(text.size(), 10u);
  EXPECT_EQ(text.substr(0, 10), "0123456789");
  // The tail read may fail or return any amount, so only the bounds are checked: the inline part
  // first, and never more than 300.
  EXPECT_LE(text.size(), 300u);
}

TEST_F(VariableFields, InvalidDayNumberRaisesInvalidDate) {
  VALUE date{};
  date.type = 32;
  // A day number the date conversion rejects must raise the invalid-date error and leave the
  // record not hot.
  date.data.i32 = 17;
  table_.state().hot = false;
  EXPECT_EQ(Put(kShortDate, date), 0);
  EXPECT_EQ(engine_.LastErrorCode(), qrd::kErrInvalidDate);
  EXPECT_FALSE(table_.state().hot);
}

TEST(VariableFieldBytes, AnyStoredBytesReadSafely) {
  FakeEngine engine;
  ValueTestTable table(engine, {{"D", 'V', 3, 0},   {"I", 'V', 4, 0},  {"ODD", 'V', 5, 0},
                                {"T6", 'V', 6, 0},  {"T7", 'V', 7, 0}, {"N12", 'V', 12, 0},
                                {"N13", 'V', 13, 0}, {"T40", 'V', 40, 0}});
  uint32_t seed = 99;
  // A fixed-seed linear congruential sequence makes every run repeat the same bytes.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  // The four kinds, 0, small lengths, 34 and 38 (T40's inline length and its L - 2), the 64000
  // limit, and codes just above and far above it.
  const uint16_t kinds[] = {kVariableShortDate, kVariableInteger, kVariableLogical,
                            kVariableNumber, 0, 3, 34, 38, 64000, 64001, 0xFFFF};
  for (int round = 0; round < 2000; ++round) {
    for (int number = 1; number <= 8; ++number) {
      uint8_t* bytes = table.bytes(number);
      uint16_t length = table.field(number).length;
      for (uint16_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(next() >> 16);
      // About half the trailered fields get one of the chosen kind codes over their random bytes.
      if (length >= 6 && next() % 2 == 0) qrd::PutLe16(bytes + length - 2, kinds[next() % 11]);
      for (uint16_t code : {0, 1, 2, 8, 32, 128, 1024, 1056}) {
        char buffer[1100];
        std::memset(buffer, 0, sizeof buffer);
        VALUE value{};
        value.type = code;
        value.data.text = buffer;
        GetVariableValue(table.wa(), table.state(), table.field(number), &value);
        if (code == 1024 || code == 1056) {
          // Text codes must stay within 1023 characters for any stored bytes; the other codes only
          // need to return without harm.
          ASSERT_LT(std::strlen(buffer), 1024u);
        }
      }
    }
  }
}

}  // namespace
