// Properties, opening and closing, and orders of the table component.
#include "tables/orrery_table.h"

#include <filesystem>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/paths.h"
#include "tables/engine_api.h"
#include "tables/engine_binding.h"
#include "tables/orrery_env.h"
#include "tables/orrery_error.h"
#include "tables/table_alias.h"

namespace orrery {
namespace {

// The engine's driver number passed to qm_UseEx; ttQMNONE and unlisted values use the same 2 as
// ttQMFOX.
int32_t DriverCode(TOrreryTableType type) {
  switch (type) {
    case TOrreryTableType::ttQMNTX: return 1;
    case TOrreryTableType::ttQMFOX: return 2;
    case TOrreryTableType::ttQMNSX: return 3;
    case TOrreryTableType::ttQMNSX_DBT: return 4;
    case TOrreryTableType::ttQMNONE: return 2;
  }
  return 2;
}

// The commit level as qm_UseEx takes it; unlisted values fall back to 1, the code for clNormal.
int32_t CommitCode(TOrreryCommitLevel level) {
  switch (level) {
    case TOrreryCommitLevel::clFull: return 0;
    case TOrreryCommitLevel::clNormal: return 1;
    case TOrreryCommitLevel::clNone: return 2;
  }
  return 1;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The directory part of a path, its last separator included; empty when none.
std::string DirectoryPart(std::string_view path) {
  // Both separators count, so "data/sub\t.dbf" gives "data/sub\".
  size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string FilePart(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  // With no separator, the whole path is the file name.
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

TOrreryTable::TOrreryTable(std::string name) : name_(std::move(name)) {}

TOrreryTable::~TOrreryTable() {
  // The destructor must not throw, so a failing Close is swallowed; other exception types are not
  // caught.
  try {
    Close();
  } catch (const EOrreryError&) {
    // A table that cannot be closed cleanly is given up with its component.
  }
}

void TOrreryTable::Fail(std::string message) {
  // The message is kept before throwing, so it can still be read after the exception is caught.
  lastError_ = message;
  throw EOrreryError(lastError_);
}

void TOrreryTable::CheckOpen() {
  if (!Active()) Fail(std::string(messages::kClosedTable));
}

void TOrreryTable::CheckClosedForChange() {
  if (Active()) Fail(std::string(messages::kOpenTable));
}

const EngineApi& TOrreryTable::SelectedEngine() {
  CheckOpen();
  const EngineApi& engine = Engine();
  // Engine calls act on the selected work area, so every engine use on an open table selects this
  // table's area first.
  engine.qm_Select(workArea_);
  return engine;
}

void TOrreryTable::SetDatabaseName(std::string_view directory) {
  databaseName_ = directory;
  // A ':' or '\' in the directory forces local access, so "C:\data" switches to amLocal.
  if (databaseName_.find_first_of(":\\") != std::string::npos) {
    AccessMethod = TOrreryAccessMethod::amLocal;
  }
}

void TOrreryTable::SetTableName(std::string_view tableName) {
  // Table name, read-only and exclusive can change only while the table is closed; otherwise Fail
  // raises kOpenTable.
  CheckClosedForChange();
  tableName_ = tableName;
}

void TOrreryTable::SetReadOnly(bool readOnly) {
  CheckClosedForChange();
  readOnly_ = readOnly;
}

void TOrreryTable::SetExclusive(bool exclusive) {
  CheckClosedForChange();
  exclusive_ = exclusive;
}

void TOrreryTable::SetPassword(std::string_view password) {
  password_ = password;
  // While the table is closed, the password is only stored, and Open applies it; an open table
  // applies it at once and rereads the record.
  if (!Active()) return;
  SelectedEngine().qm_SetPassword(password_.c_str());
  ReadCurrent();
}

void TOrreryTable::SetIndexName(std::string_view tagName) {
  indexName_ = tagName;
  if (Active()) ApplyIndexName();
}

void TOrreryTable::Open() {
  if (Active()) return;
  // Server access always fails to open.
  if (AccessMethod == TOrreryAccessMethod::amServer) {
    Fail(name_ + " : database server access is not available");
  }
  OpenLocal();
}

void TOrreryTable::OpenLocal() {
  if (tableName_.empty()) Fail(name_ + " : " + std::string(messages::kMissingTableName));
  const EngineApi& engine = Engine();
  ChooseAlias(engine);
  const int32_t driver = DriverCode(tableType_);
  // Exclusive wins over read-only: both set gives 2, read-only alone gives 1, and neither gives 0.
  const int32_t openMode = exclusive_ ? 2 : readOnly_ ? 1 : 0;
  TOrreryEnv* environment = TOrreryEnv::FirstLocal();

  directory_ = DirectoryPart(tableName_);
  // The directory comes from the table name, then from the database name, then from the current
  // directory, and always ends in a separator. Table name "orders" with database name "/srv/data"
  // gives "/srv/data/orders.DBF".
  if (directory_.empty()) directory_ = databaseName_;
  if (directory_.empty()) directory_ = std::filesystem::current_path().string();
  if (!IsSeparator(directory_.back())) directory_ += '/';
  std::string fileName = FilePart(tableName_);
  std::string file = directory_ + fileName;
  // ".DBF" is added only when the file name has no dot.
  if (fileName.find('.') == std::string::npos) file += ".DBF";
  std::string path = platform::ResolvePath(file);
  std::error_code error;
  // The error_code overload keeps a filesystem failure from throwing; the message then names the
  // unresolved file.
  if (!std::filesystem::is_regular_file(path, error)) {
    Fail(std::string(messages::kTableDoesNotExist) + file);
  }

  // The environment is applied before qm_UseEx so its settings hold while the table opens; without
  // an environment the epoch is kDefaultEpoch.
  if (environment != nullptr) ApplyEnvironment(engine, *environment);
  epoch_ = environment != nullptr ? environment->Epoch : TOrreryEnv::kDefaultEpoch;
  int32_t area =
      engine.qm_UseEx(path.c_str(), alias_.c_str(), openMode, driver, CommitCode(CommitLevel));
  // An area number below 1 means the engine could not open the table.
  if (area < 1) Fail(std::string(messages::kUnableToOpen) + file);
  // ApplyEnvironment may have set error level 0 for the opening, so the environment's level is set
  // only now that the table is open.
  if (environment != nullptr) engine.qm_ErrorLevel(environment->ErrorLevel);
  workArea_ = area;
  // A tag file that cannot be opened is a damaged table to the program, whose
  // lookups go through its tags: an error naming the file, not a table that
  // silently finds nothing.
  if (const char* damaged = engine.qm_TagWarning(0)) {
    // The message is copied into a string before Close, so it does not rely on the engine's text
    // once the table is closed.
    const std::string message = std::string(messages::kDamagedIndex) + damaged;
    Close();
    Fail(message);
  }
  state_ = TDataSetState::dsBrowse;

  // Any failure after the table opened closes it again and passes the same exception on.
  try {
    engine.qm_SetTurboRead(TurboRead);
    engine.qm_SetTranslate(OEMTranslate);
    fieldCount_ = engine.qm_FieldCount();
    recordSize_ = engine.qm_RecSize();
    // The record buffer starts as blanks of the engine's record size.
    record_.assign(recordSize_, ' ');
    encrypted_ = engine.qm_IsEncrypted(0) != 0;
    if (!password_.empty()) engine.qm_SetPassword(password_.c_str());
    engine.qm_SetTurboRead(TurboRead);
    // Fields are made after the password is applied.
    MakeFields(engine);
    if (!indexName_.empty()) ApplyIndexName();
    recordCount_ = engine.qm_RecCount();
    engine.qm_Select(workArea_);
    engine.qm_GoTop();
    atStart_ = true;
    atEnd_ = engine.qm_Eof() != 0;
    // Loads the first record, or none when the table is empty, into the fields.
    ReadCurrent();
  } catch (...) {
    Close();
    throw;
  }
}

void TOrreryTable::ApplyEnvironment(const EngineApi& engine, const TOrreryEnv& environment) {
  engine.qm_SetEpoch(environment.Epoch);
  engine.qm_SetDeleted(environment.Deleted);
  engine.qm_SetCentury(environment.Century);
  engine.qm_SetMemoBlockSize(environment.MemoBlockSize);
  engine.qm_SetDateFormat(EngineDateFormat(environment.DateFormat).c_str());
  engine.qm_SetSoftSeek(environment.SoftSeek);
  engine.qm_SetExact(environment.Exact);
  // An ErrorFunc of -1 silences engine errors while the table opens.
  if (environment.ErrorFunc == -1) engine.qm_ErrorLevel(0);
}

void TOrreryTable::ChooseAlias(const EngineApi& engine) {
  // FreeAlias gets a base name from the table name; the lambda counts an alias as taken when the
  // engine already has a work area for it.
  alias_ = FreeAlias(AliasBase(tableName_), [&engine](const std::string& alias) {
    return engine.qm_WorkArea(alias.c_str()) != 0;
  });
}

void TOrreryTable::MakeFields(const EngineApi& engine) {
  fields_.clear();
  // The engine numbers fields from 1.
  for (int32_t i = 1; i <= fieldCount_; ++i) {
    const char* nameText = engine.qm_FieldName(i);
    std::string name = nameText != nullptr ? nameText : "";
    char type = engine.qm_FieldType(name.c_str());
    int width = engine.qm_FieldWidth(name.c_str());
    int decimals = engine.qm_FieldDecimals(name.c_str());
    // The engine counts positions in the raw record from 1 (the deletion
    // flag); the field's index into the record buffer is one less.
    int offset = engine.qm_FieldOffset(name.c_str()) - 1;
    std::optional<FieldKind> kind = FieldKindOf(type, width, decimals);
    // A field is skipped when it has no kind, starts on the deletion flag, has no width, or runs
    // past the record. With record size 11, offset 1 and width 10 fit, while width 11 does not,
    // since 1 + 11 > 11. Skipped fields leave fields_ shorter than fieldCount_.
    if (!kind || offset < 1 || width < 1 || offset + width > recordSize_) continue;
    fields_.push_back(
        std::make_unique<TOrreryField>(this, name, type, *kind, offset, width, decimals));
  }
  // contents_ and contentRead_ match fields_ index by index.
  contents_.assign(fields_.size(), std::string());
  contentRead_.assign(fields_.size(), false);
}

void TOrreryTable::Close() {
  if (!Active()) return;
  const EngineApi& engine = Engine();
  engine.qm_Select(workArea_);
  // A record being edited or inserted is unlocked; its changes are not posted here.
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) engine.qm_Unlock(0);
  const char* alias = engine.qm_Alias(workArea_);
  // The engine closes the area only while it still carries an alias.
  if (alias != nullptr && alias[0] != '\0') engine.qm_Close();
  workArea_ = 0;
  state_ = TDataSetState::dsInactive;
  fields_.clear();
  contents_.clear();
  contentRead_.clear();
  record_.clear();
  fieldCount_ = recordSize_ = recordCount_ = 0;
  atStart_ = atEnd_ = empty_ = false;
}

void TOrreryTable::Reopen() {
  // The engine lost the table (closed behind the component's back): the work
  // area is stale, so the table is opened afresh.
  workArea_ = 0;
  state_ = TDataSetState::dsInactive;
  fields_.clear();
  Open();
}

int32_t TOrreryTable::TagArea(std::string_view tagName) {
  if (!Active()) return 0;
  // Turns a tag name into the engine's order number; a closed table gives 0.
  return SelectedEngine().qm_TagArea(std::string(tagName).c_str());
}

void TOrreryTable::SetOrder(int32_t order) {
  CheckOpen();
  // Edits are posted first so that changing the order does not lose them.
  PostPendingEdits();
  const EngineApi& engine = SelectedEngine();
  // The current record is noted and returned to if the order change moved the engine off it; at
  // end of file nothing is restored.
  const bool onRecord = engine.qm_Eof() == 0;
  const int32_t recno = engine.qm_RecNo();
  engine.qm_SetOrder(order);
  // NTX tables report an index name for the order, and other types report a tag name.
  const char* tag = tableType_ == TOrreryTableType::ttQMNTX ? engine.qm_IndexName(order)
                                                            : engine.qm_TagName(order);
  indexName_ = tag != nullptr ? tag : "";
  if (onRecord && engine.qm_RecNo() != recno) engine.qm_Go(recno);
  ReadCurrent();
}

int32_t TOrreryTable::IndexOrd() {
  if (!Active()) return 0;
  return SelectedEngine().qm_IndexOrd();
}

void TOrreryTable::ApplyIndexName() {
  if (indexName_.empty()) {
    // An empty index name selects order 0.
    SetOrder(0);
    return;
  }
  SetOrder(TagArea(indexName_));
}

TOrreryField* TOrreryTable::FindField(std::string_view name) {
  for (const std::unique_ptr<TOrreryField>& field : fields_) {
    // The first field whose name matches, ignoring ASCII case, wins.
    if (platform::EqualsIgnoreAsciiCase(field->FieldName(), name)) return field.get();
  }
  return nullptr;
}

TOrreryField& TOrreryTable::FieldByName(std::string_view name) {
  CheckOpen();
  TOrreryField* field = FindField(name);
  // The message names the field that was looked for.
  if (field == nullptr) Fail(std::string(messages::kFieldNotFound) + std::string(name));
  return *field;
}

int32_t TOrreryTable::RecCount() {
  if (!Active()) return 0;
  // Reads the count from the engine each time and refreshes the cached copy.
  recordCount_ = SelectedEngine().qm_RecCount();
  return recordCount_;
}

int32_t TOrreryTable::RecNo() {
  if (!Active()) return 0;
  return SelectedEngine().qm_RecNo();
}

}  // namespace orrery
