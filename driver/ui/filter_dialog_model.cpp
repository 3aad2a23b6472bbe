/*
 * Holds the filter builder dialog's whole state in FilterDialogModel and answers the messages that
 * the view sends through BuildFilterDialog to Handle. kWmInitDialog runs Start, which fills the
 * caption, status bar, lists, entry text and control captions. kWmCommand goes through Command
 * either to Test, Count, Execute and Cancel, or to Pick, which edits the entry text through
 * Insert. The kFd messages let the view read and write that state: caption, entry text and
 * selection, list contents, tab stops, focus and result. Every engine filter call is made with the
 * table's OEM flag cleared and then restored.
 */
#include "driver/ui/filter_dialog_model.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "driver/dbf/table_state.h"
#include "driver/frame/engine_link.h"
#include "driver/frame/errors.h"
#include "driver/frame/exports.h"
#include "driver/ntx/ntx_header.h"
#include "driver/ntx/order_list.h"
#include "driver/ntx/order_state.h"
#include "driver/query/conditions.h"
#include "driver/query/query_state.h"
#include "driver/ui/filter_alias_list.h"
#include "driver/ui/filter_view_protocol.h"
#include "driver/ui/status_bar.h"
#include "platform/ascii_case.h"

namespace qrd::ui {
namespace {

// Insert, Start and kFdSetEntry keep the entry text to kEntryLimit characters. Test, Count and
// Execute cut the text they read from EntryText to kEntryReadLimit.
constexpr size_t kEntryLimit = 255;
constexpr size_t kEntryReadLimit = 322;

// The order matters: the help text for the function at index i is string kFunctionHelpBase + i. So
// the 24 names use texts 27 to 50, and "DATE()" at index 3 uses text 30.
constexpr const char* kFunctions[] = {
    "ALLTRIM()", "AT()",     "CTOD()",  "DATE()",  "DAY()",    "DELETED()",
    "DESCEND()", "DTOC()",   "DTOS()",  "EMPTY()", "IIF()",    "LEFT()",
    "LEN()",     "MONTH()",  "RECNO()", "RIGHT()", "SPACE()",  "STR()",
    "SUBSTR()",  "TIME()",   "TRIM()",  "UPPER()", "VAL()",    "YEAR()"};
constexpr int kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];
constexpr uint32_t kFunctionHelpBase = 27;

// Controls whose captions come from the string table (texts 10 to 23).
constexpr uint32_t kCaptionControls[] = {
    kIdCancel, kIdExecute, kIdGo,  kIdCount,          kIdTest,            kIdAnd,
    kIdOr,     kIdNot,     kIdCaptionFields, kIdCaptionFunctions, kIdCaptionOrders,
    kIdCaptionOperators, kIdCaptionJoiners, kIdCaptionOperations};

// Controls of each template.
constexpr uint32_t kCommonControls[] = {
    kIdCancel, kIdTest, kIdFieldList, kIdEntry, kIdFunctionList, kIdLessEqual, kIdEqual,
    kIdLess, kIdContains, kIdGreaterEqual, kIdOpenParen, kIdGreater, kIdNotEqual,
    kIdCloseParen, kIdAnd, kIdOr, kIdNot, kIdCaptionFields, kIdCaptionFunctions};
// Present accepts the common controls plus those of one template: 101 has Execute, Count and the
// order list, and 102 has Go and the extra captions.
constexpr uint32_t kTemplate101Controls[] = {kIdExecute, kIdCount, kIdOrderList,
                                             kIdCaptionOrders};
constexpr uint32_t kTemplate102Controls[] = {kIdGo, kIdCaptionOperators, kIdCaptionJoiners,
                                             kIdCaptionOperations};

// A comparison button: its control id, the operator Pick inserts, and the string id ShowHelp shows
// for it.
struct Operator {
  uint32_t id;
  const char* text;
  uint32_t help;
};
constexpr Operator kComparisons[] = {
    {kIdEqual, "=", 57},       {kIdLess, "<", 58},         {kIdGreater, ">", 62},
    {kIdLessEqual, "<=", 56},  {kIdGreaterEqual, ">=", 60}, {kIdNotEqual, "<>", 63},
    {kIdContains, "$", 59}};

struct Help {
  uint32_t id;
  uint32_t text;
};
// Fixed help texts per control. The field list (25 or 26) and the function list (one text per
// item) are handled separately in ShowHelp.
constexpr Help kHelpTexts[] = {
    {kIdExecute, 54}, {kIdGo, 54},         {kIdCancel, 53},       {kIdCount, 55},
    {kIdTest, 52},    {kIdEntry, 24},      {kIdOrderList, 51},    {kIdOpenParen, 61},
    {kIdCloseParen, 64}, {kIdAnd, 65},     {kIdOr, 66},           {kIdNot, 67}};

bool SameWithoutCase(const std::string& a, const char* b) {
  return platform::EqualsIgnoreAsciiCase(a, b);
}

}  // namespace

