#pragma once
// A link type of the data model: an NLS keyword of class 4 with its code,
// name and a description per language. The value is kept here; the
// datastore definition does the work on the library server.
#include "TQKeywordTypeValueKYT.h"
#include "vloexport.h"

class tqDatastore;

class VLO_EXPORT TQLinkTypeDefKYT : public TQKeywordTypeValueKYT {
public:
    explicit TQLinkTypeDefKYT(tqDatastore* datastore = nullptr);
    TQLinkTypeDefKYT(const TQLinkTypeDefKYT& other);
    ~TQLinkTypeDefKYT() override;

    using TQKeywordTypeValueKYT::getDatastore;
    using TQKeywordTypeValueKYT::getDescription;
    using TQKeywordTypeValueKYT::setDescription;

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
};
