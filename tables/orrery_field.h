// A field object of the table component: one field of the current record,
// read and written as text or integer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/field_conversion.h"

namespace orrery {

class TOrreryTable;

class TOrreryField {
 public:
  TOrreryField(TOrreryTable* table, std::string name, char typeLetter, FieldKind kind,
               int offset, int width, int decimals);

  const std::string& FieldName() const { return name_; }
  char TypeLetter() const { return typeLetter_; }
  FieldKind Kind() const { return kind_; }
  int Offset() const { return offset_; }  // 0-based, in the raw record
  int Width() const { return width_; }
  int Decimals() const { return decimals_; }

  bool IsNull() const;
  // Text: as stored without trailing blanks. Integers and floats: decimal
  // (floats with the field's decimals). Booleans: "True" or "False". Dates:
  // "yyyymmdd", empty for date 0. Memos: the memo text; blobs: their bytes.
  // Null reads as empty.
  std::string AsString() const;
  // Integers as they are, floats rounded, booleans 0 or 1, dates as yyyymmdd,
  // texts parsed as decimal (EOrreryError when they are not a number). Null
  // reads as 0.
  int32_t AsInteger() const;

  // Writing needs the table in edit or insert state. An empty text makes
  // a field other than a text field null.
  void SetAsString(std::string_view text);
  void SetAsInteger(int32_t value);
  void Clear();

 private:
  friend class TOrreryTable;

  void Assign(FieldValue value);
  void CheckWritable() const;

  TOrreryTable* table_;
  std::string name_;
  char typeLetter_;
  FieldKind kind_;
  int offset_;
  int width_;
  int decimals_;
  FieldValue value_;
  bool changed_ = false;       // written since the record was read
  std::string newContent_;     // memo text or blob bytes written
};

}  // namespace orrery
