// Imports arbitrary text into a table with every field type and an index on
// its character field. The first byte chooses the text format (fixed width
// or one of the delimited codes) and the options of the user-delimited code;
// the rest is the text file. Every line must become a record or a numbered
// error, never a crash, and afterwards every record must read back and the
// index must agree with the table.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "driver/frame/exports.h"
#include "driver/frame/order_check_item.h"
#include "driver/frame/testing/fake_engine.h"

namespace {

struct Field {
  const char* name;
  uint16_t typeCode;
  char letter;
  uint16_t length;
  uint16_t decimals;
};

// C N D L F M, a short date, an integer, a variable text and a general field.
constexpr Field kFields[] = {{"NAME", 1024, 'C', 8, 0},  {"AMT", 10, 'N', 8, 2},
                             {"BORN", 32, 'D', 8, 0},    {"OK", 128, 'L', 1, 0},
                             {"RATE", 10, 'F', 9, 3},    {"NOTE", 3072, 'M', 10, 0},
                             {"SD", 32, 'D', 3, 0},      {"CNT", 0, 'I', 4, 0},
                             {"VT", 0, 'V', 12, 0},      {"GEN", 0, 'G', 10, 0}};
constexpr uint16_t kFieldCount = sizeof kFields / sizeof kFields[0];

std::string ScratchBase() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = (tmp != nullptr && tmp[0] != '\0') ? tmp : "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir + "IMP" + std::to_string(getpid());
}

bool CreateTable(WORKAREA* wa, const std::string& path) {
  DBOPENINFO info{};
  info.fileName = path.c_str();
  info.alias = "IMPORT";
  if (dbfNew(wa, &info) != 1 || dbfSetFieldExtent(wa, kFieldCount) != 1) return false;
  for (const Field& f : kFields) {
    DBFIELDINFO field{f.name, f.typeCode, static_cast<uint16_t>(f.letter), f.length, f.decimals};
    if (dbfAddField(wa, &field) != 0) return false;
  }
  return dbfCreate(wa) == 1;
}

bool CreateIndex(WORKAREA* wa, const std::string& path) {
  DBORDERCONDINFO condition{};
  VALUE key{};
  key.data.ptr = const_cast<char*>("NAME");
  VALUE result{};
  DBORDERCREATEINFO info{};
  info.condition = &condition;
  info.bagName = path.c_str();
  info.result = &result;
  info.keyExpression = &key;
  return dbfOrderCreate(wa, &info) == 1;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "text_import_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::string base = ScratchBase();
  static const std::string table = base + ".DBF";
  static const std::string memo = base + ".DBT";
  static const std::string index = base + ".NTX";
  static const std::string text = base + ".TXT";
  for (const std::string* path : {&table, &memo, &index}) std::remove(path->c_str());
  {
    std::ofstream out(text, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  const uint16_t code = static_cast<uint16_t>(21 + data[0] % 5);
  {
    qrd::testing::FakeEngine engine;
    WORKAREA* wa = engine.NewWorkArea(1);
    if (!CreateTable(wa, table) || !CreateIndex(wa, index)) Fail("cannot create the table");
    wa->userDelimiter = static_cast<char>(",;| \t"[(data[0] >> 3) % 5]);
    wa->trimUserDelimited = (data[0] >> 6) & 1;
    wa->memoPlaceholders = (data[0] >> 7) & 1;
    DBTRANSINFO info{};
    info.textFile = text.c_str();
    info.format = code;
    dbfTrans(wa, &info);
    if (dbfFlush(wa) != 1) Fail("flush failed");

    uint32_t count = 0;
    if (dbfRecCount(wa, &count) != 1) Fail("no record count");
    for (uint32_t recno = 1; recno <= count; ++recno) {
      if (dbfGo(wa, recno) != 1) Fail("a record does not read");
      for (uint16_t field = 1; field <= kFieldCount; ++field) {
        VALUE value{};
        dbfGetValue(wa, field, &value, 0);
      }
    }
    char report[kOrderCheckReportSize] = {};
    if (dbfOrderInfo(wa, kOrderInfoCheck, report) != 1) {
      std::fprintf(stderr, "%s\n", report);
      Fail("the index disagrees with the table");
    }
    dbfClose(wa);

    // The files open again with the same records.
    WORKAREA* again = engine.NewWorkArea(2);
    DBOPENINFO open{};
    open.fileName = table.c_str();
    if (dbfOpen(again, &open) != 1) Fail("the table does not open again");
    uint32_t reopened = 0;
    if (dbfRecCount(again, &reopened) != 1 || reopened != count) Fail("records lost");
    dbfClose(again);
  }
  return 0;
}
