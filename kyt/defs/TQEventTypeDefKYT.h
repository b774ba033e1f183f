#pragma once
// An event type of the library server: an NLS keyword of class 16 with its
// code, name, description and language. It adds, deletes and updates itself
// through the event management object of its datastore.
#include "DefinitionMembers.h"
#include "TQKeywordTypeValueKYT.h"
#include "vloexport.h"

class TQEventMgmtKYT;
class tqDatastore;

class VLO_EXPORT TQEventTypeDefKYT : public TQDescribedKeywordTypeKYT<TQEventTypeDefKYT> {
public:
    VLO_KYT_DEFINITION_MEMBERS(TQEventTypeDefKYT);

    // Through the event management object; without a datastore or one,
    // TQDatastoreError 310.
    void add();
    void del();
    void update();

private:
    TQEventTypeDefKYT& operator=(const TQEventTypeDefKYT&) = delete;
    void _bindEventMgmt();
    TQEventMgmtKYT* _management(const char* function);

    TQEventMgmtKYT* _eventMgmt;
};
