#pragma once
// A semantic type of the data model: its code and name.
//
// PLACEHOLDER: what the datastore definition's look-ups and changes read
// today.
#include "TQString.h"
#include "vloexport.h"

class VLO_EXPORT TQSemanticTypeDefKYT {
public:
    TQSemanticTypeDefKYT();
    virtual ~TQSemanticTypeDefKYT();

    // 0 for a new semantic type; below 1000 a system one.
    long getCode() const;
    void setCode(long code);
    TQString getName() const;
    void setName(const char* name);

private:
    long _code;
    TQString _name;
};
