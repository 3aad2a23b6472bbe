// The main window's part in switching the dictionary: forgetting the last
// lookup before the new dictionary opens, and looking the text up again in
// it afterwards.
#include "app/shell/forms/wbuch_dialog.h"
#include "app/toolkit/ansi_text.h"
#include "formats/dictionary/text_trim.h"

namespace rure::shell {

std::string TWBuchDialog::ForgetLookup() {
  TastenTimer->stop();
  session_.abortFlag = true;
  session_.results.Clear();
  session_.selectedRow = -1;
  ErgebnisListe->Clear();
  const std::string text = dictionary::Trim(toolkit::ToAnsi(Edit()->text()));
  Edit()->clear();
  session_.editText.clear();
  // The same key must be looked up anew in the other dictionary.
  session_.lastAutomaticKey.clear();
  ShowIdleHitCount();
  ShowIdleEntryLabels();
  return text;
}

void TWBuchDialog::DictionarySwitched(bool speechAvailable, const std::string& text) {
  speechAvailable_ = speechAvailable;
  EnableActions();
  DictionaryChanged();
  if (text.empty()) return;
  Edit()->setText(toolkit::FromAnsi(text));
  StartLookup();
}

}  // namespace rure::shell
