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
  // The search side, 1 or 2.
  const int side = window.Tabbed()
                       ? window.Tabbed()->SearchSide()
                       : (window.Session().searchSide == dictionary::Side::kMother ? 1 : 2);
  text += "side=" + std::to_string(side) + "\n";
  // Whether each hotkey (show or hide, language 1, language 2) holds its
  // combination on the X server: "111" when all three do.
  text += "hotkeys=";
  for (const toolkit::THotKey* hotKey : {window.HotKey, window.HotKey1mit, window.HotKey2mit}) {
    text += hotKey->Registered() ? "1" : "0";
  }
  text += "\n";
  text += "tray=" + std::string(window.TrayIcon->isVisible() ? "1" : "0") + "\n";
  text += "trayhotkey=" + OneLine(window.TrayHotkey->text()) + "\n";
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
  // The tray entry's caption changes whenever the hotkeys are switched.
  QObject::connect(window.TrayHotkey, &QAction::changed, &window, [&window] {
    QTimer::singleShot(0, &window, [&window] { WriteWindowState(window); });
  });
}

}  // namespace rure::gui
