/*
 * Drives the two main-window lookups and the labels they leave in the session. StartLookup trims
 * the edit text, runs a full, non-interruptible SearchEntries, and then writes the hit count, the
 * notice and the selection. AutomaticLookup builds the search key first and runs an interruptible
 * search only when that key is new. Both set the list headers before searching and record whether
 * the last lookup was interruptible, which the filter code reads to repeat it the same way.
 */
#include "app/lookup/start_lookup.h"

#include "app/lookup/hit_count.h"
#include "app/lookup/search_entries.h"
#include "formats/dictionary/search_key.h"
#include "formats/dictionary/text_trim.h"

namespace rure::lookup {

void StartLookup(LookupSession& session) {
  // When the trimmed edit is empty the idle text stays as the label; otherwise ShowHitCount
  // replaces it.
  session.hitCountLabel = session.Text(kIdleLookupText);
  const std::string text = dictionary::Trim(session.editText);
  SetListHeaders(session);
  if (!text.empty()) {
    SearchEntries(session, session.results, text, true, false, session.searchSide);
    session.lastLookupInterruptible = false;
    ShowHitCount(session, session.hitCount, session.lineCount);
    if (session.hitCount == 0 && session.showNotice) session.showNotice(session.Text(kNoEntryNotice));
    session.editTextSelected = true;
  }
  if (!session.windowVisible) return;
  // Row 0 is also selected after an empty edit if the list still holds rows from an earlier
  // lookup.
  if (!session.results.Empty()) SelectResultRow(session, 0);
}

void AutomaticLookup(LookupSession& session) {
  session.hitCountLabel.clear();
  const std::string key = dictionary::MakeSearchKey(session.editText, session.searchLanguageName);
  // Keys are compared rather than raw text, so an edit that leaves the key unchanged, such as a
  // trailing blank, starts no search.
  if (key.empty() || key == session.lastAutomaticKey) return;
  session.lastAutomaticKey = key;
  SetListHeaders(session);
  SearchEntries(session, session.results, key, true, true, session.searchSide);
  session.lastLookupInterruptible = true;
}

void ShowHitCount(LookupSession& session, int hits, int lines) {
  session.hitCountLabel = HitCountText(hits, lines, session.wordTypeFilter, session.lookupText);
}

void SetListHeaders(LookupSession& session) {
  session.header1 = session.LanguageName(session.searchSide);
  session.header2 = session.LanguageName(dictionary::OtherSide(session.searchSide));
}

void SelectResultRow(LookupSession& session, int row) {
  // Any row outside the list, -1 included, clears the selection and both entry labels.
  if (row < 0 || row >= session.results.Count()) {
    session.selectedRow = -1;
    session.entryLabel1.clear();
    session.entryLabel2.clear();
    return;
  }
  session.selectedRow = row;
  const std::string& text = session.results.Row(row).text;
  session.entryLabel1 = ResultColumn(text, 0);
  session.entryLabel2 = ResultColumn(text, 1);
}

}  // namespace rure::lookup