// Only stores its arguments; nothing is filled until Start runs on kWmInitDialog.
FilterDialogModel::FilterDialogModel(WORKAREA* wa, uint32_t templateId, void* dialogWindow)
    : wa_(wa), templateId_(templateId), window_(dialogWindow) {}

FilterDialogModel::~FilterDialogModel() { DestroyStatusBar(statusBar_); }

// Uses the engine's string for the id when the engine gives a non-empty one, otherwise
// StringTableText. Returns an empty string rather than null when neither has it.
std::string FilterDialogModel::Text(uint32_t id) const {
  const EngineServices* engine = Engine();
  const char* text = engine != nullptr && engine->stringById != nullptr ? engine->stringById(id)
                                                                         : nullptr;
  if (text == nullptr || *text == '\0') text = StringTableText(id);
  return text != nullptr ? text : "";
}

// For example, kIdOrderList counts as present only under template 101, and kIdGo only under
// template 102.
bool FilterDialogModel::Present(uint32_t id) const {
  auto in = [id](const auto& ids) { return std::find(std::begin(ids), std::end(ids), id) != std::end(ids); };
  if (in(kCommonControls)) return true;
  return templateId_ == 101 ? in(kTemplate101Controls) : in(kTemplate102Controls);
}

// The task's text buffer receives the chosen filter text from Execute; it is emptied by Count,
// Execute and Cancel.
char* FilterDialogModel::TextBuffer() const {
  TaskContext* task = wa_ != nullptr && wa_->task != nullptr ? wa_->task : CurrentTask();
  return task != nullptr ? task->textBuffer : nullptr;
}

// Does nothing when CreateStatusBar gave no window, so help and results are then simply not shown.
void FilterDialogModel::ShowStatus(const std::string& text) {
  if (statusBar_ == nullptr) return;
  StatusBarWndProc(statusBar_, kSbSetText, 0, reinterpret_cast<intptr_t>(text.c_str()));
}

