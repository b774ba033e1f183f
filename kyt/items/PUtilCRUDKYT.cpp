#include "PUtilCRUDKYT.h"

#include "PClsEnvKYT.h"
#include "PThrow.h"
#include "TQDatastoreDefKYT.h"
#include "TQPidKYT.h"
#include "tqDatastore.h"
#include "tqEntityDef.h"

TQString PUtilCRUDKYT::getObjectType(tqDatastore* ds, const TQPidKYT* pid, int) {
    TQString type = pid != nullptr ? pid->getObjectType() : TQString();
    tqEntityDef* entity = nullptr;
    int mustDelete = 0;
    if (type.length() != 0)
        entity = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef())->retrieveEntity_RO(static_cast<char*>(type), mustDelete);
    if (entity == nullptr)
        vloRaise<TQDatastoreError>(PClsEnvKYT::gantryMsg(5372, static_cast<char*>(type)), 5372,
                                   PThrowSite{__FILE__, "PUtilCRUDKYT::getObjectType", __LINE__});
    if (mustDelete) delete entity;
    return type;
}
