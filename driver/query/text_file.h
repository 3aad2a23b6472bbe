// The text file of a transfer, handled with the system's own calls (no block
// cache, no entry among the table's open files). Every failure raises its
// numbered error.
#pragma once

#include <cstdint>

namespace qrd::query::copying {

class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Creates (or empties) the file for writing; false after raising 1600.
  bool Create(const char* name);
  // Opens the file for reading; false after raising 1800.
  bool Open(const char* name);
  // Writes all bytes; false after raising 8000 with the system's text.
  bool Write(const void* bytes, uint32_t count);
  // Reads up to count bytes; the number read, or -1 after raising 8000.
  int64_t Read(void* bytes, uint32_t count);
  // Moves to offset from the start; -1 after raising 8000.
  int64_t SeekTo(int64_t offset);
  // The file's size by seeking to its end; -1 after raising 8000.
  int64_t SeekEnd();
  // Closes the file; a failed close of a written file raises 8000.
  void Close();

 private:
  int fd_ = -1;
};

// Memory from the engine's allocator, returned to it at the end.
class EngineBuffer {
 public:
  explicit EngineBuffer(uint32_t size);
  ~EngineBuffer();
  EngineBuffer(const EngineBuffer&) = delete;
  EngineBuffer& operator=(const EngineBuffer&) = delete;
  char* data() { return data_; }
  uint32_t size() const { return size_; }

 private:
  char* data_;
  uint32_t size_;
};

}  // namespace qrd::query::copying
