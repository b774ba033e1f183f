#pragma once
// An event type of the library server: an NLS keyword of class 16 with its
// code, name, description and language. It adds, deletes and updates itself
// through the event management object of its datastore.
#include "TQKeywordTypeValueKYT.h"
#include "vloexport.h"

class TQEventMgmtKYT;
class tqDatastore;

class VLO_EXPORT TQEventTypeDefKYT : public TQKeywordTypeValueKYT {
public:
    explicit TQEventTypeDefKYT(tqDatastore* datastore = nullptr);
    TQEventTypeDefKYT(const TQEventTypeDefKYT& other);
    ~TQEventTypeDefKYT() override;

    using TQKeywordTypeValueKYT::getDescription;
    using TQKeywordTypeValueKYT::setDescription;

    // Through the event management object; without a datastore or one,
    // TQDatastoreError 310.
    void add();
    void del();
    void update();

    // The keyword's description in another language, read and written on
    // the server; the object's own description stays as it is.
    TQString getDescription(const char* languageCode);
    void setDescription(const char* description, const char* languageCode);

private:
    TQEventTypeDefKYT& operator=(const TQEventTypeDefKYT&) = delete;
    void _bindEventMgmt();
    TQEventMgmtKYT* _management(const char* function);

    TQEventMgmtKYT* _eventMgmt;
};
