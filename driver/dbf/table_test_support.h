// Helpers for the table tests: scratch directories, tables made through the
// driver's own exports, hand-made DBF bytes, and whole-file reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/dbf/table_state.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"

namespace qrd::dbf::testing {

// A new empty directory under the test's temporary directory.
std::string ScratchDir();

struct FieldDefinition {
  const char* name;
  uint16_t typeCode;  // 0, 10, 32, 128, 1024 or 3072
  char letter;
  uint16_t length;
  uint16_t decimals;
};

// Character and numeric fields, the common cases.
FieldDefinition Char(const char* name, uint16_t length);
FieldDefinition Numeric(const char* name, uint16_t length, uint16_t decimals);

// dbfNew, dbfSetFieldExtent, dbfAddField for each field, dbfCreate. The
// table stays open on wa. Returns dbfCreate's result (0 when an earlier step failed).
uint16_t CreateTable(WORKAREA* wa, const std::string& path, const std::vector<FieldDefinition>& fields,
                     const char* alias = "T");

// Opens path on a new work area of the engine; null when dbfOpen fails.
WORKAREA* OpenTable(qrd::testing::FakeEngine& engine, uint16_t area, const std::string& path,
                    bool shared = false, bool readOnly = false, const char* alias = nullptr);

// Appends a blank record and puts image (without the status byte, padded
// with spaces to the record length) into it.
void AppendRecord(WORKAREA* wa, const std::string& body);

// The current record buffer as text, status byte included.
std::string CurrentRecord(WORKAREA* wa);

// A copy of a field of a byte-packed record, for comparisons that take
// references (a reference to a misaligned field is not allowed).
template <typename T>
T Value(T field) {
  return field;
}

// The bytes of a file; a file that cannot be read fails the test, naming it.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A DBF file image: the given version byte, character fields of the given
// lengths (named F1, F2 ...), records given as bodies without status byte
// (status " "), and the end-of-file marker.
std::vector<uint8_t> BuildDbfBytes(uint8_t version, const std::vector<uint16_t>& lengths,
                                   const std::vector<std::string>& records);

}  // namespace qrd::dbf::testing
