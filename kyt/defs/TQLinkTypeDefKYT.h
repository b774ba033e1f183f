#pragma once
// A link type of the data model: an NLS keyword of class 4 with its code,
// name and a description per language. The value is kept here; the
// datastore definition does the work on the library server.
#include "TQString.h"
#include "vloexport.h"

class tqDatastore;

class VLO_EXPORT TQLinkTypeDefKYT {
public:
    explicit TQLinkTypeDefKYT(tqDatastore* datastore = nullptr);
    TQLinkTypeDefKYT(const TQLinkTypeDefKYT& other);
    virtual ~TQLinkTypeDefKYT();

    tqDatastore* getDatastore() const;
    // 0 for a new link type; below 1000 a system one.
    long getCode() const;
    void setCode(long code);
    TQString getName() const;
    void setName(const char* name);
    // The description and language that add and update send.
    TQString getDescription() const;
    void setDescription(const char* description);
    TQString getLanguageCode() const;
    void setLanguageCode(const char* languageCode);

    // Through the datastore definition; add answers the new code. Without
    // a datastore add answers 0 and nothing is done.
    long add();
    void del();
    void update();
    // The description in another language, read or written on the server;
    // the object's own description stays. TQDatastoreError 310 without a
    // datastore.
    TQString getDescription(const char* languageCode);
    void setDescription(const char* description, const char* languageCode);

private:
    TQLinkTypeDefKYT& operator=(const TQLinkTypeDefKYT&) = delete;

    tqDatastore* _datastore;
    long _code;
    TQString _name;
    TQString _description;
    TQString _languageCode;
};
