#pragma once
// What the base classes of the routing definitions a library server keeps
// (workflow actions, action lists, diagrams) do alike: checking in and out,
// its release and owner, and the persistence operations are not offered at
// this level (341, named after the class and the operation); the item and
// component ids are kept as given.
#include "PThrow.h"

#define VLO_WORKFLOW_OBJECT_DEFAULTS(Class)                                                        \
    void Class::checkin() { throwUsageError(341, #Class "::checkin"); }                            \
    void Class::checkout() { throwUsageError(341, #Class "::checkout"); }                          \
    void Class::unlockCheckedOut() { throwUsageError(341, #Class "::unlockCheckedOut"); }          \
    TQString Class::getCheckedOutUserid() { throwUsageError(341, #Class "::getCheckedOutUserid"); } \
    TQString Class::getItemId() const { return _itemId; }                                          \
    void Class::setItemId(const char* itemId) { _itemId = itemId; }                                \
    TQString Class::getCompId() const { return _compId; }                                          \
    void Class::setCompId(const char* compId) { _compId = compId; }                                \
    void Class::add() { throwUsageError(341, #Class "::add"); }                                    \
    void Class::del() { throwUsageError(341, #Class "::del"); }                                    \
    void Class::update() { throwUsageError(341, #Class "::update"); }                              \
    void Class::retrieve() { throwUsageError(341, #Class "::retrieve"); }
