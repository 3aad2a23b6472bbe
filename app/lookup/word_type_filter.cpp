/*
 * Applies, clears and describes the word-type filter kept in the session's wordTypeFilter,
 * rerunning SearchEntries on the trimmed edit text when the filter actually changes. A new choice
 * reruns as an interruptible lookup without input adjustment. Clearing repeats the last lookup in
 * the mode it ran, with adjustment. The hit-count label is refreshed only when it already shows
 * text, so a label left empty by an automatic lookup stays empty.
 */
#include "app/lookup/word_type_filter.h"

#include "app/lookup/search_entries.h"
#include "app/lookup/start_lookup.h"
#include "formats/dictionary/text_trim.h"

namespace rure::lookup {

void ApplyWordTypeFilter(LookupSession& session, std::optional<int> choice) {
  const int old = session.wordTypeFilter;
  if (choice) {
    // A choice outside 0 to kWordTypeCount-1, including -1 for no selection, becomes 0, which
    // means no filter.
    session.wordTypeFilter = *choice < 0 || *choice >= dictionary::kWordTypeCount ? 0 : *choice;
  }
  const std::string text = dictionary::Trim(session.editText);
  // A cancelled dialog or an unchanged choice runs no search, but the empty-list check below still
  // applies.
  if (!text.empty() && session.wordTypeFilter != old) {
    SearchEntries(session, session.results, text, false, true, session.searchSide);
    if (!session.hitCountLabel.empty()) {
      ShowHitCount(session, session.hitCount, session.lineCount);
    }
  }
  if (session.results.Empty()) {
    if (session.wordTypeFilter != 0 && session.showNotice) {
      session.showNotice(session.Text(kNoFilterMatchNotice));
    }
    session.editTextSelected = true;
  }
}

void ClearWordTypeFilter(LookupSession& session) {
  // With no filter set, nothing changes: the list and the labels stay as they are.
  if (session.wordTypeFilter == 0) return;
  session.wordTypeFilter = 0;
  const std::string text = dictionary::Trim(session.editText);
  if (!text.empty()) {
    SearchEntries(session, session.results, text, true, session.lastLookupInterruptible,
                  session.searchSide);
    if (!session.hitCountLabel.empty()) {
      ShowHitCount(session, session.hitCount, session.lineCount);
    }
  }
}

std::string FilterLabelText(const LookupSession& session) {
  const std::string name = session.wordTypeFilter != 0
                               ? session.wordTypeNames.Name(session.wordTypeFilter)
                               : session.Text(kNoSelectionText);
  return session.Text(kFilterLabelText) + " " + name;
}

}  // namespace rure::lookup
