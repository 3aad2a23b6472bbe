// The index file of a dictd database: one line per headword,
// "headword<TAB>offset<TAB>length", where offset and length address the
// article in the uncompressed dictionary text and are written as numbers in
// base 64 with the digits A-Z, a-z, 0-9, "+", "/" (A is 0, "/" is 63),
// most significant digit first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rure::dictbuild {

// The value of a base-64 number; nullopt for an empty text, a character
// outside the digits, or a value beyond 64 bits.
std::optional<uint64_t> DecodeDictdNumber(std::string_view digits);

struct DictdIndexLine {
  std::string headword;
  uint64_t offset = 0;
  uint64_t length = 0;
};

// nullopt for a line without two tabs or with bad numbers.
std::optional<DictdIndexLine> ParseDictdIndexLine(std::string_view line);

// The database's own entries ("00-database-info", "00databaseshort", ...),
// which describe the database rather than a word.
bool IsDictdInfoHeadword(std::string_view headword);

}  // namespace rure::dictbuild
