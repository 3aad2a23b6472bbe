// Opens arbitrary bytes as a DBF table, walks every record by number and by
// skipping, closes the table, and checks that the file was not changed:
// reading a table must never crash and never write.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/dbf/table_state.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"

namespace {

constexpr uint32_t kMaxWalk = 2000;

std::string TablePath() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = (tmp != nullptr && tmp[0] != '\0') ? tmp : "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir + "fuzz" + std::to_string(getpid()) + ".dbf";
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Touches every byte of the record buffer so that the sanitizer sees any
// read beyond it.
uint32_t Checksum(WORKAREA* wa) {
  const auto* state = static_cast<const qrd::dbf::TableState*>(wa->tableState);
  uint32_t sum = 0;
  for (uint16_t i = 0; i < state->recordLength; ++i) sum = sum * 31 + state->record[i];
  return sum;
}

void Walk(WORKAREA* wa, TaskContext& task) {
  uint32_t count = 0;
  dbfRecCount(wa, &count);
  volatile uint32_t sink = 0;
  for (uint32_t n = 0; n <= count + 1 && n < kMaxWalk; ++n) {
    dbfGo(wa, n);
    uint16_t deleted = 0;
    dbfDeleted(wa, &deleted);
    sink = sink + Checksum(wa) + deleted;
  }
  for (int hide = 0; hide <= 1; ++hide) {
    task.deleted = hide;
    dbfGoTop(wa);
    int32_t eof = 0;
    for (uint32_t steps = 0; steps < kMaxWalk; ++steps) {
      dbfEof(wa, &eof);
      if (eof != 0) break;
      sink = sink + Checksum(wa);
      if (dbfSkipFilter(wa, 1) == 0) break;
    }
    dbfGoBottom(wa);
    dbfSkip(wa, -1);
    dbfSkipFilter(wa, -1);
  }
  uint16_t fields = 0;
  dbfFieldCount(wa, &fields);
  char name[16];
  for (uint16_t f = 1; f <= fields; ++f) dbfFieldName(wa, f, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = TablePath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    qrd::testing::FakeEngine engine;
    WORKAREA* wa = engine.NewWorkArea(1);
    DBOPENINFO info{};
    info.fileName = path.c_str();
    info.alias = "FUZZ";
    if (dbfOpen(wa, &info) == 1) {
      Walk(wa, engine.task());
      dbfClose(wa);
    }
  }
  std::vector<uint8_t> after = ReadAll(path);
  if (after.size() != size || (size > 0 && std::memcmp(after.data(), data, size) != 0)) {
    std::fprintf(stderr, "the table file changed while it was only read\n");
    std::abort();
  }
  return 0;
}
