// The word-type filter of the result list: applying a choice from the filter
// dialog, clearing it, and the label that shows it.
#pragma once

#include <optional>

#include "app/lookup/lookup_session.h"

namespace rure::lookup {

inline constexpr NumberedText kFilterLabelText{30018, "Wortartfilter:"};
inline constexpr NumberedText kNoFilterMatchNotice{
    30105, "Die gew\xE4hlte Selektion trifft auf keinen der angezeigten W\xF6rterbucheintr\xE4ge zu."};

// SetWordTypeFilter after the dialog: choice is the selected row (-1 when
// none) when the dialog ended with OK, nothing when it was cancelled. A new
// filter repeats the lookup of the edit's text as an automatic one; an
// empty list then gives the notice (when a filter is set) and selects the
// edit's text.
void ApplyWordTypeFilter(LookupSession& session, std::optional<int> choice);

// ClearWordTypeFilter: removes a set filter and repeats the last lookup the
// way it ran (full or automatic).
void ClearWordTypeFilter(LookupSession& session);

// The text of FilterLabel: "Wortartfilter: Verb", or "Wortartfilter:
// (keine Auswahl)" without a filter. FilterAusButton is enabled exactly when
// a filter is set.
std::string FilterLabelText(const LookupSession& session);

}  // namespace rure::lookup
