// Writing a new table from its field list: dbfCreate.
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

#include "driver/dbf/header_rules.h"
#include "driver/dbf/header_layout.h"
#include "driver/frame/little_endian.h"
#include "driver/dbf/path_rules.h"
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/dbf/table_io.h"
#include "driver/dbf/table_memory.h"
#include "driver/files/file_layer.h"
#include "driver/files/write_behind.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "platform/paths.h"

namespace qrd::dbf {
namespace {

// The most fields whose header length still fits the 32767 a reader accepts.
constexpr int kMaxFields = (kMaxHeaderLength - 1) / kDescriptorSize - 1;

// The first field whose name repeats an earlier one (letter case ignored), or null.
const FieldEntry* DuplicateField(const TableState& state) {
  // Each field is compared with every earlier one, so with "Name", "Ort", "NAME" the third entry
  // is returned. strncasecmp ignores letter case and compares at most kFieldNameSize bytes.
  for (int i = 0; i < state.fieldCount; ++i) {
    for (int j = 0; j < i; ++j) {
      if (strncasecmp(state.fields[i].name, state.fields[j].name, kFieldNameSize) == 0) {
        return &state.fields[i];
      }
    }
  }
  return nullptr;
}

// Assigns offsets; false when the record would be longer than 32733 bytes.
bool AssignOffsets(TableState& state) {
  // Offsets start at 1 because byte 0 of each record comes before the first field; table
  // information reads it as the record's status byte.
  uint32_t offset = 1;
  for (int i = 0; i < state.fieldCount; ++i) {
    state.fields[i].offset = static_cast<uint16_t>(offset);
    offset += state.fields[i].length;
    // The sum is kept in 32 bits and checked after every field, so it cannot wrap before the test.
    // For example, 1 + 20000 + 12733 = 32734 is refused, while 1 + 20000 + 12732 = 32733 is
    // accepted.
    if (offset > kMaxRecordLength) return false;
  }
  // The record length includes the leading byte at offset 0.
  state.recordLength = static_cast<uint16_t>(offset);
  return true;
}

// A memo file is needed for any 'M' field, or for a 'V' field longer than 5 bytes. A 'V' field of
// length 10 needs one; a 'D' field of length 3 does not.
bool NeedsMemoFile(const TableState& state) {
  for (int i = 0; i < state.fieldCount; ++i) {
    const FieldEntry& f = state.fields[i];
    if (f.type == 'M' || (f.type == 'V' && f.length > 5)) return true;
  }
  return false;
}

// A zero type code on any single field refuses the whole creation before any file exists.
bool AllFieldsTyped(const TableState& state) {
  for (int i = 0; i < state.fieldCount; ++i) {
    if (state.fields[i].type == 0) return false;
  }
  return true;
}

// Header, descriptors, terminator and end-of-file marker; unused bytes zero.
void BuildHeader(const TableState& state, bool memo, const TaskContext* task, uint8_t* out) {
  // All headerLength + 1 bytes are cleared, so reserved bytes stay zero; out must hold that many
  // bytes, the last being the end-of-file marker.
  std::memset(out, 0, state.headerLength + 1);
  out[kHeaderVersion] = memo ? kVersionPlainMemo : kVersionPlain;
  StampHeaderDate(out, task);
  PutLe32(out + kHeaderRecordCount, 0);
  PutLe16(out + kHeaderLengthAt, state.headerLength);
  PutLe16(out + kHeaderRecordLength, state.recordLength);
  for (int i = 0; i < state.fieldCount; ++i) {
    const FieldEntry& field = state.fields[i];
    // Descriptor i follows the fixed header part, which is itself one descriptor size long.
    uint8_t* d = out + kDescriptorSize * (i + 1);
    std::memcpy(d + kDescriptorName, field.name, kFieldNameSize);
    d[kDescriptorType] = static_cast<uint8_t>(field.type);
    // A character field stores its length as 16 bits across the length and decimals bytes: 300
    // gives 44 in the length byte and 1 in the decimals byte. Other types keep only the low 8 bits
    // of length and decimals.
    if (field.type == 'C') {
      PutLe16(d + kDescriptorLength, field.length);
    } else {
      d[kDescriptorLength] = static_cast<uint8_t>(field.length);
      d[kDescriptorDecimals] = static_cast<uint8_t>(field.decimals);
    }
  }
  out[state.headerLength - 1] = kHeaderTerminator;
  out[state.headerLength] = kEndOfFile;
}

// Gives up the creation: the work area is released and the error raised.
uint16_t Abandon(WORKAREA* wa, int32_t code, const char* text) {
  // The text is copied first because it may point into the state (a field name or the path), which
  // dbfRelease frees.
  std::string kept = text != nullptr ? text : "";
  TableState* state = StateOf(wa);
  if (state != nullptr && state->file != nullptr) {
    files::Close(state->file);
    state->file = nullptr;
  }
  if (state != nullptr && state->memo != nullptr) CloseMemoFile(wa, *state);
  // dbfRelease frees the state and work area only while fileEverOpened is still false, which holds
  // on every path that reaches here.
  dbfRelease(wa);
  if (text != nullptr) return RaiseErrorText(code, kept.c_str());
  // Code 0 with no text raises nothing here, because the failing callee has already raised its own
  // error.
  if (code != 0) RaiseError(code);
  return 0;
}

// Removes the ".LFN" companion of the resolved table path. The result of remove is not checked, so
// a missing file is not an error.
void DeleteLongNameFile(const TableState& state) {
  char path[kTablePathCapacity + 1];
  if (CompanionPath(state.path, ".LFN", path, sizeof(path))) {
    std::remove(platform::ResolvePath(path).c_str());
  }
}

}  // namespace
}  // namespace qrd::dbf

