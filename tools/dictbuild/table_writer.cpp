/*
 * Creates a dictionary table with seven fields and appends each entry as a blank record filled
 * field by field. Field names come from the dictionary's name functions and widths from the
 * headers. The four text fields are written through pointers to members, and the three numbers are
 * written as decimal text. Progress is reported whenever the whole percentage changes. Every
 * failure returns EngineFailure's text with the engine's message and code. On a failed record, the
 * table is closed before returning.
 */
#include "tools/dictbuild/table_writer.h"

#include "engine/qrd60.h"
#include "tools/dictbuild/table_entries.h"

namespace rure::dictbuild {
namespace {

using dictionary::Side;

// Uses "unknown error" when the engine gives no text.
std::string EngineFailure(const std::string& what) {
  return what + ": " + (qm_ErrorText() ? qm_ErrorText() : "unknown error") + " (" +
         std::to_string(qm_ErrorCode()) + ")";
}

}  // namespace

std::string WriteDictionaryTable(const std::string& path,
                                 const std::vector<dictionary::DictionaryEntry>& entries,
                                 const ProgressFunction& progress) {
  // The strings are locals because the field definitions below hold c_str pointers into them, so
  // they must outlive qm_Create.
  const std::string w1 = dictionary::WordField(Side::kMother),
                    w2 = dictionary::WordField(Side::kForeign);
  const std::string wi1 = dictionary::KeyField(Side::kMother),
                    wi2 = dictionary::KeyField(Side::kForeign);
  const std::string ww1 = dictionary::SoundField(Side::kMother),
                    ww2 = dictionary::SoundField(Side::kForeign);
  const std::string wa(dictionary::kWordTypeField);
  // This order is the record layout the table gets; the count 7 passed to qm_Create must match it.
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
  const std::pair<const std::string*, std::string dictionary::DictionaryEntry::*> texts[] = {
      {&w1, &dictionary::DictionaryEntry::w1},
      {&w2, &dictionary::DictionaryEntry::w2},
      {&wi1, &dictionary::DictionaryEntry::wi1},
      {&wi2, &dictionary::DictionaryEntry::wi2},
  };
  const std::pair<const std::string*, int dictionary::DictionaryEntry::*> numbers[] = {
      {&wa, &dictionary::DictionaryEntry::wa},
      {&ww1, &dictionary::DictionaryEntry::ww1},
      {&ww2, &dictionary::DictionaryEntry::ww2},
  };
  int lastPercent = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    const dictionary::DictionaryEntry& e = entries[i];
    // Chaining with && skips the remaining puts once one has failed, and the record is reported as
    // a whole.
    bool written = qm_AppendBlank() != 0;
    for (const auto& [name, member] : texts) {
      written = written && qm_PutField(name->c_str(), (e.*member).c_str());
    }
    for (const auto& [name, member] : numbers) {
      written = written && qm_PutField(name->c_str(), std::to_string(e.*member).c_str());
    }
    if (!written) {
      const std::string failure = EngineFailure("cannot write record " + std::to_string(i + 1));
      qm_Close();
      return failure;
    }
    // For 3 entries this gives 33, 66, 100. For 1000 entries it stays 0 until the tenth record, so
    // each value is reported once. An empty list never enters the loop, so it never divides by
    // zero.
    const int percent = static_cast<int>((i + 1) * 100 / entries.size());
    if (progress && percent != lastPercent) progress(percent);
    lastPercent = percent;
  }
  if (!qm_Commit() || !qm_Close()) return EngineFailure("cannot finish " + path);
  return {};
}

}  // namespace rure::dictbuild
