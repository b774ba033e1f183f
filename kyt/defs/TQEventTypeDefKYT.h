#pragma once
// An event type of the library server: an NLS keyword of class 16 with its
// code, name, description and language. It adds, deletes and updates itself
// through the event management object of its datastore.
#include "TQString.h"
#include "vloexport.h"

class TQEventMgmtKYT;
class tqDatastore;

class VLO_EXPORT TQEventTypeDefKYT {
public:
    explicit TQEventTypeDefKYT(tqDatastore* datastore = nullptr);
    TQEventTypeDefKYT(const TQEventTypeDefKYT& other);
    virtual ~TQEventTypeDefKYT();

    long getCode() const;
    void setCode(long code);
    TQString getName() const;
    void setName(const char* name);
    TQString getDescription() const;
    void setDescription(const char* description);
    TQString getLanguageCode() const;
    void setLanguageCode(const char* code);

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
    tqDatastore* _datastore;
    long _code;
    TQString _name;
    TQString _description;
    TQString _languageCode;
};
