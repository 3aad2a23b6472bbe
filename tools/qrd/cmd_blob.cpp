// qrd put-blob and qrd get-blob: a whole file into an M field as a blob, and
// a picture or blob of an M field out into a file.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/qrd/commands.h"
#include "tools/qrd/open_table.h"
#include "tools/qrd/table_text.h"

namespace qrd {
namespace {


// The words TABLE RECNO FIELD FILE, checked.
struct BlobArgs {
  std::string table;
  // Taken from ParseRecordNumber. Its message states that 1 is the first record.
  int32_t recno = 0;
  std::string field;
  // For put-blob this is the file stored into the field; for get-blob it is the file written.
  std::string file;
};

// Reports usage errors itself and returns nullopt, so callers only map nullopt to kExitUsage.
// Fewer than four words get the expected-form message; any other problem gets ArgumentProblem's
// text.
std::optional<BlobArgs> ParseBlobArgs(std::string_view command, const CommandArgs& args) {
  if (std::string problem = ArgumentProblem(args, 4, 4, {}); !problem.empty()) {
    ReportUsageError(command, args.positional.size() < 4 ? "expected TABLE RECNO FIELD FILE"
                                                         : problem);
    return std::nullopt;
  }
  std::optional<int32_t> recno = ParseRecordNumber(args.positional[1]);
  if (!recno) {
    ReportUsageError(command, "'" + args.positional[1] +
                                  "' is not a record number (1 is the first record)");
    return std::nullopt;
  }
  return BlobArgs{args.positional[0], *recno, args.positional[2], args.positional[3]};
}

// The memo field named on the command line, or nothing after reporting.
std::optional<FieldInfo> MemoField(std::string_view command, const OpenTable& table,
                                   const std::string& name) {
  std::optional<FieldInfo> field = table.NamedField(command, name);
  // Only type 'M' is accepted. A field of another type is reported by its table name converted to
  // UTF-8.
  if (field && field->type != 'M') {
    ReportUsageError(command, "field " + TableToUtf8(field->name) + " is not a memo field");
    return std::nullopt;
  }
  return field;
}

// Opens in binary mode. It fails if opening, writing every byte, or closing fails, and fclose runs
// even after a short write.
bool WriteWholeFile(const std::string& path, const std::vector<char>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

}  // namespace

// Arguments, exclusive open, memo check and positioning each return their own exit code before the
// record is changed.
int RunPutBlob(const CommandArgs& args) {
  std::optional<BlobArgs> blob = ParseBlobArgs("put-blob", args);
  if (!blob) return kExitUsage;
  std::optional<OpenTable> table = OpenTable::Open(blob->table, QM_EXCLUSIVE);
  if (!table) return kExitTableError;
  std::optional<FieldInfo> field = MemoField("put-blob", *table, blob->field);
  if (!field) return kExitUsage;
  if (int code = table->GoTo("put-blob", blob->recno); code != kExitOk) return code;

  // Storing and committing must both succeed, and EngineFailed also catches an engine error that
  // their return values do not show.
  if (qm_Replace(field->name.c_str(), QM_BLOB, blob->file.c_str()) == 0 ||
      qm_Commit() == 0 || EngineFailed()) {
    return ReportEngineError("cannot store " + blob->file);
  }
  // The length is read back after the commit, while the record is still current, and printed as
  // the stored size.
  const int32_t size = qm_GetBlobLength(field->name.c_str());
  if (!table->Close()) return ReportEngineError("cannot close the table");
  std::printf("record %d %s: %d bytes stored\n", blob->recno, TableToUtf8(field->name).c_str(),
              size);
  return kExitOk;
}

int RunGetBlob(const CommandArgs& args) {
  std::optional<BlobArgs> blob = ParseBlobArgs("get-blob", args);
  if (!blob) return kExitUsage;
  // A read-only open is enough because get-blob does not change the table.
  std::optional<OpenTable> table = OpenTable::Open(blob->table, QM_READONLY);
  if (!table) return kExitTableError;
  std::optional<FieldInfo> field = MemoField("get-blob", *table, blob->field);
  if (!field) return kExitUsage;
  if (int code = table->GoTo("get-blob", blob->recno); code != kExitOk) return code;

  const int32_t size = qm_GetBlobLength(field->name.c_str());
  // A negative length means the field could not be read. A length of zero gives an empty buffer
  // and an empty output file.
  if (size < 0) return ReportEngineError("cannot read field " + TableToUtf8(field->name));
  std::vector<char> bytes(static_cast<size_t>(size));
  const int32_t copied = qm_GetBlob(field->name.c_str(), bytes.data(), size);
  if (copied < 0) return ReportEngineError("cannot read field " + TableToUtf8(field->name));
  // The buffer is cut to the bytes actually copied, so only those are written.
  bytes.resize(static_cast<size_t>(copied));
  if (!WriteWholeFile(blob->file, bytes)) {
    // perror adds the C library's error text for the failed open, write or close.
    std::perror(("qrd get-blob: " + blob->file).c_str());
    return kExitTableError;
  }
  std::printf("record %d %s: %d bytes written to %s\n", blob->recno,
              TableToUtf8(field->name).c_str(), copied, blob->file.c_str());
  // The table is closed only after the file is written. A failed close still gives an engine error
  // although the file exists.
  return table->Close() ? kExitOk : ReportEngineError("cannot close the table");
}

}  // namespace qrd
