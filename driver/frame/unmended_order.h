// The detail of error 4900 with which a table open for reading only refuses
// an order: a killed writer left work in the order's file that only an open
// for writing does (driver/ntx/last_record_key.h). The engine passes the
// detail on with the refusal (a tag's warning, the index check's report).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The records a killed writer appended last have no keys in the order.
inline constexpr const char* kUnkeyedAppendsDetail = "the last records appended have no keys";

// A writer was killed while record recno's keys changed: the order may hold
// the record's old key, or none.
inline std::string MarkedRecordDetail(uint32_t recno) {
  return "record " + std::to_string(recno) + " is marked as being changed";
}

// Writers were killed while the keys of the records recnos (at least one)
// changed: names each of them.
inline std::string MarkedRecordsDetail(const std::vector<uint32_t>& recnos) {
  if (recnos.size() == 1) return MarkedRecordDetail(recnos.front());
  std::string text = "records ";
  for (size_t i = 0; i < recnos.size(); ++i) {
    if (i > 0) text += i + 1 == recnos.size() ? " and " : ", ";
    text += std::to_string(recnos[i]);
  }
  return text + " are marked as being changed";
}
