/*
 * Builds default aliases from file paths and checks aliases against one rule: 1 to 63 letters,
 * digits or underscores, not starting with a digit. DefaultAlias reshapes a name to fit that rule,
 * and AliasError reports the length or character error when an alias breaks it.
 */
#include "engine/alias.h"

#include <cctype>

#include "engine/errors.h"
#include "platform/ascii_case.h"

namespace qm {
namespace {

constexpr size_t kMaxAliasLength = 63;

bool IsAliasCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

}  // namespace

std::string DefaultAlias(const std::string& path) {
  // Example: "/data/my-file.v2.dbf" gives "my-file.v2", then "MY_FILE_V2"; a path whose base name
  // is empty yields "", which AliasError rejects.
  auto slash = path.find_last_of("/\\:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  auto dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  if (name.size() > kMaxAliasLength) name.resize(kMaxAliasLength);
  for (char& c : name) {
    c = IsAliasCharacter(c) ? platform::AsciiUpper(c) : '_';
  }
  if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) name[0] = '_';
  return name;
}

int AliasError(const std::string& alias) {
  if (alias.empty() || alias.size() > kMaxAliasLength) return kErrAliasLength;
  if (std::isdigit(static_cast<unsigned char>(alias[0]))) return kErrAliasInvalid;
  for (char c : alias) {
    if (!IsAliasCharacter(c)) return kErrAliasInvalid;
  }
  return 0;
}

}  // namespace qm
