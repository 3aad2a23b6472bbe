/*
 * Keeps each status bar's state in a map keyed by its window handle. CreateStatusBar registers a
 * message window whose callback forwards to StatusBarWndProc; on create, that procedure allocates
 * the state and records it under the shared mutex, and later messages find the state by handle.
 * Those messages lay the bar out against its parent's size, set its text, colours, frame style and
 * font, copy the text out, fill a paint description and turn mouse button messages into commands
 * to the parent. Destroy frees the state, and Retire then unregisters the window and frees the
 * slot that carries its handle. A class-user counter and a one-shot allocation failure switch are
 * there for tests.
 */
#include "driver/ui/status_bar.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "driver/frame/exports.h"
#include "platform/message_window.h"

namespace qrd::ui {
namespace {

// Frame styles.
constexpr uint32_t kStyleRaised = 1000;
// Used in place of the raised frame when the display does not count as a colour display.
constexpr uint32_t kStyleMonochrome = 1002;

// The bar's state (the class's state block).
struct StatusBarState {
  uint32_t frameStyle = kStyleRaised;
  uint32_t background = kColourButtonFace;
  uint32_t textColour = 0;
  std::string text;
  uint16_t textFlags = 0;
  LogFont font{};
  bool customFont = false;
  // Decided once at create; while it is false the colour, frame and background messages change
  // nothing.
  bool colourDisplay = false;  // window word 4
  // Layout.
  void* parent = nullptr;
  // Bit 1 docks the bar at the bottom and bit 2 at the top; with neither bit set, y comes from the
  // position given to LayOut.
  uint32_t style = 1;
  uint32_t id = kIdStatusBar;
  int32_t parentWidth = 0;
  int32_t parentHeight = 0;
  int32_t charHeight = 16;
  int32_t x = 0, y = 0, width = 0, height = 0;
  // Counts requested repaints: one for each layout and each text set.
  int paints = 0;
  StatusBarPaint paint{};
};

// One mutex guards both the Bars map and the Slots map.
std::mutex& Lock() {
  static std::mutex mutex;
  return mutex;
}
std::map<const void*, StatusBarState*>& Bars() {
  static std::map<const void*, StatusBarState*> bars;
  return bars;
}
int g_classUsers = 0;
// One-shot: the create that fails clears it again.
bool g_failNextAllocation = false;

// Null for a handle that was never created or is already destroyed, which makes every message
// except create return 0.
StatusBarState* Find(const void* window) {
  std::lock_guard<std::mutex> guard(Lock());
  auto found = Bars().find(window);
  return found == Bars().end() ? nullptr : found->second;
}

void Deliver(void*, int message, intptr_t wParam, intptr_t lParam);

void LayOut(StatusBarState& bar, intptr_t position) {
  // With a charHeight of 14 the bar is 24 high; docked at the bottom of a 300-high parent, y = 300
  // - 24 + 1 = 277.
  bar.height = bar.charHeight + 10;
  bar.width = bar.parentWidth;
  bar.x = 0;
  if (bar.style & 1) {
    bar.y = bar.parentHeight - bar.height + 1;
  } else if (bar.style & 2) {
    bar.y = -1;
  } else {
    bar.y = static_cast<int32_t>(position);
  }
  ++bar.paints;  // the bar repaints after every layout
}

// The font the bar paints with: its own when one was set, else "System",
// with the attributes of the text flags either way.
LogFont PaintFont(const StatusBarState& bar) {
  LogFont font{};
  if (bar.customFont) {
    font = bar.font;
  } else {
    font.height = bar.charHeight;
    font.weight = 400;
    std::strcpy(font.faceName, "System");
  }
  // Bold only raises the weight, while italic, underline and strikeout are set or cleared from the
  // flags each time, overriding those parts of a custom font.
  if (bar.textFlags & kTextBold) font.weight = 700;
  font.italic = (bar.textFlags & kTextItalic) ? 1 : 0;
  font.underline = (bar.textFlags & kTextUnderline) ? 1 : 0;
  font.strikeOut = (bar.textFlags & kTextStrikeOut) ? 1 : 0;
  return font;
}

const StatusBarPaint* Paint(StatusBarState& bar) {
  StatusBarPaint& p = bar.paint;
  p.x = bar.x;
  p.y = bar.y;
  p.width = bar.width;
  p.height = bar.height;
  p.textLeft = 12;
  p.textTop = 5;
  p.textRight = bar.width - 12;
  p.textBottom = bar.height - 5;
  p.frameStyle = bar.frameStyle;
  p.background = bar.background;
  p.textColour = bar.textColour;
  p.highlight = kColourWhite;
  p.shadow = kColourButtonShadow;
  p.text = bar.text.c_str();
  p.font = PaintFont(bar);
  return &p;
}

// 1526 to 1528: the previous value, or on a display without colours the
// argument itself, leaving the bar as it is.
intptr_t SetColourValue(const StatusBarState& bar, uint32_t* field, intptr_t value) {
  // Example: on a plain display, setting the background to 0x123456 returns 0x123456 and the
  // background stays white.
  if (!bar.colourDisplay) return value;
  const uint32_t previous = *field;
  *field = static_cast<uint32_t>(value);
  return previous;
}

// The command's wParam carries the bar's id in the low 16 bits and the code in the high bits, so
// code 2 gives id | 0x20000; without a parent nothing is sent.
intptr_t Notify(StatusBarState& bar, void* window, uint32_t code) {
  if (bar.parent != nullptr) {
    platform::SendMessage(bar.parent, static_cast<int>(kWmCommand),
                          static_cast<intptr_t>(bar.id | (code << 16)),
                          reinterpret_cast<intptr_t>(window));
  }
  return 0;
}

intptr_t Create(void* window, const StatusBarCreate* create) {
  // A null create also clears the failure switch; the -1 result makes CreateStatusBar retire the
  // window and return null.
  if (create == nullptr || g_failNextAllocation) {
    g_failNextAllocation = false;
    return -1;
  }
  auto* bar = new StatusBarState;
  bar->parent = create->parent;
  bar->style = create->style;
  bar->id = create->id;
  bar->parentWidth = create->parentWidth;
  bar->parentHeight = create->parentHeight;
  // A charHeight that is not positive falls back to 16.
  bar->charHeight = create->charHeight > 0 ? create->charHeight : 16;
  // NUMCOLORS is compared as a signed number: -1 (a display with more
  // colours than a palette holds) does not count as a colour display.
  bar->colourDisplay = create->screenWidth >= 640 && create->screenHeight >= 480 &&
                       create->numColours >= 16;
  // A colour display gets the raised frame on button face; any other display gets the monochrome
  // frame on white.
  bar->frameStyle = bar->colourDisplay ? kStyleRaised : kStyleMonochrome;
  bar->background = bar->colourDisplay ? kColourButtonFace : kColourWhite;
  {
    std::lock_guard<std::mutex> guard(Lock());
    Bars()[window] = bar;
  }
  // The first layout uses position 0, so a bar with neither dock bit starts at y 0 until it
  // receives kSbLayout.
  LayOut(*bar, 0);
  return 0;
}

void Deliver(void* context, int message, intptr_t wParam, intptr_t lParam) {
  // The window's own handle is the context the bar was registered with.
  StatusBarWndProc(context, static_cast<uint32_t>(message), static_cast<uintptr_t>(wParam), lParam);
}

}  // namespace

// Only counts users; release never takes the count below zero.
void RegisterStatusBarClass() { ++g_classUsers; }
void ReleaseStatusBarClass() {
  if (g_classUsers > 0) --g_classUsers;
}
int StatusBarClassUsers() { return g_classUsers; }
void FailNextStatusBarAllocation() { g_failNextAllocation = true; }

// A bar's handle is the context of its own callback, so the context is a
// slot filled in once the handle exists, freed with the window.
std::map<const void*, void**>& Slots() {
  static std::map<const void*, void**> slots;
  return slots;
}

// The window is unregistered before its slot is freed, because the callback reads the slot on
// every message.
void Retire(void* window) {
  platform::UnregisterMessageWindow(window);
  std::lock_guard<std::mutex> guard(Lock());
  auto found = Slots().find(window);
  if (found == Slots().end()) return;
  delete found->second;
  Slots().erase(found);
}

void* CreateStatusBar(const StatusBarCreate& create) {
  // The slot exists before the window because its handle is known only once RegisterMessageWindow
  // returns; it is filled right after.
  void** slot = new void*(nullptr);
  void* window = platform::RegisterMessageWindow(
      [](void* context, int message, intptr_t wParam, intptr_t lParam) {
        Deliver(*static_cast<void**>(context), message, wParam, lParam);
      },
      slot);
  *slot = window;
  {
    std::lock_guard<std::mutex> guard(Lock());
    Slots()[window] = slot;
  }
  // Create's nonzero result means no state was recorded, so only the window and its slot need
  // undoing.
  if (StatusBarWndProc(window, kWmCreate, 0, reinterpret_cast<intptr_t>(&create)) != 0) {
    Retire(window);
    return nullptr;
  }
  return window;
}

void DestroyStatusBar(void* window) {
  if (window == nullptr) return;
  // WM_DESTROY frees the state first, then Retire removes the window; a null handle is ignored.
  StatusBarWndProc(window, kWmDestroy, 0, 0);
  Retire(window);
}

}  // namespace qrd::ui

