/*
 * Builds an open table's field list from the driver: names from dbfFieldName, type, decimals and
 * position from a describe through dbfGetValue, and the record length from dbfInfo. A first pass
 * fills each FieldInfo with name, offset and decimals; widths need the next field's offset, so a
 * second pass derives them and settles each type letter. Fields must come in ascending record
 * order for the widths to be right.
 */
#include "engine/field_layout.h"

#include "engine/driver_loader.h"

namespace qm {
namespace {

constexpr int kReferenceWidth = 10;  // memo and general block references
constexpr int kDateWidth = 8;
constexpr int kInfoRecordLength = 4;
constexpr int kFieldNameSize = 12;

struct Described {
  char letter;
  int impliedWidth;  // 0 when any width fits the letter
  int length;
  int decimals;
  int position;      // offset + 1
};

// The describe's value type picks the letter; for a numeric value the driver delivers the letter
// itself in data.i16.
Described Describe(const Driver& driver, WORKAREA* wa, uint16_t number) {
  VALUE value{};
  driver.Call<kSlot_dbfGetValue>(wa, number, &value, 0);
  Described d{0, 0, value.length, value.decimals, value.position};
  switch (value.type) {
    case kValueCharacter: d.letter = 'C'; d.impliedWidth = value.length; break;
    case kValueNumeric:
      d.letter = static_cast<char>(value.data.i16);
      d.impliedWidth = value.length;
      break;
    case kValueDayNumber: d.letter = 'D'; d.impliedWidth = kDateWidth; break;
    case kValueLogical: d.letter = 'L'; d.impliedWidth = 1; break;
    case kValueMemoText:
    case kValuePicture:
    case kValueBlob: d.letter = 'M'; d.impliedWidth = kReferenceWidth; break;
    case kValueGeneral: d.letter = 'G'; d.impliedWidth = kReferenceWidth; break;
    default: break;
  }
  return d;
}

}  // namespace

bool ReadFieldLayout(WORKAREA* wa, std::vector<FieldInfo>* fields) {
  Driver* driver = Driver::Get();
  if (driver == nullptr) return false;
  uint16_t count = 0;
  if (driver->Call<kSlot_dbfFieldCount>(wa, &count) == 0) return false;
  VALUE recordLength{};
  if (driver->Call<kSlot_dbfInfo>(wa, kInfoRecordLength, &recordLength) == 0) return false;

  std::vector<Described> described;
  fields->clear();
  for (uint16_t number = 1; number <= count; ++number) {
    char name[kFieldNameSize] = {};
    if (driver->Call<kSlot_dbfFieldName>(wa, number, name) == 0) return false;
    described.push_back(Describe(*driver, wa, number));
    fields->push_back(FieldInfo{name, 0, described.back().position - 1, 0,
                                described.back().decimals});
  }
  for (size_t i = 0; i < fields->size(); ++i) {
    FieldInfo& field = (*fields)[i];
    // The last field ends at the record length: offsets 1 and 11 in a 20-byte record give widths
    // 10 and 9.
    int end = i + 1 < fields->size() ? (*fields)[i + 1].offset : recordLength.data.i32;
    field.width = end - field.offset;
    const Described& d = described[i];
    bool widthFits = d.impliedWidth == 0 || d.impliedWidth == field.width;
    // A width differing from the one the delivered type implies marks a variable field, V; an
    // unknown type leaves the type as the first pass stored it.
    if (d.letter != 0) field.type = widthFits ? d.letter : 'V';
  }
  return true;
}

}  // namespace qm
