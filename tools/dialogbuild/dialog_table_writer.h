// Writes one dialog-language table through the table engine: fields NR (the
// text number) and TEXT (a memo, since some notices are longer than a
// character field holds), one record per text in number order, and the tag
// INR over NR, listed in the table's tag list so that it opens with the
// table. The tag's index file is "INR." + letter + "NX" beside the table:
// its name gives the tag name, and the letter keeps the six tables'
// indexes apart in one folder.
#pragma once

#include <string>
#include <vector>

#include "formats/dialog_texts/dialog_text_file.h"

namespace rure::dialogbuild {

// The index file of a table's tag: "INR.ENX" for letter E.
std::string TagFileName(char letter);

// Writes the table at tablePath (replacing it and its memo, tag list and
// index files) and encrypts it when the engine can. Returns an empty text on
// success, else what failed.
std::string WriteDialogTable(const std::string& tablePath, char letter,
                             const std::vector<dialog_texts::DialogText>& texts);


}  // namespace rure::dialogbuild
