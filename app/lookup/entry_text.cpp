/*
 * Turns a stored word into its display text in three steps: square notes go first when asked, then
 * in a Latin dictionary with forms hidden each slash form is cut, and blanks are tidied last.
 */
#include "app/lookup/entry_text.h"

#include <array>

#include "formats/dictionary/text_notes.h"

namespace rure::lookup {
namespace {

// Deletes each "/" with the alternative form behind it.
void RemoveAlternativeForms(std::string& text) {
  constexpr std::array<std::string_view, 3> kFormEnds = {" (", ",", " ["};
  // The search starts again at the same index, because the erase moves the following text there.
  // For example, "a/x (1)/y, z" loses "/x" and then "/y", which gives "a (1), z".
  for (size_t slash = text.find('/'); slash != std::string::npos;
       slash = text.find('/', slash)) {
    const std::string_view after = std::string_view(text).substr(slash + 1);
    size_t end = std::string_view::npos;
    for (std::string_view sign : kFormEnds) {
      const size_t at = after.find(sign);
      if (at < end) end = at;
    }
    // With no end sign, the rest of the text is the form, so "bonus/a/um" becomes "bonus".
    if (end == std::string_view::npos) {
      text.erase(slash);
    } else {
      text.erase(slash, end + 1);  // the "/" and the form, up to the sign
    }
  }
}

}  // namespace

std::string CleanEntryText(std::string_view text, dictionary::DictionaryKind kind,
                           bool showLatinForms, bool removeSquareNotes) {
  std::string out = removeSquareNotes ? dictionary::RemoveNotes(text, '[', ']') : std::string(text);
  if (kind == dictionary::DictionaryKind::kLatin && !showLatinForms) RemoveAlternativeForms(out);
  return dictionary::TidyBlanks(out);
}

}  // namespace rure::lookup