using namespace qrd::dbf;

QRD_EXPORT uint16_t QRD_CALL dbfCreate(WORKAREA* wa) {
  TableState* state = StateOf(wa);
  if (state == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  // An area that already holds an open file is refused without being released.
  if (state->file != nullptr) return qrd::RaiseError(qrd::kErrDatabaseCreation);
  if (const FieldEntry* twin = DuplicateField(*state)) {
    // Every check up to the offsets runs before any file is opened, so a refused creation leaves
    // nothing on disk.
    return Abandon(wa, qrd::kErrFieldNameDuplicate, twin->name);
  }
  if (state->fieldCount > kMaxFields || !AllFieldsTyped(*state)) {
    return Abandon(wa, qrd::kErrDatabaseCreation, nullptr);
  }
  if (!AssignOffsets(*state)) return Abandon(wa, qrd::kErrRecordLength, nullptr);
  // Five fields give 32 × 6 + 1 = 193 bytes.
  state->headerLength = static_cast<uint16_t>(HeaderLengthFor(state->fieldCount));
  bool memo = NeedsMemoFile(*state);

  auto* header = static_cast<uint8_t*>(qrd::Allocate(state->headerLength + 1));
  if (header == nullptr) return Abandon(wa, qrd::kErrAllocation, nullptr);
  BuildHeader(*state, memo, wa->task, header);

  char resolved[qrd::files::kPathCapacity] = {};
  // The file layer may fill resolved with the path it actually used, such as an existing OLD.DBF
  // when "old" was asked for. That path then replaces state->path, so the .LFN and memo companions
  // are derived from it.
  state->file = qrd::files::Open(state->path, qrd::files::kCreate | qrd::files::kQuiet, resolved,
                                 wa->cacheHint);
  if (state->file == nullptr) {
    qrd::Release(header);
    return Abandon(wa, qrd::kErrFileCreate, state->path);
  }
  if (resolved[0] != '\0') std::snprintf(state->path, sizeof(state->path), "%s", resolved);
  // The header and its end-of-file byte are written at offset 0; the first kHeaderImageSize bytes
  // stay in state->header for later stamping on close.
  bool written = WriteExactly(state->file, 0, header, state->headerLength + 1u);
  std::memcpy(state->header, header, kHeaderImageSize);
  qrd::Release(header);
  if (!written) return Abandon(wa, 0, nullptr);
  // Nobody else opens the new file while this table holds it: its appends
  // reach the system in large pieces, at the latest when the table commits.
  qrd::files::GatherWrites(state->file);

  DeleteLongNameFile(*state);
  if (memo && !CreateMemoFile(wa, *state)) return Abandon(wa, 0, nullptr);
  if (!AllocateRecordBuffers(*state)) return Abandon(wa, 0, nullptr);

  // fileEverOpened is set only after every step has succeeded; from then on, dbfRelease keeps the
  // state and dbfClose owns it.
  state->fileEverOpened = true;
  state->cachedCount = 0;
  state->shared = false;
  state->readOnly = false;
  // An empty table sits on record 1 with eof set, the phantom record after the last one.
  state->recno = 1;
  state->bof = false;
  state->eof = true;
  state->loaded = false;
  return 1;
}
