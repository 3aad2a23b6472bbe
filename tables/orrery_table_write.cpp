// Editing, appending, posting and emptying, and memo and blob contents.
#include <string>
#include <utility>
#include <vector>

#include "tables/engine_api.h"
#include "tables/engine_binding.h"
#include "tables/orrery_error.h"
#include "tables/orrery_table.h"

namespace orrery {
namespace {

// Memo and blob fields keep their contents outside the record bytes. BuildRecord skips them, and
// only WriteChangedContents, BlobContent and ReadContent handle them.
bool IsContent(FieldKind kind) { return kind == FieldKind::kMemo || kind == FieldKind::kBlob; }

// A text memo shorter than this is read as text through qm_GetMemo. Reaching this length, it is
// read as a blob of the length the engine reports.
constexpr int32_t kLongestMemoText = 65535;

}  // namespace

// Throws through Fail when the table is closed or was opened read-only. Edit, AppendBlank and Zap
// call it before they change anything.
void TOrreryTable::CheckModifiable() {
  CheckOpen();
  if (readOnly_) Fail(std::string(messages::kReadOnlyDataSet));
}

// Throws unless the table is in edit or insert state.
void TOrreryTable::CheckEditing() {
  CheckOpen();
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) {
    Fail(std::string(messages::kNotEditing));
  }
}

// Does nothing while editing or inserting. On an empty table it turns into AppendBlank. Otherwise
// it locks the record at bookmark_ and rereads its bytes, so the edit starts from what is stored
// now.
void TOrreryTable::Edit() {
  CheckModifiable();
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
  if (IsEmpty()) {
    AppendBlank();
    return;
  }
  const EngineApi& engine = SelectedEngine();
  const int32_t recno = bookmark_;
  // The lock is taken before the read, so the bytes converted below are those of the locked
  // record.
  if (engine.qm_Rlock(recno) == 0) Fail(std::string(messages::kRecordLockFailure));
  engine.qm_Go(recno);
  // The buffer is reset to recordSize_ spaces before the engine copies the record into it.
  record_.assign(recordSize_, ' ');
  engine.qm_GetRecord(record_.data());
  ConvertRecord();
  atStart_ = atEnd_ = false;
  state_ = TDataSetState::dsEdit;
}

// Pending edits are posted first. In SpeedMode the engine appends a blank record at once and the
// table edits it. Otherwise only the buffer is cleared, and the record reaches the engine when
// Post calls BuildRecord.
void TOrreryTable::AppendBlank() {
  CheckModifiable();
  PostPendingEdits();
  if (SpeedMode) {
    const EngineApi& engine = SelectedEngine();
    if (engine.qm_AppendBlank() == 0) Fail("Unable to append a record to " + alias_);
    atStart_ = atEnd_ = false;
    ReadCurrent();
    state_ = TDataSetState::dsEdit;
    return;
  }
  ClearRecord();
  state_ = TDataSetState::dsInsert;
}

std::string TOrreryTable::BuildRecord(const EngineApi& engine) {
  // Only fields written since the record was read replace their bytes, so
  // bytes the conversions cannot reproduce (a number stored left-aligned, a
  // masked field of an encrypted table) stay as stored. A new record takes
  // every field.
  const bool inserting = state_ == TDataSetState::dsInsert;
  std::vector<std::pair<const TOrreryField*, std::string>> bytes;
  for (const std::unique_ptr<TOrreryField>& field : fields_) {
    if (IsContent(field->kind_) || (!inserting && !field->changed_)) continue;
    bytes.emplace_back(field.get(), WriteRaw(field->kind_, field->value_, field->width_,
                                             field->decimals_, epoch_));
  }
  // The raw bytes were computed before this append, so a conversion that throws does so before the
  // engine has added a record.
  if (inserting) {
    if (engine.qm_AppendBlank() == 0) Fail("Unable to append a record to " + alias_);
    bookmark_ = engine.qm_RecNo();
    recordCount_ = engine.qm_RecCount();
    record_.assign(recordSize_, ' ');
  }
  // When the table exposes fewer fields than the file holds, the engine's record is read back.
  // This keeps the bytes of the unexposed fields, which for an insert are those of the freshly
  // appended blank record.
  if (static_cast<int32_t>(fields_.size()) < fieldCount_) engine.qm_GetRecord(record_.data());
  // In the dBASE record layout the first byte is the deletion flag, and a space marks the new
  // record as not deleted.
  if (inserting) record_[0] = ' ';
  for (const auto& [field, raw] : bytes) record_.replace(field->offset_, field->width_, raw);
  return record_;
}

