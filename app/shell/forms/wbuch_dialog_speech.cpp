// The main window speaks its selected result row (F12, "Sprache", the popup
// item, the tabbed layout's sound buttons).
#include "app/shell/forms/meldung_dialog.h"
#include "app/shell/forms/wbuch_dialog.h"

namespace rure::shell {
namespace {

constexpr int kNothingToSpeakNotice = 99009;
constexpr int kChooseRowToSpeakNotice = 99010;

// The left column of a result line ("left|right|word type") or the right one.
std::string Column(const std::string& line, bool left) {
  const std::size_t first = line.find('|');
  if (left) return line.substr(0, first);
  if (first == std::string::npos) return {};
  const std::size_t second = line.find('|', first + 1);
  return line.substr(first + 1, second == std::string::npos ? std::string::npos
                                                            : second - first - 1);
}

}  // namespace

void TWBuchDialog::SpeakSelectedEntry(int side) {
  if (!actions_.speakText || !actions_.sideHasSound || !actions_.sideHasSound(side)) return;
  if (session_.results.Count() == 0) {
    ShowMessage(kNoticeCaptionNumber, Text(kNothingToSpeakNotice), 1, true);
    return;
  }
  const int row = ErgebnisListe->CurrentRow();
  if (row < 0 || row >= session_.results.Count()) {
    ShowMessage(kNoticeCaptionNumber, Text(kChooseRowToSpeakNotice), 2, true);
    return;
  }
  const lookup::ResultRow& result = session_.results.Row(row);
  const bool left = static_cast<int>(session_.searchSide) == side;
  actions_.speakText(Column(result.text, left), result.datum, side);
  Edit()->setFocus();
}

void TWBuchDialog::SoundMMButtonClick(QPushButton* button) {
  const int tag = button->property("tag").toInt();
  SpeakSelectedEntry(tag == 1 || tag == 2 ? tag : 2);
}

}  // namespace rure::shell
