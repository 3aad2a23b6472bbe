// The temporary file that an index build spills sorted runs to when its keys
// do not fit the arena: "66" and six digits in the system's temporary
// directory, created so that no existing file is touched, and deleted when
// the sort ends.
#pragma once

#include <cstdint>

#include "driver/files/file_layer.h"

namespace qrd::ntx {

class RunFile {
 public:
  RunFile() = default;
  ~RunFile() { CloseAndDelete(); }
  RunFile(const RunFile&) = delete;
  RunFile& operator=(const RunFile&) = delete;

  // False after the file layer raised 1600 with the name of the last attempt.
  bool Create();
  bool IsOpen() const { return file_ != nullptr; }
  // The full path of the open file.
  const char* Name() const { return name_; }

  // False after raising 2500 for a short write (or 8000 from the system).
  bool WriteAt(int64_t offset, const void* bytes, uint32_t count);
  // Bytes read (fewer at the end of the file), or -1 after raising 8000.
  int64_t ReadAt(int64_t offset, void* bytes, uint32_t count);

  // Closes the file and removes it; nothing happens when none is open.
  void CloseAndDelete();

 private:
  files::FileObject* file_ = nullptr;
  char name_[files::kPathCapacity] = {};
};

}  // namespace qrd::ntx
