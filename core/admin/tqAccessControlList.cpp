#include "tqAccessControlList.h"

#include "PThrow.h"

#define VLO_ACL_NOT_AVAILABLE(operation) \
    throwUsageError(341, "tqAccessControlList::" operation)

tqAccessControlList::tqAccessControlList() = default;

tqAccessControlList::~tqAccessControlList() = default;

tqCollection* tqAccessControlList::listACLData() { VLO_ACL_NOT_AVAILABLE("listACLData"); }

TQString* tqAccessControlList::listUsrGrps(long&) { VLO_ACL_NOT_AVAILABLE("listUsrGrps"); }

TQString* tqAccessControlList::listUsers(long&) { VLO_ACL_NOT_AVAILABLE("listUsers"); }

TQString* tqAccessControlList::listGroups(long&) { VLO_ACL_NOT_AVAILABLE("listGroups"); }

void tqAccessControlList::addACLData(TQACLData*) { VLO_ACL_NOT_AVAILABLE("addACLData"); }

void tqAccessControlList::removeACLData(TQACLData*) { VLO_ACL_NOT_AVAILABLE("removeACLData"); }

void tqAccessControlList::clearCache() { VLO_ACL_NOT_AVAILABLE("clearCache"); }
