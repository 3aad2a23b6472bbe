#include "driver/dbf/memo_pack.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/dbf/memo_blob_header.h"
#include "driver/dbf/memo_file.h"
#include "driver/dbf/memo_read.h"
#include "driver/dbf/memo_store.h"
#include "driver/dbf/path_rules.h"
#include "driver/dbf/record_access.h"
#include "driver/dbf/table_hooks.h"
#include "driver/files/file_layer.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "platform/message_window.h"

namespace qrd::dbf {
namespace {

// A field that had no memo keeps its bytes.
constexpr uint32_t kUntouched = UINT32_MAX;
constexpr uint32_t kFirstTextRoom = 65518;

// Percent of records done, sent to the progress window when it changes.
class PackProgress {
 public:
  explicit PackProgress(WORKAREA* wa) : window_(wa->progressWindow) {
    if (window_ != nullptr && !platform::IsWindow(window_)) window_ = nullptr;
  }
  void Report(uint32_t done, uint32_t count) {
    int percent = static_cast<int>(static_cast<uint64_t>(done) * 100 / count);
    if (percent == last_ || window_ == nullptr) return;
    last_ = percent;
    platform::SendMessage(window_, platform::kWmKeyDown, -percent, 0);
  }

 private:
  void* window_;
  int last_ = 0;
};

// The memo file is rewritten beside itself; when the disk cannot hold a
// second copy, the old file is kept as it is.
bool FitsOnDisk(files::FileObject* memo) {
  std::string path = files::FullPathOf(memo);
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  struct statvfs disk {};
  if (statvfs(dir.c_str(), &disk) != 0) return true;  // unknown: let the writes tell
  uint64_t freeBytes = static_cast<uint64_t>(disk.f_bavail) * disk.f_frsize;
  int64_t size = files::Size(memo);
  return size >= 0 && static_cast<uint64_t>(size) < freeBytes;
}

// Copies the memo at block into fresh; *newBlock becomes 0 when there is
// nothing to copy (no memo there, or an empty text).
bool CopyMemo(files::FileObject* from, files::FileObject* fresh, uint32_t block,
              std::vector<char>& text, uint32_t* newBlock) {
  *newBlock = 0;
  uint8_t header[kBlobHeaderSize];
  switch (ReadBlobHeader(from, block, header)) {
    case MemoRead::kFailed: return false;
    case MemoRead::kRead: {
      uint32_t size = 0;
      HostBlock bytes = ReadBlobIntoMemory(from, block, &size);
      if (bytes == nullptr) return false;
      uint8_t kept[kBlobHeaderSize];
      BuildBlobHeader(IsPictureHeader(header) ? BlobKind::kPicture : BlobKind::kBlob, size, kept);
      return StoreMemoContents(fresh, MemoReuse::kBlob, 0, kept, kBlobHeaderSize, bytes.get(),
                               size, newBlock);
    }
    case MemoRead::kNone: break;
  }
  uint32_t length = 0;
  for (;;) {
    auto room = static_cast<uint32_t>(text.size() - 1);
    MemoRead read = ReadMemo(from, block, text.data(), room, &length);
    if (read == MemoRead::kNone) return true;
    if (read == MemoRead::kFailed) return false;
    if (length < room) break;
    // Texts written elsewhere may be longer than our own limit: none is cut.
    text.resize(static_cast<size_t>(room) * 2 + 1);
  }
  if (length == 0) return true;
  return StoreMemoContents(fresh, MemoReuse::kText, 0, nullptr, 0,
                           reinterpret_cast<const uint8_t*>(text.data()), length, newBlock);
}

bool ReadForPack(WORKAREA* wa, TableState& state, uint32_t recno) {
  state.bof = false;
  state.eof = false;
  return ReadRecord(wa, state, recno);
}

// First pass: every memo of the kept records goes to fresh; references
// receives the new block of each (record, memo field), in record order.
bool CopyMemos(WORKAREA* wa, TableState& state, files::FileObject* fresh, uint32_t count,
               const std::vector<uint16_t>& memoFields, std::vector<uint32_t>& references) {
  PackProgress progress(wa);
  std::vector<char> text(kFirstTextRoom + 1);
  size_t slot = 0;
  for (uint32_t recno = 1; recno <= count; ++recno) {
    if (!ReadForPack(wa, state, recno)) return false;
    for (uint16_t index : memoFields) {
      const FieldEntry& field = state.fields[index];
      // Dropping what cannot be read as a reference would lose its memo.
      if (!MemoReferenceReadable(state.record + field.offset, field.length)) {
        return RaiseErrorText(kErrMemoFormat, state.path);
      }
      uint32_t block = MemoReference(state.record + field.offset, field.length);
      if (block != 0 && !CopyMemo(state.memo, fresh, block, text, &references[slot])) return false;
      if (block == 0) references[slot] = kUntouched;
      ++slot;
    }
    progress.Report(recno, count);
  }
  progress.Report(count, count);
  return true;
}

// Second pass: the records get their new references.
bool RewriteReferences(WORKAREA* wa, TableState& state, uint32_t count,
                       const std::vector<uint16_t>& memoFields,
                       const std::vector<uint32_t>& references) {
  size_t slot = 0;
  for (uint32_t recno = 1; recno <= count; ++recno, slot += memoFields.size()) {
    bool changed = false;
    for (size_t i = 0; i < memoFields.size(); ++i) changed |= references[slot + i] != kUntouched;
    if (!changed) continue;
    if (!ReadForPack(wa, state, recno)) return false;
    for (size_t i = 0; i < memoFields.size(); ++i) {
      if (references[slot + i] == kUntouched) continue;
      const FieldEntry& field = state.fields[memoFields[i]];
      uint8_t* bytes = state.record + field.offset;
      if (references[slot + i] == 0) {
        std::fill(bytes, bytes + field.length, ' ');
      } else {
        StoreMemoReference(bytes, field.length, references[slot + i]);
      }
    }
    if (!WriteRecord(wa, state, recno)) return false;
  }
  return true;
}

// Copies the memos into a new ".$$$" file, points the records at them and
// puts the new file in the old one's place.
bool RewriteMemoFile(WORKAREA* wa, TableState& state, uint32_t count) {
  char freshName[kTablePathCapacity + 1];
  if (!CompanionPath(state.path, ".$$$", freshName, sizeof freshName)) {
    return RaiseErrorText(kErrFileCreate, state.path);
  }
  files::FileObject* fresh = CreateEmptyMemoFile(freshName, wa->cacheHint);
  if (fresh == nullptr) return false;
  std::string freshPath = files::FullPathOf(fresh);
  std::string memoPath = files::FullPathOf(state.memo);

  std::vector<uint16_t> memoFields;
  for (uint16_t i = 0; i < state.fieldCount; ++i) {
    if (state.fields[i].type == 'M') memoFields.push_back(i);
  }
  std::vector<uint32_t> references(static_cast<size_t>(count) * memoFields.size(), kUntouched);
  bool ok = CopyMemos(wa, state, fresh, count, memoFields, references) &&
            files::Flush(fresh, false) &&
            RewriteReferences(wa, state, count, memoFields, references);

  CloseMemoFile(wa, state);
  if (files::Close(fresh) != 0) ok = false;
  if (ok && std::rename(freshPath.c_str(), memoPath.c_str()) != 0) ok = RaiseSystemError(errno);
  if (!ok) std::remove(freshPath.c_str());
  OpenMemoFile(wa, state);
  return ok;
}

}  // namespace

bool PackMemoBlocks(WORKAREA* wa, TableState& state) {
  files::FileObject* memo = MemoFileOf(wa, state);
  if (memo == nullptr || !FitsOnDisk(memo)) return true;
  uint32_t count = RecordCount(state);
  if (count == 0) return RecreateMemoFile(wa, state);
  // Record writes settle what the header owes; pack still owes its new count.
  bool headerOwed = state.headerOwed;
  bool ok = RewriteMemoFile(wa, state, count);
  state.headerOwed = headerOwed;
  state.loaded = false;
  return dbfGoTop(wa) != 0 && ok;
}

}  // namespace qrd::dbf
