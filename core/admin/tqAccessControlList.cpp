#include "tqAccessControlList.h"

#include "PThrow.h"

tqAccessControlList::tqAccessControlList() = default;

tqAccessControlList::~tqAccessControlList() = default;

tqCollection* tqAccessControlList::listACLData() { throwUsageError(341, "tqAccessControlList::listACLData"); }

TQString* tqAccessControlList::listUsrGrps(long&) { throwUsageError(341, "tqAccessControlList::listUsrGrps"); }

TQString* tqAccessControlList::listUsers(long&) { throwUsageError(341, "tqAccessControlList::listUsers"); }

TQString* tqAccessControlList::listGroups(long&) { throwUsageError(341, "tqAccessControlList::listGroups"); }

void tqAccessControlList::addACLData(TQACLData*) { throwUsageError(341, "tqAccessControlList::addACLData"); }

void tqAccessControlList::removeACLData(TQACLData*) { throwUsageError(341, "tqAccessControlList::removeACLData"); }

void tqAccessControlList::clearCache() { throwUsageError(341, "tqAccessControlList::clearCache"); }
