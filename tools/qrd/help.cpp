/*
 * Holds the table of qrd commands and prints help from it. Each entry pairs a command word with
 * the function that runs it, a usage line, a one-line summary and a longer description.
 * FindCommand looks a word up in the table, PrintOverview lists every command with its summary in
 * aligned columns, and PrintCommandHelp prints the full text of one command. The table is built
 * once, on the first call to AllCommands, and every lookup and listing walks it in the order of
 * its entries.
 */
#include <cstdio>
#include <string>

#include "platform/ascii_case.h"
#include "tools/qrd/commands.h"

namespace qrd {

// The function-local static is built on the first call and then shared; C++ makes that first
// construction run once even if two threads call at the same time. The order of the entries is the
// order 'qrd --help' lists them in and the order FindCommand searches.
const std::vector<Command>& AllCommands() {
  // In each entry the first string is the word FindCommand compares, then come the function main
  // calls with the split arguments, the usage printed after "qrd ", the summary and the details.
  // Adjacent string literals are joined by the compiler, so a long usage or detail text spans
  // several source lines but stays one string. The details carry their own line breaks and
  // indentation and end without a newline, because PrintCommandHelp adds the last one. The texts
  // describe what each Run function accepts, so an option added to or removed from a command must
  // be changed here too.
  static const std::vector<Command> kCommands = {
      {"info", RunInfo, "info TABLE", "show the header and the fields of a table",
       "Shows the version byte, the date of the last update, the record count, the\n"
       "record length and every field with its type, width, decimals and offset\n"
       "(its first byte in the record, where byte 0 is the deleted mark).\n"
       "'encryption' says plain, encrypted, or mixed with the number of records\n"
       "stored encrypted (an encryption or decryption that stopped part-way).\n"
       "The table is opened read-only."},
      {"create", RunCreate, "create TABLE FIELD...", "create an empty table",
       "Each FIELD is NAME:TYPE[:LENGTH[:DECIMALS]]:\n"
       "  NAME:C:LENGTH            text, 1 to 32767 characters\n"
       "  NAME:N:LENGTH[:DECIMALS] number, length 1 to 20 (also F)\n"
       "  NAME:D                   date\n"
       "  NAME:L                   logical\n"
       "  NAME:M                   memo (kept in the .DBT file beside the table)\n"
       "Names have at most 10 letters, digits or '_' and start with a letter.\n"
       "The table keeps the name as given (.DBF is added to a name without\n"
       "extension, .dbf to a lower-case one); the .DBT file takes the case of the\n"
       "table's extension (ours.dbf: ours.dbt). An existing file of that name, in\n"
       "any letter case, is replaced.\n"
       "Example: qrd create T.DBF NAME:C:20 PRICE:N:8:2 BORN:D LIVE:L NOTE:M"},
      {"dump", RunDump,
       "dump TABLE [--deleted] [--csv|--tsv] [--for COND] [--order ORDER] [--filter EXPR] "
       "[--scope TOP[,BOTTOM]] [--relate CHILD:INDEX:EXPR]",
       "print the records",
       "Prints one line per record: text without trailing spaces, numbers as stored\n"
       "without padding, dates as CCYYMMDD, logicals as T or F, blank fields empty.\n"
       "  --deleted  include deleted records (marked '*'; in CSV and TSV in a\n"
       "             first column DELETED)\n"
       "  --csv      comma-separated values after RFC 4180, with a header row\n"
       "  --tsv      tab-separated values with a header row; tab, newline, CR and\n"
       "             backslash are written as \\t \\n \\r \\\\\n"
       "  --for COND only the records for which the logical expression COND is\n"
       "             true (see 'qrd help eval'), e.g. --for 'PRICE > 10'\n"
       "  --order ORDER  in the order of an index: a tag of the table by name, or\n"
       "             an index file (see 'qrd help index')\n"
       "  --filter EXPR  only the records for which the logical expression EXPR is\n"
       "             true, set as the table's filter\n"
       "  --scope TOP[,BOTTOM]  only the keys of the --order index from TOP to\n"
       "             BOTTOM (text keys: those starting with a value between them;\n"
       "             numbers as 12.5, dates as CCYYMMDD); without BOTTOM the keys\n"
       "             that start with TOP. The first comma separates the values.\n"
       "  --relate CHILD:INDEX:EXPR  beside each record the fields of the record\n"
       "             of table CHILD whose key in INDEX (a tag of CHILD or an index\n"
       "             file) starts with the value of EXPR on this record; blank when\n"
       "             there is none. With INDEX empty, EXPR gives a record number.\n"
       "             In CSV and TSV the child's columns are named CHILD.FIELD.\n"
       "Without --csv or --tsv each line is the record number and the values\n"
       "separated by ' | '. Memo texts are shown whole (quoted or escaped like\n"
       "any value); a picture or blob in a memo field shows as <blob N bytes>.\n"
       "Output is UTF-8; the table holds Windows-1252."},
      {"append", RunAppend, "append TABLE FIELD=VALUE...", "append one record",
       "Appends one record with the given values; fields not named stay blank.\n"
       "Values: text (UTF-8, stored as Windows-1252), numbers like -12.5, dates\n"
       "as CCYYMMDD or CCYY-MM-DD, logicals as T/F/Y/N/true/false/yes/no.\n"
       "Every value is checked before the record is written; should the engine\n"
       "still fail to store one, the new record is marked deleted.\n"
       "Example: qrd append T.DBF NAME=Müller PRICE=12.5 BORN=2002-03-12 LIVE=T"},
      {"replace", RunReplace, "replace TABLE FIELD=VALUE... [--filter EXPR]",
       "store values in every live record",
       "Stores the given values in every live record, or in those the filter\n"
       "expression keeps, walking the records in record order; an empty value\n"
       "blanks the field. Values are written as 'qrd append' takes them, and\n"
       "every value is checked before the first record changes. The indexes\n"
       "of the table follow each record.\n"
       "Example: qrd replace T.DBF PRICE=9.5 --filter \"NAME = 'Müller'\""},
      {"delete", RunDelete, "delete TABLE RECNO", "mark a record as deleted",
       "Marks record RECNO (1 is the first) as deleted. 'qrd pack' removes\n"
       "deleted records for good; 'qrd recall' takes the mark back."},
      {"recall", RunRecall, "recall TABLE RECNO", "take back the deletion of a record",
       "Clears the deleted mark of record RECNO."},
      {"pack", RunPack, "pack TABLE", "remove the deleted records",
       "Removes every deleted record and closes the gaps; the table must not be\n"
       "in use elsewhere. Progress is shown on standard error when it is a\n"
       "terminal."},
      {"put-blob", RunPutBlob, "put-blob TABLE RECNO FIELD FILE",
       "store a file as a blob in a memo field",
       "Stores the whole of FILE (any bytes, at least one) as a blob in the memo\n"
       "field FIELD of record RECNO, replacing what the field held. The bytes go\n"
       "to the .DBT file beside the table; 'qrd dump' shows the field as\n"
       "<blob N bytes> and 'qrd get-blob' writes them out again.\n"
       "Example: qrd put-blob T.DBF 3 NOTE haus.wav"},
      {"get-blob", RunGetBlob, "get-blob TABLE RECNO FIELD FILE",
       "write a blob of a memo field to a file",
       "Writes the picture or blob held in the memo field FIELD of record RECNO\n"
       "to FILE, replacing FILE. A field holding a memo text or nothing is no\n"
       "blob (error 650).\n"
       "Example: qrd get-blob T.DBF 3 NOTE haus.wav"},
      {"eval", RunEval, "eval TABLE EXPR [--recno N]", "evaluate an expression on a record",
       "Prints the value of the xBase expression EXPR on record N (default: the\n"
       "first record) as TYPE: VALUE, where TYPE is C (text), N (number), D (date,\n"
       "shown as CCYYMMDD, empty when blank) or L (logical, T or F).\n"
       "Expressions use the fields by name (ALIAS->FIELD for other tables),\n"
       "'text' or \"text\", numbers, .T. and .F., the operators + - * / % ^\n"
       "= == <> # != < <= > >= $ .AND. .OR. .NOT. and functions such as UPPER(),\n"
       "TRIM(), SUBSTR(), STR(), VAL(), DTOS(), YEAR(), IIF(), RECNO(), DELETED().\n"
       "A compile error is shown with its number and a caret under the place in\n"
       "the expression where it was found, when the driver names one.\n"
       "Example: qrd eval T.DBF 'UPPER(TRIM(NAME)) + STR(PRICE, 8, 2)' --recno 2"},
      {"index", RunIndex, "index TABLE KEY FILE [--for COND] [--unique] [--descending]",
       "build an index file",
       "Builds the NTX index FILE (replacing it; .NTX is added to a name without\n"
       "extension, .ntx to a lower-case one) with the key expression KEY, e.g.\n"
       "'UPPER(NAME)' or 'DTOS(BORN) + NAME'. The index becomes a tag of the\n"
       "table: it is listed in the file TABLE.TAG beside the table (in the case\n"
       "of the table's extension: ours.tag for ours.dbf; one index file per\n"
       "line), opened with the table by every qrd command and by programs that\n"
       "open the table as an NSX table, and kept up to date as records change.\n"
       "  --for COND      only records for which COND is true get a key\n"
       "  --unique        only the first record of equal keys gets one\n"
       "  --descending    keys from high to low\n"
       "Prints the tag name and the number of keys.\n"
       "Example: qrd index T.DBF 'UPPER(NAME)' NAMES.NTX --for 'LIVE'"},
      {"seek", RunSeek, "seek TABLE ORDER KEY [--soft]", "find a key in an index",
       "Finds KEY in ORDER (a tag of the table by name, or an index file) and\n"
       "prints the record as 'qrd dump' does. A KEY shorter than the index's keys\n"
       "finds the first key that starts with it; number keys are given as\n"
       "numbers (12.5), date keys as CCYYMMDD. When the key is not found the\n"
       "exit code is 3; with --soft the record with the next greater key is\n"
       "printed then, if there is one.\n"
       "Example: qrd seek T.DBF NAMES MÜ"},
      {"query", RunQuery, "query TABLE COND [--order ORDER]...",
       "how far the indexes answer a condition, and its record count",
       "Sets the logical expression COND as a query on the table and prints\n"
       "  optimisation: N   0 no index answers it, 1 indexes answer part of it,\n"
       "                    2 indexes answer all of it\n"
       "  records: COUNT    the number of records it selects\n"
       "A comparison of an index's key expression with a constant (= == <> # !=\n"
       "< <= > >= $ LIKE) is answered from the index's keys; .AND., .OR. and\n"
       "NOT combine the answers; what no index answers is evaluated on each\n"
       "record. Indexes with a FOR condition or --unique answer nothing. The\n"
       "table's tags are open; each --order ORDER (a tag by name, or an index\n"
       "file) is opened too, the first one given becoming the current order,\n"
       "which is asked first. Deleted records count.\n"
       "Example: qrd query T.DBF 'NAME >= \"M\" .AND. NAME < \"N\"' --order NAMES.NTX"},
      {"count", RunCount, "count TABLE [--order ORDER] [--filter EXPR] [--scope TOP[,BOTTOM]] [--deleted]",
       "count the visible records",
       "Prints the number of records that the filter and the scope leave, not\n"
       "counting deleted records unless --deleted is given.\n"
       "  --order ORDER  an index: a tag of the table by name, or an index file\n"
       "  --filter EXPR  only the records for which the logical expression EXPR\n"
       "                 is true\n"
       "  --scope TOP[,BOTTOM]  only the keys of the --order index from TOP to\n"
       "                 BOTTOM, as for 'qrd dump'\n"
       "Example: qrd count T.DBF --order NAMES --scope M,N --filter 'PRICE > 10'"},
      {"export", RunExport,
       "export TABLE FILE [--sdf | --delimited[=21|23|24|25]] [--filter EXPR] [--order ORDER] "
       "[--encoding cp1252|utf-8]",
       "write the visible records into a text file",
       "Writes one line for each visible record (deleted records left out), in\n"
       "the order of --order, replacing FILE. Lines end with CR LF and the file\n"
       "with one byte 0x1A. Memo, general and other variable fields give no text.\n"
       "  --sdf            fixed width: each field at its stored width\n"
       "  --delimited[=N]  delimited (the default, code 21): 21 comma, 23 TAB,\n"
       "                   24 blank (nothing trimmed), 25 user delimiter; codes 21\n"
       "                   and 23 quote character fields and trim their blanks\n"
       "  --filter EXPR    only the records for which EXPR is true\n"
       "  --order ORDER    an index: a tag of the table by name, or an index file\n"
       "  --encoding E     cp1252 (default): the table's own bytes; utf-8 converts\n"
       "Example: qrd export T.DBF t.csv --order NAMES --filter 'PRICE > 10'"},
      {"import", RunImport,
       "import TABLE FILE [--sdf | --delimited[=CODE]] [--encoding cp1252|utf-8]",
       "append one record for each line of a text file",
       "Reads FILE line by line (CR LF or LF line ends; a last line without one\n"
       "counts; 0x1A ends the text) and appends a record for each line, an empty\n"
       "line giving a blank record. Quoted texts of codes 21 and 23 may hold the\n"
       "delimiter and doubled quotes. A line whose record cannot be appended is\n"
       "reported and the rest is still imported (exit code 1).\n"
       "  --sdf, --delimited[=N]  as for 'qrd export'\n"
       "  --encoding E     cp1252 (default) or utf-8; characters Windows-1252\n"
       "                   cannot hold become '?' and are counted\n"
       "Example: qrd import T.DBF t.csv --encoding utf-8"},
      {"copy", RunCopy, "copy SOURCE DEST [--fields A,B] [--for EXPR] [--whole] [--create]",
       "append the visible records of one table to another",
       "Appends each visible record of SOURCE to DEST. Fields are copied into\n"
       "the fields of the same name (numbers reformatted to the destination's\n"
       "width, memos with their pictures and blobs); deleted records stay deleted.\n"
       "  --fields A,B  only these fields\n"
       "  --for EXPR    only the records for which EXPR is true\n"
       "  --whole       copy whole record images (both tables of one layout)\n"
       "  --create      make DEST first, with SOURCE's structure and memo file\n"
       "Example: qrd copy OLD.DBF NEW.DBF --create --for 'YEAR > 2000'"},
      {"locate", RunLocate,
       "locate TABLE EXPR [--from RECNO] [--backward] [--continue] [--deleted] "
       "[--order ORDER] [--filter EXPR] [--scope TOP[,BOTTOM]]",
       "find the next record that meets a condition",
       "Searches the records, starting with the first one (the last with\n"
       "--backward), for the first for which the logical expression EXPR is\n"
       "true, and prints its record number; prints 'not found' and exits with\n"
       "code 1 when there is none. Deleted records are passed over unless\n"
       "--deleted is given; --order, --filter and --scope choose the records and\n"
       "their order as for 'qrd dump'.\n"
       "  --from RECNO  start with record RECNO instead\n"
       "  --backward    search toward the top\n"
       "  --continue    start with the record after (before) the start\n"
       "Example: qrd locate T.DBF 'PRICE > 10' --from 5 --continue"},
      {"filter-builder", RunFilterBuilder,
       "filter-builder TABLE [--order NTX]... [--alias NAME=FIELD]... [--text EXPR]",
       "compose a filter in the driver's filter builder dialog",
       "Opens the filter builder dialog on the table: fields, functions,\n"
       "operators and joiners are picked into the expression box; Test tells how\n"
       "far the orders answer the expression. With --order the dialog also lists\n"
       "the orders' keys and offers Count and Execute, else it offers Go. When\n"
       "the user executes, the expression is printed and the exit code is 0;\n"
       "Cancel prints nothing and exits with code 1. Needs a display.\n"
       "  --order NTX         an index file (or tag) to open and list; may repeat\n"
       "  --alias NAME=FIELD  list FIELD under NAME (at most 15 characters); may\n"
       "                      repeat, and then only the aliased fields are listed\n"
       "  --text EXPR         the expression the box starts with\n"
       "Example: qrd count T.DBF --filter \"$(qrd filter-builder T.DBF --order NAMES.NTX)\""},
      {"check", RunCheck, "check FILE TABLE", "check an index file against its table",
       "Checks the index FILE as stored: every page readable and well formed,\n"
       "the keys in order, each key the key of its record and each of those\n"
       "records meeting the index's FOR condition, and every record that meets\n"
       "it (every record, without one) indexed unless the index is unique.\n"
       "Prints what was checked or the first problem found; the exit code is\n"
       "3 when a problem was found."},
      {"zap", RunZap, "zap TABLE", "remove all records",
       "Removes every record, keeping the fields. The table must not be in use\n"
       "elsewhere."},
      {"encrypt", RunEncrypt, "encrypt TABLE PASSWORD", "encrypt every record under a password",
       "Rewrites every record encrypted under PASSWORD and marks the table\n"
       "encrypted (version byte 0x06, or 0x86 with a memo file); memos and index\n"
       "keys stay as they are. Only the first 8 characters of PASSWORD count.\n"
       "From then on the records read as stored bytes unless the password is\n"
       "given, e.g. 'qrd dump TABLE --password PASSWORD'. A table that is\n"
       "encrypted already is refused. The table must not be in use elsewhere.\n"
       "Progress is shown on standard error when it is a terminal."},
      {"decrypt", RunDecrypt, "decrypt TABLE PASSWORD", "store every record plain again",
       "Rewrites every record plain and marks the table plain again (0x03 or\n"
       "0x83). A wrong password is not detected: the records come out as other\n"
       "bytes. 'qrd encrypt' with that same wrong password and then 'qrd decrypt'\n"
       "with the right one bring them back. The table must not be in use\n"
       "elsewhere."},
  };
  // The same object is returned on every call, so the pointers FindCommand hands out stay valid
  // until the program ends.
  return kCommands;
}

// A linear scan with an exact, case-sensitive comparison: "dump" is found, "DUMP" is not. The
// first entry whose word equals name is returned; nullptr means an unknown word, which main
// reports with exit code 2.
const Command* FindCommand(std::string_view name) {
  for (const Command& command : AllCommands()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// Writes to standard output with printf; main's FinishOutput checks at exit whether that output
// could be written.
void PrintOverview() {
  std::printf(
      "Usage: qrd COMMAND TABLE [ARGUMENTS...]\n"
      "Reads and changes DBF tables through the table engine.\n\n"
      "Commands:\n");
  // Usages of up to 38 characters are padded to this width, so the summaries line up in column 41:
  // two leading spaces, 38 characters of usage and one separating space.
  constexpr int kUsageColumn = 38;
  // Loops in table order, so the listing shows the commands as AllCommands declares them.
  for (const Command& command : AllCommands()) {
    // A usage too long for its column gets the summary on a line of its own.
    const bool own_line = command.usage.size() > static_cast<size_t>(kUsageColumn);
    // The usage is printed with precision set to its size because the text is not read up to a
    // terminating zero. For "delete TABLE RECNO" (18 characters) the width is 38, so 20 spaces of
    // padding and one more space follow it before the summary. For the long dump usage the width
    // is 0, so nothing is padded; the separator is a newline and 41 spaces, which puts the summary
    // in the same column on the next line. The temporary string lives until printf returns, so its
    // c_str() stays valid for the call. A usage of exactly 38 characters is not longer than the
    // column and stays on one line.
    std::printf("  %-*.*s%s%.*s\n", own_line ? 0 : kUsageColumn,
                static_cast<int>(command.usage.size()), command.usage.data(),
                own_line ? std::string("\n").append(kUsageColumn + 3, ' ').c_str() : " ",
                static_cast<int>(command.summary.size()), command.summary.data());
  }
  // The footer lists the exit codes 0, 1, 2 and 3; they must stay in step with kExitOk,
  // kExitTableError, kExitUsage and the code 3 that seek and check return.
  std::printf(
      "\nEvery command that opens a table takes --password P (or --password=P):\n"
      "it reads the records of an encrypted table with password P and stores\n"
      "the records it writes encrypted under P. Without it encrypted records\n"
      "show as the bytes stored.\n"
      "\n'qrd help COMMAND' or 'qrd COMMAND --help' describes a command.\n"
      "Exit codes: 0 success, 1 the table could not be read or changed (the\n"
      "engine's error number and text are printed) or the output could not be\n"
      "written (a full disk), 2 a wrong command line, 3 'seek' found no key or\n"
      "'check' found a problem.\n");
}

// Used both by 'qrd help COMMAND' and by '--help' given anywhere after the command word, so both
// show the same text.
void PrintCommandHelp(const Command& command) {
  // The summary is copied because the table's text is not changed in place; only the copy gets the
  // capital letter.
  std::string summary(command.summary);
  // The empty check keeps an empty summary from being indexed; "print the records" becomes "Print
  // the records".
  if (!summary.empty()) summary[0] = platform::AsciiUpper(summary[0]);
  // Prints "Usage: qrd " and the usage, the capitalised summary with a full stop, a blank line,
  // then the details; the usage and details are printed with precision set to their sizes.
  std::printf("Usage: qrd %.*s\n%s.\n\n%.*s\n", static_cast<int>(command.usage.size()),
              command.usage.data(), summary.c_str(), static_cast<int>(command.details.size()),
              command.details.data());
}

}  // namespace qrd
