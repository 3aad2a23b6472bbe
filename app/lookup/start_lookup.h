// The two lookups of the main window: the full lookup on Enter and the
// automatic lookup when the typing timer fires, and the labels they write.
#pragma once

#include "app/lookup/lookup_session.h"

namespace rure::lookup {

inline constexpr NumberedText kNoEntryNotice{30103,
                                             "Ihre Eingabe trifft auf keinen W\xF6rterbucheintrag zu."};

// The full lookup of the edit's text: backs off to shorter keys, corrects the
// edit, writes the hit count, gives the notice when nothing was found,
// selects the edit's text and (while the window is visible) the first row.
void StartLookup(LookupSession& session);

// The automatic lookup (TastenTimerTimer): looks up the key of the edit's
// text unless it is empty or the same as last time; no back-off, no hit
// count, no row selected.
void AutomaticLookup(LookupSession& session);

// Writes the hit-count label.
void ShowHitCount(LookupSession& session, int hits, int lines);

// The column captions from the search side: the search language, then the
// other language.
void SetListHeaders(LookupSession& session);

// ErgebnisListeClick for a row (-1: none): the entry labels show the row's
// first two columns, or nothing.
void SelectResultRow(LookupSession& session, int row);

}  // namespace rure::lookup
