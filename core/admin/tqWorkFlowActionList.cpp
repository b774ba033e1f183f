/*
 * Stores a datastore pointer, a name and a description for a list of actions, while each of the
 * six calls on its member actions ends in a usage error.
 */
#include "tqWorkFlowActionList.h"

#include "PThrow.h"
#include "PWorkFlowObjectDefaults.h"

// The operation must be a string literal, because it is joined to the class prefix at compile
// time: "addWorkFlowAction" gives "tqWorkFlowActionList::addWorkFlowAction". Functions with a
// return type have no return statement after it, so they depend on this call not coming back.
#define VLO_LIST_NOT_AVAILABLE(operation) \
    throwUsageError(341, "tqWorkFlowActionList::" operation)

tqWorkFlowActionList::tqWorkFlowActionList() : _datastore(nullptr) {}

tqWorkFlowActionList::tqWorkFlowActionList(tqDatastore* datastore) : _datastore(datastore) {}

tqWorkFlowActionList::tqWorkFlowActionList(tqDatastore* datastore, const char* name, const char* description)
    : _datastore(datastore), _name(name), _description(description) {}

tqWorkFlowActionList::~tqWorkFlowActionList() = default;

VLO_WORKFLOW_OBJECT_DEFAULTS(tqWorkFlowActionList)

tqCollection* tqWorkFlowActionList::getWorkFlowActions() { VLO_LIST_NOT_AVAILABLE("getWorkFlowActions"); }

void tqWorkFlowActionList::addWorkFlowAction(tqWorkFlowAction*) { VLO_LIST_NOT_AVAILABLE("addWorkFlowAction"); }

// The count stays untouched, as the error is raised before anything could be written to it.
TQString* tqWorkFlowActionList::listWorkFlowActionNames(long&) { VLO_LIST_NOT_AVAILABLE("listWorkFlowActionNames"); }

void tqWorkFlowActionList::removeAllWorkFlowActions() { VLO_LIST_NOT_AVAILABLE("removeAllWorkFlowActions"); }

void tqWorkFlowActionList::removeWorkFlowAction(const char*) { VLO_LIST_NOT_AVAILABLE("removeWorkFlowAction"); }

void tqWorkFlowActionList::setWorkFlowActions(tqCollection*) { VLO_LIST_NOT_AVAILABLE("setWorkFlowActions"); }

// Replaces only the pointer; the former datastore is not freed.
void tqWorkFlowActionList::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

tqDatastore* tqWorkFlowActionList::getDatastore() { return _datastore; }

TQString tqWorkFlowActionList::getDescription() const { return _description; }

TQString tqWorkFlowActionList::getName() const { return _name; }

void tqWorkFlowActionList::setDescription(const char* description) { _description = description; }

void tqWorkFlowActionList::setName(const char* name) { _name = name; }
