// The filter builder driven the way a view drives it: messages sent to the
// exported BuildFilterDialog while dbfFilterDlg runs, with the engine's
// filter services answered by the driver's own query functions on a real
// table with two orders.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "driver/dbf/table_state.h"
#include "driver/dbf/table_test_support.h"
#include "driver/frame/exports.h"
#include "driver/frame/testing/fake_engine.h"
#include "driver/ui/filter_alias_list.h"
#include "driver/ui/filter_view_loader.h"
#include "driver/ui/filter_view_protocol.h"
#include "driver/ui/status_bar.h"

namespace qrd::ui {
namespace {

// The work area is packed: its fields are compared by value, never bound to
// a reference at a misaligned address.
template <typename T>
T HandedField(T value) {
  // Returning by value hands EXPECT_EQ a copy, so its const reference binds to that copy and never
  // to the misaligned member of the packed work area.
  return value;
}

using dbf::testing::FieldDefinition;

// ---- the engine side: fields as the engine describes them, filter services
// through the driver's query functions ----

struct ServiceField {
  std::string name;
  char type;
  uint16_t length;
  int16_t decimals;
};

// The fields the engine services report; SetUp resets them to mirror the created table, and a test
// may replace them before Run to list other types.
std::vector<ServiceField> g_fields;
WORKAREA* g_area = nullptr;
std::vector<std::string> g_installed;  // every text slot 8 got ("" for null)
// The task's fieldLookupMark as it stood when the driver last asked for the field count; the
// field-list test expects it set to 1 at that moment.
uint16_t g_lookupMarkSeen = 0;

// Linear search with an exact, case-sensitive name match; a miss gives null, which the services
// below turn into type '\0', length 0 and decimals 0.
const ServiceField* FieldNamed(const char* name) {
  for (const ServiceField& f : g_fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

void InstallServices(EngineServices& s) {
  s.fieldCount = []() -> uint16_t {
    g_lookupMarkSeen = testing::FakeEngine::Current()->task().fieldLookupMark;
    return static_cast<uint16_t>(g_fields.size());
  };
  s.fieldNameByNumber = [](uint16_t n, int32_t) -> const char* {
    // Field numbers are 1-based; 0 or anything past the end gives an empty name rather than an
    // error, and the second argument is ignored.
    return n >= 1 && n <= g_fields.size() ? g_fields[n - 1].name.c_str() : "";
  };
  s.fieldType = [](const char* name) -> const char* {
    // Static so the returned pointer outlives the call; it stays zero-filled past index 0, so it
    // is always a one-letter string, and each call overwrites the last.
    static char type[2];
    const ServiceField* f = FieldNamed(name);
    type[0] = f != nullptr ? f->type : '\0';
    return type;
  };
  s.fieldLength = [](const char* name) -> uint16_t {
    const ServiceField* f = FieldNamed(name);
    return f != nullptr ? f->length : 0;
  };
  s.fieldDecimals = [](const char* name) -> int16_t {
    const ServiceField* f = FieldNamed(name);
    return f != nullptr ? f->decimals : 0;
  };
  s.filterInstall = [](const char* text) -> int32_t {
    // Logged before acting, so the log also records installs that fail; a null text is logged as
    // an empty string.
    g_installed.push_back(text != nullptr ? text : "");
    // A null text removes both the query and the filter, which is how Cancel and Go clear what
    // Count or Test left installed.
    if (text == nullptr) {
      dbfClearQuery(g_area);
      dbfClearFilter(g_area);
      return 0;
    }
    // Any nonzero result from dbfSetQuery counts as success; an incomplete text such as "NAME = "
    // fails here, and the dialog then reports "Error. No filter set.".
    return dbfSetQuery(g_area, text) != 0 ? 1 : 0;
  };
  // A condition the driver cannot turn into a bitmap comes back to the
  // engine, which makes it the area's filter.
  s.queryHandOver = [](const char* text) {
    // Only the condition text is filled in; the compiled value stays zeroed.
    VALUE compiled{};
    VALUE condition{};
    condition.data.text = const_cast<char*>(text);
    DBFILTERINFO info{};
    info.compiled = &compiled;
    info.text = &condition;
    dbfSetFilter(g_area, &info);
  };
  s.filterCount = []() -> int32_t {
    uint32_t count = 0;
    // A failed count is reported as 0 records, not as an error.
    return dbfQueryCount(g_area, &count) != 0 ? static_cast<int32_t>(count) : 0;
  };
  // The optimisation level is passed through unchanged; the Test button maps it to the fully,
  // partially or cannot be optimized messages.
  s.filterOptimisation = [](const char* text) -> int32_t { return dbfTestQuery(g_area, text); };
}

// ---- the view side: a script of messages run while the dialog is open ----

std::function<void(void* dialog)> g_script;
bool g_viewRan = false;

// Stands in for the view library: the dialog calls it while it is open, so every scripted message
// arrives inside dbfFilterDlg; returning without Execute, Go or Cancel closes the view without an
// answer.
int ScriptedView(const FilterViewHost* host) {
  g_viewRan = true;
  if (g_script) g_script(host->dialog);
  return 0;
}

// Each message goes through the exported entry point, exactly as a real view would send it.
intptr_t Send(void* dialog, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
  return BuildFilterDialog(dialog, message, wParam, lParam);
}
// Command messages pack the control id into the low 16 bits of wParam and the notification code
// into the high 16 bits.
void Click(void* dialog, uint32_t id) { Send(dialog, kWmCommand, id | (kBnClicked << 16)); }
void DoubleClick(void* dialog, uint32_t list, int index) {
  // The selection is set first because the double-click pick reads the list's current selection.
  Send(dialog, kFdSetListSelection, list, index);
  Send(dialog, kWmCommand, list | (kLbnDblClk << 16));
}
std::string Entry(void* dialog) {
  // The returned pointer is only valid until the next query, so it is copied into a std::string at
  // once.
  return reinterpret_cast<const char*>(Send(dialog, kFdGetText, kIdEntry));
}
uint32_t Caret(void* dialog) {
  // The selection comes packed as start in the low 16 bits and end in the high 16 bits; a caret at
  // 8 reads 0x00080008.
  const auto sel = static_cast<uint32_t>(Send(dialog, kFdGetEntrySelection));
  EXPECT_EQ(sel & 0xFFFF, sel >> 16) << "a caret, not a selection";
  return sel & 0xFFFF;
}
void Type(void* dialog, const std::string& text, uint32_t caret) {
  // Replaces the whole entry text and collapses the selection to a caret at the given offset.
  Send(dialog, kFdSetEntry, caret | (caret << 16), reinterpret_cast<intptr_t>(text.c_str()));
}
std::string Status(void* dialog) {
  void* bar = reinterpret_cast<void*>(Send(dialog, kFdStatusBar));
  // A missing status bar yields a marker string, so the comparison fails with a readable value
  // instead of dereferencing null.
  if (bar == nullptr) return "<no status bar>";
  char text[256] = {};
  // The text is read through the status bar's own window procedure into a zero-filled 256-byte
  // buffer, so it always ends with a terminator.
  StatusBarWndProc(bar, kWmGetText, sizeof text, reinterpret_cast<intptr_t>(text));
  return text;
}
std::vector<std::string> Items(void* dialog, uint32_t list) {
  std::vector<std::string> items;
  const intptr_t count = Send(dialog, kFdListCount, list);
  for (intptr_t i = 0; i < count; ++i) {
    // Each item pointer is copied before the next query, which would otherwise overwrite the text
    // it points to.
    items.push_back(reinterpret_cast<const char*>(Send(dialog, kFdListItem, list, i)));
  }
  return items;
}

class FilterDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The services are captureless lambdas, so they reach this test's data only through the
    // globals that SetUp fills in next.
    InstallServices(engine_.services());
    dir_ = dbf::testing::ScratchDir();
    wa_ = engine_.NewWorkArea(1);
    g_area = wa_;
    // A table with a 6-character NAME, a 6.1 numeric NUM and an 8-character date BORN, opened
    // under alias PEOPLE; 1 means it was created.
    ASSERT_EQ(dbf::testing::CreateTable(wa_, dir_ + "/people.dbf",
                                        {dbf::testing::Char("NAME", 6),
                                         dbf::testing::Numeric("NUM", 6, 1),
                                         FieldDefinition{"BORN", 32, 'D', 8, 0}},
                                        "PEOPLE"),
              1);
    // Must match the table just created, or the dialog would list fields that the queries cannot
    // find.
    g_fields = {{"NAME", 'C', 6, 0}, {"NUM", 'N', 6, 1}, {"BORN", 'D', 8, 0}};
    g_installed.clear();
    g_script = nullptr;
    g_viewRan = false;
    // Routes the dialog to ScriptedView instead of loading the view library; TearDown puts the
    // loader back.
    SetFilterViewForTesting(ScriptedView);
  }
  void TearDown() override {
    SetFilterViewForTesting(nullptr);
    g_script = nullptr;
    dbfClose(wa_);
  }

  // Even rows get ANNA and odd rows BERT, so 1234 rows hold 617 ANNA and 10 rows hold 5 BERT; NUM
  // is the row index divided by 10, making "NUM > 1" true from row 11.
  void AppendNames(int count) {
    for (int i = 0; i < count; ++i) {
      char body[32];
      // Each body is 20 characters: NAME padded to 6, NUM formatted %6.1f, then the 8-character
      // date.
      std::snprintf(body, sizeof body, "%-6.6s%6.1f%-8.8s", i % 2 == 0 ? "ANNA" : "BERT",
                    i / 10.0, "20200101");
      dbf::testing::AppendRecord(wa_, body);
    }
    // Flushed so that the query functions see the appended records.
    ASSERT_EQ(dbfFlush(wa_), 1);
  }

  uint16_t CreateOrder(const std::string& bag, const char* key) {
    // An empty condition builds an order over every record; the key expression travels as text in
    // the value's pointer.
    DBORDERCONDINFO condition{};
    VALUE keyValue{};
    keyValue.data.ptr = const_cast<char*>(key);
    VALUE result{};
    DBORDERCREATEINFO info{};
    info.condition = &condition;
    const std::string path = dir_ + "/" + bag;
    info.bagName = path.c_str();
    info.result = &result;
    info.keyExpression = &keyValue;
    EXPECT_EQ(dbfOrderCreate(wa_, &info), 1) << bag;
    // The new order's number comes back as a 16-bit value in the result.
    return static_cast<uint16_t>(result.data.i16);
  }

  // Runs the dialog with the script; returns dbfFilterDlg's result.
  uint16_t Run(bool indexAware, std::function<void(void*)> script, char* initial = nullptr) {
    // Index-aware runs use template 101, with Test, Count, Execute and an order list; otherwise
    // template 102, with Go and no order list.
    wa_->filterDialogIndexAware = indexAware ? 1 : 0;
    g_script = std::move(script);
    // Blocks until the scripted view returns; the view's messages are handled during this call.
    return dbfFilterDlg(wa_, nullptr, initial);
  }

  // "<null>" keeps a null hand-back distinct from an empty text.
  std::string Handed() const { return wa_->filterDialogText ? wa_->filterDialogText : "<null>"; }

  testing::FakeEngine engine_;
  std::string dir_;
  WORKAREA* wa_ = nullptr;
};

TEST_F(FilterDialogTest, CharacterFieldThenComparisonPutsTheCaretBetweenQuotesUntilTestCountOrExecute) {
  AppendNames(4);
  CreateOrder("byname.ntx", "NAME");
  // Test, Count and Execute are each checked, because each must forget the character field picked
  // earlier.
  for (uint32_t clearing : {kIdTest, kIdCount, kIdExecute}) {
    SCOPED_TRACE(clearing);
    const uint16_t result = Run(true, [clearing](void* d) {
      DoubleClick(d, kIdFieldList, 0);  // NAME, type C
      EXPECT_EQ(Entry(d), "NAME");
      EXPECT_EQ(Caret(d), 4u);
      Click(d, kIdEqual);
      // A comparison after a character field adds a pair of quotes and parks the caret between
      // them: "NAME = ''" is 9 characters, caret 8.
      EXPECT_EQ(Entry(d), "NAME = ''");
      EXPECT_EQ(Caret(d), 8u);  // between the quotes
      EXPECT_EQ(Send(d, kFdFocus), kIdEntry);
      Type(d, "NAME = 'ANNA'", 13);
      Click(d, clearing);
      // Execute ends the dialog, so the script stops here; the result stays -1 only while the
      // dialog is still open.
      if (Send(d, kFdResult) != -1) return;  // Execute ended the dialog
      Click(d, kIdAnd);
      Click(d, kIdEqual);  // no character field picked any more
      // With the picked type forgotten, = inserts " = " without quotes, which leaves two spaces
      // after ".AND. ".
      EXPECT_EQ(Entry(d), "NAME = 'ANNA' .AND.  = ");
      EXPECT_EQ(Caret(d), Entry(d).size());
      Click(d, kIdCancel);
    });
    // Only Execute hands back the text; Test or Count followed by Cancel hands back null.
    if (clearing == kIdExecute) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(Handed(), "NAME = 'ANNA'");
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(Handed(), "<null>");
    }
  }
}

TEST_F(FilterDialogTest, EveryPickInsertsItsTextAtTheCaret) {
  CreateOrder("byname.ntx", "NAME");
  struct Case {
    std::function<void(void*)> pick;
    std::string entry;
    uint32_t caret;
  };
  // Each case runs in a fresh dialog with an empty entry; the caret lands inside the inserted
  // parentheses or quotes, or after the inserted text when it has neither.
  const std::vector<Case> cases = {
      {[](void* d) { DoubleClick(d, kIdFunctionList, 11); }, "LEFT()", 5},
      {[](void* d) { DoubleClick(d, kIdFieldList, 1); Click(d, kIdLessEqual); }, "NUM <= ", 7},
      {[](void* d) { DoubleClick(d, kIdFieldList, 2); Click(d, kIdGreater); }, "BORN > ", 7},
      {[](void* d) { DoubleClick(d, kIdFieldList, 0); Click(d, kIdContains); }, "NAME $ ''", 8},
      {[](void* d) { DoubleClick(d, kIdFieldList, 0); Click(d, kIdNotEqual); }, "NAME <> ''", 9},
      {[](void* d) { Click(d, kIdOpenParen); Click(d, kIdCloseParen); }, " () ", 4},
      {[](void* d) { Click(d, kIdOr); }, " .OR. ", 6},
      {[](void* d) { Click(d, kIdNot); }, " (.NOT.  )", 9},
      // The caret moves back only when it is not at the start.
      {[](void* d) { Type(d, "", 0); }, "", 0},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    Run(true, [&](void* d) {
      cases[i].pick(d);
      EXPECT_EQ(Entry(d), cases[i].entry);
      EXPECT_EQ(Caret(d), cases[i].caret);
      Click(d, kIdCancel);
    });
  }
  // Inserting replaces a selection, and the space key picks like a double click.
  Run(true, [](void* d) {
    // The selection 2..5 covers "XXX", which the pick replaces; "UPPER()" starts at 2, so the
    // caret lands at 8, inside the parentheses.
    Send(d, kFdSetEntry, 2 | (5u << 16), reinterpret_cast<intptr_t>("A XXX B"));
    Send(d, kFdSetListSelection, kIdFunctionList, 21);  // UPPER()
    // -2 tells the view the key was handled; -1, as for X below, leaves the key to the list box's
    // default handling.
    EXPECT_EQ(Send(d, kWmVKeyToItem, kVkSpace, kIdFunctionList), -2);
    EXPECT_EQ(Entry(d), "A UPPER() B");
    EXPECT_EQ(Caret(d), 8u);
    EXPECT_EQ(Send(d, kWmVKeyToItem, 'X', kIdFunctionList), -1);  // other keys: default
    EXPECT_EQ(Entry(d), "A UPPER() B");
    Click(d, kIdCancel);
  });
}

TEST_F(FilterDialogTest, EntryBoxHoldsAtMost255Characters) {
  // 300 characters are cut to 255, and a further pick cannot grow the entry past that limit.
  std::string initial(300, 'X');
  Run(false, [](void* d) {
    EXPECT_EQ(Entry(d).size(), 255u);
    Click(d, kIdAnd);
    EXPECT_EQ(Entry(d).size(), 255u);
    Click(d, kIdCancel);
  }, initial.data());
}

TEST_F(FilterDialogTest, OrderLinesInsertQkeyvalForCharacterKeysAndTheKeyExpressionOtherwise) {
  CreateOrder("byname.ntx", "NAME");
  CreateOrder("bynum.ntx", "NUM");
  Run(true, [](void* d) {
    // Each order line is the bag name in capitals, a tab, then the key expression; the first order
    // starts selected.
    EXPECT_EQ(Items(d, kIdOrderList),
              (std::vector<std::string>{"BYNAME.NTX\tNAME", "BYNUM.NTX\tNUM"}));
    EXPECT_EQ(Send(d, kFdGetListSelection, kIdOrderList), 0);
    DoubleClick(d, kIdOrderList, 0);
    // An order on a character key inserts QKEYVAL with the bag name; the numeric order inserts its
    // key expression instead.
    EXPECT_EQ(Entry(d), "QKEYVAL('BYNAME.NTX')");
    Type(d, "", 0);
    DoubleClick(d, kIdOrderList, 1);
    EXPECT_EQ(Entry(d), "NUM");
    Click(d, kIdCancel);
  });
  // Template 102 has no order list.
  Run(false, [](void* d) {
    EXPECT_EQ(Send(d, kFdHasControl, kIdOrderList), 0);
    EXPECT_EQ(Send(d, kFdListCount, kIdOrderList), 0);
    Click(d, kIdCancel);
  });
}

TEST_F(FilterDialogTest, FieldListLeavesOutMemoPictureVariableGeneralAndBinaryFields) {
  // Memo, picture, variable, general and binary fields are left out; each remaining line is name,
  // type, length and decimals joined by tabs.
  g_fields = {{"NAME", 'C', 6, 0}, {"NOTES", 'M', 10, 0}, {"PIC", 'P', 10, 0},
              {"VAR", 'V', 10, 0}, {"GEN", 'G', 10, 0},   {"BIN", 'B', 10, 0},
              {"NUM", 'N', 6, 1},  {"LIVE", 'L', 1, 0}};
  Run(false, [](void* d) {
    EXPECT_EQ(Items(d, kIdFieldList),
              (std::vector<std::string>{"NAME\tC\t6\t0", "NUM\tN\t6\t1", "LIVE\tL\t1\t0"}));
    const auto* stops = reinterpret_cast<const int32_t*>(Send(d, kFdTabStops, kIdFieldList));
    EXPECT_EQ(std::vector<int32_t>(stops, stops + 3), (std::vector<int32_t>{56, 70, 88}));
    EXPECT_EQ(Send(d, kFdGetListSelection, kIdFieldList), 0);
    Click(d, kIdCancel);
  });
  EXPECT_EQ(g_lookupMarkSeen, 1) << "fields are listed with the field-lookup mark set";
  // Copied into a local because the task structure is packed.
  const uint16_t markAfter = engine_.task().fieldLookupMark;  // a packed field: read by value
  EXPECT_EQ(markAfter, 0) << "and it is restored";
}

TEST_F(FilterDialogTest, AliasesListAliasLinesAndInsertTheFieldNameAndAreConsumed) {
  DBFILTERALIAS first{};
  std::strcpy(first.alias, "Surname");
  std::strcpy(first.fieldName, "NAME");
  first.fieldNumber = 1;
  DBFILTERALIAS second{};
  std::strcpy(second.alias, "Amount");
  std::strcpy(second.fieldName, "NUM");
  second.fieldNumber = 2;
  // Counted before the aliases are registered, so the check after the dialog shows that every
  // alias entry was freed.
  const size_t blocksBefore = engine_.LiveBlocks();
  ASSERT_EQ(dbfFilterAlias(wa_, &first), 1);
  ASSERT_EQ(dbfFilterAlias(wa_, &second), 1);
  DBFILTERALIAS bad{};
  std::strcpy(bad.fieldName, "NOPE");
  bad.fieldNumber = 9;
  // Field number 9 does not exist, so registration fails with error 1500 and no entry is added.
  EXPECT_EQ(dbfFilterAlias(wa_, &bad), 0);
  EXPECT_EQ(engine_.LastErrorCode(), 1500);
  Run(false, [](void* d) {
    EXPECT_EQ(Items(d, kIdFieldList),
              (std::vector<std::string>{"Surname\tNAME\tC\t6\t0", "Amount\tNUM\tN\t6\t1"}));
    const auto* stops = reinterpret_cast<const int32_t*>(Send(d, kFdTabStops, kIdFieldList));
    // Alias lines carry one extra column, so there are four tab stops instead of three.
    EXPECT_EQ(std::vector<int32_t>(stops, stops + 4), (std::vector<int32_t>{56, 112, 126, 144}));
    DoubleClick(d, kIdFieldList, 0);
    Click(d, kIdEqual);
    // Picking an alias inserts the real field name, and its type C still makes = add quotes.
    EXPECT_EQ(Entry(d), "NAME = ''");
    // Hovering over the field list while aliases are present shows the alias wording of its help
    // text.
    Send(d, kWmSetCursor, kIdFieldList);
    EXPECT_EQ(Status(d),
              "List of field alias names available with field name, type, length, and decimals");
    Click(d, kIdCancel);
  });
  // The dialog consumes the alias list and leaves the pointer null.
  EXPECT_EQ(HandedField(wa_->filterDialogAliasList), nullptr);
  EXPECT_EQ(engine_.LiveBlocks(), blocksBefore) << "the alias entries are freed with the dialog";
}

TEST_F(FilterDialogTest, CountShowsTheNumberRightAlignedInSevenCharacters) {
  AppendNames(1234);
  Run(true, [](void* d) {
    // An expression the engine cannot install, with no filter on the table.
    Type(d, "NAME = ", 7);
    Click(d, kIdCount);
    EXPECT_EQ(Status(d), "Error. No filter set.");
    Type(d, "NUM >= 0", 8);
    Click(d, kIdCount);
    // The count is right-aligned in seven characters, then two spaces: 1234 becomes "   1234
    // records found".
    EXPECT_EQ(Status(d), "   1234  records found");
    Type(d, "NAME = 'ANNA'", 13);
    Click(d, kIdCount);
    EXPECT_EQ(Status(d), "    617  records found");
    // The same while the table keeps the filter of the last Count.
    Type(d, "NAME = ", 7);
    Click(d, kIdCount);
    // The install fails again, but the filter from the previous Count is still on the table, and
    // the expected message is unpadded.
    EXPECT_EQ(Status(d), "0 records found");
    Type(d, "", 0);
    Click(d, kIdCount);
    EXPECT_EQ(Status(d), "Error. No filter set.");
    Click(d, kIdCancel);
  });
}

TEST_F(FilterDialogTest, CancelAfterCountRemovesTheFilterAndHandsBackNull) {
  AppendNames(10);
  char initial[] = "NAME = 'BERT'";
  const uint16_t result = Run(true, [](void* d) {
    EXPECT_EQ(Entry(d), "NAME = 'BERT'");
    Click(d, kIdCount);
    EXPECT_EQ(Status(d), "      5  records found");
    Click(d, kIdCancel);
  }, initial);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(HandedField(wa_->filterDialogText), nullptr);
  // Count installs the text, and Cancel then installs null, logged as "", to remove it.
  EXPECT_EQ(g_installed, (std::vector<std::string>{"NAME = 'BERT'", ""}));
  uint32_t count = 0;
  EXPECT_EQ(dbfQueryCount(wa_, &count), 1);
  // All 10 records count again once the query is gone.
  EXPECT_EQ(count, 10u) << "no query restricts the table any more";
}

TEST_F(FilterDialogTest, ExecuteInstallsAndHandsBackTheTextEmptyBoxStaysOpen) {
  AppendNames(4);
  const uint16_t result = Run(true, [](void* d) {
    // An empty entry is an error and the dialog stays open.
    Click(d, kIdExecute);  // empty box: an error, the dialog stays open
    EXPECT_EQ(Send(d, kFdResult), -1);
    EXPECT_EQ(Status(d), "Error. No filter set.");
    Type(d, "NAME = ", 7);  // cannot be installed
    Click(d, kIdExecute);
    EXPECT_EQ(Send(d, kFdResult), -1);
    EXPECT_EQ(Status(d), "Error. No filter set.");
    Type(d, "NAME = 'ANNA'", 13);
    Click(d, kIdExecute);
    EXPECT_EQ(Send(d, kFdResult), 1);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Handed(), "NAME = 'ANNA'");
  // The handed-back text sits in the task's text buffer, not in a copy owned by the test.
  EXPECT_EQ(HandedField(wa_->filterDialogText), engine_.task().textBuffer);
  uint32_t count = 0;
  ASSERT_EQ(dbfQueryCount(wa_, &count), 1);
  // Two of the four records are ANNA, so the installed filter is still in effect.
  EXPECT_EQ(count, 2u) << "Execute leaves the filter installed";
}

TEST_F(FilterDialogTest, GoHandsBackTheTextWithoutInstallingAndEmptyGoEndsWithNull) {
  AppendNames(4);
  EXPECT_EQ(Run(false, [](void* d) {
              // Template 102 has neither Count nor Execute; Go is its way to finish.
              EXPECT_EQ(Send(d, kFdHasControl, kIdCount), 0);
              EXPECT_EQ(Send(d, kFdHasControl, kIdExecute), 0);
              Type(d, "NUM > 1", 7);
              Click(d, kIdGo);
            }),
            1);
  EXPECT_EQ(Handed(), "NUM > 1");
  EXPECT_EQ(g_installed, (std::vector<std::string>{""})) << "Go only removes a filter";
  // Go with an empty entry still ends the dialog with 1, but hands back null.
  EXPECT_EQ(Run(false, [](void* d) { Click(d, kIdGo); }), 1);
  EXPECT_EQ(HandedField(wa_->filterDialogText), nullptr);
}

TEST_F(FilterDialogTest, TestReportsTheOptimisationLevel) {
  AppendNames(4);
  CreateOrder("byname.ntx", "NAME");
  Run(true, [](void* d) {
    // Test on an empty entry leaves the entry box's help text in the status bar.
    Click(d, kIdTest);  // empty: nothing
    EXPECT_EQ(Status(d), "Filter expression entry box");
    Type(d, "NAME = 'ANNA'", 13);
    Click(d, kIdTest);
    EXPECT_EQ(Status(d), "Expression can be fully optimized.");
    Type(d, "NAME = 'ANNA' .AND. NUM > 1", 27);
    Click(d, kIdTest);
    EXPECT_EQ(Status(d), "Expression can be partially optimized.");
    Type(d, "NUM > 1", 7);
    Click(d, kIdTest);
    EXPECT_EQ(Status(d), "Expression cannot be optimized.");
    Click(d, kIdCancel);
  });
}

TEST_F(FilterDialogTest, StartSetsCaptionsTemplatesAndFunctions) {
  Run(true, [this](void* d) {
    // Control id 0 is the dialog itself; with no caption on the work area, its title is "Filter
    // Builder: " followed by the table's path.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Send(d, kFdGetText, 0))),
              std::string("Filter Builder: ") + dbf::StateOf(wa_)->path);
    const std::pair<uint32_t, const char*> captions[] = {
        {kIdCancel, "Cancel"}, {kIdExecute, "Execute"}, {kIdCount, "Count"}, {kIdTest, "Test"},
        {kIdAnd, ".AND."}, {kIdOr, ".OR."}, {kIdNot, ".NOT."}, {kIdCaptionFields, "Field list"},
        {kIdCaptionFunctions, "Functions"}, {kIdCaptionOrders, "Index tag expression"}};
    for (const auto& [id, text] : captions) {
      EXPECT_STREQ(reinterpret_cast<const char*>(Send(d, kFdGetText, id)), text) << id;
    }
    // Asking for the text of a control the template lacks returns 0.
    EXPECT_EQ(Send(d, kFdGetText, kIdGo), 0) << "template 101 has no Go";
    const std::vector<std::string> functions = Items(d, kIdFunctionList);
    ASSERT_EQ(functions.size(), 24u);
    EXPECT_EQ(functions.front(), "ALLTRIM()");
    EXPECT_EQ(functions[18], "SUBSTR()");
    EXPECT_EQ(functions.back(), "YEAR()");
    EXPECT_EQ(Status(d), "Filter expression entry box");
    EXPECT_EQ(Send(d, kFdFocus), kIdEntry);
    Click(d, kIdCancel);
  });
  char caption[] = "Pick people";
  // A caption on the work area replaces the default title; it is reset afterwards because it
  // points into this test's local array.
  wa_->filterDialogCaption = caption;
  Run(false, [](void* d) {
    EXPECT_STREQ(reinterpret_cast<const char*>(Send(d, kFdGetText, 0)), "Pick people");
    EXPECT_STREQ(reinterpret_cast<const char*>(Send(d, kFdGetText, kIdGo)), "Go");
    EXPECT_STREQ(reinterpret_cast<const char*>(Send(d, kFdGetText, kIdCaptionJoiners)), "Joiners");
    Click(d, kIdCancel);
  });
  wa_->filterDialogCaption = nullptr;
}

TEST_F(FilterDialogTest, HelpTextsFollowTheHoveredControl) {
  Run(true, [](void* d) {
    const std::pair<uint32_t, const char*> hovers[] = {
        {kIdExecute, "Execute filter and exit"},
        {kIdCancel, "Cancel dialog without setting filter"},
        {kIdCount, "Count number of items in filter"},
        {kIdTest, "Test if expression is OK and can be optimized"},
        {kIdFieldList, "List of field names available with type, length, and decimals"},
        {kIdEntry, "Filter expression entry box"},
        {kIdOrderList, "Tag is index name - indexed on expression"},
        {kIdLessEqual, "less than or equal to"}, {kIdEqual, "equal to"},
        {kIdLess, "less than"}, {kIdContains, "is contained in"},
        {kIdGreaterEqual, "greater than or equal to"},
        {kIdOpenParen, "left parenthesis to change eval order"}, {kIdGreater, "greater than"},
        {kIdNotEqual, "not equal to"}, {kIdCloseParen, "right parenthesis to change eval order"},
        {kIdAnd, "logical AND separates two expressions"},
        {kIdOr, "logical OR separates two expressions"},
        {kIdNot, "logical NOT negates the following expression"},
        {kIdFunctionList, "ALLTRIMChar Field) trims leading and trailing spaces"}};
    // Hovering over each control writes that control's help text into the status bar.
    for (const auto& [id, text] : hovers) {
      Send(d, kWmSetCursor, id);
      EXPECT_EQ(Status(d), text) << id;
    }
    // The function list's text follows its selection when it repaints.
    Send(d, kFdSetListSelection, kIdFunctionList, 23);
    // A repaint of the function list makes the help text follow its current selection, here index
    // 23.
    Send(d, kWmCtlColorListBox, 0, kIdFunctionList);
    EXPECT_EQ(Status(d), "YEAR(DateField) returns year as integer");
    // A control whose text shows is not shown again: a Count result stays
    // while the mouse rests on Count.
    Send(d, kWmSetCursor, kIdCount);
    Type(d, "NUM > 1", 7);
    Click(d, kIdCount);
    const std::string counted = Status(d);
    // Hovering over the control whose help already shows does not overwrite the Count result.
    Send(d, kWmSetCursor, kIdCount);
    EXPECT_EQ(Status(d), counted);
    Click(d, kIdCancel);
  });
}

TEST_F(FilterDialogTest, MissingViewLibraryIsANumberedError) {
  SetFilterViewForTesting(nullptr);
  // With no test view and a path that cannot load, dbfFilterDlg fails with error 5900, hands back
  // null and leaves no status-bar class users.
  SetFilterViewLibraryForTesting("/nonexistent/libqrdntx60ui.so");
  char initial[] = "NAME = 'X'";
  EXPECT_EQ(dbfFilterDlg(wa_, nullptr, initial), 0);
  SetFilterViewLibraryForTesting(nullptr);
  EXPECT_EQ(engine_.LastErrorCode(), 5900);
  EXPECT_EQ(HandedField(wa_->filterDialogText), nullptr);
  EXPECT_EQ(StatusBarClassUsers(), 0);
}

TEST_F(FilterDialogTest, ClosingTheViewWithoutAnAnswerCancels) {
  AppendNames(3);
  // The script returns without pressing Cancel, Execute or Go, which the dialog treats as a
  // cancel.
  EXPECT_EQ(Run(true, [](void* d) {
              Type(d, "NUM > 0", 7);
              Click(d, kIdCount);
            }),
            0);
  EXPECT_EQ(HandedField(wa_->filterDialogText), nullptr);
  EXPECT_EQ(g_installed.back(), "") << "the filter Count installed is removed";
  EXPECT_EQ(StatusBarClassUsers(), 0);
}

TEST_F(FilterDialogTest, MessagesToNoOpenDialogAreIgnored) {
  // A null dialog handle is ignored and answers 0.
  EXPECT_EQ(BuildFilterDialog(nullptr, kFdResult, 0, 0), 0);
  void* seen = nullptr;
  Run(true, [&seen](void* d) {
    seen = d;
    // An unknown handle answers 0 even while a real dialog is open.
    EXPECT_EQ(BuildFilterDialog(reinterpret_cast<void*>(0x1234), kFdResult, 0, 0), 0);
    Click(d, kIdCancel);
  });
  // Once the dialog has closed, its old handle is ignored too.
  EXPECT_EQ(BuildFilterDialog(seen, kFdResult, 0, 0), 0) << "the dialog is gone";
}

}  // namespace
}  // namespace qrd::ui
