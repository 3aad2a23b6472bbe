// A table held only in memory for tests of field values: a work area of the
// fake engine whose TableState has a field list and a loaded current record,
// but no files.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "driver/dbf/table_state.h"
#include "driver/frame/testing/fake_engine.h"

namespace qrd::dbf::testing {

struct TestField {
  const char* name;
  char type;
  uint16_t length;
  uint16_t decimals;
};

class ValueTestTable {
 public:
  ValueTestTable(qrd::testing::FakeEngine& engine, std::vector<TestField> declared)
      : wa_(engine.NewWorkArea(1)) {
    uint16_t offset = 1;
    for (const TestField& declaration : declared) {
      FieldEntry entry{};
      std::strncpy(entry.name, declaration.name, kFieldNameSize - 1);
      entry.type = declaration.type;
      entry.length = declaration.length;
      entry.decimals = declaration.decimals;
      entry.offset = offset;
      offset = static_cast<uint16_t>(offset + declaration.length);
      fields_.push_back(entry);
    }
    record_.assign(offset, ' ');
    state_.recordLength = offset;
    state_.record = record_.data();
    state_.fields = fields_.data();
    state_.fieldCount = static_cast<uint16_t>(fields_.size());
    state_.recno = 1;
    state_.loaded = true;
    state_.eof = false;
    wa_->tableState = &state_;
  }
  ~ValueTestTable() { wa_->tableState = nullptr; }

  WORKAREA* wa() { return wa_; }
  TableState& state() { return state_; }
  const FieldEntry& field(int number) const { return fields_[static_cast<size_t>(number - 1)]; }

  // The bytes of field number (1-based) in the record buffer.
  uint8_t* bytes(int number) { return record_.data() + field(number).offset; }
  std::string text(int number) {
    return std::string(reinterpret_cast<const char*>(bytes(number)), field(number).length);
  }
  void set(int number, const std::string& text) {
    std::memset(bytes(number), ' ', field(number).length);
    std::memcpy(bytes(number), text.data(), std::min<size_t>(text.size(), field(number).length));
  }

 private:
  WORKAREA* wa_;
  TableState state_;
  std::vector<FieldEntry> fields_;
  std::vector<uint8_t> record_;
};

}  // namespace qrd::dbf::testing
