// UTF-8 source text to the Windows-1252 bytes of the dictionary table, with
// a record of every character that code page lacks.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace rure::dictbuild {

class AnsiConversion {
 public:
  // The text in Windows-1252. A character the code page lacks becomes "?"
  // and is counted; malformed UTF-8 bytes count as U+FFFD.
  std::string Convert(std::string_view utf8);

  // Number of characters that could not be converted, and how often each
  // one occurred.
  int64_t lost_count() const { return lost_count_; }
  const std::map<char32_t, int64_t>& lost() const { return lost_; }

  // A report line per character, most frequent first, at most `limit`
  // lines: "U+0133 ĳ  12 times".
  std::string Report(size_t limit) const;

 private:
  std::map<char32_t, int64_t> lost_;
  int64_t lost_count_ = 0;
};

}  // namespace rure::dictbuild
