#include "tqDatastoreDef.h"

#include "PThrow.h"
#include "tqDatastore.h"

tqDatastoreDef::tqDatastoreDef(tqDatastore* datastore) : _datastoreAdmin(nullptr), _datastore(datastore) {}

tqDatastoreDef::~tqDatastoreDef() = default;

tqDatastore* tqDatastoreDef::getDatastore() { return _datastore; }

void tqDatastoreDef::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

TQString tqDatastoreDef::datastoreName() const { return _datastore ? _datastore->datastoreName() : TQString(); }

TQString tqDatastoreDef::datastoreType() const { return _datastore ? _datastore->datastoreType() : TQString(); }

tqEntityDef* tqDatastoreDef::createEntity() {
    throwUsageError(341, "tqDatastoreDef::createEntity", __FILE__, __LINE__);
}

tqEntityDef* tqDatastoreDef::getEntity(const char*) {
    throwUsageError(341, "tqDatastoreDef::getEntity", __FILE__, __LINE__);
}

tqEntityDef* tqDatastoreDef::retrieveEntity(const char*) {
    throwUsageError(341, "tqDatastoreDef::retrieveEntity", __FILE__, __LINE__);
}

tqCollection* tqDatastoreDef::listEntities(const TQNVPair*, long) {
    throwUsageError(341, "tqDatastoreDef::listEntities", __FILE__, __LINE__);
}

tqCollection* tqDatastoreDef::listEntities(long) {
    throwUsageError(341, "tqDatastoreDef::listEntities", __FILE__, __LINE__);
}

tqCollection* tqDatastoreDef::listEntities() {
    throwUsageError(341, "tqDatastoreDef::listEntities", __FILE__, __LINE__);
}

TQString* tqDatastoreDef::listEntityNames(const TQNVPair*, long, long&) {
    throwUsageError(341, "tqDatastoreDef::listEntityNames", __FILE__, __LINE__);
}

TQString* tqDatastoreDef::listEntityNames(long, long&) {
    throwUsageError(341, "tqDatastoreDef::listEntityNames", __FILE__, __LINE__);
}

TQString* tqDatastoreDef::listEntityNames(long&) {
    throwUsageError(341, "tqDatastoreDef::listEntityNames", __FILE__, __LINE__);
}

tqCollection* tqDatastoreDef::listSearchableEntities(const TQNVPair* parms, long arraySize) {
    return listEntities(parms, arraySize);
}

tqCollection* tqDatastoreDef::listSearchableEntities(long option) { return listEntities(option); }

tqCollection* tqDatastoreDef::listSearchableEntities() { return listEntities(); }

TQString* tqDatastoreDef::listSearchableEntityNames(const TQNVPair* parms, long arraySize, long& count) {
    return listEntityNames(parms, arraySize, count);
}

TQString* tqDatastoreDef::listSearchableEntityNames(long option, long& count) {
    return listEntityNames(option, count);
}

TQString* tqDatastoreDef::listSearchableEntityNames(long& count) { return listEntityNames(count); }

tqCollection* tqDatastoreDef::listEntityAttrs(const char*) {
    throwUsageError(341, "tqDatastoreDef::listEntityAttrs", __FILE__, __LINE__);
}

TQString* tqDatastoreDef::listEntityAttrNames(const char*, long&) {
    throwUsageError(341, "tqDatastoreDef::listEntityAttrNames", __FILE__, __LINE__);
}

tqCollection* tqDatastoreDef::listSearchTemplates() {
    throwUsageError(341, "tqDatastoreDef::listSearchTemplates", __FILE__, __LINE__);
}

TQString* tqDatastoreDef::listSearchTemplateNames(long&) {
    throwUsageError(341, "tqDatastoreDef::listSearchTemplateNames", __FILE__, __LINE__);
}

void tqDatastoreDef::add(tqEntityDef*) {
    throwUsageError(341, "tqDatastoreDef::add", __FILE__, __LINE__, "tqDatastoreDef::add(tqEntityDef)");
}

void tqDatastoreDef::del(tqEntityDef*) {
    throwUsageError(341, "tqDatastoreDef::del", __FILE__, __LINE__, "tqDatastoreDef::del(tqEntityDef)");
}

void tqDatastoreDef::deleteEntity(const char*) {
    throwUsageError(341, "tqDatastoreDef::deleteEntity", __FILE__, __LINE__);
}

tqDatastoreAdmin* tqDatastoreDef::datastoreAdmin() {
    if (_datastoreAdmin) return _datastoreAdmin;
    throwUsageError(341, "tqDatastoreDef::datastoreAdmin", __FILE__, __LINE__);
}

void tqDatastoreDef::clearCache() { throwUsageError(341, "tqDatastoreDef::clearCache", __FILE__, __LINE__); }
