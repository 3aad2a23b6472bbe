// The filter builder dialog as plain state and rules: the controls' texts and
// lists, the expression entry box with its caret, the picks that insert text,
// and Test, Count, Execute/Go and Cancel with the engine's filter services.
// BuildFilterDialog feeds it the dialog's messages; a view only shows it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "driver/frame/records.h"

namespace qrd::ui {

class FilterDialogModel {
 public:
  FilterDialogModel(WORKAREA* wa, uint32_t templateId, void* dialogWindow);
  ~FilterDialogModel();
  FilterDialogModel(const FilterDialogModel&) = delete;
  FilterDialogModel& operator=(const FilterDialogModel&) = delete;

  // The dialog's messages; the return value is the dialog procedure's.
  intptr_t Handle(uint32_t message, uintptr_t wParam, intptr_t lParam);

  // -1 while the dialog is open, else its result (1 executed, 0 cancelled).
  int result() const { return result_; }

 private:
  struct ListBox {
    std::vector<std::string> items;
    int selection = -1;
    std::vector<int32_t> tabStops;  // ends with 0 for the view
  };

  void Start();
  void FillFieldList();
  void FillOrderList();
  void Command(uint32_t id, uint32_t notification);
  void Pick(uint32_t id);
  void Insert(const std::string& text, bool caretBack);
  void Test();
  void Count();
  void Execute();
  void Cancel();
  bool Install(const char* text);
  bool TableFiltered();
  void ShowStatus(const std::string& text);
  void ShowHelp(uint32_t control);
  void ShowFunctionHelp();
  std::string Text(uint32_t id) const;
  std::string EntryText() const { return entry_; }
  bool Present(uint32_t id) const;
  void End(int result) { result_ = result; }
  char* TextBuffer() const;

  WORKAREA* wa_;
  uint32_t templateId_;
  void* window_;
  std::string caption_;
  std::map<uint32_t, std::string> captions_;
  std::map<uint32_t, ListBox> lists_;
  std::string entry_;
  uint32_t selStart_ = 0;
  uint32_t selEnd_ = 0;
  uint32_t focus_ = 0;
  bool withAliases_ = false;
  std::vector<char> fieldTypes_;  // type letter of each field-list line
  std::vector<std::string> fieldNames_;
  char lastType_ = 0;
  uint32_t helpControl_ = 0;
  int helpIndex_ = -1;
  bool filterSet_ = false;
  bool waitCursor_ = false;
  void* statusBar_ = nullptr;
  int framesDrawn_ = 0;
  bool framesPending_ = false;
  int result_ = -1;
  std::string scratch_;  // texts handed to the view stay valid until the next query
};

}  // namespace qrd::ui
