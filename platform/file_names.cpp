/*
 * Builds names for files about to be created: WithDefaultExtension adds an extension to a name
 * whose last component has none, and CompanionName replaces a path's extension with another. Both
 * find the last component by scanning back for '\\', '/' or ':'. They take the extension to be the
 * last dot inside that component. Each added extension goes through ExtensionLike, which lowers it
 * only when the model text has lower-case letters and no upper-case ones.
 */
#include "platform/file_names.h"

#include "platform/ascii_case.h"

namespace platform {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Position just after the last directory separator or drive colon.
size_t LastComponentStart(std::string_view path) {
  // Scanning from the end means the first separator found is the last one; for "c:\\A.B\\kunden"
  // it returns 7, the index of 'k'.
  for (size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return i;
  }
  return 0;
}

// Position of the extension's dot in the last component, or npos.
size_t ExtensionDot(std::string_view path) {
  const size_t dot = path.rfind('.');
  // A dot before the start of the last component belongs to a directory, so "/tmp/X.Y/kunden"
  // counts as having no extension.
  return dot != std::string_view::npos && dot >= LastComponentStart(path) ? dot
                                                                         : std::string_view::npos;
}

bool HasLetters(std::string_view text) {
  for (char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  }
  return false;
}

}  // namespace

std::string ExtensionLike(std::string_view model, std::string_view extension) {
  bool lower = false;
  bool upper = false;
  for (char c : model) {
    lower = lower || (c >= 'a' && c <= 'z');
    upper = upper || (c >= 'A' && c <= 'Z');
  }
  return lower && !upper ? AsciiLowered(extension) : std::string(extension);
}

std::string WithDefaultExtension(std::string_view name, std::string_view extension) {
  std::string path(name);
  while (!path.empty() && path.back() == ' ') path.pop_back();
  // A trailing dot asks for no extension at all, so "kunden." becomes "kunden".
  if (!path.empty() && path.back() == '.') {
    path.pop_back();
  } else if (ExtensionDot(path) == std::string::npos) {
    // Only the last component serves as the model, so "/TMP/x.y/KUNDEN" gets ".DBF" even though
    // its directory is in lower case.
    path += ExtensionLike(std::string_view(path).substr(LastComponentStart(path)), extension);
  }
  return path;
}

std::string CompanionName(std::string_view path, std::string_view extension) {
  const size_t dot = ExtensionDot(path);
  const std::string_view stem = dot == std::string_view::npos ? path : path.substr(0, dot);
  std::string_view model = dot == std::string_view::npos ? std::string_view() : path.substr(dot);
  // An extension without letters, such as ".1", shows no case, so the whole last component
  // decides: "ours.1" with ".DBT" gives "ours.dbt".
  if (!HasLetters(model)) model = path.substr(LastComponentStart(path));
  return std::string(stem) + ExtensionLike(model, extension);
}

}  // namespace platform
