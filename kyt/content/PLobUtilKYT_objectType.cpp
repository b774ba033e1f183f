/*
 * Looks a pid's type name up in the datastore's definitions and returns the name alone, not the
 * definition found.
 */
#include "PClsEnvKYT.h"
#include "PLobUtilKYT.h"
#include "PThrow.h"
#include "TQDatastoreDefKYT.h"
#include "TQPidKYT.h"
#include "tqDatastore.h"
#include "tqEntityDef.h"

TQString PLobUtilKYT::checkedObjectType(tqDatastore* ds, const TQPidKYT* pid) {
    TQString type = pid != nullptr ? pid->getObjectType() : TQString();
    tqEntityDef* entity = nullptr;
    int mustDelete = 0;
    // A null pid or empty type skips the look-up and ends in the same 5372 as an unknown name.
    if (type.length() != 0)
        entity = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef())->retrieveEntity_RO(static_cast<char*>(type), mustDelete);
    if (entity == nullptr)
        vloRaise<TQDatastoreError>(PClsEnvKYT::gantryMsg(5372, static_cast<char*>(type)), 5372,
                                   PThrowSite{"PUtilCRUDKYT::getObjectType"});
    // Freed only when the look-up set the flag; otherwise the entity is merely lent.
    if (mustDelete) delete entity;
    return type;
}
