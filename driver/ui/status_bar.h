// The "StatusBarClass" control: a one-line text bar docked to an edge of its
// parent, with its own frame style, colours and font, that reports mouse
// clicks to its parent. Its state is reached through its window handle.
#pragma once

#include <cstdint>

#include "driver/ui/filter_view_protocol.h"

namespace qrd::ui {

// Registers the window class once per user; the class goes away when the
// last user releases it. The count is what tests look at.
void RegisterStatusBarClass();
void ReleaseStatusBarClass();
int StatusBarClassUsers();

// Creates a status bar window (a message window whose messages go to
// StatusBarWndProc); null when its state could not be allocated.
void* CreateStatusBar(const StatusBarCreate& create);
// Sends WM_DESTROY and retires the handle.
void DestroyStatusBar(void* window);

// Makes the next state allocation fail (tests of the failure path).
void FailNextStatusBarAllocation();

}  // namespace qrd::ui
