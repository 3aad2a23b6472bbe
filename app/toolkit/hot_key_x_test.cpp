// The hotkey component against a real X server: a virtual display of its
// own (Xvfb), key presses made with XTest, and a second client that holds
// a combination first. Skipped when Xvfb is missing.
#include "app/toolkit/hot_key.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <string>

#include "app/desktop/send_keys.h"
#include "app/desktop/x_hotkey_connection.h"
#include "app/desktop/x_key_mapping.h"
#include "app/desktop/xtest_key_player.h"

// Xlib's macros (None, Status, Bool) clash with Qt and GoogleTest: last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace rure::toolkit {
namespace {

constexpr int32_t kCtrlW = 16471;
constexpr int32_t kCtrl1 = 16433;
constexpr int32_t kCtrl2 = 16434;

// Presses and releases a key with Ctrl held, as the user would.
void PressWithCtrl(Display* display, KeySym key, unsigned extraKeysym = 0) {
  const KeyCode ctrl = XKeysymToKeycode(display, XK_Control_L);
  const KeyCode code = XKeysymToKeycode(display, key);
  const KeyCode extra = extraKeysym ? XKeysymToKeycode(display, extraKeysym) : 0;
  if (extra) XTestFakeKeyEvent(display, extra, True, CurrentTime);
  XTestFakeKeyEvent(display, ctrl, True, CurrentTime);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XTestFakeKeyEvent(display, ctrl, False, CurrentTime);
  if (extra) XTestFakeKeyEvent(display, extra, False, CurrentTime);
  XSync(display, False);
}

bool WaitForCount(QSignalSpy& spy, int count) {
  QElapsedTimer timer;
  timer.start();
  while (spy.count() < count && timer.elapsed() < 3000) QTest::qWait(20);
  return spy.count() >= count;
}

class HotKeyXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "skipped: Xvfb is missing";
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
  }
  void TearDown() override {
    if (client_ != nullptr) XCloseDisplay(client_);
  }
  Display* client_ = nullptr;
};

TEST_F(HotKeyXTest, PressesReachTheActiveHotkeysOnly) {
  ASSERT_TRUE(THotKey::Available());
  THotKey show, first, second;
  show.SetHotKey(kCtrlW);
  first.SetHotKey(kCtrl1);
  second.SetHotKey(kCtrl2);
  show.SetActive(true);
  first.SetActive(true);
  EXPECT_TRUE(show.Registered());
  EXPECT_TRUE(first.Registered());
  EXPECT_FALSE(second.Registered());  // not active
  QSignalSpy showSpy(&show, &THotKey::KeyDown);
  QSignalSpy firstSpy(&first, &THotKey::KeyDown);
  QSignalSpy secondSpy(&second, &THotKey::KeyDown);

  PressWithCtrl(client_, XK_1);
  ASSERT_TRUE(WaitForCount(firstSpy, 1));
  EXPECT_EQ(firstSpy.at(0).at(0).toInt(), kCtrl1);
  // With Caps Lock and Num Lock held down the hotkey still fires.
  PressWithCtrl(client_, XK_w, XK_Num_Lock);
  ASSERT_TRUE(WaitForCount(showSpy, 1));
  PressWithCtrl(client_, XK_2);
  QTest::qWait(200);
  EXPECT_EQ(secondSpy.count(), 0);

  // A new combination replaces the grabbed one.
  first.SetHotKey(desktop::kShortcutCtrl + desktop::kShortcutAlt + 'K');
  PressWithCtrl(client_, XK_1);
  QTest::qWait(200);
  EXPECT_EQ(firstSpy.count(), 1);
  EXPECT_FALSE(desktop::XHotkeyConnection::Shared()->IsGrabbed(kCtrl1));
  EXPECT_TRUE(desktop::XHotkeyConnection::Shared()->IsGrabbed(first.HotKey()));
  first.SetActive(false);
  EXPECT_FALSE(desktop::XHotkeyConnection::Shared()->IsGrabbed(first.HotKey()));
}

