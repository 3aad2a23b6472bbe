// Where the main window appears at start-up, from the place saved in the
// settings and the size of the screen.
#pragma once

#include <cstdint>

#include "app/shell/settings/settings.h"

namespace rure::shell {

inline constexpr int32_t kDefaultWindowWidth = 600;
inline constexpr int32_t kDefaultWindowHeight = 435;

struct WindowPlacement {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = kDefaultWindowWidth;
  int32_t height = kDefaultWindowHeight;
  bool maximised = false;
};

// `PV` 1: the default size centred, then maximised. Else the saved place
// when it lies wholly on the screen (left and top not negative, width and
// height positive, right and bottom edges within the screen). Else the
// default size centred.
WindowPlacement PlaceMainWindow(const Settings& settings, int32_t screenWidth,
                                int32_t screenHeight);

}  // namespace rure::shell