void FilterDialogModel::Start() {
  dbf::TableState* state = dbf::StateOf(wa_);
  // 1. Caption.
  if (wa_ != nullptr && wa_->filterDialogCaption != nullptr) {
    caption_ = wa_->filterDialogCaption;
  } else {
    // Without a caption set on the work area, the caption is "Filter Builder: " followed by the
    // table path, or the prefix alone when the table state is missing.
    caption_ = std::string("Filter Builder: ") + (state != nullptr ? state->path : "");
  }
  // 2. The status bar, docked at the bottom of a dialog of about 330 x 230 pixels.
  StatusBarCreate create{};
  create.parent = window_;
  create.style = 1;
  create.id = kIdStatusBar;
  // Template 101 gets the wider parent width, 620 against 600.
  create.parentWidth = templateId_ == 101 ? 620 : 600;
  create.parentHeight = 330;
  create.screenWidth = 1024;
  create.screenHeight = 768;
  create.numColours = 256;
  create.charHeight = 13;
  statusBar_ = CreateStatusBar(create);
  // 4 to 7: the lists.
  FillFieldList();
  ListBox& functions = lists_[kIdFunctionList];
  functions.items.assign(std::begin(kFunctions), std::end(kFunctions));
  functions.selection = 0;
  functions.tabStops = {0};
  if (templateId_ == 101) FillOrderList();
  // 8. The entry box gets the initial text and the focus.
  if (wa_ != nullptr && wa_->filterDialogText != nullptr) {
    entry_ = std::string(wa_->filterDialogText).substr(0, kEntryLimit);
  }
  // The caret starts after the initial text with nothing selected, so a first pick is appended.
  selStart_ = selEnd_ = static_cast<uint32_t>(entry_.size());
  focus_ = kIdEntry;
  // 9. The status bar's colours and font, the captions and the first help text.
  if (statusBar_ != nullptr) {
    StatusBarWndProc(statusBar_, kSbSetTextColour, 0, 0xFF0000);
    LogFont font{};
    font.height = 10;
    font.weight = 500;
    std::strcpy(font.faceName, "MS Sans Serif");
    StatusBarWndProc(statusBar_, kSbSetFont, 0, reinterpret_cast<intptr_t>(&font));
  }
  // Caption texts run from 10 in the order of kCaptionControls. The counter advances even for
  // absent controls so each control keeps its own text: kIdGo, third, always gets text 12, but
  // only template 102 stores it.
  uint32_t text = 10;
  for (uint32_t id : kCaptionControls) {
    if (Present(id)) captions_[id] = Text(text);
    ++text;
  }
  // Text 24 is the entry box's help. Setting helpControl_ to the entry keeps ShowHelp from showing
  // it again when the pointer rests there.
  ShowStatus(Text(24));
  helpControl_ = kIdEntry;
}

// Fills fieldNames_ and fieldTypes_ in step with the list lines, so Pick can index all three by
// the same line. Skipped types are left out of all three, which keeps them aligned.
void FilterDialogModel::FillFieldList() {
  ListBox& list = lists_[kIdFieldList];
  const FilterAliasEntry* alias = wa_ != nullptr ? AliasListOf(wa_) : nullptr;
  withAliases_ = alias != nullptr;
  char line[128];
  if (withAliases_) {
    // Alias rows hold five columns: alias, field name, type, length and decimals.
    list.tabStops = {56, 112, 126, 144, 0};
    for (; alias != nullptr; alias = alias->next) {
      const char type = alias->fieldType;
      if (type == 'M' || type == 'V' || type == 'G') continue;
      std::snprintf(line, sizeof line, "%s\t%s\t%c\t%u\t%u", alias->aliasName, alias->fieldName,
                    type, alias->fieldLength, alias->fieldDecimals);
      list.items.push_back(line);
      fieldNames_.push_back(alias->fieldName);
      fieldTypes_.push_back(type);
    }
  } else {
    // With no aliases registered, the engine's current field list is used, in four columns: name,
    // type, length and decimals.
    list.tabStops = {56, 70, 88, 0};
    EngineServices* engine = Engine();
    TaskContext* task = wa_ != nullptr && wa_->task != nullptr ? wa_->task : CurrentTask();
    // fieldLookupMark is set to 1 only for the duration of the lookups, and its earlier value is
    // put back afterwards.
    const uint16_t savedMark = task != nullptr ? task->fieldLookupMark : 0;
    if (task != nullptr) task->fieldLookupMark = 1;
    // A missing fieldCount service gives an empty field list.
    const uint16_t count = engine->fieldCount != nullptr ? engine->fieldCount() : 0;
    for (uint16_t n = 1; n <= count; ++n) {
      const char* nameText = engine->fieldNameByNumber(n, 0);
      std::string name = nameText != nullptr ? nameText : "";
      const char* typeText = engine->fieldType(name.c_str());
      const char type = typeText != nullptr ? typeText[0] : '\0';
      if (type == 'M' || type == 'P' || type == 'V' || type == 'G' || type == 'B') continue;
      std::snprintf(line, sizeof line, "%s\t%c\t%u\t%d", name.c_str(), type,
                    engine->fieldLength(name.c_str()), engine->fieldDecimals(name.c_str()));
      list.items.push_back(line);
      fieldNames_.push_back(name);
      fieldTypes_.push_back(type);
    }
    if (task != nullptr) task->fieldLookupMark = savedMark;
  }
  // An empty list has selection -1, which Pick treats as nothing to insert.
  list.selection = list.items.empty() ? -1 : 0;
}