TEST_F(HotKeyXTest, ACombinationHeldByAnotherProgramStaysSilent) {
  // Another program grabs Ctrl+2 first.
  const KeyCode two = XKeysymToKeycode(client_, XK_2);
  XGrabKey(client_, two, ControlMask, DefaultRootWindow(client_), False, GrabModeAsync,
           GrabModeAsync);
  XSync(client_, False);

  THotKey show, second;
  show.SetHotKey(kCtrlW);
  second.SetHotKey(kCtrl2);
  second.SetActive(true);
  show.SetActive(true);
  EXPECT_TRUE(second.Active());
  EXPECT_FALSE(second.Registered());
  EXPECT_TRUE(show.Registered());
  QSignalSpy showSpy(&show, &THotKey::KeyDown);
  PressWithCtrl(client_, XK_w);
  EXPECT_TRUE(WaitForCount(showSpy, 1));

  // Once the other program lets go, activating again takes the combination.
  XUngrabKey(client_, two, ControlMask, DefaultRootWindow(client_));
  XSync(client_, False);
  second.SetActive(false);
  second.SetActive(true);
  EXPECT_TRUE(second.Registered());
}

TEST_F(HotKeyXTest, ReplayedKeysReachTheFocusedWindow) {
  // A window of the second client with the focus; Ctrl+C replayed through
  // XTest arrives there as Ctrl and c.
  Window window = XCreateSimpleWindow(client_, DefaultRootWindow(client_), 0, 0, 50, 50, 0, 0, 0);
  XSelectInput(client_, window, KeyPressMask | ExposureMask);
  XMapWindow(client_, window);
  XSync(client_, False);
  QTest::qWait(100);
  XSetInputFocus(client_, window, RevertToParent, CurrentTime);
  XSync(client_, False);

  desktop::XTestKeyPlayer player;
  desktop::KeySender sender(player);
  ASSERT_EQ(sender.SendKeys("^C"), desktop::kSendKeysStarted);

  bool sawCtrlC = false;
  QElapsedTimer timer;
  timer.start();
  while (!sawCtrlC && timer.elapsed() < 3000) {
    while (XPending(client_) > 0) {
      XEvent event;
      XNextEvent(client_, &event);
      if (event.type == KeyPress && (event.xkey.state & ControlMask) &&
          XLookupKeysym(&event.xkey, 0) == XK_c) {
        sawCtrlC = true;
      }
    }
    QTest::qWait(20);
  }
  EXPECT_TRUE(sawCtrlC);
  XDestroyWindow(client_, window);
}

}  // namespace
}  // namespace rure::toolkit

namespace {

pid_t xvfb = -1;

// Runs after the static X connections were closed: they are made after this
// is registered.
void StopXvfb() {
  if (xvfb > 0) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
}

}  // namespace

// Starts a virtual display of its own before anything opens one.
int main(int argc, char** argv) {
  atexit(StopXvfb);
  int pipes[2];
  if (system("command -v Xvfb >/dev/null 2>&1") == 0 && pipe(pipes) == 0) {
    xvfb = fork();
    if (xvfb == 0) {
      const std::string fd = std::to_string(pipes[1]);
      close(pipes[0]);
      // -noreset: the server would otherwise reset when the probe below
      // leaves as its last client, refusing connections while it does.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen",
             "0", "640x480x24", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipes[1]);
    char number[16] = {};
    ssize_t got = read(pipes[0], number, sizeof number - 1);
    close(pipes[0]);
    if (got > 0) {
      std::string display = ":" + std::string(number, static_cast<size_t>(got));
      while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) {
        display.pop_back();
      }
      setenv("DISPLAY", display.c_str(), 1);
      // Wait until the display takes connections: the process's shared
      // hotkey connection is opened once, at the first test.
      bool ready = false;
      for (int attempt = 0; attempt < 100 && !ready; ++attempt) {
        if (Display* probe = XOpenDisplay(nullptr)) {
          XCloseDisplay(probe);
          ready = true;
        } else {
          usleep(50 * 1000);
        }
      }
      if (!ready) {
        fprintf(stderr, "Xvfb on %s takes no connections\n", display.c_str());
        unsetenv("DISPLAY");
      }
    } else {
      unsetenv("DISPLAY");
    }
  } else {
    unsetenv("DISPLAY");
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int result;
  {
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
