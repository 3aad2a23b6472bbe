/*
 * Reads the first byte of a table file and describes a version byte as the DBF header rules
 * classify it.
 */
#include "tools/qrd/header_peek.h"

#include <fstream>

#include "driver/dbf/header_rules.h"

namespace qrd {

std::optional<uint8_t> ReadVersionByte(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char byte = 0;
  if (!file.get(byte)) return std::nullopt;
  return static_cast<uint8_t>(byte);
}

std::string DescribeVersionByte(uint8_t version) {
  return dbf::ClassifyVersion(version).description;
}

}  // namespace qrd
