/*
 * Takes the password option out of the command words, converts it to the tables' bytes with
 * Utf8ToTable and keeps it in a function-local static. ApplyTablePassword later hands that value
 * to the engine, so TakeTablePassword has to run first, and the header asks for a selected table.
 */
#include "tools/qrd/table_password.h"

#include <algorithm>
#include <cstddef>

#include "engine/qrd60.h"
#include "tools/qrd/table_text.h"

namespace qrd {
namespace {

constexpr std::string_view kOption = "--password";

// The password as the tables' bytes, once given.
std::optional<std::string>& Password() {
  // Stays empty until TakeTablePassword succeeds with the option given.
  static std::optional<std::string> password;
  return password;
}

}  // namespace

std::optional<std::string> PasswordBytes(std::string_view utf8, std::string* problem) {
  // The empty case is refused before any conversion.
  if (utf8.empty()) {
    *problem = "the password is empty";
    return std::nullopt;
  }
  std::optional<std::string> bytes = Utf8ToTable(utf8);
  if (!bytes) *problem = "the password holds a character that Windows-1252 cannot store";
  return bytes;
}

bool TakeTablePassword(std::vector<char*>& words, size_t first, std::string* problem) {
  std::optional<std::string> value;
  // Clamping keeps the copy in range when there are fewer words than first; the words before first
  // are kept as they are.
  const size_t head = std::min(first, words.size());
  std::vector<char*> kept(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(head));
  for (size_t i = first; i < words.size(); ++i) {
    const std::string_view word = words[i];
    std::optional<std::string_view> given;
    // The next word is taken as the value even if it starts with "--". With words {qrd, dump,
    // --password, geheim, T.DBF} and first 2, kept ends as {qrd, dump, T.DBF}.
    if (word == kOption) {
      if (i + 1 == words.size()) {
        *problem = "option '--password' needs a value";
        return false;
      }
      given = words[++i];
    } else if (word.size() > kOption.size() && word.substr(0, kOption.size()) == kOption &&
               word[kOption.size()] == '=') {
      given = word.substr(kOption.size() + 1);
    } else {
      kept.push_back(words[i]);
      continue;
    }
    // A second occurrence fails even if it repeats the same value.
    if (value) {
      *problem = "option '--password' is given twice";
      return false;
    }
    value = PasswordBytes(*given, problem);
    if (!value) return false;
  }
  // The words and the stored password change only on success; every failure returns before this.
  words = std::move(kept);
  Password() = std::move(value);
  return true;
}

bool ApplyTablePassword() {
  // With no password given, the engine is not called and this counts as success.
  if (!Password()) return true;
  return qm_SetPassword(Password()->c_str()) != 0;
}

}  // namespace qrd
