#pragma once
#include "TQString.h"
#include "vloexport.h"

class PVector;
class tqCollection;

// One list of predefined value pairs offered for a search criterion: the
// entity and attribute they belong to, the server of the list, and the
// pairs themselves, which this object owns.
class VLO_EXPORT TQPredefinedValues {
public:
    TQPredefinedValues();
    TQPredefinedValues(const char* entityName, const char* attrName);
    virtual ~TQPredefinedValues();

    TQString getEntityName();
    void setEntityName(const char* name);
    TQString getAttrName();
    void setAttrName(const char* name);
    TQString getServerName();
    void setServerName(const char* name);
    int getServerId();
    void setServerId(int id);

    // Appends a new pair named `a` whose value is the text `b`.
    void addValuePair(const char* a, const char* b);
    // Takes the latest pair named `a` with the text `b` out of the list. The
    // pair is not deleted: from then on it belongs to whoever holds it (a
    // pointer handed out by getValuePairs stays valid).
    void removeValuePair(const char* a, const char* b);
    // A new collection (the caller's) of the pairs as untyped pointers, in
    // the order added; the pairs stay this object's.
    tqCollection* getValuePairs();

private:
    TQPredefinedValues(const TQPredefinedValues&) = delete;
    TQPredefinedValues& operator=(const TQPredefinedValues&) = delete;

    TQString _entityName;
    TQString _attrName;
    TQString _serverName;
    int _serverId;
    PVector* _valuePairs;
};
