/*
 * Keeps one temporary file for positioned transfers: WriteAt and ReadAt seek to the given offset
 * before each transfer, and Create calls CloseAndDelete first, so making a new file removes any
 * earlier one.
 */
#include "driver/ntx/run_file.h"

#include <cstdio>
#include <cstring>

#include "driver/frame/errors.h"

namespace qrd::ntx {

bool RunFile::Create() {
  CloseAndDelete();
  std::memset(name_, 0, sizeof name_);
  name_[0] = '6';
  name_[1] = '6';
  file_ = files::CreateTemporary(name_);
  return file_ != nullptr;
}

bool RunFile::WriteAt(int64_t offset, const void* bytes, uint32_t count) {
  if (files::Seek(file_, offset, 0) < 0) return false;
  const int64_t written = files::Write(file_, bytes, count);
  if (written < 0) return false;
  // A negative result was already raised by the file layer; only a short but non-negative count is
  // raised here.
  if (written != count) return RaiseError(kErrFileWrite);
  return true;
}

int64_t RunFile::ReadAt(int64_t offset, void* bytes, uint32_t count) {
  if (files::Seek(file_, offset, 0) < 0) return -1;
  return files::Read(file_, bytes, count);
}

void RunFile::CloseAndDelete() {
  if (file_ == nullptr) return;
  files::Close(file_);
  file_ = nullptr;
  std::remove(name_);
  name_[0] = '\0';
}

}  // namespace qrd::ntx
