#pragma once
// Moves a stored item from its item type (or view) to another item type or
// view of the same classification: the item's id, version, ACL code and the
// attribute values that fit are carried into a DDO of the destination,
// which one "KYTREINDEXITEM" call re-indexes on the library server.
//
// The datastore keeps one worker for all its moves: every move binds it to
// the datastore afresh, so that the definitions and the transaction manager
// are those of the calling thread and the current session.
#include "PLogHolderKYT.h"
#include "TQString.h"
#include "PCreateUpdateItemKYT.h"
#include "vloexport.h"

class PLogManagerKYT;
class PSpParmKYT;
class TQComponentTypeDefKYT;
class TQDDO;
class tqDataObject;
class tqDatastore;

class VLO_EXPORT PMoveObjectKYT : public PCreateUpdateItemKYT {
public:
    PMoveObjectKYT();
    PMoveObjectKYT(tqDatastore* ds, PTxManagerKYT* tx);
    ~PMoveObjectKYT() override;

    // The item of srcDDO to the item type of destDDO (isSecondMethod 1) or
    // to the one named destItemTypeName (0).
    void moveObject(tqDataObject* srcDDO, tqDataObject* destDDO, TQString destItemTypeName, long options,
                    int isSecondMethod);
    // The re-indexing call for the target DDO; takes both definitions.
    void moveObject(TQDDO* dataObject, TQComponentTypeDefKYT* srcItemType, short itemTypeClass,
                    TQComponentTypeDefKYT* destItemType, int bIsResource, long options, int isSecondMethod,
                    TQString srcXDOResAttrGroupName);
    void mergeDDO(TQDDO* src, TQDDO* dest, TQComponentTypeDefKYT* destItemType);
    void storeReindexStruct(PSpParmKYT* parm, TQDDO* ddo, long options);

private:
    PMoveObjectKYT(const PMoveObjectKYT&) = delete;
    PMoveObjectKYT& operator=(const PMoveObjectKYT&) = delete;

    PLogHolderKYT _log;
};
