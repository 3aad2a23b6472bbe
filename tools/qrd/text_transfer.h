// What `qrd export` and `qrd import` share: the text format chosen on the
// command line and the conversion between the table's Windows-1252 bytes
// and UTF-8 text files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/qrd/command_line.h"

namespace qrd {

// The format from --sdf or --delimited[=21|23|24|25] (default: 21).
// Nothing, with `problem` set, for a bad or doubled choice.
std::optional<int32_t> TextFormatOption(const CommandArgs& args, std::string* problem);
// The options the format choice accepts, for ArgumentProblem.
inline constexpr std::string_view kFormatOptions[] = {
    "--sdf", "--delimited", "--delimited=21", "--delimited=23", "--delimited=24", "--delimited=25"};

// True for --encoding utf-8, false for none or cp1252; nothing, with
// `problem` set, for any other value.
std::optional<bool> Utf8Option(const CommandArgs& args, std::string* problem);

// Windows-1252 bytes as UTF-8, in place of the file. The five bytes the code
// page leaves unassigned have no character; *unfit counts them (they are
// written as the C1 control characters of the same number).
bool ConvertFileToUtf8(const std::string& path, int64_t* unfit);
// UTF-8 text as Windows-1252 bytes into `to`. A character the code page
// cannot hold, or a byte that is not UTF-8, becomes "?" and is counted.
bool ConvertFileFromUtf8(const std::string& from, const std::string& to, int64_t* unfit);

// A new empty file in the temporary directory, removed by the destructor.
class TemporaryFile {
 public:
  TemporaryFile();
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }
  explicit operator bool() const { return !path_.empty(); }

 private:
  std::string path_;
};

}  // namespace qrd
