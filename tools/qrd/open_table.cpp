/*
 * Connects the qrd commands to the table engine: it reports engine and command-line errors on
 * standard error with the matching exit codes, resets the engine's error state, and provides
 * OpenTable, which holds one engine work area. Open opens a table, warns about each index that
 * could not be opened, applies the command-line password, and hands back an object that closes the
 * area when it is destroyed. Each member calls qm_Select on its area before other engine calls, so
 * several tables can stay open side by side. An area of 0 marks an object that holds no table.
 */
#include "tools/qrd/open_table.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "tools/qrd/table_password.h"
#include "tools/qrd/table_text.h"
#include "platform/ascii_case.h"

namespace qrd {
// Prefers the engine's own error number and text; the caller's description is printed only when
// the engine has no error set. The result is always kExitTableError, so callers can return it
// directly.
int ReportEngineError(std::string_view what) {
  int32_t code = qm_ErrorCode();
  if (code != 0) {
    const char* text = qm_ErrorText();
    std::fprintf(stderr, "error %d: %s\n", code, text ? text : "");
  } else {
    std::fprintf(stderr, "error: %.*s\n", static_cast<int>(what.size()), what.data());
  }
  return kExitTableError;
}

// The message names the command and points to its help; the result is always kExitUsage.
int ReportUsageError(std::string_view command, std::string_view message) {
  std::fprintf(stderr, "qrd %.*s: %.*s\nTry 'qrd help %.*s'.\n", static_cast<int>(command.size()),
               command.data(), static_cast<int>(message.size()), message.data(),
               static_cast<int>(command.size()), command.data());
  return kExitUsage;
}

// Sets the engine's error level to 0 and clears any pending error, so that EngineFailed afterwards
// reflects only the calls a command makes.
void PrepareEngine() {
  qm_ErrorLevel(0);
  qm_ClearError();
}

bool EngineFailed() { return qm_ErrorCode() != 0; }

std::optional<OpenTable> OpenTable::Open(const std::string& path, QmOpenMode mode, Tags tags,
                                         const char* alias) {
  // With Tags::kOpen the table is opened as QM_NSX, otherwise as QM_NTX; an area below 1 means the
  // open failed.
  int32_t area = qm_UseEx(path.c_str(), alias, mode, tags == Tags::kOpen ? QM_NSX : QM_NTX, 0);
  if (area < 1) {
    ReportEngineError("cannot open " + path);
    return std::nullopt;
  }
  // The object is made before the warnings and the password step, so an early return of nullopt
  // runs its destructor and closes the area again.
  OpenTable table(area);
  // qm_TagWarning is read from index 0 until it returns null; each warning is printed with advice,
  // and the open still succeeds.
  for (int32_t i = 0; const char* warning = qm_TagWarning(i); ++i) {
    // 4900 on a table open for reading: a killed writer left the index
    // without the keys of the records it appended last, or with a record
    // marked as being changed; any open for writing mends it.
    const bool unmended = std::strstr(warning, ": error 4900:") != nullptr;
    // "marked" is only ever true for a 4900 warning, so the three-way choice below never has to
    // check both conditions at once.
    const bool marked = unmended && std::strstr(warning, " is marked as being changed") != nullptr;
    std::fprintf(stderr, "qrd: warning: index not opened, %s (%s)\n", warning,
                 marked     ? "its keys may be stale; any qrd command that changes the table "
                              "repairs it"
                 : unmended ? "any qrd command that changes the table adds them"
                            : "'qrd index' builds it again");
  }
  if (!ApplyTablePassword()) {
    ReportEngineError("cannot set the password of " + path);
    return std::nullopt;
  }
  return table;
}

// The moved-from object is left with area 0, so its destructor closes nothing.
OpenTable::OpenTable(OpenTable&& other) noexcept : area_(other.area_) { other.area_ = 0; }

OpenTable::~OpenTable() { Close(); }

// The area is set to 0 before qm_Close, so a failed close is not tried again by a later Close or
// by the destructor. The result is true only when the close succeeds and the engine reports no
// error.
bool OpenTable::Close() {
  if (area_ < 1) return true;
  qm_Select(area_);
  area_ = 0;
  const bool closed = qm_Close() != 0;
  return closed && !EngineFailed();
}

std::vector<FieldInfo> OpenTable::Fields() const {
  qm_Select(area_);
  std::vector<FieldInfo> fields;
  int32_t count = qm_FieldCount();
  for (int32_t number = 1; number <= count; ++number) {
    FieldInfo field;
    // Fields are numbered from 1; type, width and decimals are then asked for by the field's name.
    field.name = qm_FieldName(number);
    field.type = qm_FieldType(field.name.c_str());
    field.width = qm_FieldWidth(field.name.c_str());
    field.decimals = qm_FieldDecimals(field.name.c_str());
    fields.push_back(std::move(field));
  }
  return fields;
}

// Compares names exactly, so the name must already be upper case and in the table's encoding;
// NamedField prepares it that way.
std::optional<FieldInfo> OpenTable::FindField(const std::string& name) const {
  for (FieldInfo& field : Fields()) {
    if (field.name == name) return field;
  }
  return std::nullopt;
}

// Upper-cases the ASCII letters of a name given on the command line and converts it to the table's
// encoding before looking it up; when that conversion fails or the field is missing, a usage error
// is printed and nullopt is returned. The caller then returns kExitUsage itself, since this
// function prints the error but does not pass on the code.
std::optional<FieldInfo> OpenTable::NamedField(std::string_view command,
                                               std::string_view name) const {
  const std::string upper = platform::AsciiUppered(name);
  std::optional<std::string> table_name = Utf8ToTable(upper);
  std::optional<FieldInfo> field = table_name ? FindField(*table_name) : std::nullopt;
  if (!field) ReportUsageError(command, "the table has no field " + upper);
  return field;
}

bool OpenTable::UseOrder(const std::string& tag_or_file) const {
  qm_Select(area_);
  const int32_t tag = qm_TagArea(tag_or_file.c_str());
  // A name that matches an open tag makes that tag the order; anything else is opened as an index
  // file. The engine's error flag is checked as well, since a call can report success while
  // leaving an error set.
  const bool ok = tag > 0 ? qm_SetOrder(tag) >= 0 : qm_IndexOpen(tag_or_file.c_str()) > 0;
  if (!ok || EngineFailed()) {
    ReportEngineError("cannot use the order " + tag_or_file);
    return false;
  }
  return true;
}

int OpenTable::GoTo(std::string_view command, int32_t recno) const {
  qm_Select(area_);
  const int32_t count = qm_RecCount();
  if (EngineFailed()) return ReportEngineError("cannot count the records");
  // A start past the last record is a wrong command line: --from 99 on a nine-record table prints
  // "there is no record 99; the table has 9 records" and gives kExitUsage.
  if (recno > count) {
    return ReportUsageError(command, "there is no record " + std::to_string(recno) +
                                         "; the table has " + std::to_string(count) + " records");
  }
  qm_Go(recno);
  if (EngineFailed()) return ReportEngineError("cannot read record " + std::to_string(recno));
  return kExitOk;
}

}  // namespace qrd