using namespace qrd::ui;

QRD_EXPORT intptr_t QRD_CALL StatusBarWndProc(void* window, uint32_t message, uintptr_t wParam,
                                              intptr_t lParam) {
  // Create is handled before the lookup, since no state exists for the handle yet.
  if (message == kWmCreate) {
    return Create(window, reinterpret_cast<const StatusBarCreate*>(lParam));
  }
  StatusBarState* bar = Find(window);
  if (bar == nullptr) return 0;
  switch (message) {
    case kWmDestroy: {
      std::lock_guard<std::mutex> guard(Lock());
      Bars().erase(window);
      delete bar;
      return 0;
    }
    case kSbLayout:
      LayOut(*bar, lParam);
      return 0;
    case kSbSetText:
      bar->textFlags = static_cast<uint16_t>(wParam);
      // wParam carries the text flags; the text is copied into the bar, and null becomes empty.
      bar->text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
      ++bar->paints;
      return 1;
    case kSbSetTextColour:
      return SetColourValue(*bar, &bar->textColour, lParam);
    case kSbSetFrameStyle:
      return SetColourValue(*bar, &bar->frameStyle, lParam);
    case kSbSetBackground:
      return SetColourValue(*bar, &bar->background, lParam);
    case kSbSetFont:
      if (lParam != 0) {
        bar->font = *reinterpret_cast<const LogFont*>(lParam);
        bar->customFont = true;
      } else {
        bar->customFont = false;
      }
      // Lays out again at the current y, so a bar with neither dock bit keeps its position while a
      // docked bar is placed again.
      LayOut(*bar, bar->y);
      return 0;
    case kWmGetTextLength:
      return static_cast<intptr_t>(bar->text.size());
    case kWmGetText: {
      char* out = reinterpret_cast<char*>(lParam);
      if (out == nullptr || wParam == 0) return 0;
      // wParam is the buffer size including the terminator: with a size of 4 and text "x" one
      // character is copied and 1 is returned, and longer text is cut to 3 characters.
      const size_t n = std::min(bar->text.size(), static_cast<size_t>(wParam) - 1);
      std::memcpy(out, bar->text.data(), n);
      out[n] = '\0';
      return static_cast<intptr_t>(n);
    }
    case kSbGetPaint:
      return reinterpret_cast<intptr_t>(Paint(*bar));
    case kWmLButtonUp:
      // The six button messages map to codes 1 to 6 in the order listed here.
      return Notify(*bar, window, 1);
    case kWmLButtonDblClk:
      return Notify(*bar, window, 2);
    case kWmMButtonUp:
      return Notify(*bar, window, 3);
    case kWmMButtonDblClk:
      return Notify(*bar, window, 4);
    case kWmRButtonUp:
      return Notify(*bar, window, 5);
    case kWmRButtonDblClk:
      return Notify(*bar, window, 6);
    default:
      return 0;
  }
}
