// Opening a table through the engine for one command, and reporting the
// engine's errors the same way in every command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/qrd60.h"
#include "tools/qrd/value_input.h"

namespace qrd {

// Exit codes of qrd.
constexpr int kExitOk = 0;
constexpr int kExitTableError = 1;  // the engine refused or failed
constexpr int kExitUsage = 2;       // the command line was wrong
constexpr int kExitNo = 3;          // seek found no key, check found a problem

// Every table gets this alias: qrd opens one table at a time, and a fixed
// alias avoids file names that make no valid alias.
constexpr const char* kTableAlias = "QRDTABLE";
// The alias of a second table that a command opens beside the first.
constexpr const char* kChildAlias = "QRDCHILD";

// Prints the engine's last error as "error 700: DBF database format error"
// on standard error and returns kExitTableError. When the engine failed
// without an error code, prints `what` instead.
int ReportEngineError(std::string_view what);

// Prints "qrd COMMAND: message" and a pointer to the command's help on
// standard error; returns kExitUsage.
int ReportUsageError(std::string_view command, std::string_view message);

// Switches the engine's messages off (errors come back as results only) and
// clears any earlier error. Every command calls it first.
void PrepareEngine();

// True when the engine recorded an error since PrepareEngine.
bool EngineFailed();

// A table open in a work area of its own. Closes the table when destroyed;
// commands that change the table call Close() and check its result, because
// the header is rewritten at close.
class OpenTable {
 public:
  // Opens the table with its tags (the index files listed in the .TAG file
  // beside it, which then stay up to date with every change), or without
  // them, and sets the password given on the command line (table_password.h);
  // on failure reports the engine's error and returns nothing.
  enum class Tags { kOpen, kLeaveClosed };
  static std::optional<OpenTable> Open(const std::string& path, QmOpenMode mode,
                                       Tags tags = Tags::kOpen, const char* alias = kTableAlias);

  OpenTable(OpenTable&& other) noexcept;
  OpenTable& operator=(OpenTable&&) = delete;
  ~OpenTable();

  // Closes the table; false (with the engine's error kept) when that failed.
  bool Close();

  // The work area of the table (selected by the methods below).
  int32_t area() const { return area_; }

  // The table's fields in record order.
  std::vector<FieldInfo> Fields() const;

  // The field of that name (upper case), if the table has one.
  std::optional<FieldInfo> FindField(const std::string& name) const;

  // The field named on the command line (UTF-8, any letter case). When the
  // table has none, reports a usage error of `command` and returns nothing.
  std::optional<FieldInfo> NamedField(std::string_view command, std::string_view name) const;

  // Makes an order current: a tag of the table by name, else the index
  // file of that name, opened. On failure reports the engine's error and
  // returns false.
  bool UseOrder(const std::string& tag_or_file) const;

  // Moves to record `recno`. Returns kExitOk, or the exit code after
  // reporting: a usage error of `command` when the table has fewer
  // records, the engine's error when it failed.
  int GoTo(std::string_view command, int32_t recno) const;

 private:
  explicit OpenTable(int32_t area) : area_(area) {}
  int32_t area_ = 0;
};

}  // namespace qrd
