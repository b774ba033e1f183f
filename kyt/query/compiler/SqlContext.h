#pragma once
#include "vloexport.h"
// The context every translation receives: whether the next step looks for
// children or descendants, and for a relative context the table it
// continues, whether it must be joined with it and which dereference led
// there. Class id 26 tells the relative one apart.
#include "QEClassInstance.h"

class ComponentTableAlias;

class VLO_EXPORT SqlContext : public QEClassInstance {
public:
    SqlContext(long child, long wildcardAttrsOnly);
    void clearChild() { child = 0; }

    long child;
    long wildcardAttrsOnly;
};

class VLO_EXPORT SqlRelativeContext : public SqlContext {
public:
    SqlRelativeContext(long child, ComponentTableAlias* contextAlias, long joinWithContext,
                       long wildcardAttrsOnly, long dereferenceAttrID);

    ComponentTableAlias* contextAlias;
    long joinWithContext;
    long dereferenceAttrID;
};
