// The filter builder's entry points: dbfFilterAlias registers friendlier
// field names, dbfFilterDlg runs the dialog modally through its view, and
// BuildFilterDialog is the dialog procedure the view sends messages to.
#include <cstring>
#include <memory>

#include "driver/dbf/table_state.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/error_codes.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/dbf/preparation.h"
#include "driver/ui/filter_alias_list.h"
#include "driver/ui/filter_dialog_model.h"
#include "driver/ui/filter_view_loader.h"
#include "driver/ui/status_bar.h"
#include "platform/message_window.h"

namespace qrd::ui {
namespace {

// The open dialog (one per process, as a modal dialog is) and its window.
FilterDialogModel* g_dialog = nullptr;
void* g_dialogWindow = nullptr;

void DialogMessage(void*, int message, intptr_t wParam, intptr_t lParam) {
  BuildFilterDialog(g_dialogWindow, static_cast<uint32_t>(message),
                    static_cast<uintptr_t>(wParam), lParam);
}

}  // namespace

void FreeAliasList(WORKAREA* wa) {
  FilterAliasEntry* entry = AliasListOf(wa);
  while (entry != nullptr) {
    FilterAliasEntry* next = entry->next;
    Release(entry);
    entry = next;
  }
  wa->filterDialogAliasList = nullptr;
}

}  // namespace qrd::ui

using namespace qrd;
using namespace qrd::ui;

QRD_EXPORT uint16_t QRD_CALL dbfFilterAlias(WORKAREA* wa, DBFILTERALIAS* alias) {
  dbf::TableState* state = dbf::StateOf(wa);
  if (state == nullptr) return RaiseError(kErrWorkArea);
  if (alias == nullptr) return RaiseError(kErrInvalidAddress);
  const uint16_t number = alias->fieldNumber;
  if (number < 1 || number > state->fieldCount) {
    return RaiseErrorText(kErrFieldNotFound, alias->fieldName);
  }
  auto* entry = static_cast<FilterAliasEntry*>(Allocate(sizeof(FilterAliasEntry)));
  if (entry == nullptr) return RaiseError(kErrAllocation);
  std::memset(entry, 0, sizeof *entry);
  // Both names are cut to what the entry holds, keeping a final zero byte.
  std::memcpy(entry->aliasName, alias->alias,
              strnlen(alias->alias, sizeof entry->aliasName - 1));
  std::memcpy(entry->fieldName, alias->fieldName,
              strnlen(alias->fieldName, sizeof entry->fieldName - 1));
  const dbf::FieldEntry& field = state->fields[number - 1];
  entry->fieldType = field.type;
  entry->fieldLength = field.length;
  entry->fieldDecimals = field.decimals;
  entry->fieldNumber = static_cast<uint16_t>(number - 1);
  // Appended at the end: the list keeps the order of registration.
  // (The work area is packed: its list field is read and written by value.)
  FilterAliasEntry* last = AliasListOf(wa);
  if (last == nullptr) {
    wa->filterDialogAliasList = entry;
  } else {
    while (last->next != nullptr) last = last->next;
    last->next = entry;
  }
  return 1;
}

QRD_EXPORT uint16_t QRD_CALL dbfFilterDlg(WORKAREA* wa, void* parent, char* text) {
  if (wa == nullptr) return RaiseError(kErrWorkArea);
  if (g_dialog != nullptr || !Prepare(wa, "RC")) {
    FreeAliasList(wa);
    return 0;
  }
  const FilterViewRun view = LoadFilterView();
  TaskContext* task = wa->task != nullptr ? wa->task : CurrentTask();
  if (view == nullptr) {
    FreeAliasList(wa);
    wa->filterDialogText = nullptr;
    return 0;
  }
  RegisterStatusBarClass();
  if (task != nullptr) task->textBuffer[0] = '\0';
  wa->filterDialogText = text;
  const uint32_t templateId = wa->filterDialogIndexAware != 0 ? 101 : 102;
  g_dialogWindow = platform::RegisterMessageWindow(DialogMessage, nullptr);
  auto model = std::make_unique<FilterDialogModel>(wa, templateId, g_dialogWindow);
  g_dialog = model.get();
  BuildFilterDialog(g_dialogWindow, kWmInitDialog, 0, 0);
  const FilterViewHost host{g_dialogWindow, BuildFilterDialog, StatusBarWndProc, templateId, parent};
  const int shown = view(&host);
  // A view that could not show the dialog, or closed it without an answer,
  // cancels it.
  if (shown != 0 || g_dialog->result() < 0) {
    BuildFilterDialog(g_dialogWindow, kWmCommand, kIdCancel, 0);
  }
  const int result = g_dialog->result() == 1 ? 1 : 0;
  g_dialog = nullptr;
  model.reset();
  platform::UnregisterMessageWindow(g_dialogWindow);
  g_dialogWindow = nullptr;
  ReleaseStatusBarClass();
  FreeAliasList(wa);
  wa->filterDialogText = nullptr;
  if (result == 1 && task != nullptr && task->textBuffer[0] != '\0') {
    wa->filterDialogText = task->textBuffer;
  }
  if (shown != 0) RaiseErrorText(kErrDriverLoad, kFilterViewLibrary);
  return static_cast<uint16_t>(result);
}

QRD_EXPORT intptr_t QRD_CALL BuildFilterDialog(void* dialog, uint32_t message, uintptr_t wParam,
                                               intptr_t lParam) {
  if (g_dialog == nullptr || dialog != g_dialogWindow) return 0;
  return g_dialog->Handle(message, wParam, lParam);
}
