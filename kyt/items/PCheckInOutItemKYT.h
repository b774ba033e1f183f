#pragma once
// Checks items in and out on the library server ("KYTCHECKINITEM",
// "KYTCHECKOUTITEM"), and asks the server whether and by whom an item is
// checked out (the check-out call in query mode). The state lives on the
// server: nothing is written into the item's DDO.
#include "PLogHolderKYT.h"
#include "TQString.h"
#include "vloexport.h"

class PConnectHandleKYT;
class PLogManagerKYT;
class PSpParmKYT;
class PTxManagerKYT;
class TQDatastoreDefKYT;
class TQDatastoreKYT;
class tqDataObject;

class VLO_EXPORT PCheckInOutItemKYT {
public:
    // A null or unconnected datastore: TQDatastoreError 310; a null
    // manager: TQDatastoreError 3657.
    PCheckInOutItemKYT(TQDatastoreKYT* datastore, PTxManagerKYT* txManager);
    virtual ~PCheckInOutItemKYT();

    virtual void checkInItem(tqDataObject* item);
    // With the query flag set only asks for the item's check-out state.
    virtual void checkOutItem(tqDataObject* item);
    virtual int isCheckedOut(tqDataObject* item);
    // The id of the user who holds the check-out; empty when none.
    virtual TQString checkedOutUserid(tqDataObject* item);

private:
    PCheckInOutItemKYT(const PCheckInOutItemKYT&) = delete;
    PCheckInOutItemKYT& operator=(const PCheckInOutItemKYT&) = delete;

    PConnectHandleKYT* _handle(const char* function);
    void _readReply(PSpParmKYT* parms);
    // checkOutItem with the query flag set for the one call: the state only.
    void _queryCheckOut(tqDataObject* item);

    TQDatastoreKYT* _ds;
    TQDatastoreDefKYT* _dsDef;
    PConnectHandleKYT* _connectHandle;
    PTxManagerKYT* _tx;
    short _query;
    int _checkedOut;
    TQString _checkOutUser;
    PLogHolderKYT _log;
    TQString _trace;
};
