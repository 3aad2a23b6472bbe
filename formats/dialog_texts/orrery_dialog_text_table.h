// The dialog-language table read through the table component: type NSX,
// read-only, shared, with the dialog tables' password, in the order of the
// tag "INR" over the field NR; the text is the field TEXT.
#pragma once

#include <optional>
#include <string>

#include "formats/dialog_texts/dialog_text_table.h"
#include "tables/orrery_table.h"

namespace rure::dialog_texts {

class OrreryDialogTextTable : public DialogTextTable {
 public:
  OrreryDialogTextTable();

  bool Open(const std::string& path) override;
  void Close() override;
  bool IsOpen() const override;
  std::optional<std::string> Find(int number) override;

 private:
  orrery::TOrreryTable table_;
};

}  // namespace rure::dialog_texts
