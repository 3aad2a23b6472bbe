/*
 * Reads and writes whole files as raw bytes and converts them between Windows-1252 and UTF-8 for
 * the export and import commands. It also parses their format and encoding options and makes a
 * temporary file that removes itself. Each conversion reports through *unfit how many bytes or
 * characters had no exact counterpart.
 */
#include "tools/qrd/text_transfer.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/qrd/table_text.h"

namespace qrd {
namespace {

bool ReadWhole(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *bytes = buffer.str();
  return !in.bad();
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

// Length of the UTF-8 sequence a lead byte starts; 1 for a stray byte.
size_t SequenceLength(unsigned char lead) {
  // Leads 0xF0 to 0xF4 start four bytes and 0xE0 to 0xEF start three. Leads 0xF5 and above, the
  // continuation bytes 0x80 to 0xBF, and 0xC0 and 0xC1 each count as one stray byte.
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

}  // namespace

std::optional<int32_t> TextFormatOption(const CommandArgs& args, std::string* problem) {
  std::optional<int32_t> format;
  for (const std::string& option : args.options) {
    std::optional<int32_t> chosen;
    if (option == "--sdf") chosen = 22;
    else if (option == "--delimited") chosen = 21;
    else if (option.rfind("--delimited=", 0) == 0) chosen = std::atoi(option.c_str() + 12);
    else continue;
    // A second format option is refused, even when it repeats the first.
    if (format) {
      *problem = "choose one text format";
      return std::nullopt;
    }
    format = chosen;
  }
  return format.value_or(21);
}

std::optional<bool> Utf8Option(const CommandArgs& args, std::string* problem) {
  const std::string* value = args.Value("--encoding");
  if (value == nullptr || *value == "cp1252" || *value == "windows-1252") return false;
  if (*value == "utf-8" || *value == "utf8") return true;
  *problem = "unknown encoding '" + *value + "' (cp1252 or utf-8)";
  return std::nullopt;
}

bool ConvertFileToUtf8(const std::string& path, int64_t* unfit) {
  std::string bytes;
  if (!ReadWhole(path, &bytes)) return false;
  *unfit = 0;
  for (unsigned char c : bytes) {
    if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) ++*unfit;
  }
  return WriteWhole(path, TableToUtf8(bytes));
}

bool ConvertFileFromUtf8(const std::string& from, const std::string& to, int64_t* unfit) {
  std::string text;
  if (!ReadWhole(from, &text)) return false;
  *unfit = 0;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += text[i++];
      continue;
    }
    // The length is clipped at the end of the text, so a sequence cut off at the end of the file
    // is never read past it.
    const size_t length = std::min(SequenceLength(lead), text.size() - i);
    std::optional<std::string> table = Utf8ToTable(std::string_view(text).substr(i, length));
    // A sequence is taken only when it converts to exactly one table byte; for example, E2 82 AC
    // becomes 0x80.
    if (length > 1 && table && table->size() == 1) {
      out += *table;
      i += length;
    } else {
      out += '?';
      ++*unfit;
      bool whole = length > 1;
      // After a refusal, the whole sequence is skipped only if all its following bytes are
      // continuation bytes. Otherwise one byte is skipped so the next byte starts afresh; for
      // example, C3 followed by 'A' gives "?A".
      for (size_t k = 1; k < length; ++k) {
        whole = whole && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
      }
      i += whole ? length : 1;
    }
  }
  return WriteWhole(to, out);
}

TemporaryFile::TemporaryFile() {
  const char* directory = std::getenv("TMPDIR");
  std::string pattern = std::string(directory != nullptr && *directory ? directory : "/tmp") +
                        "/qrd-text-XXXXXX";
  // mkstemp creates the file and fills in the X's in place. On failure path_ stays empty, which
  // operator bool reports and the destructor skips.
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return;
  close(fd);
  path_ = pattern;
}

TemporaryFile::~TemporaryFile() {
  if (!path_.empty()) unlink(path_.c_str());
}

}  // namespace qrd
