#pragma once
// Lists the parts of document items: one "KYTGETDOCTOC" call for a
// collection of documents, one content object per part in each document's
// "TQParts" data item. The parts' content is not transferred here.
#include "PLogHolderKYT.h"
#include "TQString.h"
#include "tqAbstractItemCRUDKYT.h"
#include "vloexport.h"

class PSpParmKYT;
class TQLobKYT;
class tqCollection;
class tqDataObject;

class VLO_EXPORT PRetrievePartItemKYT : public tqAbstractItemCRUDKYT {
public:
    PRetrievePartItemKYT(tqDatastore* ds, PTxManagerKYT* tx);
    ~PRetrievePartItemKYT() override;

    void retrievePartItem(tqDataObject* ddo);
    void retrievePartItem(tqCollection* ddos);

protected:
    void prepareGetItemStruct(PSpParmKYT* request, tqCollection* ddos);
    void extractGetItemStruct(PSpParmKYT* reply, tqCollection* ddos);
    void setPartInfoInDDOPid(long compTypeId, const char* compId, const char* itemId, short version, TQLobKYT* part);

private:
    PLogHolderKYT _log;
    TQString _message;
    long _lsRC = 0;
};
