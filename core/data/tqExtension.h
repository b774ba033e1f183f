#pragma once
#include "TQString.h"
#include "vloexport.h"

// A named object that adds operations or data to a datastore or a content
// object without changing their interfaces. Who owns an extension is
// decided where it is registered; the extension owns only its strings.
// Only subclasses are ever created.
class VLO_EXPORT tqExtension {
public:
    virtual ~tqExtension();

    virtual void setName(const char* name);
    virtual TQString getName() const;

protected:
    tqExtension();
    tqExtension(const tqExtension& other);
    tqExtension& operator=(const tqExtension& other);

private:
    TQString _name;
};
