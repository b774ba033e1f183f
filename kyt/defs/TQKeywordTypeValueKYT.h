#pragma once
// What link, semantic and event types share: an NLS keyword of one class
// with its code, name, description and language, kept here, and its
// descriptions in other languages, read and written on the library server
// through the datastore definition. Each type adds how it reaches the server
// for add, delete and update.
#include "TQString.h"
#include "vloexport.h"

class tqDatastore;
struct PThrowSite;

class VLO_EXPORT TQKeywordTypeValueKYT {
public:
    explicit TQKeywordTypeValueKYT(tqDatastore* datastore);
    TQKeywordTypeValueKYT(const TQKeywordTypeValueKYT& other);
    virtual ~TQKeywordTypeValueKYT();

    // 0 for a new type; below 1000 a system one.
    long getCode() const;
    void setCode(long code);
    TQString getName() const;
    void setName(const char* name);
    // The description and language that add and update send.
    TQString getDescription() const;
    void setDescription(const char* description);
    TQString getLanguageCode() const;
    void setLanguageCode(const char* languageCode);

protected:
    tqDatastore* getDatastore() const;
    // The description in another language of the keyword of that class; the
    // object's own description stays. TQDatastoreError 310 without a
    // datastore, raised at the caller's site.
    TQString _descriptionIn(short keywordClass, const char* languageCode, const PThrowSite& site);
    void _describeIn(short keywordClass, const char* description, const char* languageCode, const PThrowSite& site);

private:
    TQKeywordTypeValueKYT& operator=(const TQKeywordTypeValueKYT&) = delete;

    tqDatastore* _datastore;
    long _code;
    TQString _name;
    TQString _description;
    TQString _languageCode;
};
