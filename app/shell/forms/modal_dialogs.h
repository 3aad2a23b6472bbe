// Every modal dialog of the program runs through RunModal. A test (or a
// scripted run) installs an answer that takes the user's part: it sees the
// shown dialog, may change its controls, and returns the dialog's result.
#pragma once

#include <QDialog>
#include <functional>

namespace rure::shell {

using ModalAnswer = std::function<int(QDialog& dialog)>;

// Shows the dialog modally and returns its result, or, while an answer is
// installed, shows it, lets the answer reply and closes it with that result.
int RunModal(QDialog& dialog);

// Installs an answer for its lifetime (answers nest; the newest one holds).
class ScopedModalAnswer {
 public:
  explicit ScopedModalAnswer(ModalAnswer answer);
  ~ScopedModalAnswer();
  ScopedModalAnswer(const ScopedModalAnswer&) = delete;
  ScopedModalAnswer& operator=(const ScopedModalAnswer&) = delete;

 private:
  ModalAnswer previous_;
};

}  // namespace rure::shell
