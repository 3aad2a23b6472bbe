#include "app/desktop/desktop_call.h"

namespace rure::desktop {

const char* const kDesktopCallUsage =
    "  rureredaded --show\n"
    "      Brings the window of the running program up (starts it when none runs).\n"
    "  rureredaded --capture 1|2\n"
    "      As the hotkeys Ctrl+1 and Ctrl+2: copies the text selected in the window\n"
    "      in front and looks it up in language 1 or 2. Bind it to a key in the\n"
    "      desktop's shortcut settings where global hotkeys are not available.\n";

namespace {

DesktopCall Fail(std::string message) {
  DesktopCall call;
  call.error = std::move(message);
  return call;
}

DesktopCall Capture(const std::string& side) {
  if (side != "1" && side != "2") return Fail("--capture takes 1 or 2, not '" + side + "'");
  DesktopCall call;
  call.kind = DesktopCall::Kind::kCapture;
  call.side = side[0] - '0';
  return call;
}

}  // namespace

DesktopCall ParseDesktopCall(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return {};
  const std::string& first = arguments[0];
  if (first == "--show") {
    if (arguments.size() > 1) return Fail("--show takes no further arguments");
    DesktopCall call;
    call.kind = DesktopCall::Kind::kShow;
    return call;
  }
  if (first == "--capture") {
    if (arguments.size() != 2) return Fail("--capture needs one value, 1 or 2");
    return Capture(arguments[1]);
  }
  if (first.rfind("--capture=", 0) == 0) {
    if (arguments.size() > 1) return Fail("--capture takes no further arguments");
    return Capture(first.substr(10));
  }
  return {};
}

}  // namespace rure::desktop
