// The view library's entry point: shows the filter builder modally on the
// running Qt application, or on one of its own when the host has none.
#include <QApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include "driver/ui/qt/filter_view.h"

namespace {

// Qt ends the process when it cannot reach a display, so without any the
// view declines instead.
bool DisplayAvailable() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int qrd_filter_view_run(
    const qrd::ui::FilterViewHost* host) {
  if (host == nullptr) return 1;
  std::unique_ptr<QApplication> own;
  if (QCoreApplication::instance() == nullptr) {
    if (!DisplayAvailable()) return 1;
    static int argc = 1;
    static char name[] = "qrd";
    static char* argv[] = {name, nullptr};
    own = std::make_unique<QApplication>(argc, argv);
  } else if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    return 1;  // a host without widgets cannot show a dialog
  }
  qrd::ui::FilterView view(*host);
  view.exec();
  return 0;
}
