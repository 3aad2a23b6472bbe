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
  // The text in Windows-1252. A character the code page lacks is spelled
  // with the letters it is made of when it is a ligature, a hyphen or a
  // Latin letter with a diacritic ("ĳ" "ij", "ł" "l", "ș" "s"), and counted
  // as substituted; any other becomes "?" and is counted as lost. Malformed
  // UTF-8 bytes count as U+FFFD.
  std::string Convert(std::string_view utf8);

  // Characters that could not be converted, and how often each occurred.
  int64_t lost_count() const { return Total(lost_); }
  const std::map<char32_t, int64_t>& lost() const { return lost_; }
  // Characters written with other letters, and how often.
  int64_t substituted_count() const { return Total(substituted_); }
  const std::map<char32_t, int64_t>& substituted() const { return substituted_; }

  // A report line per lost character, most frequent first, at most `limit`
  // lines: "U+03B1 α  12 times".
  std::string Report(size_t limit) const { return ReportOf(lost_, limit); }
  std::string SubstitutionReport(size_t limit) const { return ReportOf(substituted_, limit); }

 private:
  static int64_t Total(const std::map<char32_t, int64_t>& counts);
  static std::string ReportOf(const std::map<char32_t, int64_t>& counts, size_t limit);

  std::map<char32_t, int64_t> lost_;
  std::map<char32_t, int64_t> substituted_;
};

}  // namespace rure::dictbuild
