#pragma once
// A national-language keyword: the name and description of one definition
// (by keyword class and code) in one language.
//
// PLACEHOLDER: the fields that the definitions' descriptions by language
// read and send today.
#include "TQString.h"
#include "vloexport.h"

class tqDatastore;

class VLO_EXPORT TQNLSKeywordDefKYT {
public:
    explicit TQNLSKeywordDefKYT(tqDatastore* datastore = nullptr);
    virtual ~TQNLSKeywordDefKYT();

    tqDatastore* getDatastore() const;
    long getKeywordCode() const;
    void setKeywordCode(long code);
    short getKeywordClass() const;
    void setKeywordClass(short keywordClass);
    TQString getLanguageCode() const;
    void setLanguageCode(const char* code);
    TQString getName() const;
    void setName(const char* name);
    TQString getDescription() const;
    void setDescription(const char* description);

private:
    tqDatastore* _datastore;
    long _code;
    short _class;
    TQString _language;
    TQString _name;
    TQString _description;
};