// Each line is the tag name, a tab, then the key expression read from the order's header.
// FillOrderList is called by Start only for template 101.
void FilterDialogModel::FillOrderList() {
  ListBox& list = lists_[kIdOrderList];
  list.tabStops = {52, 100, 0};
  dbf::TableState* state = dbf::StateOf(wa_);
  if (state != nullptr) {
    const int count = ntx::OrderCount(*state);
    for (int n = 1; n <= count; ++n) {
      ntx::OrderState* order = ntx::FindOrder(*state, static_cast<uint16_t>(n));
      if (order == nullptr) continue;
      char key[ntx::kHeaderSize];
      ntx::HeaderText(order->header, ntx::header_offset::kKeyExpression, key);
      list.items.push_back(std::string(order->tagName) + "\t" + key);
    }
  }
  list.selection = list.items.empty() ? -1 : 0;
}

// Replaces the selection (its ends may be in either order) and cuts the insertion so the text
// stays within 255 characters. The caret ends after the inserted text, or one back when caretBack
// is set. For example, inserting "LEN()" into an empty entry leaves the caret at 4, between the
// brackets.
void FilterDialogModel::Insert(const std::string& text, bool caretBack) {
  const uint32_t start = std::min(selStart_, selEnd_);
  const uint32_t end = std::max(selStart_, selEnd_);
  std::string rest = entry_.substr(0, start) + entry_.substr(std::min<size_t>(end, entry_.size()));
  // The box holds at most 255 characters; what does not fit is cut off.
  const size_t room = kEntryLimit > rest.size() ? kEntryLimit - rest.size() : 0;
  const std::string inserted = text.substr(0, room);
  entry_ = rest.insert(start, inserted);
  uint32_t caret = start + static_cast<uint32_t>(inserted.size());
  if (caretBack && caret > 0) --caret;
  selStart_ = selEnd_ = caret;
  focus_ = kIdEntry;
}

void FilterDialogModel::Pick(uint32_t id) {
  auto selected = [this](uint32_t list) -> int {
    const ListBox& box = lists_[list];
    return box.selection >= 0 && box.selection < static_cast<int>(box.items.size())
               ? box.selection : -1;
  };
  if (id == kIdFieldList) {
    const int line = selected(id);
    if (line < 0) return;
    // The field name goes in upper-cased. lastType_ records its type so a following comparison
    // knows whether to add quotes.
    Insert(platform::AsciiUppered(fieldNames_[static_cast<size_t>(line)]), false);
    lastType_ = fieldTypes_[static_cast<size_t>(line)];
    return;
  }
  if (id == kIdFunctionList) {
    const int line = selected(id);
    if (line >= 0) Insert(lists_[id].items[static_cast<size_t>(line)], true);
    return;
  }
  // The line is split at its first space or tab into the tag and the rest. A matching order,
  // compared without case, that has a character key inserts QKEYVAL('tag'); otherwise the rest of
  // the line, the key expression, is inserted.
  if (id == kIdOrderList) {
    const int index = selected(id);
    if (index < 0) return;
    const std::string& line = lists_[id].items[static_cast<size_t>(index)];
    const size_t cut = line.find_first_of(" \t");
    const std::string tag = line.substr(0, cut);
    std::string rest = cut == std::string::npos ? "" : line.substr(cut + 1);
    if (dbf::TableState* state = dbf::StateOf(wa_)) {
      for (int n = 1; n <= ntx::OrderCount(*state); ++n) {
        ntx::OrderState* order = ntx::FindOrder(*state, static_cast<uint16_t>(n));
        if (order != nullptr && SameWithoutCase(tag, order->tagName) && order->keyType == 'C') {
          Insert("QKEYVAL('" + tag + "')", false);
          return;
        }
      }
    }
    Insert(rest, false);
    return;
  }
  // After a character field, the comparison gets empty quotes with the caret between them. With
  // entry "NAME" and the caret at 4, pressing = gives "NAME = ''" with the caret at 8. Otherwise
  // only " = " is inserted.
  for (const Operator& op : kComparisons) {
    if (op.id != id) continue;
    if (lastType_ == 'C') {
      Insert(std::string(" ") + op.text + " ''", true);
    } else {
      Insert(std::string(" ") + op.text + " ", false);
    }
    return;
  }
  switch (id) {
    case kIdOpenParen: Insert(" (", false); break;
    case kIdCloseParen: Insert(") ", false); break;
    case kIdAnd: Insert(" .AND. ", false); break;
    case kIdOr: Insert(" .OR. ", false); break;
    // The caret ends just before the closing bracket, inside the empty NOT group.
    case kIdNot: Insert(" (.NOT.  )", true); break;
    default: break;
  }
}

