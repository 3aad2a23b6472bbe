// The process-wide list of open file objects, in the order they were opened.
// The driver runs on one thread at a time, so the list takes no lock.
#pragma once

#include "driver/files/file_object.h"

namespace qrd::files {

FileObject* FirstOpenFile();
void AppendOpenFile(FileObject* file);
// Takes file out of the list; false when it is not in it.
bool RemoveOpenFile(FileObject* file);
bool IsOpenFile(const FileObject* file);

// A handle through which the changed blocks of file's cache can be written:
// file's own when it has write access, else that of another object sharing
// the cache with write access, else file's own.
int WriteHandleFor(const FileObject* file);

}  // namespace qrd::files
