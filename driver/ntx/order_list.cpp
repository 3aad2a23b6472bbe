#include "driver/ntx/order_list.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "driver/expr/expression.h"
#include "driver/files/file_layer.h"
#include "driver/files/system_file.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"
#include "driver/frame/error_codes.h"
#include "driver/frame/unmended_order.h"
#include "driver/ntx/last_record_key.h"
#include "driver/ntx/ntx_io.h"
#include "driver/ntx/order_sync.h"
#include "driver/ntx/page_stack.h"
#include "driver/query/scope.h"
#include "driver/query/sorted_list.h"
#include "platform/ascii_case.h"
#include "platform/file_names.h"

namespace qrd::ntx {
namespace {

bool SameFile(files::FileObject* a, files::FileObject* b) {
  if (a == b) return true;
  return files::IdentityOf(files::NativeHandle(a)) == files::IdentityOf(files::NativeHandle(b));
}

// Evaluates the key expression on a blank record and returns the result's
// type letter, or 0 after the evaluator raised an error.
char TrialKeyType(WORKAREA* wa, dbf::TableState& state, expr::CompiledExpr* keyExpr) {
  std::vector<uint8_t> saved;
  if (state.record != nullptr && state.recordLength > 0) {
    saved.assign(state.record, state.record + state.recordLength);
    std::memset(state.record, ' ', state.recordLength);
  }
  const bool wasLoaded = state.loaded;
  state.loaded = true;
  const uint8_t* result = expr::Evaluate(wa, keyExpr);
  const char type = result != nullptr ? expr::LastResult(*wa->task).type : 0;
  state.loaded = wasLoaded;
  if (!saved.empty()) std::memcpy(state.record, saved.data(), saved.size());
  return type;
}

// Compiles the key (and FOR) expression of the header and finds the key
// type by a trial evaluation; 0 after an error was raised.
char CompileExpressions(WORKAREA* wa, dbf::TableState& state, OrderState& order) {
  char text[kExpressionCapacity];
  HeaderText(order.header, header_offset::kKeyExpression, text);
  order.keyExpr = expr::Compile(wa, text);
  if (order.keyExpr == nullptr) return 0;
  if (SignatureHasFor(HeaderSignature(order.header))) {
    HeaderText(order.header, header_offset::kForExpression, text);
    if (text[0] != '\0') {
      order.forExpr = expr::Compile(wa, text);
      if (order.forExpr == nullptr) return 0;
      order.hasFor = true;
    }
  }
  return TrialKeyType(wa, state, order.keyExpr);
}

void LinkAtHead(dbf::TableState& state, OrderState* order) {
  OrderState* head = FirstOrder(state);
  order->next = head;
  order->previous = nullptr;
  if (head != nullptr) head->previous = order;
  state.orders = order;
}

void Unlink(dbf::TableState& state, OrderState* order) {
  if (order->previous != nullptr) order->previous->next = order->next;
  if (order->next != nullptr) order->next->previous = order->previous;
  if (state.orders == order) state.orders = order->next;
  order->next = order->previous = nullptr;
}

// Frees what an order holds besides its pages and the state itself.
void ReleaseOrderParts(OrderState* order) {
  expr::FreeCompiled(order->keyExpr);
  expr::FreeCompiled(order->forExpr);
  order->keyExpr = order->forExpr = nullptr;
  query::FreeScope(*order);
  query::DropSortedList(*order);
}

}  // namespace

void IndexFileName(const char* bagName, char* out) {
  const size_t given = std::min(std::strlen(bagName), size_t{kOrderPathCapacity - 1});
  const std::string_view bag(bagName, given);
  std::string name = platform::WithDefaultExtension(bag, ".NTX");
  // A name cut at the limit has no room left for the extension.
  if (name.size() >= size_t{kOrderPathCapacity}) name = platform::WithDefaultExtension(bag, "");
  std::memcpy(out, name.c_str(), name.size() + 1);
}

void TagNameOf(const char* path, char* out) {
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/') base = p + 1;
  }
  size_t n = std::strlen(base);
  if (n > kTagNameCapacity - 1) n = kTagNameCapacity - 1;
  for (size_t i = 0; i < n; ++i) out[i] = platform::AsciiUpper(base[i]);
  while (n > 0 && out[n - 1] == ' ') --n;
  out[n] = '\0';
}

OrderState* FindOrder(const dbf::TableState& state, uint16_t number) {
  for (OrderState* o = FirstOrder(state); o != nullptr; o = o->next) {
    if (o->number == number) return o;
  }
  return nullptr;
}

int OrderCount(const dbf::TableState& state) {
  int n = 0;
  for (OrderState* o = FirstOrder(state); o != nullptr; o = o->next) ++n;
  return n;
}

void ResetOrderState(dbf::TableState& state) {
  for (OrderState* o = FirstOrder(state); o != nullptr; o = o->next) {
    o->keyNumber = 0;
    query::DropSortedList(*o);
  }
}

