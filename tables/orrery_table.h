// The dataset component through which the program opens, searches, reads and
// writes a table. Every data operation selects the table's work area and is
// forwarded to the table engine (engine_api.h). Failures raise EOrreryError;
// the message is also kept in LastError().
//
// The cursor sits on one record at a time, whose fields are converted into
// field objects when it is read. Field objects live while the table is open;
// references to them are invalid after Close.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tables/orrery_field.h"

namespace orrery {

struct EngineApi;
class TOrreryEnv;

enum class TOrreryTableType { ttQMNONE, ttQMNTX, ttQMFOX, ttQMNSX, ttQMNSX_DBT };
enum class TOrreryCommitLevel { clFull, clNormal, clNone };
enum class TOrreryAccessMethod { amLocal, amServer };
enum class TOrreryEOFAction { eaEOF, eaMoveLast };
// Without filters every way of counting gives the engine's record count.
enum class TOrrerySequencedCount { scAll, scFilterOnly, scRaw };
enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

class TOrreryTable {
 public:
  using TNotifyEvent = std::function<void(TOrreryTable&)>;

  explicit TOrreryTable(std::string name = "OrreryTable");
  ~TOrreryTable();
  TOrreryTable(const TOrreryTable&) = delete;
  TOrreryTable& operator=(const TOrreryTable&) = delete;

  // Properties. Changing TableName, ReadOnly or Exclusive on an open table
  // raises "Cannot perform this operation on an open table".
  const std::string& Name() const { return name_; }
  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(std::string_view directory);  // with ":" or "\" forces amLocal
  const std::string& TableName() const { return tableName_; }
  void SetTableName(std::string_view tableName);
  TOrreryTableType TableType() const { return tableType_; }
  void SetTableType(TOrreryTableType type) { tableType_ = type; }
  const std::string& Password() const { return password_; }
  void SetPassword(std::string_view password);  // applied at once on an open table
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  bool Exclusive() const { return exclusive_; }
  void SetExclusive(bool exclusive);
  const std::string& IndexName() const { return indexName_; }
  void SetIndexName(std::string_view tagName);  // on an open table: the tag's order is set
  TOrreryCommitLevel CommitLevel = TOrreryCommitLevel::clNormal;
  TOrreryAccessMethod AccessMethod = TOrreryAccessMethod::amLocal;
  bool OEMTranslate = false;
  bool TurboRead = false;
  bool SpeedMode = false;
  TOrreryEOFAction EOFAction = TOrreryEOFAction::eaMoveLast;
  TOrrerySequencedCount SequencedCount = TOrrerySequencedCount::scRaw;

  TNotifyEvent BeforeScroll;
  TNotifyEvent AfterScroll;

  // Opening and closing.
  void Open();
  void Close();
  bool Active() const { return workArea_ != 0; }
  void SetActive(bool active) { active ? Open() : Close(); }
  int32_t WorkArea() const { return workArea_; }
  const std::string& Alias() const { return alias_; }
  const std::string& Directory() const { return directory_; }
  bool Encrypted() const { return encrypted_; }
  TDataSetState State() const { return state_; }
  const std::string& LastError() const { return lastError_; }

  // Orders.
  int32_t TagArea(std::string_view tagName);  // 0 when closed or no such tag
  void SetOrder(int32_t order);
  int32_t IndexOrd();
  bool Seek(std::string_view key);

  // Moving and reading.
  void First();
  void Last();
  void Next();
  void Prior();
  void Skip(int32_t count);
  bool Eof();
  bool Bof();
  bool IsEmpty();
  int32_t RecCount();
  int32_t RecNo();
  int32_t GetBookmark();  // the current record number
  void GotoBookmark(int32_t bookmark);
  TOrreryField& FieldByName(std::string_view name);
  TOrreryField* FindField(std::string_view name);
  const std::vector<std::unique_ptr<TOrreryField>>& Fields() const { return fields_; }

  // The content of a memo or blob field of the current record; empty for a
  // null field. Cached with the record until the record changes.
  const std::string& BlobContent(TOrreryField& field);

  // Writing.
  void Edit();
  void AppendBlank();
  void Post();
  void Cancel();
  void Zap();

 private:
  friend class TOrreryField;

  [[noreturn]] void Fail(std::string message);
  const EngineApi& SelectedEngine();
  void CheckOpen();
  void CheckClosedForChange();
  void CheckModifiable();
  void CheckEditing();
  void PostPendingEdits();

  void OpenLocal();
  void ApplyEnvironment(const EngineApi& engine, const TOrreryEnv& environment);
  void ChooseAlias(const EngineApi& engine);
  void MakeFields(const EngineApi& engine);
  void ApplyIndexName();

  // Reads the record the engine stands on into the fields (empty table:
  // every field null; at end of file with eaMoveLast: the last record).
  void ReadCurrent();
  void ConvertRecord();
  void ClearRecord();
  void Reopen();
  std::string BuildRecord(const EngineApi& engine);
  void WriteChangedContents(const EngineApi& engine);
  std::string ReadContent(const EngineApi& engine, const TOrreryField& field);
  void Scrolled(const std::function<void()>& move);

  std::string name_;
  std::string databaseName_;
  std::string tableName_;
  TOrreryTableType tableType_ = TOrreryTableType::ttQMFOX;
  std::string password_;
  bool readOnly_ = false;
  bool exclusive_ = false;
  std::string indexName_;

  int32_t workArea_ = 0;
  std::string alias_;
  std::string directory_;
  int32_t fieldCount_ = 0;
  int32_t recordSize_ = 0;
  bool encrypted_ = false;
  int32_t recordCount_ = 0;
  std::string record_;  // raw record: deletion flag, then the fields
  std::vector<std::unique_ptr<TOrreryField>> fields_;
  std::vector<std::string> contents_;  // cached memo and blob contents per field
  std::vector<bool> contentRead_;
  int32_t epoch_ = 1980;
  TDataSetState state_ = TDataSetState::dsInactive;
  bool atEnd_ = false;
  bool atStart_ = false;
  bool empty_ = false;
  int32_t bookmark_ = 0;
  std::string lastError_;
};

}  // namespace orrery
