#pragma once
// A link type of the data model: its code and name.
//
// PLACEHOLDER: what the datastore definition's changes read today.
#include "TQString.h"
#include "vloexport.h"

class tqDatastore;

class VLO_EXPORT TQLinkTypeDefKYT {
public:
    explicit TQLinkTypeDefKYT(tqDatastore* datastore = nullptr);
    virtual ~TQLinkTypeDefKYT();

    tqDatastore* getDatastore() const;
    // 0 for a new link type; below 1000 a system one.
    long getCode() const;
    void setCode(long code);
    TQString getName() const;
    void setName(const char* name);

private:
    tqDatastore* _datastore;
    long _code;
    TQString _name;
};
