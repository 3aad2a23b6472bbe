// Relations between the engine's work areas: after a parent moves, its
// children are told that their positioning is owed (the driver settles it
// on the child's next use); a table that closes takes the relations in
// which it is the child with it.
#pragma once

#include "driver/frame/records.h"
#include "engine/driver_loader.h"

namespace qm {

// Marks the children of a parent that moved as owing their positioning.
void SyncChildren(const Driver& driver, WORKAREA* parent);

// Before a table closes: every other area that relates this one as its
// child clears its relations.
void ForgetRelationsTo(const Driver& driver, WORKAREA* child);

// The engine's relation services (slots 24 to 27), called by the driver
// with the child's (for 27 the parent's) area current.
void QRD_CALL RelationClearedService(DBRELINFO* relation);
void QRD_CALL RelationSetService(DBRELINFO* relation);
void QRD_CALL SynchroniseChildService(DBRELINFO* relation);
void QRD_CALL ForceRelationService(DBRELINFO* relation);

// Slots 10 and 11: the key expression and the tag name of the current
// area's current order (empty in natural order), read by set scope.
const char* QRD_CALL KeyExpressionService();
const char* QRD_CALL OrderTextService();

}  // namespace qm
