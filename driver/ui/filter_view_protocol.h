// What the filter builder's dialog procedure and the status bar's window
// procedure understand, and how a view library is handed a running dialog.
// The driver and its view library share only this header: plain C types and
// message numbers, so the view never links the driver and the driver never
// links a user-interface toolkit.
//
// Message numbers are the Windows ones where a Windows message exists. In
// this message-window stand-in a child control is named by its control id:
// the notifications that carry a control window in Windows carry the id.
#pragma once

#include <cstdint>

namespace qrd::ui {

// Window messages.
inline constexpr uint32_t kWmCreate = 0x0001;
inline constexpr uint32_t kWmDestroy = 0x0002;
inline constexpr uint32_t kWmPaint = 0x000F;
inline constexpr uint32_t kWmGetText = 0x000D;         // wParam: buffer size, lParam: buffer
inline constexpr uint32_t kWmGetTextLength = 0x000E;
inline constexpr uint32_t kWmSetCursor = 0x0020;       // wParam: id of the control under the mouse
inline constexpr uint32_t kWmVKeyToItem = 0x002E;      // wParam low word: key; lParam: list id
inline constexpr uint32_t kWmInitDialog = 0x0110;
inline constexpr uint32_t kWmCommand = 0x0111;         // wParam: id | notification << 16
inline constexpr uint32_t kWmCtlColorEdit = 0x0133;    // lParam: control id
inline constexpr uint32_t kWmCtlColorListBox = 0x0134;  // lParam: control id; the list repaints
inline constexpr uint32_t kWmCtlColorBtn = 0x0135;
inline constexpr uint32_t kWmCtlColorDlg = 0x0136;
inline constexpr uint32_t kWmCtlColorStatic = 0x0138;
inline constexpr uint32_t kWmLButtonUp = 0x0202;
inline constexpr uint32_t kWmLButtonDblClk = 0x0203;
inline constexpr uint32_t kWmRButtonUp = 0x0205;
inline constexpr uint32_t kWmRButtonDblClk = 0x0206;
inline constexpr uint32_t kWmMButtonUp = 0x0208;
inline constexpr uint32_t kWmMButtonDblClk = 0x0209;

// Notifications in the high word of a WM_COMMAND's wParam.
inline constexpr uint32_t kBnClicked = 0;
inline constexpr uint32_t kLbnSelChange = 1;
inline constexpr uint32_t kLbnDblClk = 2;

inline constexpr uint32_t kVkSpace = 0x20;

// The dialog's private message: draw the three-dimensional frames.
inline constexpr uint32_t kMsgDrawFrames = 1500;

// Status bar messages.
inline constexpr uint32_t kSbLayout = 1524;           // lParam: top when the style has bit 4 or none
inline constexpr uint32_t kSbSetText = 1525;          // wParam: text flags, lParam: text
inline constexpr uint32_t kSbSetTextColour = 1526;
inline constexpr uint32_t kSbSetFrameStyle = 1527;
inline constexpr uint32_t kSbSetBackground = 1528;
inline constexpr uint32_t kSbSetFont = 1529;          // lParam: LogFont* or null

// Status bar text flags.
inline constexpr uint16_t kTextBold = 1;
inline constexpr uint16_t kTextItalic = 2;
inline constexpr uint16_t kTextUnderline = 4;
inline constexpr uint16_t kTextStrikeOut = 8;

// Messages between the dialog and its view (the stand-in for the dialog's
// child controls, which Windows would own).
inline constexpr uint32_t kFdGetText = 0x0501;        // wParam: control id (0: caption) -> const char*
inline constexpr uint32_t kFdSetEntry = 0x0502;       // wParam: caret start | end << 16, lParam: text
inline constexpr uint32_t kFdGetEntrySelection = 0x0503;  // -> start | end << 16
inline constexpr uint32_t kFdListCount = 0x0504;      // wParam: list id
inline constexpr uint32_t kFdListItem = 0x0505;       // wParam: list id, lParam: index -> const char*
inline constexpr uint32_t kFdGetListSelection = 0x0506;  // wParam: list id -> index or -1
inline constexpr uint32_t kFdSetListSelection = 0x0507;  // wParam: list id, lParam: index
inline constexpr uint32_t kFdHasControl = 0x0508;     // wParam: control id -> 1 or 0
inline constexpr uint32_t kFdResult = 0x0509;         // -> -1 while open, else the dialog's result
inline constexpr uint32_t kFdTabStops = 0x050A;       // wParam: list id -> const int32_t*, 0-terminated
inline constexpr uint32_t kFdFocus = 0x050B;          // -> id of the control with the focus
inline constexpr uint32_t kFdStatusBar = 0x050C;      // -> the status bar window
inline constexpr uint32_t kFdCursor = 0x050D;         // -> 1 while the wait cursor shows
inline constexpr uint32_t kSbGetPaint = 0x0601;       // -> const StatusBarPaint*

// Control ids.
enum ControlId : uint32_t {
  kIdCancel = 2,
  kIdExecute = 1000,
  kIdGo = 1001,
  kIdCount = 1002,
  kIdTest = 1003,
  kIdFieldList = 1004,
  kIdEntry = 1005,
  kIdFunctionList = 1006,
  kIdLessEqual = 1007,
  kIdEqual = 1008,
  kIdLess = 1009,
  kIdContains = 1011,
  kIdGreaterEqual = 1012,
  kIdOpenParen = 1013,
  kIdGreater = 1014,
  kIdNotEqual = 1015,
  kIdCloseParen = 1016,
  kIdAnd = 1017,
  kIdOr = 1018,
  kIdNot = 1019,
  kIdOrderList = 1020,
  kIdCaptionFields = 1021,
  kIdCaptionFunctions = 1022,
  kIdCaptionOrders = 1023,
  kIdCaptionOperators = 1024,
  kIdCaptionJoiners = 1025,
  kIdCaptionOperations = 1026,
  kIdStatusBar = 2001,
};

// The font description in the Windows LOGFONT layout (60 bytes).
#pragma pack(push, 1)
struct LogFont {
  int32_t height;
  int32_t width;
  int32_t escapement;
  int32_t orientation;
  int32_t weight;
  uint8_t italic;
  uint8_t underline;
  uint8_t strikeOut;
  uint8_t charSet;
  uint8_t outPrecision;
  uint8_t clipPrecision;
  uint8_t quality;
  uint8_t pitchAndFamily;
  char faceName[32];
};
#pragma pack(pop)
static_assert(sizeof(LogFont) == 60);

// What the status bar's creation message carries (lParam of WM_CREATE).
struct StatusBarCreate {
  void* parent;          // notified of mouse clicks with WM_COMMAND
  uint32_t style;        // 1 bottom edge, 2 top edge, 4 free
  uint32_t id;
  int32_t parentWidth;   // client area of the parent in pixels
  int32_t parentHeight;
  int32_t screenWidth;
  int32_t screenHeight;
  int32_t numColours;    // GetDeviceCaps NUMCOLORS; -1 for more than 256
  int32_t charHeight;    // height of the bar's font in pixels
};

// Everything a view needs to paint the status bar.
struct StatusBarPaint {
  int32_t x, y, width, height;              // the bar in its parent
  int32_t textLeft, textTop, textRight, textBottom;  // text rectangle in the bar
  uint32_t frameStyle;                      // 1000, 1001 or 1002
  uint32_t background;                      // Windows colour values 0x00BBGGRR
  uint32_t textColour;
  uint32_t highlight;
  uint32_t shadow;
  const char* text;
  LogFont font;                             // resolved: custom or "System"
};

// Windows colour value of the button face and shadow the dialog draws with.
inline constexpr uint32_t kColourButtonFace = 0xC0C0C0;
inline constexpr uint32_t kColourButtonShadow = 0x808080;
inline constexpr uint32_t kColourWhite = 0xFFFFFF;

using WindowProc = intptr_t (*)(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// A dialog that a view shows. The view sends the dialog's messages through
// dialogProc(dialog, ...) and the status bar's through statusProc; it runs
// until kFdResult returns something other than -1 and then returns.
struct FilterViewHost {
  void* dialog;
  WindowProc dialogProc;
  WindowProc statusProc;
  uint32_t templateId;  // 101 or 102
  void* parent;         // the owner the engine named, may be null
};

// The entry point of a view library, returning 0 when it showed the dialog
// until it ended, else nonzero (no display, for instance).
using FilterViewRun = int (*)(const FilterViewHost* host);
inline constexpr char kFilterViewSymbol[] = "qrd_filter_view_run";
inline constexpr char kFilterViewLibrary[] = "libqrdntx60ui.so";

}  // namespace qrd::ui
