/*
 * Stores the plain fields of a search template behind simple getters and setters. The datastore is
 * a borrowed pointer, null until one is given, and must outlive its use through the template.
 */
#include "tqSearchTemplate.h"

#include "PThrow.h"

tqSearchTemplate::tqSearchTemplate() : _id(0), _datastore(nullptr) {}

tqSearchTemplate::tqSearchTemplate(tqDatastore* datastore) : _id(0), _datastore(datastore) {}

tqSearchTemplate::~tqSearchTemplate() = default;

short tqSearchTemplate::getId() { return _id; }

void tqSearchTemplate::setId(short id) { _id = id; }

tqDatastore* tqSearchTemplate::getDatastore() { return _datastore; }

void tqSearchTemplate::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

// Raises 341 unless a subclass overrides it, so generic code cannot call it on every template as a
// harmless no-op.
void tqSearchTemplate::clearCache() {
    throwUsageError(341, "tqSearchTemplate::clearCache", "tqSearchTemplate::clearCache()");
}

TQString tqSearchTemplate::getName() { return _name; }

void tqSearchTemplate::setName(const char* name) { _name = name; }

TQString tqSearchTemplate::getDescription() { return _description; }

void tqSearchTemplate::setDescription(const char* description) { _description = description; }

TQString tqSearchTemplate::getEntityName() { return _entityName; }

void tqSearchTemplate::setEntityName(const char* name) { _entityName = name; }
