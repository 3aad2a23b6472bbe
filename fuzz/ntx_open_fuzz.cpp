// Opens arbitrary bytes as an NTX index of a small table and seeks, skips
// and walks in it. Every outcome must be a numbered error or a result:
// never a crash, a hang or a read outside a page.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "driver/dbf/record_access.h"
#include "driver/dbf/table_state.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "driver/ntx/invariant_check.h"
#include "driver/ntx/key_search.h"
#include "driver/ntx/order_navigation.h"
#include "driver/ntx/order_state.h"
#include "driver/ntx/order_sync.h"

namespace {

struct Fixture {
  qrd::testing::FakeEngine engine;
  WORKAREA* wa = nullptr;
  WORKAREA* reader = nullptr;  // a copy of the table, open for reading only
  std::string indexPath;

  Fixture() {
    char pattern[] = "/tmp/ntxfuzzXXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) std::abort();
    const std::string base = std::string(dir) + "/";
    indexPath = base + "F.NTX";
    wa = engine.NewWorkArea(1);
    const std::string table = base + "T.DBF";
    DBOPENINFO open{};
    open.fileName = table.c_str();
    open.alias = "T";
    DBFIELDINFO name{"NAME", 1024, 'C', 10, 0};
    DBFIELDINFO num{"NUM", 10, 'N', 5, 0};
    if (dbfNew(wa, &open) != 1 || dbfSetFieldExtent(wa, 2) != 1 || dbfAddField(wa, &name) != 0 ||
        dbfAddField(wa, &num) != 0 || dbfCreate(wa) != 1) {
      std::abort();
    }
    const char* names[] = {"ALPHA", "BETA", "GAMMA", "DELTA", "ALPHA", "OMEGA", "", "ZETA"};
    for (int i = 0; i < 24; ++i) {
      char body[32];
      std::snprintf(body, sizeof body, "%-10.10s%5d", names[i % 8], i * 7 - 40);
      if (dbfAppend(wa, 0) != 0) std::abort();
      std::string image(qrd::dbf::StateOf(wa)->recordLength, ' ');
      image.replace(1, std::strlen(body), body);
      dbfPutRec(wa, reinterpret_cast<const uint8_t*>(image.data()));
    }
    dbfFlush(wa);
    // An index on a table open for reading only is first looked through for
    // the keys a killed writer may have left out.
    const std::string copy = base + "R.DBF";
    FILE* from = std::fopen(table.c_str(), "rb");
    FILE* to = std::fopen(copy.c_str(), "wb");
    if (from == nullptr || to == nullptr) std::abort();
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, from)) > 0;) {
      std::fwrite(buffer, 1, n, to);
    }
    std::fclose(from);
    if (std::fclose(to) != 0) std::abort();
    reader = engine.NewWorkArea(2);
    DBOPENINFO readOnly{};
    readOnly.fileName = copy.c_str();
    readOnly.alias = "R";
    readOnly.readOnly = 1;
    if (dbfOpen(reader, &readOnly) != 1) std::abort();
  }
};

Fixture& Shared() {
  static Fixture* fixture = new Fixture();
  return *fixture;
}

void Exercise(Fixture& f, const uint8_t* data, size_t size) {
  qrd::dbf::TableState& state = *qrd::dbf::StateOf(f.wa);
  qrd::ntx::OrderState* order = qrd::ntx::CurrentOrder(state);
  if (order == nullptr) return;
  const uint8_t steer = size > 0 ? data[size - 1] : 0;
  // Seek a few keys taken from the input itself.
  for (int i = 0; i < 3; ++i) {
    char key[12] = {};
    for (int j = 0; j < 10 && static_cast<size_t>(i * 10 + j) < size; ++j) {
      key[j] = static_cast<char>(data[i * 10 + j] | 0x20);
    }
    VALUE value{};
    value.type = kValueCharacter;
    value.data.text = key;
    f.engine.task().softSeek = (steer >> i) & 1;
    dbfSeek(f.wa, 0, &value);
  }
  qrd::ntx::OrderGoEdge(f.wa, state, (steer & 8) != 0);
  for (int i = 0; i < 40 && !state.eof; ++i) qrd::ntx::OrderRawSkip(f.wa, state, (steer & 16) ? 1 : -3);
  qrd::ntx::OrderRawSkip(f.wa, state, -1000);
  uint32_t keyNumber = 0;
  dbfOrderInfo(f.wa, 4, &keyNumber);
  double position = 0;
  dbfOrderInfo(f.wa, 6, &position);
  position = (steer % 7) / 6.0;
  dbfOrderInfo(f.wa, 7, &position);
  char text[400];
  dbfOrderInfo(f.wa, 14, text);
  qrd::ntx::LastKey(*order);
  qrd::ntx::Skip(*order, -50);
  qrd::ntx::Flush(*order);
  qrd::ntx::TreeReport report = qrd::ntx::CheckTree(*order);
  (void)report;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fixture& f = Shared();
  FILE* out = std::fopen(f.indexPath.c_str(), "wb");
  if (out == nullptr) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);
  VALUE result{};
  DBORDERINFO info{};
  info.bagName = f.indexPath.c_str();
  info.result = &result;
  if (dbfOrderListAdd(f.reader, &info) == 1) {
    VALUE key{};
    key.type = kValueCharacter;
    key.data.text = const_cast<char*>("GAMMA");
    dbfSeek(f.reader, 0, &key);
  }
  dbfOrderListClear(f.reader);
  if (dbfOrderListAdd(f.wa, &info) == 1) Exercise(f, data, size);
  // Close without writing back: the table is opened read-write, but no key
  // was changed, so closing writes nothing.
  dbfOrderListClear(f.wa);
  f.engine.ClearErrors();
  return 0;
}
