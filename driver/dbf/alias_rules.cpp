/*
 * Derives the alias kept for a table and checks it against the task's other open work areas.
 * FormAlias copies the given alias, or else the file's base name, up to kAliasCapacity characters
 * and upper-cases it. AliasInUse walks every slot of the area table, skips empty slots, the
 * caller's own area and areas without table state, and compares the rest without regard to case.
 */
#include "driver/dbf/alias_rules.h"
#include "platform/ascii_case.h"

#include <strings.h>

#include <cstring>

namespace qrd::dbf {
namespace {


// The base name of a path: after the last separator, up to the extension.
void BaseName(const char* path, char out[kAliasCapacity + 1]) {
  // For "C:\data\cust.dbf" the last backslash sets start and copying stops at the dot, giving
  // "cust", which FormAlias turns into "CUST".
  const char* start = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') start = p + 1;
  }
  size_t n = 0;
  while (start[n] != '\0' && start[n] != '.' && n < kAliasCapacity) {
    out[n] = start[n];
    ++n;
  }
  out[n] = '\0';
}

}  // namespace

void FormAlias(const char* alias, const char* fileName, char out[kAliasCapacity + 1]) {
  if (alias != nullptr && alias[0] != '\0') {
    size_t n = 0;
    while (alias[n] != '\0' && n < kAliasCapacity) {
      out[n] = alias[n];
      ++n;
    }
    out[n] = '\0';
  } else {
    BaseName(fileName != nullptr ? fileName : "", out);
  }
  // Upper-casing happens after the copy, so a given alias and a base name come out the same way.
  for (char* p = out; *p != '\0'; ++p) *p = platform::AsciiUpper(*p);
}

bool AliasInUse(const TaskContext* task, const WORKAREA* self, const char* alias) {
  if (task == nullptr || task->areaTable == nullptr) return false;
  for (int i = 0; i < kAreaTableSize; ++i) {
    const WORKAREA* other = task->areaTable[i].area;
    if (other == nullptr || other == self || other->tableState == nullptr) continue;
    const auto* state = static_cast<const TableState*>(other->tableState);
    if (strncasecmp(state->alias, alias, kAliasCapacity) == 0) return true;
  }
  return false;
}

}  // namespace qrd::dbf
