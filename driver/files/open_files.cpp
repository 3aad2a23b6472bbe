/*
 * Keeps open file objects in one singly linked list threaded through their next fields. New
 * objects go at the tail, so the list stays in opening order. Every lookup and removal walks the
 * list from the head.
 */
#include "driver/files/open_files.h"

namespace qrd::files {
namespace {
FileObject* g_first = nullptr;
}  // namespace

FileObject* FirstOpenFile() { return g_first; }

void AppendOpenFile(FileObject* file) {
  file->next = nullptr;
  // Walking by link pointer lets an empty list and a tail append share one path.
  FileObject** link = &g_first;
  while (*link != nullptr) link = &(*link)->next;
  *link = file;
}

bool RemoveOpenFile(FileObject* file) {
  for (FileObject** link = &g_first; *link != nullptr; link = &(*link)->next) {
    if (*link == file) {
      *link = file->next;
      file->next = nullptr;
      return true;
    }
  }
  return false;
}

bool IsOpenFile(const FileObject* file) {
  if (file == nullptr) return false;
  for (const FileObject* it = g_first; it != nullptr; it = it->next) {
    if (it == file) return true;
  }
  return false;
}

int WriteHandleFor(const FileObject* file) {
  if (file->flags.write) return file->handle;
  for (const FileObject* it = g_first; it != nullptr; it = it->next) {
    if (it->cache == file->cache && it->flags.write) return it->handle;
  }
  return file->handle;
}

}  // namespace qrd::files
