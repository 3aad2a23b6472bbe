// The text files the dialog texts are kept in (data/texts/*.txt): UTF-8,
// one text per line as the text number, a tab and the text; empty lines and
// lines beginning with "#" are comments. The German file is compiled into
// the program as its defaults; the translations become the dialog-language
// tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rure::dialog_texts {

struct DialogText {
  int number;
  std::string text;  // Windows-1252 bytes
};

struct DialogTextFile {
  std::vector<DialogText> texts;  // in the order of the file
  std::string error;              // empty when the whole file was read
};

// Reads a text file's content. A line that is not a number from 1 to
// 999999, a tab and a text, a number given twice, or a text with a
// character Windows-1252 lacks makes the result fail with an error that
// names the line; texts read before it are kept. A carriage return at a
// line's end is dropped.
DialogTextFile ParseDialogTextFile(std::string_view utf8Content);

}  // namespace rure::dialog_texts
