#include <cctype>
#include <cstdio>
#include <string>

#include "tools/qrd/commands.h"

namespace qrd {

const std::vector<Command>& AllCommands() {
  static const std::vector<Command> kCommands = {
      {"info", RunInfo, "info TABLE", "show the header and the fields of a table",
       "Shows the version byte, the date of the last update, the record count, the\n"
       "record length and every field with its type, width, decimals and offset\n"
       "(its first byte in the record, where byte 0 is the deleted mark).\n"
       "The table is opened read-only."},
      {"create", RunCreate, "create TABLE FIELD...", "create an empty table",
       "Each FIELD is NAME:TYPE[:LENGTH[:DECIMALS]]:\n"
       "  NAME:C:LENGTH            text, 1 to 32767 characters\n"
       "  NAME:N:LENGTH[:DECIMALS] number, length 1 to 20 (also F)\n"
       "  NAME:D                   date\n"
       "  NAME:L                   logical\n"
       "  NAME:M                   memo (kept in the .DBT file beside the table)\n"
       "Names have at most 10 letters, digits or '_' and start with a letter.\n"
       "An existing file of that name is replaced.\n"
       "Example: qrd create T.DBF NAME:C:20 PRICE:N:8:2 BORN:D LIVE:L NOTE:M"},
      {"dump", RunDump, "dump TABLE [--deleted] [--csv|--tsv]", "print the records",
       "Prints one line per record: text without trailing spaces, numbers as stored\n"
       "without padding, dates as CCYYMMDD, logicals as T or F, blank fields empty.\n"
       "  --deleted  include deleted records (marked '*'; in CSV and TSV in a\n"
       "             first column DELETED)\n"
       "  --csv      comma-separated values after RFC 4180, with a header row\n"
       "  --tsv      tab-separated values with a header row; tab, newline, CR and\n"
       "             backslash are written as \\t \\n \\r \\\\\n"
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
      {"zap", RunZap, "zap TABLE", "remove all records",
       "Removes every record, keeping the fields. The table must not be in use\n"
       "elsewhere."},
  };
  return kCommands;
}

const Command* FindCommand(std::string_view name) {
  for (const Command& command : AllCommands()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

void PrintOverview() {
  std::printf(
      "Usage: qrd COMMAND TABLE [ARGUMENTS...]\n"
      "Reads and changes DBF tables through the table engine.\n\n"
      "Commands:\n");
  for (const Command& command : AllCommands()) {
    std::printf("  %-38.*s %.*s\n", static_cast<int>(command.usage.size()), command.usage.data(),
                static_cast<int>(command.summary.size()), command.summary.data());
  }
  std::printf(
      "\n'qrd help COMMAND' or 'qrd COMMAND --help' describes a command.\n"
      "Exit codes: 0 success, 1 the table could not be read or changed (the\n"
      "engine's error number and text are printed), 2 a wrong command line.\n");
}

void PrintCommandHelp(const Command& command) {
  std::string summary(command.summary);
  if (!summary.empty()) summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
  std::printf("Usage: qrd %.*s\n%s.\n\n%.*s\n", static_cast<int>(command.usage.size()),
              command.usage.data(), summary.c_str(), static_cast<int>(command.details.size()),
              command.details.data());
}

}  // namespace qrd
