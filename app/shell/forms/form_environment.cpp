#include "app/shell/forms/form_environment.h"

#include "app/lookup/text_trim.h"
#include "app/shell/texts/dialog_texts.h"
#include "app/shell/texts/german_texts.h"

namespace rure::shell {

std::string FormEnvironment::LookupText(int number) const {
  return LookupText(number, GermanText(number));
}

std::string FormEnvironment::LookupText(int number, std::string_view fallback) const {
  return texts ? texts->LookupText(number, fallback) : lookup::Trim(fallback);
}

TLanguage FormEnvironment::ButtonBarLanguage() const {
  return texts ? texts->ButtonBarLanguage() : lcDeutsch;
}

FormEnvironment& Forms() {
  static FormEnvironment environment;
  return environment;
}

}  // namespace rure::shell
