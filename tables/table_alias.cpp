/*
 * Derives the alias a table is opened under from its file name. When that alias is taken, it
 * appends numbers until the supplied predicate reports it free.
 */
#include "tables/table_alias.h"

#include "platform/ascii_case.h"

namespace orrery {
namespace {

constexpr size_t kAliasLength = 8;

}  // namespace

std::string AliasBase(std::string_view tableName) {
  size_t slash = tableName.find_last_of("/\\");
  std::string_view file = slash == std::string_view::npos ? tableName : tableName.substr(slash + 1);
  size_t dot = file.rfind('.');
  if (dot != std::string_view::npos) file = file.substr(0, dot);
  std::string alias(file.substr(0, kAliasLength));
  for (char& c : alias) {
    c = platform::AsciiUpper(c);
    if (c < 'A' || c > 'Z') c = '_';
  }
  return alias;
}

std::string FreeAlias(std::string_view base, const std::function<bool(const std::string&)>& taken) {
  std::string alias(base);
  for (int n = 1; taken(alias); ++n) {
    std::string number = std::to_string(n);
    // The number replaces the tail of the alias so far, not of the base. "ABCDEFGH" becomes
    // "ABCDEFG1", but a short alias grows: "DE_EN" becomes "DE_EN1", then "DE_EN12".
    alias = alias.substr(0, kAliasLength - number.size()) + number;
  }
  return alias;
}

}  // namespace orrery