// Runs after Post has written the record. Memo text goes through qm_Replace and blob bytes through
// qm_PutBlob. A blob counts as written only when the engine reports every byte stored. Unchanged
// content fields are not touched.
void TOrreryTable::WriteChangedContents(const EngineApi& engine) {
  for (const std::unique_ptr<TOrreryField>& field : fields_) {
    if (!IsContent(field->kind_) || !field->changed_) continue;
    const std::string& content = field->newContent_;
    const char* name = field->name_.c_str();
    bool written;
    if (field->kind_ == FieldKind::kMemo) {
      written = engine.qm_Replace(name, kReplaceMemoText, content.c_str()) != 0;
    } else {
      written = engine.qm_PutBlob(name, content.data(), static_cast<int32_t>(content.size())) ==
                static_cast<int32_t>(content.size());
    }
    if (!written) Fail(std::string(messages::kBlobWriteError));
  }
}

// Outside edit or insert state, Post does nothing. The order is: build the record (appending it
// for an insert), write it, write contents, commit, unlock. The record number is then taken from
// the engine, so an inserted record becomes current and is reread.
void TOrreryTable::Post() {
  CheckOpen();
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  const EngineApi& engine = SelectedEngine();
  std::string record;
  try {
    record = BuildRecord(engine);
  } catch (const EOrreryError& error) {
    Fail(error.what());
  }
  if (engine.qm_PutRecord(record.data()) == 0) Fail("Unable to write a record of " + alias_);
  WriteChangedContents(engine);
  engine.qm_Commit();
  engine.qm_Unlock(0);
  bookmark_ = engine.qm_RecNo();
  state_ = TDataSetState::dsBrowse;
  atStart_ = atEnd_ = false;
  ReadCurrent();
}

// Changes are dropped by rereading the current record. In normal mode an insert never reached the
// engine, so there is nothing to remove.
void TOrreryTable::Cancel() {
  CheckOpen();
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  SelectedEngine().qm_Unlock(0);
  state_ = TDataSetState::dsBrowse;
  ReadCurrent();
}

// Needs an exclusive open. A pending edit is abandoned, not posted: its lock is released before
// all records are removed. The table is then positioned at the top.
void TOrreryTable::Zap() {
  CheckModifiable();
  if (!exclusive_) Fail(std::string(messages::kNeedsExclusive));
  const EngineApi& engine = SelectedEngine();
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) engine.qm_Unlock(0);
  state_ = TDataSetState::dsBrowse;
  engine.qm_Zap();
  engine.qm_GoTop();
  ReadCurrent();
}

// Returns a reference: unsaved content first, otherwise an empty string for non-content, inactive,
// null, or encrypted-without-password cases. The field is found by pointer identity in fields_, so
// a field of another table gets the empty string. Stored content is read once per index and cached
// in contents_.
const std::string& TOrreryTable::BlobContent(TOrreryField& field) {
  static const std::string kNone;
  if (!IsContent(field.kind_)) return kNone;
  if (field.changed_) return field.newContent_;
  if (!Active() || field.value_.isNull || (encrypted_ && password_.empty())) return kNone;
  size_t index = 0;
  while (index < fields_.size() && fields_[index].get() != &field) ++index;
  if (index == fields_.size()) return kNone;
  if (!contentRead_[index]) {
    contents_[index] = ReadContent(SelectedEngine(), field);
    contentRead_[index] = true;
  }
  return contents_[index];
}

// Moves the engine to bookmark_ for the read and back to the record it was on afterwards, so the
// read leaves the engine's position unchanged.
std::string TOrreryTable::ReadContent(const EngineApi& engine, const TOrreryField& field) {
  const int32_t saved = engine.qm_RecNo();
  engine.qm_Go(bookmark_);
  const char* name = field.name_.c_str();
  const bool memo = field.kind_ == FieldKind::kMemo;
  // A memo field may hold a picture or another blob instead of a text: it
  // reads as its bytes, whatever its size.
  const bool holdsBlob = memo && engine.qm_BlobType(name) > 0;
  // The text of a memo in an NTX table gives its length; everything else
  // asks the engine.
  const bool lengthFromText = memo && !holdsBlob && tableType_ == TOrreryTableType::ttQMNTX;
  const int32_t length = lengthFromText ? 0 : engine.qm_GetBlobLength(name);
  std::string content;
  // A text memo of 1200 bytes in a non-NTX table is read through qm_GetMemo. One of 70000 bytes
  // falls through to qm_GetBlob with that length. A text memo in an NTX table is always read as
  // text.
  if (memo && !holdsBlob && (lengthFromText || length < kLongestMemoText)) {
    char* text = engine.qm_GetMemo(name, 0);
    if (text != nullptr) content = text;
    // The engine's text is copied into content before qm_MemDealloc releases it.
    engine.qm_MemDealloc(text);
  } else if (length > 0) {
    content.resize(length);
    int32_t copied = engine.qm_GetBlob(name, content.data(), length);
    // The buffer is cut to the bytes actually copied; a zero or negative count leaves the content
    // empty.
    content.resize(copied > 0 ? copied : 0);
  }
  engine.qm_Go(saved);
  return content;
}

}  // namespace orrery
