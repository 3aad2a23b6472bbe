// Moving the cursor and reading records.
#include <string>

#include "tables/engine_api.h"
#include "tables/engine_binding.h"
#include "tables/orrery_error.h"
#include "tables/orrery_table.h"

namespace orrery {

// BeforeScroll sees the record being left and AfterScroll the record reached, because the move's
// ReadCurrent refreshes the fields in between. An exception from the move skips AfterScroll.
void TOrreryTable::Scrolled(const std::function<void()>& move) {
  if (BeforeScroll) BeforeScroll(*this);
  move();
  if (AfterScroll) AfterScroll(*this);
}

// Leaves every field at its default value with no pending change. Clearing contentRead_ makes
// BlobContent fetch again instead of returning a stale cached memo.
void TOrreryTable::ClearRecord() {
  record_.assign(recordSize_, ' ');
  for (const std::unique_ptr<TOrreryField>& field : fields_) {
    field->value_ = FieldValue{};
    field->changed_ = false;
    field->newContent_.clear();
  }
  contentRead_.assign(fields_.size(), false);
}

void TOrreryTable::ConvertRecord() {
  // An encrypted table opened without a password is never decoded. Each field gets a masked value
  // instead: a C(10) field reads "**********", and numeric and date fields read as non-null zeros.
  const bool masked = encrypted_ && password_.empty();
  for (const std::unique_ptr<TOrreryField>& field : fields_) {
    // Each field is decoded from its own offset_ and width_ slice of the raw record.
    field->value_ = masked ? MaskedValue(field->kind_, field->width_)
                           : ReadRaw(field->kind_, std::string_view(record_).substr(
                                                       field->offset_, field->width_));
    field->changed_ = false;
    field->newContent_.clear();
  }
  contentRead_.assign(fields_.size(), false);
}

void TOrreryTable::ReadCurrent() {
  const EngineApi& engine = SelectedEngine();
  recordCount_ = engine.qm_RecCount();
  // The engine reports Bof and Eof together only when no record is visible, as in an empty table
  // or one whose records are all hidden.
  empty_ = engine.qm_Bof() != 0 && engine.qm_Eof() != 0;
  if (empty_) {
    atStart_ = atEnd_ = true;
    bookmark_ = 0;
    ClearRecord();
    return;
  }
  // With eaMoveLast, a position past the end is pulled back to the last record, so the fields
  // still show it.
  if (engine.qm_Eof() != 0 && EOFAction == TOrreryEOFAction::eaMoveLast) engine.qm_GoBottom();
  bookmark_ = engine.qm_RecNo();
  record_.assign(recordSize_, ' ');
  engine.qm_GetRecord(record_.data());
  ConvertRecord();
}

// Every move posts a pending edit or insert first, so changes are written rather than dropped. A
// failing Post raises before the move and before any scroll event.
void TOrreryTable::PostPendingEdits() {
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) Post();
}

void TOrreryTable::First() {
  CheckOpen();
  PostPendingEdits();
  Scrolled([this] {
    const EngineApi& engine = SelectedEngine();
    const char* alias = engine.qm_Alias(workArea_);
    // The engine may have closed the area behind the component, for example through qm_CloseAll.
    // An empty alias triggers a reopen before moving.
    if (alias == nullptr || alias[0] == '\0') Reopen();
    // Selects the area again, because Reopen can run in between.
    engine.qm_Select(workArea_);
    engine.qm_GoTop();
    atStart_ = true;
    atEnd_ = false;
    // On an empty table GoTop already stands at Eof. Marking the end as well leaves both Eof and
    // Bof true.
    if (engine.qm_Eof() != 0) {
      engine.qm_GoBottom();
      atEnd_ = true;
    }
    ReadCurrent();
  });
}

void TOrreryTable::Last() {
  CheckOpen();
  PostPendingEdits();
  Scrolled([this] {
    SelectedEngine().qm_GoBottom();
    atStart_ = false;
    atEnd_ = true;
    ReadCurrent();
  });
}

