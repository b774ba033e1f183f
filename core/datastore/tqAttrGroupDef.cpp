/*
 * Implements the base of an attribute group as a name, a datastore pointer and a set of member
 * operations that only raise 341. The name and the datastore are independent of each other and can
 * be set in either order. A connector has to override the attribute operations before a group can
 * be listed or changed.
 */
#include "tqAttrGroupDef.h"

#include "PThrow.h"
#include "tqDatastore.h"

// The appended text carries the parameter list; the location names the
// plain operation.
#define VLO_ATTRGROUP_NOT_AVAILABLE(operation, text) \
    throwUsageError(341, "tqAttrGroupDef::" operation, "tqAttrGroupDef::" text)

tqAttrGroupDef::tqAttrGroupDef() : _datastore(nullptr) {}

tqAttrGroupDef::tqAttrGroupDef(tqDatastore* datastore) : _datastore(datastore) {}

tqAttrGroupDef::~tqAttrGroupDef() = default;

void tqAttrGroupDef::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

tqDatastore* tqAttrGroupDef::getDatastore() { return _datastore; }

TQString tqAttrGroupDef::getName() { return _name; }

void tqAttrGroupDef::setName(const char* name) { _name = name; }

TQString tqAttrGroupDef::datastoreType() { return _datastore ? _datastore->datastoreType() : TQString(); }

// The macro joins its arguments to the class prefix, so both must be string literals; here the
// location reads "tqAttrGroupDef::listAttrs" and the text "tqAttrGroupDef::listAttrs()".
tqCollection* tqAttrGroupDef::listAttrs() { VLO_ATTRGROUP_NOT_AVAILABLE("listAttrs", "listAttrs()"); }

TQString* tqAttrGroupDef::listAttrNames(long&) {
    // The length is not written before the exception leaves.
    VLO_ATTRGROUP_NOT_AVAILABLE("listAttrNames", "listAttrNames(long& arraySize)");
}

void tqAttrGroupDef::addAttr(tqAttrDef*) { VLO_ATTRGROUP_NOT_AVAILABLE("addAttr", "addAttr(tqAttrDef* attrDef)"); }

void tqAttrGroupDef::removeAttr(const char*) {
    VLO_ATTRGROUP_NOT_AVAILABLE("removeAttr", "removeAttr(const char* attrName)");
}

void tqAttrGroupDef::clearCache() { VLO_ATTRGROUP_NOT_AVAILABLE("clearCache", "clearCache()"); }
