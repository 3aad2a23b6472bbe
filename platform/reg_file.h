// Reading and writing the text of a Windows ".reg" export file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr size_t kMaxRegistryKeyDepth = 512;

enum class RegistryType {
  kText,   // REG_SZ: "Name"="text"
  kDword,  // REG_DWORD: "Name"=dword:0000002a
  kOther,  // anything else; `text` holds the data as written after '='
};

struct RegistryValue {
  RegistryType type = RegistryType::kText;
  std::string text;
  uint32_t dword = 0;
};

struct RegFileValue {
  std::string name;  // empty for the default value ("@")
  RegistryValue value;
};

struct RegFileKey {
  std::string path;  // full path with its root: "HKEY_LOCAL_MACHINE\Software"
  std::vector<RegFileValue> values;
};

// Accepts the "Windows Registry Editor Version 5.00" and "REGEDIT4" headers,
// CRLF or LF line ends, ';' comments, hex data continued over several lines
// with a trailing backslash, and the deletion forms "[-KEY]" and "Name"=-,
// which are applied to what was read before them. A section that appears twice
// is merged. Lines that cannot be understood are skipped, and so are keys
// nested deeper than kMaxRegistryKeyDepth levels. Takes time linear in the
// size of the text.
std::vector<RegFileKey> ParseRegFile(std::string_view text);

// True when the key path `path` is `key` or lies below it (ignoring case).
bool IsKeyPathWithin(std::string_view path, std::string_view key);

// The file text, with a header line, a blank line before every key, and
// '\' and '"' escaped in names and texts.
std::string FormatRegFile(const std::vector<RegFileKey>& keys);

}  // namespace platform
