/*
 * Moves one field of a work area's current record between the driver and the engine by filling a
 * VALUE with the wanted type code and data slot and calling dbfGetValue or dbfPutValue. Request
 * zeroes the VALUE and sets the code; Get and Put fail when no driver is loaded. Memo texts the
 * driver returns live in engine memory: ReadMemo copies and releases them, while ReadMemoCopy
 * hands them to the caller.
 */
#include "engine/field_values.h"

#include <algorithm>
#include <cstring>

#include "engine/driver_loader.h"
#include "engine/memory.h"

namespace qm {
namespace {

// The largest count a VALUE's 16-bit length can carry.
constexpr size_t kMaxValueLength = 0xFFFF;

VALUE Request(uint16_t code) {
  VALUE value{};
  value.type = code;
  return value;
}

bool Get(WORKAREA* wa, int number, VALUE* value) {
  Driver* driver = Driver::Get();
  return driver != nullptr &&
         driver->Call<kSlot_dbfGetValue>(wa, static_cast<uint16_t>(number), value, 0) != 0;
}

bool Put(WORKAREA* wa, int number, VALUE* value) {
  Driver* driver = Driver::Get();
  return driver != nullptr &&
         driver->Call<kSlot_dbfPutValue>(wa, static_cast<uint16_t>(number), value) != 0;
}

}  // namespace

bool ReadFieldBytes(WORKAREA* wa, int number, char (&out)[kFieldTextSize]) {
  // Cleared first, so a failed read leaves an empty text.
  out[0] = '\0';
  VALUE value = Request(kValueCharacter);
  value.data.text = out;
  return Get(wa, number, &value);
}

bool ReadLogical(WORKAREA* wa, int number) {
  VALUE value = Request(kValueLogical);
  // A failed read also gives false.
  return Get(wa, number, &value) && value.data.i32 != 0;
}

bool ReadNumber(WORKAREA* wa, int number, double* result) {
  VALUE value = Request(kValueDouble);
  value.data.number = 0;
  bool ok = Get(wa, number, &value);
  *result = value.data.number;
  return ok;
}

bool ReadMemo(WORKAREA* wa, int number, std::string* text) {
  VALUE value = Request(kValueMemoText);  // length 0: no wrapping
  if (!Get(wa, number, &value)) return false;
  text->clear();
  if (value.data.text != nullptr) {
    text->assign(value.data.text);
    // The driver's copy is freed once taken into the string.
    Release(value.data.text);
  }
  return true;
}

char* ReadMemoCopy(WORKAREA* wa, int number, uint16_t wrapWidth) {
  VALUE value = Request(kValueMemoText);
  value.length = wrapWidth;
  if (!Get(wa, number, &value)) return nullptr;
  if (value.data.text != nullptr) return value.data.text;
  // The caller frees the result with Release, so an empty text is also allocated rather than given
  // as a literal.
  return static_cast<char*>(Allocate(1));  // zero-filled: an empty text
}

bool Describe(WORKAREA* wa, int number, Description* description) {
  VALUE value{};
  if (!Get(wa, number, &value)) return false;
  description->code = value.type;
  description->blobSize = value.blobSize;
  return true;
}

bool ReadBlobBytes(WORKAREA* wa, int number, uint32_t size, std::vector<uint8_t>* bytes) {
  // At least one byte, so the buffer has an address even for size 0; the driver's reported size
  // then trims it, never beyond size.
  bytes->assign(size == 0 ? 1 : size, 0);
  VALUE value = Request(kValueBlobBytes);
  value.data.ptr = bytes->data();
  if (!Get(wa, number, &value)) return false;
  bytes->resize(std::min<size_t>(value.blobSize, size));
  return true;
}

bool WriteText(WORKAREA* wa, int number, const char* text) {
  VALUE value = Request(kValueCharacter);
  value.data.text = const_cast<char*>(text);
  return Put(wa, number, &value);
}

bool WriteNumber(WORKAREA* wa, int number, double number_value) {
  VALUE value = Request(kValueDouble);
  value.data.number = number_value;
  return Put(wa, number, &value);
}

bool WriteLogical(WORKAREA* wa, int number, bool flag) {
  VALUE value = Request(kValueLogical);
  value.data.i32 = flag ? 1 : 0;
  return Put(wa, number, &value);
}

bool WriteMemo(WORKAREA* wa, int number, const std::string& text) {
  VALUE value = Request(kValueMemoText);
  // Lengths past 65535 are capped: a 70000-byte text is passed with length 65535.
  value.length = static_cast<uint16_t>(std::min(text.size(), kMaxValueLength));
  value.data.text = const_cast<char*>(text.c_str());
  return Put(wa, number, &value);
}

bool WriteBlobBytes(WORKAREA* wa, int number, const void* data, uint32_t size) {
  VALUE value = Request(kValueBlobBytes);
  value.data.ptr = const_cast<void*>(data);
  value.blobSize = size;
  return Put(wa, number, &value);
}

bool WriteValue(WORKAREA* wa, int number, VALUE* value) { return Put(wa, number, value); }

}  // namespace qm
