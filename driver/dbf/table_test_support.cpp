/*
 * Builds fixtures for the table tests: scratch directories, tables created or opened through the
 * driver's exported entry points on a fake engine, raw DBF images assembled byte by byte, and
 * whole-file reads and writes. These let a test compare a file's bytes before and after. Helpers
 * report problems through gtest, so a failing step fails the calling test.
 */
#include "driver/dbf/table_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "driver/frame/little_endian.h"

namespace qrd::dbf::testing {

std::string ScratchDir() {
  std::string pattern = ::testing::TempDir() + "dbfXXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp fills in the trailing XXXXXX in place, hence the writable NUL-terminated copy; on
  // failure the unfilled pattern is still returned.
  const char* made = mkdtemp(buffer.data());
  EXPECT_NE(made, nullptr);
  return std::string(buffer.data()) + "/";
}

FieldDefinition Char(const char* name, uint16_t length) { return {name, 1024, 'C', length, 0}; }

FieldDefinition Numeric(const char* name, uint16_t length, uint16_t decimals) {
  return {name, 10, 'N', length, decimals};
}

uint16_t CreateTable(WORKAREA* wa, const std::string& path, const std::vector<FieldDefinition>& fields,
                     const char* alias) {
  DBOPENINFO info{};
  info.fileName = path.c_str();
  info.alias = alias;
  // Stops at the first failing step and returns 0; dbfAddField counts as failed on any nonzero
  // result.
  if (dbfNew(wa, &info) != 1) return 0;
  if (dbfSetFieldExtent(wa, static_cast<uint16_t>(fields.size())) != 1) return 0;
  for (const FieldDefinition& definition : fields) {
    DBFIELDINFO field{};
    field.name = definition.name;
    field.typeCode = definition.typeCode;
    field.typeLetter = static_cast<uint16_t>(definition.letter);
    field.length = definition.length;
    field.decimals = definition.decimals;
    if (dbfAddField(wa, &field) != 0) return 0;
  }
  return dbfCreate(wa);
}

WORKAREA* OpenTable(qrd::testing::FakeEngine& engine, uint16_t area, const std::string& path,
                    bool shared, bool readOnly, const char* alias) {
  WORKAREA* wa = engine.NewWorkArea(area);
  DBOPENINFO info{};
  info.fileName = path.c_str();
  info.alias = alias;
  info.shared = shared ? 1 : 0;
  info.readOnly = readOnly ? 1 : 0;
  // The work area is returned only on success; after a failure it stays allocated in the engine.
  return dbfOpen(wa, &info) == 1 ? wa : nullptr;
}

void AppendRecord(WORKAREA* wa, const std::string& body) {
  ASSERT_EQ(dbfAppend(wa, 0), 0);
  const TableState* state = StateOf(wa);
  // The body goes after the status byte, cut to record length - 1: with length 5, body abcdefg
  // gives " abcd". An ASSERT failure ends only this helper.
  std::string image(state->recordLength, ' ');
  image.replace(1, std::min(body.size(), image.size() - 1), body.substr(0, image.size() - 1));
  ASSERT_EQ(dbfPutRec(wa, reinterpret_cast<const uint8_t*>(image.data())), 1);
}

std::string CurrentRecord(WORKAREA* wa) {
  const TableState* state = StateOf(wa);
  return std::string(reinterpret_cast<const char*>(state->record), state->recordLength);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector after the failure is recorded.
  if (!in) ADD_FAILURE() << "cannot read " << path;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> BuildDbfBytes(uint8_t version, const std::vector<uint16_t>& lengths,
                                   const std::vector<std::string>& records) {
  // One 32-byte header block, one block per field, then the terminator byte: lengths {4, 6} give
  // 97 bytes and a record length of 1 + 4 + 6 = 11.
  uint16_t headerLength = static_cast<uint16_t>(32 * (lengths.size() + 1) + 1);
  uint16_t recordLength = 1;
  for (uint16_t length : lengths) recordLength = static_cast<uint16_t>(recordLength + length);
  std::vector<uint8_t> bytes(headerLength, 0);
  bytes[0] = version;
  bytes[1] = 124;
  bytes[2] = 6;
  bytes[3] = 1;
  qrd::PutLe32(&bytes[4], static_cast<uint32_t>(records.size()));
  qrd::PutLe16(&bytes[8], headerLength);
  qrd::PutLe16(&bytes[10], recordLength);
  for (size_t i = 0; i < lengths.size(); ++i) {
    uint8_t* d = &bytes[32 * (i + 1)];
    std::string name = "F" + std::to_string(i % 1000 + 1);
    std::memcpy(d, name.c_str(), name.size());
    d[11] = 'C';
    // The length is written as 16 bits, the form the driver reads for character fields.
    qrd::PutLe16(d + 16, lengths[i]);
  }
  bytes[headerLength - 1] = 0x0D;
  for (const std::string& body : records) {
    std::string record(recordLength, ' ');
    // A body longer than the record grows the string, but only its first recordLength bytes are
    // copied.
    record.replace(1, std::min<size_t>(body.size(), recordLength - 1u), body);
    bytes.insert(bytes.end(), record.begin(), record.begin() + recordLength);
  }
  bytes.push_back(0x1A);
  return bytes;
}

}  // namespace qrd::dbf::testing