bool OpenOrder(WORKAREA* wa, dbf::TableState& state, const char* bagName, uint16_t* number) {
  char path[kOrderPathCapacity];
  IndexFileName(bagName != nullptr ? bagName : "", path);
  const size_t length = std::strlen(path);
  for (OrderState* o = FirstOrder(state); o != nullptr; o = o->next) {
    if (std::strlen(o->path) == length && strcasecmp(o->path, path) == 0) {
      SetCurrentOrder(state, o);
      o->keyNumber = 0;
      *number = o->number;
      return true;
    }
  }
  uint16_t ignored;
  if (CurrentOrder(state) != nullptr) FocusOrder(state, 0, &ignored);

  int mode = state.shared ? files::kShared : files::kExclusive;
  if (state.readOnly) mode |= files::kReadOnly;
  files::FileObject* file = files::Open(path, mode, nullptr, wa->cacheHint);
  if (file == nullptr) return false;
  // Pages point at pages and the header at the root: new pages must reach
  // the file before the pages that point at them.
  files::SetWriteOrder(file, files::kWriteNewBlocksFirst);
  for (OrderState* o = FirstOrder(state); o != nullptr; o = o->next) {
    if (SameFile(o->file, file)) {
      files::Close(file);
      SetCurrentOrder(state, o);
      o->keyNumber = 0;
      *number = o->number;
      return true;
    }
  }
  OrderState* order = NewOrderState();
  if (order == nullptr) {
    files::Close(file);
    return false;
  }
  order->file = file;
  order->area = wa;
  order->table = &state;
  std::strcpy(order->path, path);
  auto fail = [&](int32_t code, const char* text) {
    if (code != 0) {
      if (text != nullptr) {
        RaiseErrorText(code, text);
      } else {
        RaiseError(code);
      }
    }
    ReleaseOrderParts(order);
    files::Close(file);
    FreeOrderState(order);
    return false;
  };
  if (ReadHeaderBytes(*order, order->header) != kHeaderSize) return fail(kErrOrderHeadRead, path);
  if (!HeaderValid(order->header)) return fail(kErrIndexFormat, nullptr);

  // The key and FOR expressions read the fields of this table, whichever
  // area the task has selected.
  TaskContext* task = wa->task;
  const uint16_t selected = task != nullptr ? task->currentArea : 0;
  if (task != nullptr) task->currentArea = wa->areaNumber;
  const char keyType = CompileExpressions(wa, state, *order);
  if (task != nullptr) task->currentArea = selected;
  if (keyType == 0) return fail(0, nullptr);

  const uint16_t signature = HeaderSignature(order->header);
  order->keyType = keyType;
  order->geometry = HeaderGeometry(order->header);
  order->keyDecimals = HeaderKeyDecimals(order->header);
  order->unique = SignatureUnique(signature) || HeaderUniqueFlag(order->header) == 1;
  order->descending = HeaderDescendingFlag(order->header) == 1;
  order->versionSeen = HeaderVersion(order->header);
  // A table open for reading only cannot mend what a killed writer left:
  // the order would answer as if the records that lack their keys were not
  // there (a seek missing them, a count short of them), or find a marked
  // record by its old key; so it is refused until an open for writing
  // mends it. The error's detail says what is left.
  if (state.readOnly) {
    const UnmendedWork unmended = FindUnmendedWork(*order);
    if (unmended.kind != UnmendedWork::kNone) {
      DropPages(*order, false);
      const std::string detail = unmended.kind == UnmendedWork::kMarkedRecord
                                     ? MarkedRecordsDetail(MarkedRecords(unmended.marks))
                                     : kUnkeyedAppendsDetail;
      return fail(kErrOrderKeyPointer, detail.c_str());
    }
  }
  TagNameOf(path, order->tagName);
  order->number = ++state.lastOrderNumber;
  LinkAtHead(state, order);
  SetCurrentOrder(state, order);
  *number = order->number;
  // The order stays open when a mend fails: its error is raised, and the
  // order is no worse than before.
  RepairMarkedRecord(*order);
  RestoreMissingKeys(*order);
  return true;
}

bool CloseOrder(dbf::TableState& state, OrderState* order) {
  bool ok = true;
  if (!state.readOnly) {
    if (!Refresh(*order)) ok = false;
    if (!DropPages(*order, true)) ok = false;
    if (!Flush(*order)) ok = false;
  } else {
    DropPages(*order, false);
  }
  if (files::Close(order->file) != 0) ok = RaiseError(kErrOrderClose);
  ReleaseOrderParts(order);
  Unlink(state, order);
  if (CurrentOrder(state) == order) SetCurrentOrder(state, nullptr);
  FreeOrderState(order);
  return ok;
}

bool CloseAllOrders(dbf::TableState& state) {
  bool ok = true;
  while (FirstOrder(state) != nullptr) {
    if (!CloseOrder(state, FirstOrder(state))) ok = false;
  }
  state.lastOrderNumber = 0;
  return ok;
}

bool FocusOrder(dbf::TableState& state, uint16_t n, uint16_t* previous) {
  OrderState* current = CurrentOrder(state);
  *previous = current != nullptr ? current->number : 0;
  if (n == 0) {
    SetCurrentOrder(state, nullptr);
    ResetOrderState(state);
    return true;
  }
  if (FirstOrder(state) == nullptr) return RaiseError(kErrOrderSelect);
  if (current != nullptr && current->number == n) return true;
  OrderState* wanted = FindOrder(state, n);
  if (wanted == nullptr) return RaiseError(kErrOrderSelect);
  SetCurrentOrder(state, wanted);
  wanted->keyNumber = 0;
  ResetOrderState(state);
  return true;
}

OrderState* NewOrderState() {
  void* block = Allocate(sizeof(OrderState));
  if (block == nullptr) {
    RaiseError(kErrAllocation);
    return nullptr;
  }
  return new (block) OrderState();
}

void FreeOrderState(OrderState* order) {
  order->~OrderState();
  Release(order);
}

}  // namespace qrd::ntx