// The engine's filter services run with the table's OEM flag off.
bool FilterDialogModel::Install(const char* text) {
  // The flag is restored whatever the engine returns. Execute and Cancel pass nullptr to remove a
  // filter.
  dbf::TableState* state = dbf::StateOf(wa_);
  const bool oem = state != nullptr && state->oem;
  if (state != nullptr) state->oem = false;
  const bool installed = Engine()->filterInstall(text) != 0;
  if (state != nullptr) state->oem = oem;
  return installed;
}

// Counts as filtered when the table has either a filter or an active query.
bool FilterDialogModel::TableFiltered() {
  dbf::TableState* state = dbf::StateOf(wa_);
  return state != nullptr && (query::FilterOf(*state) != nullptr || query::QueryActive(*state));
}

// Shows text 70 for an optimisation level of 2 or more, 69 for level 1, and 68 otherwise. An empty
// entry shows nothing.
void FilterDialogModel::Test() {
  lastType_ = 0;
  const std::string text = EntryText().substr(0, kEntryReadLimit);
  if (text.empty()) return;
  dbf::TableState* state = dbf::StateOf(wa_);
  const bool oem = state != nullptr && state->oem;
  if (state != nullptr) state->oem = false;
  const int32_t level = Engine()->filterOptimisation(text.c_str());
  if (state != nullptr) state->oem = oem;
  ShowStatus(Text(level >= 2 ? 70 : level == 1 ? 69 : 68));
}

// Installs the entry as the filter and shows the engine's count through text 72, or text 71 if
// installation fails. The filter stays installed, and filterSet_ records that so Cancel can remove
// it. Text 73 ends the run whenever no filter is in force.
void FilterDialogModel::Count() {
  lastType_ = 0;
  filterSet_ = false;
  if (char* buffer = TextBuffer()) buffer[0] = '\0';
  const std::string text = EntryText().substr(0, kEntryReadLimit);
  if (!text.empty()) {
    waitCursor_ = true;
    ShowStatus(Text(74));
    if (!Install(text.c_str())) {
      ShowStatus(Text(71));
    } else {
      dbf::TableState* state = dbf::StateOf(wa_);
      const bool oem = state != nullptr && state->oem;
      if (state != nullptr) state->oem = false;
      const int32_t count = Engine()->filterCount();
      if (state != nullptr) state->oem = oem;
      char number[32];
      std::snprintf(number, sizeof number, "%7d", count);
      const std::string format = Text(72);
      char line[256];
      // Only the first %s is replaced by the count padded to seven places, so 42 appears as "
      // 42". The whole line is cut to 255 characters.
      const size_t place = format.find("%s");
      std::snprintf(line, sizeof line, "%s",
                    place == std::string::npos
                        ? format.c_str()
                        : (format.substr(0, place) + number + format.substr(place + 2)).c_str());
      ShowStatus(line);
    }
    if (TableFiltered()) filterSet_ = true;
    waitCursor_ = false;
  }
  if (!filterSet_) ShowStatus(Text(73));
}

