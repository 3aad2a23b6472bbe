/*
 * Text lookups go to the loaded dialog texts when `texts` is set, and otherwise to the built-in
 * German text, trimmed. Forms() returns one function-local static environment that every caller
 * shares.
 */
#include "app/shell/forms/form_environment.h"

#include "app/shell/texts/dialog_texts.h"
#include "app/shell/texts/german_texts.h"
#include "formats/dictionary/text_trim.h"

namespace rure::shell {

std::string FormEnvironment::LookupText(int number) const {
  return LookupText(number, GermanText(number));
}

std::string FormEnvironment::LookupText(int number, std::string_view fallback) const {
  return texts ? texts->LookupText(number, fallback) : dictionary::Trim(fallback);
}

dialog_texts::TLanguage FormEnvironment::ButtonBarLanguage() const {
  return texts ? texts->ButtonBarLanguage() : dialog_texts::lcDeutsch;
}

FormEnvironment& Forms() {
  static FormEnvironment environment;
  return environment;
}

}  // namespace rure::shell
