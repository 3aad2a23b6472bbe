// Where the texts of a dialog language come from: its table, opened
// read-only and ordered by text number. An interface, so that the language
// logic can be exercised without the table engine.
#pragma once

#include <optional>
#include <string>

namespace rure::dialog_texts {

class DialogTextTable {
 public:
  virtual ~DialogTextTable() = default;

  // Opens the table file at path (closing any open one). False when the file
  // cannot be opened or has no order by text number; the table is then
  // closed.
  virtual bool Open(const std::string& path) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  // The text stored for number (untrimmed, possibly empty), or nothing when
  // the table holds no such number or cannot be read.
  virtual std::optional<std::string> Find(int number) = 0;
};

}  // namespace rure::dialog_texts
