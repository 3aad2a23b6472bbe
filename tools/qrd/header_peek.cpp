#include "tools/qrd/header_peek.h"

#include <fstream>

namespace qrd {

std::optional<uint8_t> ReadVersionByte(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char byte = 0;
  if (!file.get(byte)) return std::nullopt;
  return static_cast<uint8_t>(byte);
}

std::string DescribeVersionByte(uint8_t version) {
  switch (version) {
    case 0x03: return "no memo file";
    case 0x83: return "with memo file";
    case 0x06: return "encrypted, no memo file";
    case 0x86: return "encrypted, with memo file";
    case 0x0B: return "no memo file (0x0B)";
    case 0x8B: return "with memo file (0x8B)";
    default: return "unknown";
  }
}

}  // namespace qrd
