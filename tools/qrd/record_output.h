// How `qrd dump` writes records: the value shown for a field, and rows as
// plain text, RFC 4180 CSV or tab-separated values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qrd {

enum class OutputStyle { kPlain, kCsv, kTsv };

// The value shown for a field, from its text as the engine returns it:
// character text loses its trailing spaces, numbers, dates and logicals lose
// the padding on both sides (so a blank field shows as empty); memo text is
// shown as it is.
std::string DisplayValue(char type, std::string_view text);

// One CSV field: quoted when it holds a comma, a double quote, CR or LF, with
// the quotes inside doubled.
std::string CsvField(std::string_view value);

// One TSV field: tab, line feed, carriage return, backslash and the zero
// byte become the two-character escapes \t \n \r \\ \0, so that every row
// stays one line and no byte is lost.
std::string TsvField(std::string_view value);

// A whole row with its line end: CSV rows end in CRLF as RFC 4180 asks, TSV
// and plain rows in LF. Plain rows separate the values with " | " and escape
// like TSV, so that a record with a multi-line memo still takes one line.
std::string FormatRow(const std::vector<std::string>& values, OutputStyle style);

}  // namespace qrd
