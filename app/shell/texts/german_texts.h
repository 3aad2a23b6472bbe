// The German texts written into the program: the default of every text
// number, which a dialog-language table may replace. They are compiled in
// from data/texts/de.txt, the one list of the program's text numbers.
#pragma once

#include <string_view>

#include "formats/dialog_texts/dialog_text_file.h"

namespace rure::shell {

// The German text file as compiled in, read once. Its error is empty unless
// the file is malformed (which the tests and the table builder report).
const dialog_texts::DialogTextFile& GermanTextFile();

// The German default of a text number; empty for a number the program does
// not know, and for the few numbers without a German text.
std::string_view GermanText(int number);

// Whether the number is one of the program's text numbers.
bool IsKnownTextNumber(int number);

}  // namespace rure::shell
