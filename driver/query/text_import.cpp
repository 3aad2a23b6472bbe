// Imports: every line of a fixed-width or delimited text file becomes a new
// record. The file is read in pieces of at most 64,512 bytes, each cut after
// its last line feed so that lines arrive whole; a line longer than a piece
// is read on until its end and imported whole. A line ends at a carriage
// return (a line feed right after it is skipped) or at a line feed alone; a
// 0x1A at the start of a line ends the import. A line whose record cannot be
// appended has raised the append's error; the import goes on with the next.
#include <algorithm>
#include <cstring>
#include <vector>

#include "driver/dbf/table_state.h"
#include "driver/files/file_layer.h"
#include "driver/ntx/order_state.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/query/copying.h"
#include "driver/query/text_file.h"

namespace qrd::query::copying {
namespace {

class LineSink {
 public:
  LineSink(WORKAREA* wa, uint16_t code, uint64_t totalLines)
      : wa_(wa), state_(*dbf::StateOf(wa)), code_(code), style_(StyleFor(code, wa)),
        progress_(wa), total_(totalLines) {}

  void Take(const char* line, size_t length) {
    const bool stored = code_ == kCodeFixedWidth
                      ? FixedWidthLineToRecord(wa_, state_, line, length)
                      : DelimitedLineToRecord(wa_, state_, line, length, style_);
    (void)stored;  // the append raised its error; the next line still comes
    SettleOrders();
    progress_.Step(++done_, total_);
  }

  // The index pages changed by this line's append go to the files now, as
  // after a single append: a kill during a long import then leaves the
  // orders agreeing with every record but the one being appended, which the
  // next open for writing mends.
  void SettleOrders() {
    for (ntx::OrderState* order = ntx::FirstOrder(state_); order != nullptr; order = order->next) {
      if (order->file != nullptr) files::Flush(order->file, false);
    }
  }
  void Finish() { progress_.Finish(); }

 private:
  WORKAREA* wa_;
  dbf::TableState& state_;
  uint16_t code_;
  DelimitedStyle style_;
  TransferProgress progress_;
  uint64_t total_;
  uint64_t done_ = 0;
};

// Takes the lines of a piece that ends with whole lines. False when a 0x1A
// at the start of a line ends the import.
bool TakeLines(const char* piece, size_t size, LineSink& sink) {
  size_t start = 0;
  while (start < size) {
    if (static_cast<uint8_t>(piece[start]) == kTextEnd) return false;
    size_t end = start;
    while (end < size && piece[end] != '\r' && piece[end] != '\n' &&
           static_cast<uint8_t>(piece[end]) != kTextEnd) {
      ++end;
    }
    sink.Take(piece + start, end - start);
    if (end >= size) break;
    if (static_cast<uint8_t>(piece[end]) == kTextEnd) return false;
    start = end + 1;
    if (piece[end] == '\r' && start < size && piece[start] == '\n') ++start;
  }
  return true;
}

// Where the last whole line of a piece ends: after its last line feed or
// 0x1A; 0 when there is none.
size_t WholeLinesEnd(const char* piece, size_t size) {
  for (size_t i = size; i > 0; --i) {
    if (piece[i - 1] == '\n' || static_cast<uint8_t>(piece[i - 1]) == kTextEnd) return i;
  }
  return 0;
}

int64_t CountLineFeeds(TextFile& file, char* buffer) {
  int64_t lines = 0;
  for (;;) {
    int64_t got = file.Read(buffer, kPieceSize);
    if (got <= 0) break;
    lines += std::count(buffer, buffer + got, '\n');
  }
  return lines;
}

}  // namespace

uint16_t ImportText(WORKAREA* wa, const char* fileName, uint16_t code) {
  if (dbf::StateOf(wa) == nullptr) return 0;
  TextFile file;
  if (!file.Open(fileName)) return 0;
  const int64_t size = file.SeekEnd();
  if (size < 0) return 0;
  if (size < 1) return RaiseErrorText(kErrZeroLength, fileName);
  EngineBuffer buffer(kBufferSize);
  if (buffer.data() == nullptr) return RaiseError(kErrSystemAllocation);
  int64_t lines = 0;
  if (wa->progressWindow != nullptr) {
    ProgressWindow check(wa);  // forgets a window that is gone
    if (wa->progressWindow != nullptr) {
      if (file.SeekTo(0) < 0) return 0;
      lines = CountLineFeeds(file, buffer.data());
    }
  }
  if (file.SeekTo(0) < 0) return 0;
  LineSink sink(wa, code, static_cast<uint64_t>(lines));
  std::vector<char> carried;  // the start of a line longer than a piece
  int64_t position = 0;
  for (;;) {
    char* piece = buffer.data();
    std::memset(piece, kTextEnd, kPieceSize);
    const int64_t got = file.Read(piece, kPieceSize);
    if (got < 0) break;
    const bool atEnd = got < static_cast<int64_t>(kPieceSize);
    size_t whole = static_cast<size_t>(got);
    if (!atEnd) {
      whole = WholeLinesEnd(piece, whole);
      if (whole == 0) {
        // No line ends in this piece: keep it and read on.
        carried.insert(carried.end(), piece, piece + got);
        position += got;
        continue;
      }
    }
    const char* text = piece;
    if (!carried.empty()) {
      carried.insert(carried.end(), piece, piece + whole);
      text = carried.data();
      whole = carried.size();
    }
    if (!TakeLines(text, whole, sink)) break;
    carried.clear();
    if (atEnd) break;
    position += static_cast<int64_t>(WholeLinesEnd(piece, static_cast<size_t>(got)));
    if (file.SeekTo(position) < 0) break;
  }
  file.Close();
  sink.Finish();
  return 1;
}

}  // namespace qrd::query::copying
