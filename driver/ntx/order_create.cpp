// dbfOrderCreate: makes a new index file from a key expression (with an
// optional FOR condition, unique and descending flags), builds it and opens
// it as the table's current order.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "driver/dbf/record_access.h"
#include "driver/expr/expression.h"
#include "driver/files/file_layer.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/dbf/preparation.h"
#include "driver/ntx/build_locks.h"
#include "driver/ntx/build_rebuild.h"
#include "driver/frame/error_codes.h"
#include "driver/ntx/order_list.h"
#include "driver/ntx/page_stack.h"
#include "platform/paths.h"

namespace qrd::ntx {
namespace {

// The order a creation builds before the file is opened as a real order
// lives in engine memory, not linked into the table's list.
void FreeBuildOrder(OrderState* order) {
  DropPages(*order, false);
  expr::FreeCompiled(order->keyExpr);
  expr::FreeCompiled(order->forExpr);
  FreeOrderState(order);
}

// Puts the finished index file in place of finalName (resolved like any
// other file name, so that an existing file of another letter case is the
// one replaced). False after raising 8000.
bool RenameOver(const std::string& built, const char* finalName) {
  const std::string target = platform::FullPath(finalName);
  if (std::rename(built.c_str(), target.c_str()) != 0) return RaiseSystemError(errno);
  return true;
}

// Compiles the key text with a blank record in the buffer, so that the
// compile sees blank field values; the record buffer is put back after.
expr::CompiledExpr* CompileOnBlankRecord(WORKAREA* wa, dbf::TableState& table, const char* text) {
  std::memcpy(table.oldImage, table.record, table.recordLength);
  dbf::BlankRecord(table);
  expr::CompiledExpr* compiled = expr::Compile(wa, text);
  std::memcpy(table.record, table.oldImage, table.recordLength);
  return compiled;
}

// A new temporary order over file, with the header a creation writes.
OrderState* PrepareBuildOrder(WORKAREA* wa, dbf::TableState& table, const DBORDERCREATEINFO& info,
                              const char* path, files::FileObject* file,
                              expr::CompiledExpr* keyExpr) {
  OrderState* order = NewOrderState();
  if (order == nullptr) return nullptr;
  const char* forText = info.condition != nullptr ? info.condition->forText : nullptr;
  const bool hasFor = forText != nullptr && forText[0] != '\0';
  const size_t pathLength = strnlen(path, kOrderPathCapacity - 1);
  std::memcpy(order->path, path, pathLength);
  order->path[pathLength] = '\0';
  TagNameOf(path, order->tagName);
  order->file = file;
  order->area = wa;
  order->table = &table;
  order->keyExpr = keyExpr;
  order->keyType = expr::ResultType(keyExpr);
  order->hasFor = hasFor;
  order->unique = (info.flags & 1) != 0;
  order->descending = info.condition != nullptr && info.condition->descending != 0;
  HeaderFields fields;
  fields.signature = hasFor ? kSignatureFor : kSignaturePlain;
  fields.keyExpression = static_cast<const char*>(info.keyExpression->data.ptr);
  fields.forExpression = hasFor ? forText : "";
  fields.unique = order->unique;
  fields.descending = order->descending;
  WriteHeader(order->header, fields);
  return order;
}

uint16_t CreateOrder(WORKAREA* wa, dbf::TableState& table, DBORDERCREATEINFO* info) {
  uint16_t ignored = 0;
  if (CurrentOrder(table) != nullptr) FocusOrder(table, 0, &ignored);
  if (info == nullptr || info->result == nullptr || info->keyExpression == nullptr) return 0;
  VALUE& result = *info->result;
  char path[kOrderPathCapacity] = {};
  if (info->bagName != nullptr) IndexFileName(info->bagName, path);

  const char* keyText = static_cast<const char*>(info->keyExpression->data.ptr);
  expr::CompiledExpr* keyExpr = CompileOnBlankRecord(wa, table, keyText);
  result.data.ptr = keyExpr;
  if (keyExpr == nullptr) {
    RaiseErrorText(kErrEvaluation, path);
    return 0;
  }
  auto fail = [&](expr::CompiledExpr* compiled) {
    expr::FreeCompiled(compiled);
    result.data.ptr = nullptr;
    return uint16_t{0};
  };
  if (info->bagName == nullptr) return fail(keyExpr);
  // The header keeps 255 characters of each text; a longer one would be
  // read back cut, as another expression or none.
  const char* forText = info->condition != nullptr ? info->condition->forText : nullptr;
  if (std::strlen(keyText) >= kExpressionCapacity ||
      (forText != nullptr && std::strlen(forText) >= kExpressionCapacity)) {
    RaiseErrorText(kErrEvaluation, path);
    return fail(keyExpr);
  }

  // An open order over the same file gives way; the new one takes its number.
  uint16_t replacedNumber = 0;
  const size_t pathLength = std::strlen(path);
  for (OrderState* o = FirstOrder(table); o != nullptr; o = o->next) {
    if (std::strlen(o->path) == pathLength && strcasecmp(o->path, path) == 0) {
      replacedNumber = o->number;
      if (!CloseOrder(table, o)) return fail(keyExpr);
      break;
    }
  }

  if (!LockTableWithOrders(wa, table)) {
    ReleaseTableWithOrders(table);
    return fail(keyExpr);
  }
  // The index is built beside its final name and renamed over it when it is
  // complete: a build that fails or is killed part-way leaves the file that
  // was there before (or none), never a partial index under the final name.
  char buildPath[kOrderPathCapacity + 8] = {};
  std::snprintf(buildPath, sizeof buildPath, "%s.$$$", path);
  files::FileObject* file = files::Open(buildPath, files::kCreate, nullptr, wa->cacheHint);
  if (file == nullptr) {
    ReleaseTableWithOrders(table);
    return fail(keyExpr);
  }
  files::SetWriteOrder(file, files::kWriteNewBlocksFirst);
  const std::string builtFile = files::FullPathOf(file);
  OrderState* order = PrepareBuildOrder(wa, table, *info, path, file, keyExpr);
  if (order == nullptr) {
    files::Close(file);
    ReleaseTableWithOrders(table);
    return fail(keyExpr);
  }
  SetCurrentOrder(table, order);
  bool built = Rebuild(wa, table, order) && files::Flush(file, false) && files::SyncToDisk(file);
  ReleaseTableWithOrders(table);
  if (files::Close(file) != 0) {
    RaiseError(kErrOrderClose);
    built = false;
  }
  FreeBuildOrder(order);
  SetCurrentOrder(table, nullptr);
  result.data.ptr = nullptr;
  if (built && !RenameOver(builtFile, path)) built = false;
  if (!built) {
    std::remove(builtFile.c_str());
    return 0;
  }

  uint16_t number = 0;
  if (!OpenOrder(wa, table, path, &number)) return 0;
  dbfGoTop(wa);
  if (replacedNumber != 0) {
    CurrentOrder(table)->number = replacedNumber;
    ++table.lastOrderNumber;
  }
  result.data.i16 = static_cast<int16_t>(CurrentOrder(table)->number);
  return 1;
}

}  // namespace
}  // namespace qrd::ntx

QRD_EXPORT uint16_t QRD_CALL dbfOrderCreate(WORKAREA* wa, DBORDERCREATEINFO* info) {
  if (!qrd::Prepare(wa, "RC")) return 0;
  qrd::dbf::TableState* table = qrd::dbf::StateOf(wa);
  if (table == nullptr || table->file == nullptr) return qrd::RaiseError(qrd::kErrWorkArea);
  return qrd::ntx::CreateOrder(wa, *table, info);
}
