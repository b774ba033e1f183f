#pragma once
#include "TQString.h"
#include "vloexport.h"

// The root of everything a datastore stores, retrieves or returns from a
// query. It knows its parent and the root object of the structure it
// belongs to, neither of which it owns. protocol() names the kind of data
// object as a short (0 here; 1 dynamic data object, 2 content base,
// 5 datastore-bound data object, 12 content object, 13 resource), so callers
// can tell data objects from content objects without a cast.
class VLO_EXPORT tqDataObjectBase {
public:
    tqDataObjectBase();
    virtual ~tqDataObjectBase();

    virtual short protocol() const;
    virtual TQString getObjectType() const;
    virtual tqDataObjectBase* getParent();
    virtual void setParent(tqDataObjectBase* parent);
    virtual tqDataObjectBase* getRootObject();
    virtual void setRootObject(tqDataObjectBase* rootObject);

protected:
    tqDataObjectBase(const tqDataObjectBase&) = default;
    tqDataObjectBase& operator=(const tqDataObjectBase&) = default;

private:
    tqDataObjectBase* _parent;
    tqDataObjectBase* _rootObject;
};
