// Copying records: between two tables (dbfTrans, dbfTransRec), from a table
// into a fixed-width (SDF) or delimited text file, and from such a file into
// a table. The routines here are the pieces the two exports dispatch to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/dbf/table_state.h"
#include "driver/frame/progress_window.h"
#include "driver/frame/records.h"

namespace qrd::query::copying {

// Text format codes of a transfer record.
constexpr uint16_t kCodeComma = 21;
constexpr uint16_t kCodeFixedWidth = 22;
constexpr uint16_t kCodeTab = 23;
constexpr uint16_t kCodeBlank = 24;
constexpr uint16_t kCodeUser = 25;
// Transfer flags.
constexpr uint16_t kFlagWholeImage = 1;
constexpr uint16_t kFlagExport = 4;

// Export line buffers and import pieces.
constexpr uint32_t kBufferSize = 64514;
constexpr uint32_t kPieceSize = 64512;
constexpr uint8_t kTextEnd = 0x1A;

// How a delimited text is written and read, from the format code and the
// work area's text options.
struct DelimitedStyle {
  char delimiter = ',';
  bool quoted = true;            // C fields between double quotes
  bool trimmed = true;           // trailing blanks of C, leading of N/F dropped
  bool splitsQuoted = true;      // a quoted text may hold the delimiter (21, 23)
  bool memoPlaceholders = false; // code 25: M fields give (and take) one empty field
  bool stripsQuotes = true;      // a text that starts with a quote loses both ends
};
DelimitedStyle StyleFor(uint16_t code, const WORKAREA* wa);

// Percentages sent to the progress window: only 1 to 100, only rising
// values that differ from the last one, and a final 100 unless it was sent.
class TransferProgress {
 public:
  explicit TransferProgress(WORKAREA* wa) : window_(wa) {}
  void Step(uint64_t done, uint64_t total);
  void Finish();

 private:
  ProgressWindow window_;
};

// Makes the destination's area the engine's current one for its lifetime.
class CurrentAreaSwitch {
 public:
  explicit CurrentAreaSwitch(const WORKAREA* destination);
  ~CurrentAreaSwitch();
  CurrentAreaSwitch(const CurrentAreaSwitch&) = delete;
  CurrentAreaSwitch& operator=(const CurrentAreaSwitch&) = delete;

 private:
  TaskContext* task_;
  uint16_t saved_ = 0;
};

// Reads the current record again from the file unless the area stands on
// the phantom record past the end.
bool RereadCurrent(WORKAREA* wa, dbf::TableState& state);
// After a skip: the record the skip moved to, read unless the skip already
// read it into the buffer (a record is read once per visit).
bool LoadAfterSkip(WORKAREA* wa, dbf::TableState& state);

// The transfers the dispatch chooses between; each returns dbfTrans's result.
uint16_t TransferTables(WORKAREA* wa, DBTRANSINFO* info);
uint16_t CopyRecord(WORKAREA* wa, DBTRANSINFO* info);
uint16_t ExportFixedWidth(WORKAREA* wa, const char* fileName);
uint16_t ExportDelimited(WORKAREA* wa, const char* fileName, uint16_t code);
uint16_t ImportText(WORKAREA* wa, const char* fileName, uint16_t code);

// One record as a line of text, without the line end.
std::string FixedWidthLine(const dbf::TableState& state);
// The longest line FixedWidthLine gives for this table, without line end.
size_t FixedWidthLength(const dbf::TableState& state);
std::string DelimitedLine(const dbf::TableState& state, const DelimitedStyle& style);
// The longest line DelimitedLine can give for this table, without line end.
size_t DelimitedLimit(const dbf::TableState& state, const DelimitedStyle& style);

// One line of text (without its line end) into a newly appended record.
// False when the append failed; the line is then not stored.
bool FixedWidthLineToRecord(WORKAREA* wa, dbf::TableState& state, const char* line, size_t length);
bool DelimitedLineToRecord(WORKAREA* wa, dbf::TableState& state, const char* line, size_t length,
                           const DelimitedStyle& style);

// Short dates and integers of V fields of length 3 and 4.
void StoreDateText(uint8_t* field, const char* text, size_t length);
void StoreIntegerText(uint8_t* field, const char* text, size_t length);

// Lays out plain decimal text (blanks, a sign, digits, a point and at most
// `decimals` further digits, 15 significant digits at most) as the width
// characters of a number field, exactly as dbf::FormatNumber lays out the
// value dbf::ReadDouble reads from it, without going through a double. False
// (field untouched) for any other text, and for a value that would not fit.
bool LayOutPlainNumber(const char* text, size_t length, int width, int decimals, uint8_t* field);

}  // namespace qrd::query::copying
