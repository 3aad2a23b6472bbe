// What every transfer shares: progress percentages, the engine's current
// area during a copy, the delimited styles and reading a record again.
#include <algorithm>

#include "driver/dbf/record_access.h"
#include "driver/frame/engine_link.h"
#include "driver/query/copying.h"

namespace qrd::query::copying {

DelimitedStyle StyleFor(uint16_t code, const WORKAREA* wa) {
  DelimitedStyle style;
  switch (code) {
    case kCodeTab:
      style.delimiter = '\t';
      break;
    case kCodeBlank:
      style.delimiter = ' ';
      style.trimmed = false;
      style.splitsQuoted = false;
      break;
    case kCodeUser:
      style.delimiter = wa->userDelimiter;
      style.quoted = false;
      style.trimmed = wa->trimUserDelimited != 0;
      style.splitsQuoted = false;
      style.memoPlaceholders = wa->memoPlaceholders != 0;
      style.stripsQuotes = false;
      break;
    default:
      break;
  }
  return style;
}

void TransferProgress::Step(uint64_t done, uint64_t total) {
  if (total == 0) return;
  const uint64_t percent = done * 100 / total;
  // Only rising percentages: a count that grew during the transfer must not
  // send a value above 100 or one that goes back.
  if (percent < 1 || percent > 100 || static_cast<int>(percent) <= window_.last()) return;
  window_.Report(static_cast<int>(percent));
}

void TransferProgress::Finish() {
  if (window_.last() != 100) window_.Send(100);
}

CurrentAreaSwitch::CurrentAreaSwitch(const WORKAREA* destination) : task_(CurrentTask()) {
  if (task_ == nullptr || destination == nullptr) {
    task_ = nullptr;
    return;
  }
  saved_ = task_->currentArea;
  task_->currentArea = destination->areaNumber;
}

CurrentAreaSwitch::~CurrentAreaSwitch() {
  if (task_ != nullptr) task_->currentArea = saved_;
}

bool RereadCurrent(WORKAREA* wa, dbf::TableState& state) {
  if (state.eof) return true;
  return dbf::ReadRecord(wa, state, state.recno);
}

bool LoadAfterSkip(WORKAREA* wa, dbf::TableState& state) {
  if (state.eof) return true;
  return dbf::LoadCurrent(wa, state);
}

}  // namespace qrd::query::copying
