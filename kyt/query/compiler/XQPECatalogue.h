#pragma once
#include "vloexport.h"
// The name lookups the parser's actions make while the tree is built. The
// query engine answers them from the datastore's catalogue; each throws its
// query error at the given positions for a name it does not know.
class VLO_EXPORT XQPECatalogue {
public:
    virtual ~XQPECatalogue() = default;
    virtual long getComponentID(const char* name, long left, long right) = 0;
    virtual long getAttrID(const char* name, int isReferenceAttribute, long left, long right) = 0;
    virtual long getDereferenceAttrID(const char* name, long left, long right) = 0;
};
