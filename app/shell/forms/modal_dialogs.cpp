/*
 * A single static answer decides how RunModal runs: when it is empty the dialog gets a real
 * exec(). Each ScopedModalAnswer swaps in its answer and restores the one it replaced on
 * destruction, so scopes unwind newest first.
 */
#include "app/shell/forms/modal_dialogs.h"

#include <utility>

namespace rure::shell {
namespace {

ModalAnswer& InstalledAnswer() {
  static ModalAnswer answer;
  return answer;
}

}  // namespace

int RunModal(QDialog& dialog) {
  ModalAnswer answer = InstalledAnswer();
  if (!answer) return dialog.exec();
  dialog.show();
  const int result = answer(dialog);
  dialog.done(result);
  return result;
}

ScopedModalAnswer::ScopedModalAnswer(ModalAnswer answer)
    : previous_(std::exchange(InstalledAnswer(), std::move(answer))) {}

ScopedModalAnswer::~ScopedModalAnswer() { InstalledAnswer() = std::move(previous_); }

}  // namespace rure::shell
