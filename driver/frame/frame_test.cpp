/*
 * Exercises the driver frame against a FakeEngine that records each raised error with its code and
 * text. It covers the load count and engine replacement, the slot order of the function table and
 * its two unexported slots, small exports, and the rule that exports without a table raise before
 * failing. It also checks the string table's texts and system errors.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "driver/frame/binding.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"
#include "driver/frame/function_table.h"
#include "driver/frame/testing/fake_engine.h"

namespace {

using qrd::testing::FakeEngine;

// LoadCount must start at 0, so no earlier test may leave a load standing.
TEST(Binding, LoadCountsUpAndFreeCountsDownPastZero) {
  FakeEngine engine;
  ASSERT_EQ(qrd::LoadCount(), 0);
  LoadFuncTable(&engine.services(), "");
  FakeEngine second;  // a second engine table replaces the first
  LoadFuncTable(&second.services(), "");
  EXPECT_EQ(qrd::LoadCount(), 2);
  EXPECT_EQ(qrd::Engine(), &second.services());
  EXPECT_EQ(FreeFuncTable(), 1);
  EXPECT_EQ(FreeFuncTable(), 0);
  // The count goes below zero rather than stopping at 0, and the driver then reports itself not
  // loaded.
  EXPECT_EQ(FreeFuncTable(), -1);
  EXPECT_EQ(IsServerLoaded(7), 0u);
}

TEST(FunctionTable, SlotsHoldTheExportsInContractOrder) {
  FuncAddr* table = GetFuncTable();
  // These are spot checks across the whole range; reordering QRD_FUNCTION_SLOTS would move these
  // exports and break the engine's calls.
  EXPECT_EQ(table[0], reinterpret_cast<FuncAddr>(&dbfBof));
  EXPECT_EQ(table[9], reinterpret_cast<FuncAddr>(&dbfAddField));
  EXPECT_EQ(table[30], reinterpret_cast<FuncAddr>(&dbfOpen));
  EXPECT_EQ(table[44], reinterpret_cast<FuncAddr>(&dbfUnsupported));
  EXPECT_EQ(table[51], reinterpret_cast<FuncAddr>(&dbfOrderCreate));
  EXPECT_EQ(table[69], reinterpret_cast<FuncAddr>(&dbfEvalBlock));
  EXPECT_EQ(table[74], reinterpret_cast<FuncAddr>(&dbfDecryptDbf));
  // kFunctionSlotCount is 77, so the loop also covers the unexported slots 75 and 76.
  for (int slot = 0; slot < kFunctionSlotCount; ++slot) EXPECT_NE(table[slot], nullptr) << slot;
}

TEST(FunctionTable, KeyAddDropSlotRefusesWithItsOwnText) {
  FakeEngine engine;
  // The entry is cast back to the slot's own signature through SlotFunction, since calling it as a
  // FuncAddr would not match its parameters.
  auto refuse = reinterpret_cast<SlotFunction<kSlotKeyAddDrop>>(GetFuncTable()[kSlotKeyAddDrop]);
  // A nonzero add flag names the key-add functions in the 8150 text, and zero names the key-drop
  // ones. Both calls return 0.
  EXPECT_EQ(refuse(nullptr, nullptr, 1), 0);
  EXPECT_EQ(refuse(nullptr, nullptr, 0), 0);
  ASSERT_EQ(engine.errors().size(), 2u);
  EXPECT_EQ(engine.errors()[0].code, 8150);
  EXPECT_EQ(engine.errors()[0].text, "qm_KeyAdd/qm_RYOKeyAdd");
  EXPECT_EQ(engine.errors()[1].text, "qm_KeyDrop/qm_RYOKeyDrop");

  auto noop = reinterpret_cast<SlotFunction<kSlotNoOperation>>(GetFuncTable()[kSlotNoOperation]);
  // The no-operation slot returns 0 without raising, so the error list stays at two entries.
  EXPECT_EQ(noop(nullptr, nullptr), 0);
  EXPECT_EQ(engine.errors().size(), 2u);
}

TEST(SmallOperations, SystemNameAndUnsupported) {
  FakeEngine engine;
  char name[32] = {};
  EXPECT_EQ(dbfSysName(nullptr, name), 1);
  EXPECT_STREQ(name, "RAZUDU 4.00.xx");
  // Unlike the refusals that name themselves, dbfUnsupported raises 8150 with an empty text.
  EXPECT_EQ(dbfUnsupported(nullptr), 0);
  ASSERT_EQ(engine.errors().size(), 1u);
  EXPECT_EQ(engine.errors()[0].code, 8150);
  EXPECT_EQ(engine.errors()[0].text, "");
}

// Exports that find no table in the work area, or no record to work on,
// fail with 0 after raising an error, never quietly.
TEST(ResultConvention, ExportsWithoutATableRaiseBeforeFailing) {
  FakeEngine engine;
  // NewWorkArea(1) supplies a work area with no table opened in it.
  WORKAREA* wa = engine.NewWorkArea(1);
  char buffer[256] = {};
  VALUE text{};
  // text points at buffer, so the filter and relation requests carry a non-null text.
  text.data.text = buffer;
  DBFILTERINFO filter{};
  filter.text = &text;
  DBSCOPEINFO locate{};
  DBSCOPE scope{};
  DBRELINFO relation{};
  relation.text = &text;
  DBFILTERALIAS alias{};
  DBTRANSINFO transfer{};
  uint32_t count = 0;
  struct Case {
    const char* name;
    std::function<uint16_t()> call;
    int32_t code;
  };
  // Most cases expect the work-area error. dbfRelEval, and dbfTrans with a null info, expect the
  // invalid-address error instead.
  const Case cases[] = {
      {"dbfSetFilter", [&] { return dbfSetFilter(wa, &filter); }, qrd::kErrWorkArea},
      {"dbfSetLocate", [&] { return dbfSetLocate(wa, &locate); }, qrd::kErrWorkArea},
      {"dbfSetScope", [&] { return dbfSetScope(wa, &scope); }, qrd::kErrWorkArea},
      {"dbfSetRel", [&] { return dbfSetRel(wa, &relation); }, qrd::kErrWorkArea},
      {"dbfRelEval", [&] { return dbfRelEval(wa, &relation); }, qrd::kErrInvalidAddress},
      {"dbfOrderInfo", [&] { return dbfOrderInfo(wa, 1, buffer); }, qrd::kErrWorkArea},
      {"dbfQueryCount", [&] { return dbfQueryCount(wa, &count); }, qrd::kErrWorkArea},
      {"dbfFilterAlias", [&] { return dbfFilterAlias(wa, &alias); }, qrd::kErrWorkArea},
      {"dbfTrans", [&] { return dbfTrans(wa, nullptr); }, qrd::kErrInvalidAddress},
      {"dbfTrans", [&] { return dbfTrans(nullptr, &transfer); }, qrd::kErrWorkArea},
      {"dbfTransRec", [&] { return dbfTransRec(nullptr, &transfer); }, qrd::kErrWorkArea},
      {"dbfSetPassword", [&] { return dbfSetPassword(nullptr, "x"); }, qrd::kErrWorkArea},
      {"dbfFilterDlg", [&] { return dbfFilterDlg(nullptr, nullptr, buffer); }, qrd::kErrWorkArea},
  };
  for (const Case& c : cases) {
    // Clearing first makes LastErrorCode reflect only this case's call.
    engine.ClearErrors();
    EXPECT_EQ(c.call(), 0) << c.name;
    EXPECT_EQ(engine.LastErrorCode(), c.code) << c.name;
  }
}

TEST(StringTable, HoldsEveryErrorTextAndTheCaptions) {
  struct Case {
    uint32_t id;
    const char* text;
  };
  // Ids 80 and 81 are kCaptionError and kCaptionDriverError; the rest are error codes.
  const Case cases[] = {
      {80, "Error:"},
      {81, "Data Driver Error"},
      {100, "ALIAS name has invalid characters"},
      {700, "DBF database format error"},
      {1800, "File open error : %s."},
      {6800, "XBase expression evaluation error\n%s"},
      {8000, "Warning! System error \n\n%s"},
      {8150, "QRD Unsupported function : %s"},
      {8250, "Write failure. Record locked."},
  };
  for (const Case& c : cases) {
    ASSERT_NE(qrd::StringTableText(c.id), nullptr) << c.id;
    EXPECT_STREQ(qrd::StringTableText(c.id), c.text);
  }
  // 150 is a multiple of 50 with no text, so the lookup returns null.
  EXPECT_EQ(qrd::StringTableText(150), nullptr);
  // Every error code is a multiple of 50 from 100 to 8250.
  int count = 0;
  for (uint32_t id = 100; id <= 8250; id += 50) count += qrd::StringTableText(id) != nullptr;
  // The loop visits 164 ids, (8250 - 100) / 50 + 1, and 99 of them have a text.
  EXPECT_EQ(count, 99);
}

TEST(StringTable, SystemErrorsCarryTheSystemText) {
  FakeEngine engine;
  // RaiseSystemError returns false like RaiseError and puts strerror's text for the errno into the
  // place in the 8000 message.
  EXPECT_FALSE(qrd::RaiseSystemError(ENOENT));
  ASSERT_EQ(engine.errors().size(), 1u);
  EXPECT_EQ(engine.errors()[0].code, 8000);
  EXPECT_EQ(engine.errors()[0].text, std::strerror(ENOENT));
}

}  // namespace
