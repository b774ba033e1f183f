#pragma once
// One national-language keyword of the library server: every named
// definition is a keyword of a class with a numeric code and, per
// language, a name and a description. Codes below 1000 are the system's.
// The keyword listings make these, and definitions carry one for a
// description in another language that is still to be written.
#include "TQString.h"
#include "vloexport.h"

class tqDatastore;

// Keyword classes, as the library server numbers them.
struct VLO_EXPORT TQNLSKeywordClassKYT {
    static constexpr short ATTRIBUTE = 1;
    static constexpr short ITEM_TYPE = 2;
    static constexpr short COMPONENT_TYPE_VIEW = 3;
    static constexpr short LINK_TYPE = 4;
    static constexpr short COMPONENT_TYPE = 5;
    static constexpr short ATTRIBUTE_GROUP = 6;
    static constexpr short PRIVILEGE = 10;
    static constexpr short PRIVILEGE_SET = 11;
    static constexpr short PRIVILEGE_GROUP = 12;
    static constexpr short ACL = 13;
    static constexpr short ITEM_TYPE_VIEW = 18;
};

class VLO_EXPORT TQNLSKeywordDefKYT {
public:
    // Class 0, language "ENU", code 0, empty name and description.
    explicit TQNLSKeywordDefKYT(tqDatastore* ds);
    virtual ~TQNLSKeywordDefKYT();

    tqDatastore* getDatastore();
    long getCode();
    void setCode(long code);
    short getClass();
    void setClass(short keywordClass);
    TQString getLanguageCode();
    void setLanguageCode(const char* code);
    TQString getName();
    void setName(const char* name);
    TQString getDescription();
    void setDescription(const char* description);

private:
    tqDatastore* _ds;
    long _code;
    short _class;
    TQString _languageCode;
    TQString _name;
    TQString _description;
};
