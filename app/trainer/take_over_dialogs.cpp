/*
 * Runs the take-over command with real dialogs. The ports give the command the notice function,
 * the search-field focus and the sound finder. They also give it a choose function that shows the
 * collection choice dialog for the listed groups.
 */
#include "app/trainer/take_over_dialogs.h"

#include "app/shell/forms/modal_dialogs.h"
#include "app/toolkit/ansi_text.h"
#include "app/trainer/verschieben_dialog.h"

namespace rure::trainer {

void TakeOverDialogs::Run(const TakeOverSource& source, int rootIcon,
                          const std::function<void()>& focusSearch,
                          const SoundNumberFinder& sounds) {
  TakeOverPorts ports;
  ports.notice = ShowTakeOverNotice;
  ports.focusSearchField = focusSearch;
  ports.soundNumbers = sounds;
  ports.choose = [&](const std::vector<CollectionGroup>& groups, CollectionChoice& choice) {
    TVerschiebenDialog dialog(choice);
    const std::string remembered = choice.SelectedCollection();
    dialog.FillTree(toolkit::FromAnsi(source.languageName2), rootIcon, groups);
    dialog.Prepare();
    // The collection chosen last time stays selected.
    if (!remembered.empty()) {
      for (QTreeWidgetItemIterator it(dialog.VerschiebenBaum); *it; ++it) {
        if ((*it)->data(0, TVerschiebenDialog::kFileRole).toString().toStdString() == remembered) {
          dialog.VerschiebenBaum->setCurrentItem(*it);
          break;
        }
      }
    }
    // Only an accepted dialog counts as a choice.
    return shell::RunModal(dialog) == QDialog::Accepted;
  };
  command_.Run(source, ports);
}

}  // namespace rure::trainer
