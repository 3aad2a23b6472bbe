// Opening an existing table: dbfOpen.
#include <cstdio>
#include <cstring>
#include <string>

#include "driver/dbf/header_layout.h"
#include "driver/dbf/header_rules.h"
#include "driver/frame/little_endian.h"
#include "driver/dbf/pack_journal.h"
#include "driver/dbf/path_rules.h"
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/dbf/table_memory.h"
#include "driver/files/file_layer.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "platform/ascii_case.h"

namespace qrd::dbf {
namespace {

// The common failure exit of opening: no table state, area number 0, and
// the error (when one is given) raised with the path.
uint16_t FailOpen(WORKAREA* wa, DBOPENINFO* info, int32_t code) {
  TableState* state = StateOf(wa);
  std::string path = state != nullptr ? state->path : "";
  if (state != nullptr && state->file != nullptr) {
    files::Close(state->file);
    state->file = nullptr;
  }
  info->areaNumber = 0;
  DiscardTableState(wa);
  if (code == kErrFileOpen) return RaiseErrorText(code, path.c_str());
  if (code != 0) RaiseError(code);
  return 0;
}

// Checks the first 32 bytes; true when they describe a table this driver reads.
bool HeaderAcceptable(TableState& state) {
  const VersionOpen open = ClassifyVersion(state.header[kHeaderVersion]).open;
  uint16_t headerLength = GetLe16(state.header + kHeaderLengthAt);
  if (headerLength > kMaxHeaderLength || headerLength < HeaderLengthFor(0)) return false;
  if (open == VersionOpen::kAccepted) return true;
  if (open != VersionOpen::kWhenRecordsFit) return false;
  // The size must fit whole records, with or without the end-of-file marker.
  uint16_t recordLength = GetLe16(state.header + kHeaderRecordLength);
  int64_t size = files::Size(state.file);
  if (recordLength < 2 || size < headerLength) return false;
  int64_t rest = (size - headerLength) % recordLength;
  return rest == 0 || rest == 1;
}

// Reads the field descriptors of the header; false when the record would be
// longer than 32733 bytes.
bool ReadDescriptors(TableState& state, const uint8_t* header) {
  int count = (state.headerLength - state.extraHeaderLength) / kDescriptorSize - 1;
  // A terminator where a descriptor would start ends the list early (headers
  // padded after their terminator).
  for (int i = 0; i < count; ++i) {
    if (header[kDescriptorSize * (i + 1)] == kHeaderTerminator) {
      count = i;
      break;
    }
  }
  if (!AllocateFields(state, static_cast<uint16_t>(count))) return false;
  uint32_t offset = 1;
  for (int i = 0; i < count; ++i) {
    const uint8_t* d = header + kDescriptorSize * (i + 1);
    FieldEntry& field = state.fields[i];
    std::memcpy(field.name, d + kDescriptorName, kFieldNameSize);
    field.name[kFieldNameSize - 1] = '\0';
    for (char& c : field.name) c = platform::AsciiUpper(c);
    field.type = static_cast<char>(d[kDescriptorType]);
    if (field.type == 'C') {
      field.length = GetLe16(d + kDescriptorLength);
      field.decimals = 0;
    } else {
      field.length = d[kDescriptorLength];
      field.decimals = d[kDescriptorDecimals];
    }
    field.offset = static_cast<uint16_t>(offset);
    offset += field.length;
    if (offset > kMaxRecordLength) return RaiseError(kErrRecordLength);
  }
  state.fieldCount = static_cast<uint16_t>(count);
  state.recordLength = static_cast<uint16_t>(offset);
  return true;
}

// Reads and checks the header; false after choosing the error in *code.
bool ReadHeader(TableState& state, int32_t* code) {
  *code = kErrDbfFormat;
  if (files::Seek(state.file, 0, 0) != 0 ||
      files::Read(state.file, state.header, kHeaderImageSize) != kHeaderImageSize ||
      !HeaderAcceptable(state)) {
    return false;
  }
  state.headerLength = GetLe16(state.header + kHeaderLengthAt);
  auto* header = static_cast<uint8_t*>(Allocate(state.headerLength));
  if (header == nullptr) {
    *code = kErrAllocation;
    return false;
  }
  bool readAll = files::Seek(state.file, 0, 0) == 0 &&
                 files::Read(state.file, header, state.headerLength) == state.headerLength;
  bool ok = false;
  if (readAll) {
    *code = 0;  // from here on the failing step raises its own error
    ok = ReadDescriptors(state, header);
  }
  Release(header);
  return ok;
}

}  // namespace
}  // namespace qrd::dbf

using namespace qrd::dbf;

QRD_EXPORT uint16_t QRD_CALL dbfOpen(WORKAREA* wa, DBOPENINFO* info) {
  if (wa == nullptr || info == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  TableState* state = AttachTableState(wa, info);
  if (state == nullptr) return 0;
  const char* name = info->fileName != nullptr ? info->fileName : "";
  if (!FormTablePath(name, ".DBF", state->path, sizeof(state->path))) {
    std::snprintf(state->path, sizeof(state->path), "%s", name);
    return FailOpen(wa, info, qrd::kErrFileOpen);
  }

  int mode = info->shared != 0 ? qrd::files::kShared : qrd::files::kExclusive;
  if (info->readOnly != 0) mode |= qrd::files::kReadOnly;
  char resolved[qrd::files::kPathCapacity] = {};
  state->file = qrd::files::Open(state->path, mode | qrd::files::kQuiet, resolved, wa->cacheHint);
  if (state->file == nullptr) return FailOpen(wa, info, qrd::kErrFileOpen);
  if (resolved[0] != '\0') std::snprintf(state->path, sizeof(state->path), "%s", resolved);
  // Now that no pack holds the table, what an unfinished pack left is put
  // back, and the table is opened again as it is then.
  if (RecoverInterruptedPack(qrd::files::FullPathOf(state->file))) {
    qrd::files::Close(state->file);
    state->file = qrd::files::Open(state->path, mode | qrd::files::kQuiet, nullptr, wa->cacheHint);
    if (state->file == nullptr) return FailOpen(wa, info, qrd::kErrFileOpen);
  }
  state->readOnly = info->readOnly != 0;
  state->shared = info->shared != 0 && qrd::files::Access(state->file) != qrd::files::kCachedExclusive;

  int32_t code = 0;
  if (!ReadHeader(*state, &code)) return FailOpen(wa, info, code);
  if (!AllocateRecordBuffers(*state)) return FailOpen(wa, info, 0);

  state->fileEverOpened = true;
  state->recno = 1;
  state->eof = true;
  state->loaded = false;
  info->areaNumber = wa->task->currentArea;
  if (ClassifyVersion(state->header[kHeaderVersion]).memoWithTable) OpenMemoFile(wa, *state);
  state->cachedCount = -1;
  RecordCount(*state);
  return 1;
}
