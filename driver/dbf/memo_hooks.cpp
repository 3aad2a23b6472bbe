// The memo file of a table, as far as the table layer handles it: opening it
// with the table, creating an empty one, replacing it on zap and compacting
// it after pack.
#include <cstdio>
#include <string>

#include "driver/dbf/memo_file.h"
#include "driver/dbf/memo_pack.h"
#include "driver/dbf/path_rules.h"
#include "driver/dbf/table_hooks.h"
#include "driver/files/file_layer.h"
#include "driver/frame/errors.h"

namespace qrd::dbf {
namespace {

// Shared by opening and creating, so both paths leave the state alike: the memo pointer set, the
// block size 512 and memoOpen 1.
void AttachMemo(WORKAREA* wa, TableState& state, files::FileObject* memo) {
  state.memo = memo;
  state.memoBlockSize = kMemoBlockSize;
  wa->memoOpen = 1;
}

}  // namespace

// Does nothing when a memo is already attached or the ".DBT" path does not fit. A read-only table
// opens the memo shared and read-only; otherwise the table's shared flag picks shared or
// exclusive. A failed open leaves state.memo null.
void OpenMemoFile(WORKAREA* wa, TableState& state) {
  char path[kTablePathCapacity + 1];
  if (state.memo != nullptr || !CompanionPath(state.path, ".DBT", path, sizeof(path))) return;
  int mode = state.readOnly ? (files::kShared | files::kReadOnly)
                            : (state.shared ? files::kShared : files::kExclusive);
  files::FileObject* memo = files::Open(path, mode | files::kQuiet, nullptr, wa->cacheHint);
  if (memo != nullptr) AttachMemo(wa, state, memo);
}

// A path that does not fit raises 1600 with the table's path. CreateEmptyMemoFile raises its own
// errors, so null just returns false.
bool CreateMemoFile(WORKAREA* wa, TableState& state) {
  char path[kTablePathCapacity + 1];
  if (!CompanionPath(state.path, ".DBT", path, sizeof(path))) {
    return RaiseErrorText(kErrFileCreate, state.path);
  }
  files::FileObject* memo = CreateEmptyMemoFile(path, wa->cacheHint);
  if (memo == nullptr) return false;
  AttachMemo(wa, state, memo);
  return true;
}

// Both fields are cleared even when no memo was open.
void CloseMemoFile(WORKAREA* wa, TableState& state) {
  if (state.memo != nullptr) files::Close(state.memo);
  state.memo = nullptr;
  wa->memoOpen = 0;
}

// The full path is taken before closing, while the object still exists. The result of remove is
// not checked, because CreateEmptyMemoFile replaces an existing file anyway.
bool RecreateMemoFile(WORKAREA* wa, TableState& state) {
  std::string oldPath = state.memo != nullptr ? files::FullPathOf(state.memo) : "";
  CloseMemoFile(wa, state);
  if (!oldPath.empty()) std::remove(oldPath.c_str());
  return CreateMemoFile(wa, state);
}

bool PackMemoFile(WORKAREA* wa, TableState& state) { return PackMemoBlocks(wa, state); }

}  // namespace qrd::dbf
