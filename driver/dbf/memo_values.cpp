// The memo codes of dbfGetValue and dbfPutValue: memo texts (3072), pictures
// (4096), blobs stored from files (8192) and blobs as bytes (8193).
#include "driver/dbf/memo_values.h"

#include <cstring>
#include <string>
#include <vector>

#include "driver/dbf/memo_blob_header.h"
#include "driver/dbf/memo_clipboard.h"
#include "driver/dbf/memo_file.h"
#include "driver/dbf/memo_read.h"
#include "driver/dbf/memo_text_format.h"
#include "driver/dbf/memo_write.h"
#include "driver/dbf/record_access.h"
#include "driver/files/file_layer.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"

namespace qrd::dbf {
namespace {

// Largest text accepted on writing and read back; the read buffer holds one byte more.
constexpr uint32_t kMaxMemoText = 65518;
// A picture is a bitmap file; the clipboard takes it without this header.
constexpr uint32_t kBitmapFileHeaderSize = 14;

// Raises code and returns 0, so a failing path ends in one return statement.
uint16_t Fail(int32_t code) {
  RaiseError(code);
  return 0;
}

// The block number decoded from the field's bytes in the current record buffer.
uint32_t ReferenceOf(TableState& state, const FieldEntry& field) {
  return MemoReference(state.record + field.offset, field.length);
}

// The blob header of the field's block, when it holds a blob.
MemoRead FieldBlobHeader(WORKAREA* wa, TableState& state, const FieldEntry& field,
                         uint8_t header[kBlobHeaderSize]) {
  return ReadBlobHeader(MemoFileOf(wa, state), ReferenceOf(state, field), header);
}

// The text for the engine: soft line breaks joined, wrapped at width (when
// at least 10), in engine memory that the engine frees. Null after raising 3800.
char* EngineText(char* text, uint32_t length, uint16_t width) {
  // Soft breaks are joined in place in the caller's buffer; when wrapping, text points into
  // wrapped, which lives until the copy below. Example: 50 unbroken characters at width 20 become
  // 54 bytes, two CRLF added.
  length = static_cast<uint32_t>(JoinSoftBreaks(text, length));
  std::string wrapped;
  if (width >= kMinimumWrapWidth) {
    wrapped = WrapLines(text, length, width);
    text = wrapped.data();
    length = static_cast<uint32_t>(wrapped.size());
  }
  // One byte more for the terminating zero.
  auto* out = static_cast<char*>(Allocate(length + 1));
  if (out == nullptr) {
    RaiseError(kErrMemoAllocation);
    return nullptr;
  }
  std::memcpy(out, text, length);
  out[length] = '\0';
  return out;
}

// A blob header found returns 1 before data.text is touched, so the caller's own pointer stays as
// it was.
uint16_t GetMemoText(WORKAREA* wa, TableState& state, const FieldEntry& field, VALUE* value) {
  files::FileObject* memo = MemoFileOf(wa, state);
  uint32_t block = ReferenceOf(state, field);
  uint8_t header[kBlobHeaderSize];
  switch (ReadBlobHeader(memo, block, header)) {
    case MemoRead::kRead: return 1;  // a picture or blob is no text
    case MemoRead::kFailed: return 0;
    case MemoRead::kNone: break;
  }
  // Set before the eof check so the record past the end returns success with no text.
  value->data.text = nullptr;
  if (state.eof) return 1;  // the blank record past the end has no memo
  std::vector<char> buffer(kMaxMemoText + 1);
  uint32_t length = 0;
  switch (ReadMemo(memo, block, buffer.data(), kMaxMemoText, &length)) {
    case MemoRead::kNone: return 1;
    case MemoRead::kFailed: return 0;
    case MemoRead::kRead: break;
  }
  if (length == 0) {
    // An existing but empty memo reads as one space, unlike no memo at all.
    buffer[0] = ' ';
    length = 1;
  }
  // value->length carries the wrap width requested by the caller.
  value->data.text = EngineText(buffer.data(), length, value->length);
  return value->data.text != nullptr ? 1 : 0;
}

uint16_t GetPicture(WORKAREA* wa, TableState& state, const FieldEntry& field, VALUE* value) {
  // Cleared first so every failure leaves 0 in data.i32.
  value->data.i32 = 0;
  uint8_t header[kBlobHeaderSize];
  MemoRead found = FieldBlobHeader(wa, state, field, header);
  if (found == MemoRead::kFailed) return 0;
  // A size under 14 is refused here, so the subtraction below cannot wrap around.
  if (found == MemoRead::kNone || !IsPictureHeader(header) ||
      BlobHeaderSize(header) < kBitmapFileHeaderSize) {
    return Fail(kErrBitmapRequired);
  }
  uint32_t size = 0;
  HostBlock picture = ReadBlobIntoMemory(state.memo, ReferenceOf(state, field), &size);
  if (picture == nullptr) return 0;
  if (!PutBitmapOnClipboard(value->length, picture.get() + kBitmapFileHeaderSize,
                            size - kBitmapFileHeaderSize)) {
    return 0;
  }
  value->data.i32 = 1;
  return 1;
}

// The caller's buffer at data.ptr receives all size bytes of the blob; blobSize reports that
// count.
uint16_t GetBlobBytes(WORKAREA* wa, TableState& state, const FieldEntry& field, VALUE* value) {
  uint8_t header[kBlobHeaderSize];
  MemoRead found = FieldBlobHeader(wa, state, field, header);
  if (found == MemoRead::kFailed) return 0;
  if (found == MemoRead::kNone) return Fail(kErrBlobRequired);
  uint32_t size = 0;
  HostBlock bytes = ReadBlobIntoMemory(state.memo, ReferenceOf(state, field), &size);
  if (bytes == nullptr) return 0;
  value->blobSize = size;
  if (size > 0) std::memcpy(value->data.ptr, bytes.get(), size);
  return 1;
}

uint16_t PutMemoText(WORKAREA* wa, TableState& state, const FieldEntry& field, VALUE* value) {
  uint8_t header[kBlobHeaderSize];
  switch (FieldBlobHeader(wa, state, field, header)) {
    case MemoRead::kRead: return Fail(kErrMemoFieldRequired);  // a blob is not overwritten by text
    case MemoRead::kFailed: return 0;
    case MemoRead::kNone: break;
  }
  // A null text counts as zero bytes, which blanks the reference.
  uint32_t count = value->data.text != nullptr ? value->length : 0;
  if (count > kMaxMemoText) return Fail(kErrMemoTooLong);
  // Only the owed header: the record itself waits for its commit, so that an
  // appended record reaches the file whole, memo reference included.
  if (!state.shared && state.headerOwed && !FlushOwedHeader(wa, state)) return 0;
  // WriteMemo updates the reference in the record buffer, reusing the old blocks when the text
  // fits.
  if (!WriteMemo(wa, state, state.record + field.offset, field.length,
                 reinterpret_cast<const uint8_t*>(value->data.text), count)) {
    return Fail(kErrMemoWrite);
  }
  return 1;
}

// Codes 4096 and 8192: the whole file named by the data field becomes a
// picture or another blob.
uint16_t PutBlobFromFile(WORKAREA* wa, TableState& state, const FieldEntry& field, VALUE* value) {
  // A null name opens as an empty one, shared and read-only; a null file returns 0 without raising
  // here.
  files::FileObject* file =
      files::Open(value->data.text != nullptr ? value->data.text : "",
                  files::kShared | files::kReadOnly, nullptr, 0);
  if (file == nullptr) return 0;
  int64_t size = files::Size(file);
  uint16_t result = 0;
  if (size == 0) {
    RaiseError(kErrZeroLength);
  } else if (size > 0 && size < UINT32_MAX - kBlobHeaderSize) {
    auto objectSize = static_cast<uint32_t>(size);
    HostBlock bytes = AllocateHostBlock(objectSize);
    // The read must return the whole size, else kErrFileRead.
    if (bytes != nullptr && files::Seek(file, 0, 0) == 0 &&
        files::Read(file, bytes.get(), objectSize) == size) {
      uint8_t header[kBlobHeaderSize];
      // Code 4096 gets a picture header, 8192 a plain blob header; the length passed to WriteBlob
      // counts the header too.
      BuildBlobHeader(value->type == kValuePicture ? BlobKind::kPicture : BlobKind::kBlob,
                      objectSize, header);
      result = WriteBlob(wa, state, state.record + field.offset, field.length, header,
                         bytes.get(), objectSize + kBlobHeaderSize)
                   ? 1
                   : 0;
    } else if (bytes != nullptr) {
      RaiseError(kErrFileRead);
    }
  } else if (size > 0) {
    RaiseError(kErrSystemAllocation);
  }
  // Closed on every path once the open succeeded.
  files::Close(file);
  return result;
}

uint16_t PutBlobBytes(WORKAREA* wa, TableState& state, const FieldEntry& field, VALUE* value) {
  // A null pointer counts as zero bytes; the tests show an empty blob blanks the reference.
  uint32_t size = value->data.ptr != nullptr ? value->blobSize : 0;
  if (size >= UINT32_MAX - kBlobHeaderSize) {
    value->blobSize = 0;
    return Fail(kErrSystemAllocation);
  }
  uint8_t header[kBlobHeaderSize];
  BuildBlobHeader(BlobKind::kBlob, size, header);
  if (!WriteBlob(wa, state, state.record + field.offset, field.length, header,
                 static_cast<const uint8_t*>(value->data.ptr), size + kBlobHeaderSize)) {
    value->blobSize = 0;
    return 0;
  }
  return 1;
}

}  // namespace

// Stays memo text unless a blob header is read; blobSize is the object size from that header.
void DescribeMemoField(WORKAREA* wa, TableState& state, const FieldEntry& field, VALUE* value) {
  value->type = kValueMemoText;
  uint8_t header[kBlobHeaderSize];
  if (FieldBlobHeader(wa, state, field, header) != MemoRead::kRead) return;
  value->type = IsPictureHeader(header) ? kValuePicture : kValueBlob;
  value->blobSize = BlobHeaderSize(header);
}

// Any code other than picture or blob bytes reads the field as text.
uint16_t GetMemoValue(WORKAREA* wa, TableState& state, const FieldEntry& field, VALUE* value) {
  if (field.type != 'M') return Fail(kErrMemoFieldRequired);
  switch (value->type) {
    case kValuePicture: return GetPicture(wa, state, field, value);
    case kValueBlobBytes: return GetBlobBytes(wa, state, field, value);
    default: return GetMemoText(wa, state, field, value);
  }
}

uint16_t PutMemoValue(WORKAREA* wa, TableState& state, const FieldEntry& field, VALUE* value) {
  // Blob-bytes callers get blobSize 0 on this failure too, as on every failure of PutBlobBytes.
  if (field.type != 'M') {
    if (value->type == kValueBlobBytes) value->blobSize = 0;
    return Fail(kErrMemoFieldRequired);
  }
  switch (value->type) {
    case kValuePicture:
    case kValueBlob: return PutBlobFromFile(wa, state, field, value);
    case kValueBlobBytes: return PutBlobBytes(wa, state, field, value);
    default: return PutMemoText(wa, state, field, value);
  }
}

}  // namespace qrd::dbf
