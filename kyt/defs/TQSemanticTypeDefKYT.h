#pragma once
// A semantic type of the data model: an NLS keyword of class 14 with its code,
// name and a description per language. The value is kept here; the
// datastore definition does the work on the library server.
#include "TQKeywordTypeValueKYT.h"
#include "vloexport.h"

class tqDatastore;

class VLO_EXPORT TQSemanticTypeDefKYT : public TQKeywordTypeValueKYT {
public:
    explicit TQSemanticTypeDefKYT(tqDatastore* datastore = nullptr);
    TQSemanticTypeDefKYT(const TQSemanticTypeDefKYT& other);
    ~TQSemanticTypeDefKYT() override;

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
    TQSemanticTypeDefKYT& operator=(const TQSemanticTypeDefKYT&) = delete;
};
