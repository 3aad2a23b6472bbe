// The one header byte that the engine does not report: the DBF version byte
// (offset 0), read straight from the file after the engine has opened it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qrd {

std::optional<uint8_t> ReadVersionByte(const std::string& path);

// What a version byte says: "no memo file", "with memo file",
// "encrypted, with memo file" and so on.
std::string DescribeVersionByte(uint8_t version);

}  // namespace qrd
