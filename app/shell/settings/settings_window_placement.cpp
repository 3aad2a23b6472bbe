#include "app/shell/settings/settings_window_placement.h"

namespace rure::shell {
namespace {

WindowPlacement Centred(int32_t screenWidth, int32_t screenHeight) {
  WindowPlacement placement;
  placement.left = (screenWidth - kDefaultWindowWidth) / 2;
  placement.top = (screenHeight - kDefaultWindowHeight) / 2;
  return placement;
}

bool FitsScreen(const Settings& s, int32_t screenWidth, int32_t screenHeight) {
  // The saved values come from the registry and may be anything: add them
  // in 64 bits so that huge values cannot wrap round into a fit.
  return s.px >= 0 && s.py >= 0 && s.pw > 0 && s.ph > 0 &&
         int64_t{s.px} + s.pw <= screenWidth && int64_t{s.py} + s.ph <= screenHeight;
}

}  // namespace

WindowPlacement PlaceMainWindow(const Settings& settings, int32_t screenWidth,
                                int32_t screenHeight) {
  if (settings.pv == 1) {
    WindowPlacement placement = Centred(screenWidth, screenHeight);
    placement.maximised = true;
    return placement;
  }
  if (FitsScreen(settings, screenWidth, screenHeight)) {
    WindowPlacement placement;
    placement.left = settings.px;
    placement.top = settings.py;
    placement.width = settings.pw;
    placement.height = settings.ph;
    return placement;
  }
  return Centred(screenWidth, screenHeight);
}

}  // namespace rure::shell
