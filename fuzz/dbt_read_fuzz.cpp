// Reads arbitrary bytes as the memo file (".DBT") of a small table whose
// records refer to several blocks: every memo is read as text, described,
// and read as blob bytes, then the files are checked to be unchanged.
// A damaged memo file must give numbered errors, never a crash, a huge
// allocation or a write.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/frame/engine_link.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"

namespace {

constexpr uint16_t kCodeDescribe = 0;
constexpr uint16_t kCodeMemo = 3072;
constexpr uint16_t kCodeBlobBytes = 8193;
constexpr uint32_t kMaxBlob = 1u << 20;  // larger objects are described, not read
constexpr uint16_t kRecordLength = 1 + 8 + 10;

std::string ScratchBase() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = (tmp != nullptr && tmp[0] != '\0') ? tmp : "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir + "DBT" + std::to_string(getpid());
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void PutField(std::vector<uint8_t>& out, size_t at, const char* name, char type, uint8_t length) {
  std::memcpy(&out[at], name, std::strlen(name));
  out[at + 11] = static_cast<uint8_t>(type);
  out[at + 16] = length;
}

// A table with fields NAME (C 8) and NOTE (M 10), one record per reference.
std::vector<uint8_t> TableBytes(const std::vector<std::string>& references) {
  const uint16_t headerLength = 32 * 3 + 1;
  std::vector<uint8_t> out(headerLength, 0);
  out[0] = 0x83;
  out[1] = 126;
  out[2] = 1;
  out[3] = 1;
  const auto count = static_cast<uint32_t>(references.size());
  std::memcpy(&out[4], &count, 4);
  out[8] = headerLength & 0xFF;
  out[9] = headerLength >> 8;
  out[10] = kRecordLength;
  PutField(out, 32, "NAME", 'C', 8);
  PutField(out, 64, "NOTE", 'M', 10);
  out[headerLength - 1] = 0x0D;
  for (const std::string& reference : references) {
    std::string record = " record  " + std::string(10 - reference.size(), ' ') + reference;
    out.insert(out.end(), record.begin(), record.end());
  }
  out.push_back(0x1A);
  return out;
}

void ReadEveryMemo(WORKAREA* wa, uint32_t count) {
  volatile uint32_t sink = 0;
  for (uint32_t n = 1; n <= count; ++n) {
    if (dbfGo(wa, n) != 1) continue;
    VALUE text{};
    text.type = kCodeMemo;
    if (dbfGetValue(wa, 2, &text, 0) == 1 && text.data.text != nullptr) {
      for (const char* c = text.data.text; *c != '\0'; ++c) sink = sink + static_cast<uint8_t>(*c);
      qrd::Release(text.data.text);
    }
    VALUE described{};
    described.type = kCodeDescribe;
    if (dbfGetValue(wa, 2, &described, 0) != 1 || described.type != 8192) continue;
    if (described.blobSize > kMaxBlob) continue;
    std::vector<uint8_t> bytes(described.blobSize + 1);
    VALUE blob{};
    blob.type = kCodeBlobBytes;
    blob.data.ptr = bytes.data();
    if (dbfGetValue(wa, 2, &blob, 0) == 1 && blob.blobSize <= described.blobSize) {
      for (uint32_t i = 0; i < blob.blobSize; ++i) sink = sink + bytes[i];
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string base = ScratchBase();
  static const std::string table = base + ".DBF";
  static const std::string memo = base + ".DBT";
  // The first byte names one more block to refer to, so that references
  // reach beyond the first few blocks too.
  const std::string extra = std::to_string(size > 0 ? data[0] : 0);
  const std::vector<uint8_t> tableBytes = TableBytes({"1", "2", "3", "", "4294967295", extra});
  {
    std::ofstream out(table, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(tableBytes.data()),
              static_cast<std::streamsize>(tableBytes.size()));
    std::ofstream memoOut(memo, std::ios::binary | std::ios::trunc);
    memoOut.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    qrd::testing::FakeEngine engine;
    WORKAREA* wa = engine.NewWorkArea(1);
    DBOPENINFO info{};
    info.fileName = table.c_str();
    info.alias = "FUZZ";
    info.readOnly = 1;
    if (dbfOpen(wa, &info) == 1) {
      uint32_t count = 0;
      dbfRecCount(wa, &count);
      ReadEveryMemo(wa, count);
      dbfClose(wa);
    }
  }
  const std::vector<uint8_t> memoAfter = ReadAll(memo);
  if (memoAfter.size() != size || (size > 0 && std::memcmp(memoAfter.data(), data, size) != 0) ||
      ReadAll(table) != tableBytes) {
    std::fprintf(stderr, "a file changed while the memos were only read\n");
    std::abort();
  }
  return 0;
}
