#include "app/gui/window_state_file.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdlib>
#include <fstream>

#include "app/shell/forms/wbuch_dialog.h"

namespace rure::gui {
namespace {

// Values stay on their line.
std::string OneLine(const QString& text) {
  std::string value = text.toStdString();
  for (char& c : value) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return value;
}

// Writes the state once the window's show, hide, minimising or restoring
// has been handled.
class ShowWatcher : public QObject {
 public:
  explicit ShowWatcher(shell::TWBuchDialog& window) : QObject(&window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == &window_ &&
        (type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowStateChange)) {
      QTimer::singleShot(0, this, [this] { WriteWindowState(window_); });
    }
    return false;
  }

 private:
  shell::TWBuchDialog& window_;
};

}  // namespace

std::string WindowStateText(shell::TWBuchDialog& window) {
  const toolkit::THeaderListBox& list = *window.ErgebnisListe;
  const int rows = list.Count();
  std::string text;
  text += "title=" + OneLine(window.windowTitle()) + "\n";
  text += "shown=" + std::string(window.IsShown() && window.isVisible() ? "1" : "0") + "\n";
  text += "edit=" + OneLine(window.Edit()->text()) + "\n";
  // A full lookup (Enter) leaves the edit's text selected; the automatic
  // lookup while typing does not.
  text += "selected=" + OneLine(window.Edit()->selectedText()) + "\n";
  text += "rows=" + std::to_string(rows) + "\n";
  text += "first=" + (rows > 0 ? OneLine(list.RowText(0)) : std::string()) + "\n";
  text += "hits=" + OneLine(window.Trefferlabel->text()) + "\n";
  return text;
}

std::filesystem::path WindowStateFile() {
  const char* name = std::getenv(kStateFileVariable);
  if (!name || !*name) return {};
  return name;
}

void WriteWindowState(shell::TWBuchDialog& window) {
  const std::filesystem::path file = WindowStateFile();
  if (file.empty()) return;
  std::filesystem::path temporary = file;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out << WindowStateText(window);
    if (!out.flush()) return;
  }
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
}

void WatchWindowState(shell::TWBuchDialog& window) {
  if (WindowStateFile().empty()) return;
  window.installEventFilter(new ShowWatcher(window));
  QObject::connect(&window, &shell::TWBuchDialog::lookupFinished, &window,
                   [&window] { WriteWindowState(window); });
}

}  // namespace rure::gui
