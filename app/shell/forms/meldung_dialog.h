// The message dialog of every notice and problem: a text field of a given
// number of lines, OK alone or Yes and No.
#pragma once

#include <QLabel>
#include <QUrl>
#include <string>

#include "app/shell/forms/own_fenster.h"

namespace rure::shell {

// Results of the message dialog.
inline constexpr int kResultYes = 6;
inline constexpr int kResultNo = 2;  // also the single OK button

// Texts and captions longer than this are cut.
inline constexpr size_t kMessageLimit = 255;

// Caption texts of notices and of problems.
inline constexpr int kNoticeCaptionNumber = 5006;   // "Hinweis"
inline constexpr int kProblemCaptionNumber = 5007;  // "Problem"

class TMeldungDialog : public TOwnFenster {
  Q_OBJECT

 public:
  static constexpr int kLineHeight = 15;
  static constexpr int kClientWidth = 420;

  explicit TMeldungDialog(QWidget* parent = nullptr);

  // Sets the dialog up for a message (texts in Windows-1252).
  void Prepare(const std::string& text, const std::string& caption, int lines, bool centred,
               bool yesNo);

  QLabel* TextLabel() const { return textLabel_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* textLabel_;
};

// Shows the message dialog modally: text and caption (Windows-1252, each cut
// to 255 characters), the text field `lines` lines high, centred or
// left-aligned, with Yes and No or OK alone. kResultYes for Yes (also the
// keys J, Y, S and O), kResultNo for No and OK (also N and Escape).
int Meldungsfenster(const std::string& text, const std::string& caption, int lines, bool centred,
                    bool yesNo);

// A notice or a problem by caption text number (kNoticeCaptionNumber,
// kProblemCaptionNumber), OK only.
int ShowMessage(int captionNumber, const std::string& text, int lines, bool centred);

// Opens a web address or a file with the desktop's handler. When the desktop
// has none, a problem notice names the address or path, so that the user
// can open it by hand. True when the desktop took it.
bool OpenTarget(const QUrl& target);

}  // namespace rure::shell
