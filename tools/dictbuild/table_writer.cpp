#include "tools/dictbuild/table_writer.h"

#include <cstring>

#include "engine/qrd60.h"
#include "tools/dictbuild/table_entries.h"

namespace rure::dictbuild {
namespace {

using lookup::Side;

std::string EngineFailure(const std::string& what) {
  return what + ": " + (qm_ErrorText() ? qm_ErrorText() : "unknown error") + " (" +
         std::to_string(qm_ErrorCode()) + ")";
}

// Where one field lies in the record buffer.
struct Slot {
  size_t offset = 0;
  size_t width = 0;
};

Slot SlotOf(const std::string& name) {
  return {static_cast<size_t>(qm_FieldOffset(name.c_str()) - 1),
          static_cast<size_t>(qm_FieldWidth(name.c_str()))};
}

void PutText(std::string& record, Slot slot, const std::string& text) {
  std::memcpy(record.data() + slot.offset, text.data(), std::min(text.size(), slot.width));
}

// Numbers are stored as decimal text, right-aligned in the field.
void PutNumber(std::string& record, Slot slot, int value) {
  const std::string digits = std::to_string(value);
  if (digits.size() > slot.width) return;  // cannot happen for checked values
  std::memcpy(record.data() + slot.offset + slot.width - digits.size(), digits.data(),
              digits.size());
}

}  // namespace

std::string WriteDictionaryTable(const std::string& path,
                                 const std::vector<lookup::DictionaryEntry>& entries,
                                 const ProgressFunction& progress) {
  const std::string w1 = lookup::WordField(Side::kMother), w2 = lookup::WordField(Side::kForeign);
  const std::string wi1 = lookup::KeyField(Side::kMother), wi2 = lookup::KeyField(Side::kForeign);
  const std::string ww1 = lookup::SoundField(Side::kMother), ww2 = lookup::SoundField(Side::kForeign);
  const std::string wa(lookup::kWordTypeField);
  const QmFieldDef fields[] = {
      {w1.c_str(), 'C', static_cast<uint16_t>(kWordWidth), 0},
      {w2.c_str(), 'C', static_cast<uint16_t>(kWordWidth), 0},
      {wi1.c_str(), 'C', static_cast<uint16_t>(kKeyWidth), 0},
      {wi2.c_str(), 'C', static_cast<uint16_t>(kKeyWidth), 0},
      {wa.c_str(), 'N', kWordTypeWidth, 0},
      {ww1.c_str(), 'N', kSoundWidth, 0},
      {ww2.c_str(), 'N', kSoundWidth, 0},
  };
  qm_ClearError();
  if (qm_Create(path.c_str(), nullptr, 7, fields, QM_NSX) < 1) {
    return EngineFailure("cannot create " + path);
  }
  const Slot slotW1 = SlotOf(w1), slotW2 = SlotOf(w2), slotWi1 = SlotOf(wi1),
             slotWi2 = SlotOf(wi2), slotWa = SlotOf(wa), slotWw1 = SlotOf(ww1),
             slotWw2 = SlotOf(ww2);
  const std::string blank(static_cast<size_t>(qm_RecSize()), ' ');
  std::string record;
  int lastPercent = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    const lookup::DictionaryEntry& e = entries[i];
    record = blank;
    PutText(record, slotW1, e.w1);
    PutText(record, slotW2, e.w2);
    PutText(record, slotWi1, e.wi1);
    PutText(record, slotWi2, e.wi2);
    PutNumber(record, slotWa, e.wa);
    PutNumber(record, slotWw1, e.ww1);
    PutNumber(record, slotWw2, e.ww2);
    if (!qm_AppendBlank() || !qm_PutRecord(record.data())) {
      const std::string failure = EngineFailure("cannot write record " + std::to_string(i + 1));
      qm_Close();
      return failure;
    }
    const int percent = static_cast<int>((i + 1) * 100 / entries.size());
    if (progress && percent != lastPercent) progress(percent);
    lastPercent = percent;
  }
  if (!qm_Commit() || !qm_Close()) return EngineFailure("cannot finish " + path);
  return {};
}

}  // namespace rure::dictbuild
