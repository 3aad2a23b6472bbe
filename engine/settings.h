// Settings the engine keeps for itself (those the driver reads live in the
// TaskContext).
#pragma once

namespace qm {

// Turbo read: tables opened read-only from now on read through the driver's
// block cache (cache hint 2) instead of asking the system for every record.
// Changes that other processes make to such a table may then stay unseen
// until it is opened again.
bool TurboReadEnabled();

}  // namespace qm
