#pragma once
// What link, semantic and event types share: an NLS keyword of one class
// with its code, name, description and language, kept here, and its
// descriptions in other languages, read and written on the library server
// through the datastore definition. Each type adds how it reaches the server
// for add, delete and update.
#include "DefinitionMembers.h"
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

// Where a link, semantic or event type raises: its source file, its keyword
// class and the function name of each call. Each type's source names them
// (PKeywordTypeKYT.h).
struct PKeywordTypeSitesKYT {
    const char* file;
    unsigned long line;
    short keywordClass;
    const char* add;
    const char* del;
    const char* update;
    const char* getDescription;
    const char* setDescription;
};

// Link, semantic and event types: the descriptions in other languages.
template <class Type>
class VLO_EXPORT TQDescribedKeywordTypeKYT : public TQKeywordTypeValueKYT {
public:
    using TQKeywordTypeValueKYT::getDescription;
    using TQKeywordTypeValueKYT::setDescription;

    // The description in another language, read or written on the server;
    // the object's own description stays. TQDatastoreError 310 without a
    // datastore.
    TQString getDescription(const char* languageCode);
    void setDescription(const char* description, const char* languageCode);

protected:
    using TQKeywordTypeValueKYT::TQKeywordTypeValueKYT;

    static const PKeywordTypeSitesKYT _sites;
};

// Link and semantic types reach the library server through the datastore
// definition.
template <class Type>
class VLO_EXPORT TQDefinedKeywordTypeKYT : public TQDescribedKeywordTypeKYT<Type> {
public:
    using TQKeywordTypeValueKYT::getDatastore;

    // Through the datastore definition; add answers the new code. Without
    // a datastore add answers 0 and nothing is done.
    long add();
    void del();
    void update();

protected:
    using TQDescribedKeywordTypeKYT<Type>::TQDescribedKeywordTypeKYT;
};
