// Exports: the visible records of the work area, in its current order, as
// lines of fixed-width or delimited text ending with CR LF, and one 0x1A
// after the last line. Lines are collected in a buffer of whole lines that
// is written when full; a failed write raises 8000 and the export goes on.
#include <algorithm>
#include <cstring>
#include <string>

#include "driver/dbf/table_state.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/query/copying.h"
#include "driver/query/text_file.h"

namespace qrd::query::copying {
namespace {

using LineMaker = std::string (*)(const dbf::TableState&, const DelimitedStyle&);

std::string MakeFixedWidth(const dbf::TableState& state, const DelimitedStyle&) {
  return FixedWidthLine(state);
}

// Walks the visible records into the file. longestLine is the most one
// record can give, its line end included; the buffer is written out before
// its free space falls below that.
uint16_t Export(WORKAREA* wa, const char* fileName, LineMaker make, const DelimitedStyle& style,
                size_t longestLine) {
  dbf::TableState* state = dbf::StateOf(wa);
  if (state == nullptr) return RaiseError(kErrWorkArea);
  TextFile file;
  if (!file.Create(fileName)) return 0;
  uint32_t count = 0;
  if (dbfQueryCount(wa, &count) == 0) return 0;
  TransferProgress progress(wa);
  // A line longer than the usual buffer still fits whole, with the final 0x1A.
  const uint32_t capacity = static_cast<uint32_t>(std::max<size_t>(kBufferSize, longestLine + 1));
  EngineBuffer buffer(capacity);
  if (buffer.data() == nullptr) return RaiseError(kErrSystemAllocation);
  uint32_t used = 0;
  uint64_t lines = 0;
  if (dbfGoTop(wa) == 0) return 0;
  while (!state->eof) {
    if (capacity - used < longestLine + 1) {
      file.Write(buffer.data(), used);
      used = 0;
    }
    std::string line = make(*state, style);
    line += "\r\n";
    std::memcpy(buffer.data() + used, line.data(), line.size());
    used += static_cast<uint32_t>(line.size());
    progress.Step(++lines, count);
    if (dbfSkipFilter(wa, 1) == 0) break;
    LoadAfterSkip(wa, *state);
  }
  buffer.data()[used++] = static_cast<char>(kTextEnd);
  file.Write(buffer.data(), used);
  file.Close();
  progress.Finish();
  return 1;
}

}  // namespace

uint16_t ExportFixedWidth(WORKAREA* wa, const char* fileName) {
  dbf::TableState* state = dbf::StateOf(wa);
  if (state == nullptr) return RaiseError(kErrWorkArea);
  return Export(wa, fileName, MakeFixedWidth, DelimitedStyle{}, FixedWidthLength(*state) + 2);
}

uint16_t ExportDelimited(WORKAREA* wa, const char* fileName, uint16_t code) {
  dbf::TableState* state = dbf::StateOf(wa);
  if (state == nullptr) return RaiseError(kErrWorkArea);
  const DelimitedStyle style = StyleFor(code, wa);
  return Export(wa, fileName, DelimitedLine, style, DelimitedLimit(*state, style) + 2);
}

}  // namespace qrd::query::copying
