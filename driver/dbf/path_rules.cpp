#include "driver/dbf/path_rules.h"
#include "platform/ascii_case.h"

#include <cstring>
#include <string>

namespace qrd::dbf {
namespace {


bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Position just after the last directory separator or drive colon.
size_t LastComponentStart(const std::string& path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return i;
  }
  return 0;
}

// Position of the extension's dot in the last component, or npos.
size_t ExtensionDot(const std::string& path) {
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < LastComponentStart(path)) return std::string::npos;
  return dot;
}

bool CopyOut(const std::string& text, char* out, size_t capacity) {
  if (capacity == 0) return false;
  if (text.size() + 1 > capacity) {
    out[0] = '\0';
    return false;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

std::string Upper(const char* text) {
  std::string result = text != nullptr ? text : "";
  for (char& c : result) c = platform::AsciiUpper(c);
  return result;
}

}  // namespace

bool FormTablePath(const char* name, const char* extension, char* out, size_t capacity) {
  std::string path = Upper(name);
  while (!path.empty() && path.back() == ' ') path.pop_back();
  if (!path.empty() && path.back() == '.') {
    path.pop_back();
  } else if (ExtensionDot(path) == std::string::npos) {
    path += extension;
  }
  return CopyOut(path, out, capacity);
}

bool CompanionPath(const char* tablePath, const char* extension, char* out, size_t capacity) {
  std::string path = Upper(tablePath);
  size_t dot = ExtensionDot(path);
  if (dot != std::string::npos) path.erase(dot);
  path += extension;
  return CopyOut(path, out, capacity);
}

}  // namespace qrd::dbf