// Removes any filter first, then copies the entry into the task buffer. Template 101 also installs
// the text and stays open with text 73 unless a filter then takes effect. Template 102 always ends
// with 1, even with an empty entry.
void FilterDialogModel::Execute() {
  Install(nullptr);
  filterSet_ = false;
  char* buffer = TextBuffer();
  if (buffer != nullptr) buffer[0] = '\0';
  lastType_ = 0;
  std::string text = EntryText().substr(0, kEntryReadLimit);
  // Leaves room for the terminating zero in the task's buffer.
  if (text.size() >= static_cast<size_t>(kTextBufferSize)) text.resize(kTextBufferSize - 1);
  if (!text.empty()) {
    if (templateId_ == 101) {
      waitCursor_ = true;
      ShowStatus(Text(74));
      Install(text.c_str());
      if (TableFiltered()) filterSet_ = true;
      waitCursor_ = false;
    }
    if (buffer != nullptr) std::strcpy(buffer, text.c_str());
  }
  if (templateId_ == 101 && !filterSet_) {
    ShowStatus(Text(73));
    return;
  }
  End(1);
}

// Removes a filter left by Count or Execute, then ends with 0, which dbfFilterDlg reports as no
// filter chosen.
void FilterDialogModel::Cancel() {
  if (char* buffer = TextBuffer()) buffer[0] = '\0';
  if (filterSet_) Install(nullptr);
  End(0);
}

// Called on kWmSetCursor with the control under the pointer. The function list always refreshes
// its help; other controls only show help when the control changes, has a help text, and exists in
// this template.
void FilterDialogModel::ShowHelp(uint32_t control) {
  if (control == kIdFunctionList) {
    helpControl_ = control;
    ShowFunctionHelp();
    return;
  }
  if (control == helpControl_) return;
  uint32_t text = 0;
  // The field list explains the alias columns with text 26 and the plain columns with text 25.
  if (control == kIdFieldList) text = withAliases_ ? 26 : 25;
  for (const Help& help : kHelpTexts) {
    if (help.id == control) text = help.text;
  }
  for (const Operator& op : kComparisons) {
    if (op.id == control) text = op.help;
  }
  if (text == 0 || !Present(control)) return;
  helpControl_ = control;
  helpIndex_ = -1;
  ShowStatus(Text(text));
}

// Shows the help of the selected function and remembers its index, so kWmCtlColorListBox can tell
// when the selection has moved.
void FilterDialogModel::ShowFunctionHelp() {
  const int index = lists_[kIdFunctionList].selection;
  if (index < 0 || index >= kFunctionCount) return;
  helpIndex_ = index;
  ShowStatus(Text(kFunctionHelpBase + static_cast<uint32_t>(index)));
}

// Ignores ids missing from the template. Lists act on a double-click, buttons on a click, and the
// entry box's notifications are ignored.
void FilterDialogModel::Command(uint32_t id, uint32_t notification) {
  if (!Present(id)) return;
  switch (id) {
    case kIdTest: Test(); return;
    case kIdCount: Count(); return;
    case kIdExecute:
    case kIdGo: Execute(); return;
    case kIdCancel: Cancel(); return;
    case kIdFieldList:
    case kIdFunctionList:
    case kIdOrderList:
      if (notification == kLbnDblClk) Pick(id);
      return;
    case kIdEntry: return;
    default:
      if (notification == kBnClicked) Pick(id);
      return;
  }
}

