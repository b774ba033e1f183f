/*
 * Fills both kinds of context from their constructor arguments and stamps each with its class id.
 */
#include "SqlContext.h"

SqlContext::SqlContext(long child_, long wildcardAttrsOnly_) : child(child_), wildcardAttrsOnly(wildcardAttrsOnly_) {
    classId = 25;
}

SqlRelativeContext::SqlRelativeContext(long child_, ComponentTableAlias* contextAlias_, long joinWithContext_,
                                       long wildcardAttrsOnly_, long dereferenceAttrID_)
    : SqlContext(child_, wildcardAttrsOnly_),
      contextAlias(contextAlias_),
      joinWithContext(joinWithContext_),
      dereferenceAttrID(dereferenceAttrID_) {
    // Runs after the base constructor and replaces the 25 set there.
    classId = 26;
}
