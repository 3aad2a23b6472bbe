// One record copied into a newly appended record of the destination: as a
// whole image when both tables share one layout, else field by field after
// the transfer items, by the type of each source field.
#include <algorithm>
#include <cstring>
#include <vector>

#include "driver/dbf/memo_blob_header.h"
#include "driver/dbf/memo_file.h"
#include "driver/dbf/memo_read.h"
#include "driver/dbf/memo_text_format.h"
#include "driver/dbf/memo_write.h"
#include "driver/dbf/number_format.h"
#include "driver/dbf/record_access.h"
#include "driver/dbf/variable_fields.h"
#include "driver/frame/binding.h"
#include "driver/frame/exports.h"
#include "driver/query/copying.h"

namespace qrd::query::copying {
namespace {

// Longest memo text read for a copy: the largest one the memo layer hands out.
constexpr uint32_t kMaxMemoText = 65518;

const dbf::FieldEntry* FieldAt(const dbf::TableState& state, uint16_t number) {
  if (number < 1 || number > state.fieldCount) return nullptr;
  return &state.fields[number - 1];
}

void CopyBytes(const dbf::TableState& from, const dbf::FieldEntry& source, dbf::TableState& to,
               const dbf::FieldEntry& target) {
  std::memcpy(to.record + target.offset, from.record + source.offset,
              std::min(source.length, target.length));
}

void CopyNumber(const dbf::TableState& from, const dbf::FieldEntry& source, dbf::TableState& to,
                const dbf::FieldEntry& target) {
  const auto* text = reinterpret_cast<const char*>(from.record + source.offset);
  const double number = dbf::ReadDouble(text, std::min<size_t>(source.length, 49), DecimalSeparator());
  char out[dbf::kMaxNumberWidth + 1];
  const int width = std::min<int>(target.length, dbf::kMaxNumberWidth);
  dbf::FormatNumber(number, width, target.decimals, out);
  std::memcpy(to.record + target.offset, out, static_cast<size_t>(width));
}

// A picture or blob keeps its kind and size under a new header; any other
// memo is copied as its text, soft line breaks joined and not wrapped.
bool CopyMemo(WORKAREA* wa, dbf::TableState& from, const dbf::FieldEntry& source,
              WORKAREA* destination, dbf::TableState& to, const dbf::FieldEntry& target) {
  const uint32_t block = dbf::MemoReference(from.record + source.offset, source.length);
  if (block == 0) return true;
  dbf::GoHot(destination, to);
  files::FileObject* memo = dbf::MemoFileOf(wa, from);
  uint8_t header[dbf::kBlobHeaderSize];
  switch (dbf::ReadBlobHeader(memo, block, header)) {
    case dbf::MemoRead::kFailed:
      return true;
    case dbf::MemoRead::kRead: {
      uint32_t size = 0;
      dbf::HostBlock object = dbf::ReadBlobIntoMemory(memo, block, &size);
      if (object == nullptr) return true;  // nothing copied
      uint8_t fresh[dbf::kBlobHeaderSize];
      dbf::BuildBlobHeader(dbf::IsPictureHeader(header) ? dbf::BlobKind::kPicture
                                                        : dbf::BlobKind::kBlob,
                           size, fresh);
      return dbf::WriteBlob(destination, to, to.record + target.offset, target.length, fresh,
                            object.get(), size + dbf::kBlobHeaderSize);
    }
    case dbf::MemoRead::kNone:
      break;
  }
  std::vector<char> text(kMaxMemoText + 1);
  uint32_t length = 0;
  switch (dbf::ReadMemo(memo, block, text.data(), kMaxMemoText, &length)) {
    case dbf::MemoRead::kNone:
    case dbf::MemoRead::kFailed:
      return true;
    case dbf::MemoRead::kRead:
      break;
  }
  length = static_cast<uint32_t>(dbf::JoinSoftBreaks(text.data(), length));
  if (length == 0) {  // an existing but empty memo reads as one space
    text[0] = ' ';
    length = 1;
  }
  return dbf::WriteMemo(destination, to, to.record + target.offset, target.length,
                        reinterpret_cast<const uint8_t*>(text.data()), length);
}

void CopyVariable(WORKAREA* wa, dbf::TableState& from, const dbf::FieldEntry& source,
                  WORKAREA* destination, dbf::TableState& to, const dbf::FieldEntry& target,
                  std::vector<char>& work) {
  if (work.empty()) work.resize(dbf::kMaxVariableTextLength + 64);
  std::fill(work.begin(), work.end(), '\0');
  VALUE value{};
  value.type = kValueCharacter;
  value.length = dbf::kMaxVariableTextLength;
  value.data.text = work.data();
  dbf::GetVariableValue(wa, from, source, &value);
  value.type = kValueCharacter;
  value.data.text = work.data();
  value.length = static_cast<uint16_t>(std::strlen(work.data()));
  dbf::PutVariableValue(destination, to, target, &value);
}

bool CopyItems(WORKAREA* wa, dbf::TableState& from, const DBTRANSINFO& info, WORKAREA* destination,
               dbf::TableState& to) {
  to.record[0] = from.record[0];  // a deleted record stays deleted
  std::vector<char> work;
  for (int16_t i = 0; i < info.itemCount; ++i) {
    const dbf::FieldEntry* source = FieldAt(from, info.items[i].source);
    const dbf::FieldEntry* target = FieldAt(to, info.items[i].destination);
    if (source == nullptr || target == nullptr) continue;
    switch (source->type) {
      case 'C':
      case 'D':
      case 'L':
        CopyBytes(from, *source, to, *target);
        dbf::GoHot(destination, to);
        break;
      case 'N':
      case 'F':  // a floating field holds the same digits as a numeric one
        CopyNumber(from, *source, to, *target);
        dbf::GoHot(destination, to);
        break;
      case 'M':
        if (!CopyMemo(wa, from, *source, destination, to, *target)) return false;
        break;
      case 'V':
        CopyVariable(wa, from, *source, destination, to, *target, work);
        dbf::GoHot(destination, to);
        break;
      default:
        break;  // general and unknown fields stay blank
    }
  }
  return true;
}

}  // namespace

uint16_t CopyRecord(WORKAREA* wa, DBTRANSINFO* info) {
  dbf::TableState* from = dbf::StateOf(wa);
  WORKAREA* destination = info->destination;
  dbf::TableState* to = dbf::StateOf(destination);
  if (from == nullptr || to == nullptr) return 0;
  if (!RereadCurrent(wa, *from)) return 0;
  CurrentAreaSwitch area(destination);
  if (dbfAppend(destination, 0) != 0) return 0;
  if ((info->flags & kFlagWholeImage) != 0) {
    // The image is the destination's record length long: a shorter source
    // record is padded with blanks rather than read past its end.
    std::vector<uint8_t> image(std::max(from->recordLength, to->recordLength), ' ');
    std::memcpy(image.data(), from->record, from->recordLength);
    return dbfPutRec(destination, image.data()) != 0 ? 1 : 0;
  }
  if (info->items == nullptr || info->itemCount <= 0) return 1;
  return CopyItems(wa, *from, *info, destination, *to) ? 1 : 0;
}

}  // namespace qrd::query::copying