intptr_t FilterDialogModel::Handle(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kWmInitDialog:
      Start();
      return 0;  // the focus was set to the entry box
    case kWmCommand:
      // The low word of wParam carries the control id and the high word the notification code.
      Command(static_cast<uint32_t>(wParam & 0xFFFF), static_cast<uint32_t>((wParam >> 16) & 0xFFFF));
      return 1;
    case kWmSetCursor:
      ShowHelp(static_cast<uint32_t>(wParam));
      return 0;
    case kWmVKeyToItem: {
      const uint32_t list = static_cast<uint32_t>(lParam);
      // Space in any of the model's lists inserts its selection and returns -2 (handled); other
      // keys return -1 for the default handling.
      if ((wParam & 0xFFFF) == kVkSpace && lists_.count(list) != 0) {
        Pick(list);
        return -2;
      }
      return -1;
    }
    case kWmCtlColorListBox:
      // The function list repaints: its help follows a changed selection.
      if (static_cast<uint32_t>(lParam) == kIdFunctionList && helpControl_ == kIdFunctionList &&
          lists_[kIdFunctionList].selection != helpIndex_) {
        ShowFunctionHelp();
      }
      return 1;  // the button-face brush
    case kWmCtlColorEdit:
    case kWmCtlColorBtn:
    case kWmCtlColorDlg:
    case kWmCtlColorStatic:
      return 1;
    case kWmPaint:
      // A paint only marks the frames as pending; kMsgDrawFrames clears the mark and counts the
      // drawing.
      framesPending_ = true;  // posted: the frames follow the paint
      return 0;
    case kMsgDrawFrames:
      framesPending_ = false;
      ++framesDrawn_;
      return 1;
    case kFdGetText:
      // The returned pointers refer to the model's own strings and stay valid only until those
      // strings change.
      if (wParam == 0) return reinterpret_cast<intptr_t>(caption_.c_str());
      if (wParam == kIdEntry) return reinterpret_cast<intptr_t>(entry_.c_str());
      if (captions_.count(static_cast<uint32_t>(wParam)) != 0) {
        return reinterpret_cast<intptr_t>(captions_[static_cast<uint32_t>(wParam)].c_str());
      }
      return 0;
    // wParam packs the selection start in its low word and its end in its high word; both are
    // clamped to the new text's length.
    case kFdSetEntry: {
      const char* text = reinterpret_cast<const char*>(lParam);
      entry_ = std::string(text != nullptr ? text : "").substr(0, kEntryLimit);
      const uint32_t size = static_cast<uint32_t>(entry_.size());
      selStart_ = std::min<uint32_t>(static_cast<uint32_t>(wParam & 0xFFFF), size);
      selEnd_ = std::min<uint32_t>(static_cast<uint32_t>((wParam >> 16) & 0xFFFF), size);
      return 1;
    }
    case kFdGetEntrySelection:
      // Returns the selection packed the same way as kFdSetEntry takes it: start low, end high.
      return static_cast<intptr_t>(selStart_ | (selEnd_ << 16));
    case kFdListCount: {
      auto found = lists_.find(static_cast<uint32_t>(wParam));
      return found == lists_.end() ? 0 : static_cast<intptr_t>(found->second.items.size());
    }
    case kFdListItem: {
      auto found = lists_.find(static_cast<uint32_t>(wParam));
      if (found == lists_.end() || lParam < 0 ||
          static_cast<size_t>(lParam) >= found->second.items.size()) {
        return 0;
      }
      return reinterpret_cast<intptr_t>(found->second.items[static_cast<size_t>(lParam)].c_str());
    }
    case kFdGetListSelection: {
      auto found = lists_.find(static_cast<uint32_t>(wParam));
      return found == lists_.end() ? -1 : found->second.selection;
    }
    case kFdSetListSelection: {
      auto found = lists_.find(static_cast<uint32_t>(wParam));
      // A selection of -1, meaning none, is accepted; anything past the last item is refused with
      // 0.
      if (found == lists_.end() || lParam < -1 ||
          lParam >= static_cast<intptr_t>(found->second.items.size())) {
        return 0;
      }
      found->second.selection = static_cast<int>(lParam);
      return 1;
    }
    case kFdTabStops: {
      auto found = lists_.find(static_cast<uint32_t>(wParam));
      // Points at the list's tab-stop array, which always ends with a 0.
      return found == lists_.end() ? 0 : reinterpret_cast<intptr_t>(found->second.tabStops.data());
    }
    case kFdHasControl:
      return Present(static_cast<uint32_t>(wParam)) ? 1 : 0;
    case kFdResult:
      // result_ is set when Execute or Cancel ends the dialog, and dbfFilterDlg reads it after the
      // view returns.
      return result_;
    case kFdFocus:
      return focus_;
    case kFdStatusBar:
      return reinterpret_cast<intptr_t>(statusBar_);
    case kFdCursor:
      return waitCursor_ ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace qrd::ui
