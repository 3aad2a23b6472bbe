/*
 * Chooses the dictionary to open at start-up and maps the outcome of opening it onto the three
 * start-up states.
 */
#include "app/shell/settings/settings_startup.h"

namespace rure::shell {

int StartupDictionaryIndex(const DictionaryList& list) {
  // A saved index the list does not hold falls back to the first entry.
  return list.Holds(list.savedIndex) ? list.savedIndex : 0;
}

StartupState OpenStartupDictionary(DictionaryList& list, DictionaryState& state,
                                   orrery::TOrreryTable& table,
                                   const LocateSoundTables& locateSoundTables,
                                   const ShowProblem& showProblem) {
  if (list.entries.empty()) {
    // An empty ShowProblem is allowed; the check avoids calling an empty std::function, which
    // would throw.
    if (showProblem) showProblem(kProblemCaption, kNoDictionaryText);
    return StartupState::kEnded;
  }
  if (!OpenDictionary(StartupDictionaryIndex(list), list, state, table, locateSoundTables)) {
    return StartupState::kEnded;
  }
  return state.available ? StartupState::kRunningWithDictionary
                         : StartupState::kRunningWithoutDictionary;
}

}  // namespace rure::shell
