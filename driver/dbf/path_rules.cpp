/*
 * Copies the paths built by platform::WithDefaultExtension and platform::CompanionName into
 * fixed-size buffers supplied by the caller. A null name is treated as an empty one, and both
 * exports report whether the result fit.
 */
#include "driver/dbf/path_rules.h"

#include <cstring>
#include <string>

#include "platform/file_names.h"

namespace qrd::dbf {
namespace {

// Needs room for the text plus its terminator, so a 7-character path needs a capacity of 8. If it
// does not fit, out becomes an empty string. With a capacity of zero nothing at all is written.
bool CopyOut(const std::string& text, char* out, size_t capacity) {
  if (capacity == 0) return false;
  if (text.size() + 1 > capacity) {
    out[0] = '\0';
    return false;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

bool FormTablePath(const char* name, const char* extension, char* out, size_t capacity) {
  return CopyOut(platform::WithDefaultExtension(name != nullptr ? name : "", extension), out,
                 capacity);
}

bool CompanionPath(const char* tablePath, const char* extension, char* out, size_t capacity) {
  return CopyOut(platform::CompanionName(tablePath != nullptr ? tablePath : "", extension), out,
                 capacity);
}

}  // namespace qrd::dbf
