// What every form of the program shares: the dialog texts, the place of the
// main window that dialogs centre on, the help calls.
#pragma once

#include <QRect>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "formats/dialog_texts/dialog_language.h"

namespace rure::shell {

class DialogTexts;

// The help topic of a window that has none of its own.
inline constexpr int kNoHelpTopic = 9999;

struct FormEnvironment {
  // Null: the German texts written into the program.
  const DialogTexts* texts = nullptr;
  // The main window's bounds once it has been shown; dialogs centre on the
  // screen before that.
  std::optional<QRect> mainWindowBounds;
  bool tabbedLayout = false;
  // Opens a topic of the program's help; nothing happens while unset.
  std::function<void(int topic)> showHelpTopic;

  // The text of a number in the dialog language (Windows-1252), trimmed.
  std::string LookupText(int number) const;
  std::string LookupText(int number, std::string_view fallback) const;
  dialog_texts::TLanguage ButtonBarLanguage() const;
};

// The program's one environment.
FormEnvironment& Forms();

}  // namespace rure::shell
