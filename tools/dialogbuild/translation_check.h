// Checks a translation against the German texts before it becomes a table:
// every German text is translated, no unknown number appears, and each text
// keeps the placeholders and the access key of its German original.
#pragma once

#include <string>
#include <vector>

#include "formats/dialog_texts/dialog_text_file.h"

namespace rure::dialogbuild {

// One line per problem ("text 30052: 3 "&#" in German, 2 here"); empty when
// the translation is complete and sound.
std::vector<std::string> CheckTranslation(const dialog_texts::DialogTextFile& german,
                                          const dialog_texts::DialogTextFile& translation);

}  // namespace rure::dialogbuild