void TOrreryTable::Next() {
  CheckOpen();
  PostPendingEdits();
  // At the end, Next neither moves nor fires scroll events.
  if (atEnd_) return;
  Scrolled([this] {
    const EngineApi& engine = SelectedEngine();
    const int32_t before = engine.qm_RecNo();
    engine.qm_Skip(1);
    // A skip that keeps the same record number also counts as reaching the end. No ReadCurrent
    // follows, so the fields keep the last record while AfterScroll still runs.
    if (engine.qm_Eof() != 0 || engine.qm_RecNo() == before) {
      engine.qm_GoBottom();
      atEnd_ = true;
      return;
    }
    atStart_ = false;
    ReadCurrent();
  });
}

void TOrreryTable::Prior() {
  CheckOpen();
  PostPendingEdits();
  if (atStart_) return;
  Scrolled([this] {
    const EngineApi& engine = SelectedEngine();
    const int32_t before = engine.qm_RecNo();
    engine.qm_Skip(-1);
    // This mirrors Next: the fields keep the first record and atStart_ is set.
    if (engine.qm_Bof() != 0 || engine.qm_RecNo() == before) {
      engine.qm_GoTop();
      atStart_ = true;
      return;
    }
    atEnd_ = false;
    ReadCurrent();
  });
}

// Steps one record at a time, with each step's posting and events. On a closed table it does
// nothing. Example: Skip(-5) from record 2 moves to record 1, then a second Prior hits the start
// and sets atStart_, so the loop ends after two steps.
void TOrreryTable::Skip(int32_t count) {
  if (!Active()) return;
  for (; count > 0 && !Eof(); --count) Next();
  for (; count < 0 && !Bof(); ++count) Prior();
}

// A closed table always reports Eof rather than raising.
bool TOrreryTable::Eof() {
  if (!Active()) return true;
  return atEnd_ || SelectedEngine().qm_Eof() != 0;
}

bool TOrreryTable::Bof() {
  if (!Active()) return true;
  return atStart_ || SelectedEngine().qm_Bof() != 0;
}

bool TOrreryTable::IsEmpty() {
  if (!Active()) return true;
  const EngineApi& engine = SelectedEngine();
  return engine.qm_RecCount() == 0 || (engine.qm_Bof() != 0 && engine.qm_Eof() != 0);
}

// Returns the record number saved by the last read, without asking the engine.
int32_t TOrreryTable::GetBookmark() {
  CheckOpen();
  return bookmark_;
}

void TOrreryTable::GotoBookmark(int32_t bookmark) {
  CheckOpen();
  PostPendingEdits();
  Scrolled([this, bookmark] {
    // The engine moves to the given record; no range check happens here.
    SelectedEngine().qm_Go(bookmark);
    atStart_ = atEnd_ = false;
    ReadCurrent();
  });
}

bool TOrreryTable::Seek(std::string_view key) {
  CheckOpen();
  // Raised before pending edits are posted and before any move, so the cursor stays where it was.
  if (indexName_.empty()) Fail(std::string(messages::kNoIndexOrder));
  PostPendingEdits();
  bool found = false;
  std::string failure;
  Scrolled([this, key, &found, &failure] {
    const EngineApi& engine = SelectedEngine();
    // Clears the engine error first, so that the error code afterwards reflects only this seek.
    engine.qm_ClearError();
    found = engine.qm_Seek(std::string(key).c_str()) != 0;
    // A seek that failed on a damaged index is an error, not "not found".
    if (!found && engine.qm_ErrorCode() != 0) {
      // The message names the current order's index and the engine's text, e.g. "Index file
      // damaged: ...IWORD.NTX: Order keys block read error".
      const char* order = engine.qm_IndexName(engine.qm_IndexOrd());
      const char* text = engine.qm_ErrorText();
      failure = std::string(messages::kDamagedIndex) + (order != nullptr ? order : "") + ": " +
                (text != nullptr ? text : "");
    }
    bookmark_ = engine.qm_RecNo();
    atStart_ = false;
    atEnd_ = false;
    // When the key is not found, the cursor goes to the last record and is marked at its end, so
    // Eof is true while the fields show that record.
    if (!found) {
      engine.qm_GoBottom();
      atEnd_ = true;
    }
    ReadCurrent();
  });
  // Raised only after Scrolled returns, so AfterScroll has run and the cursor is already at the
  // end.
  if (!failure.empty()) Fail(failure);
  return found;
}

}  // namespace orrery
