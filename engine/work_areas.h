// The work areas of the task: claiming an area for a table, the engine's own
// record of each open area (its field layout and progress window), and
// finding areas by number and alias. Areas are numbered 1 to 249; area 0
// is never used for a table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "driver/frame/records.h"
#include "engine/qrd60.h"

namespace qm {

struct FieldInfo {
  std::string name;
  char type;     // C N F D L M G V, or 0 when the driver names no type
  int offset;    // 1-based offset in the record (the status byte is offset 0)
  int width;
  int decimals;
};

struct ProgressSink;

struct AreaRecord {
  int driverCode = 0;
  std::string path;         // the table's path as the caller gave it
  int commitLevel = QM_COMMIT_NORMAL;  // how far qm_Commit takes the changes
  std::vector<FieldInfo> fields;
  std::vector<int> orders;  // numbers of the open orders, in opening order
  std::unique_ptr<ProgressSink> progress;
};

// Claims the lowest free area: allocates its WORKAREA and result item,
// registers them in the area table with the driver code as table kind and
// selects the area. Returns 0 when every area is taken (error 3400) or
// memory runs out (error 4000).
int ClaimArea(int driverCode);

// Gives an area back: unregisters its progress window, frees the WORKAREA
// and its result item unless the driver already released them, clears the
// area-table entry and the engine's record.
void FreeArea(int area);

// The engine's record of an area that holds a WORKAREA, else null.
AreaRecord* RecordOf(int area);

class Driver;

// The table of the selected area and the driver that serves it.
struct OpenTable {
  WORKAREA* wa = nullptr;
  Driver* driver = nullptr;
  explicit operator bool() const { return wa != nullptr; }
};

// The selected area's table; empty with error 3200 raised when the selected
// area holds none.
OpenTable SelectedTable();

// The area whose table has this alias (case-insensitive), 0 when none.
int AreaOfAlias(const char* alias);

// The field of an area by name (case-insensitive), or null.
const FieldInfo* FindField(int area, const char* name);
// The 1-based number of a field of an area by name, 0 when unknown.
int FieldNumber(int area, const char* name);

}  // namespace qm
