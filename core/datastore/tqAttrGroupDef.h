#pragma once
#include "TQString.h"
#include "vloexport.h"

class tqAttrDef;
class tqCollection;
class tqDatastore;

// A named group of attribute definitions. The base keeps the datastore (not
// owned) and the name; the member operations raise TQUsageError 341 until a
// connector overrides them. Connectors keep this order of operations: the
// datastore setter first, but getName before setName.
class VLO_EXPORT tqAttrGroupDef {
public:
    tqAttrGroupDef();
    virtual ~tqAttrGroupDef();

    virtual void setDatastore(tqDatastore* datastore);
    virtual tqDatastore* getDatastore();
    virtual TQString getName();
    virtual void setName(const char* name);
    // The bound datastore's type; the empty text when none is bound.
    virtual TQString datastoreType();
    // A new collection of TQAny values pointing to the attribute definitions.
    virtual tqCollection* listAttrs();
    // A new array (delete[] by the caller); arraySize receives its length.
    virtual TQString* listAttrNames(long& arraySize);
    virtual void addAttr(tqAttrDef* attrDef);
    virtual void removeAttr(const char* attrName);
    virtual void clearCache();

protected:
    // For connector classes: bound to `datastore` from the start.
    explicit tqAttrGroupDef(tqDatastore* datastore);

private:
    tqDatastore* _datastore;
    TQString _name;
};
