#pragma once
// An event type of the data model: its code and name.
//
// PLACEHOLDER: what the datastore definition's look-ups and changes read
// today.
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT TQEventTypeDefKYT {
public:
    TQEventTypeDefKYT();
    virtual ~TQEventTypeDefKYT();

    long getCode() const;
    void setCode(long code);
    TQString getName() const;
    void setName(const char* name);
    TQString getDescription() const;
    void setDescription(const char* description);
    TQString getLanguageCode() const;
    void setLanguageCode(const char* code);

private:
    long _code;
    TQString _name;
    TQString _description;
    TQString _languageCode;
};
