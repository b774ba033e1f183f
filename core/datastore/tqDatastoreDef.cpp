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
    throwUsageError(341, "tqDatastoreDef::createEntity");
}

tqEntityDef* tqDatastoreDef::getEntity(const char*) {
    throwUsageError(341, "tqDatastoreDef::getEntity");
}

tqEntityDef* tqDatastoreDef::retrieveEntity(const char*) {
    throwUsageError(341, "tqDatastoreDef::retrieveEntity");
}

tqCollection* tqDatastoreDef::listEntities(const TQNVPair*, long) {
    throwUsageError(341, "tqDatastoreDef::listEntities");
}

tqCollection* tqDatastoreDef::listEntities(long) {
    throwUsageError(341, "tqDatastoreDef::listEntities");
}

tqCollection* tqDatastoreDef::listEntities() {
    throwUsageError(341, "tqDatastoreDef::listEntities");
}

TQString* tqDatastoreDef::listEntityNames(const TQNVPair*, long, long&) {
    throwUsageError(341, "tqDatastoreDef::listEntityNames");
}

TQString* tqDatastoreDef::listEntityNames(long, long&) {
    throwUsageError(341, "tqDatastoreDef::listEntityNames");
}

TQString* tqDatastoreDef::listEntityNames(long&) {
    throwUsageError(341, "tqDatastoreDef::listEntityNames");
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
    throwUsageError(341, "tqDatastoreDef::listEntityAttrs");
}

TQString* tqDatastoreDef::listEntityAttrNames(const char*, long&) {
    throwUsageError(341, "tqDatastoreDef::listEntityAttrNames");
}

tqCollection* tqDatastoreDef::listSearchTemplates() {
    throwUsageError(341, "tqDatastoreDef::listSearchTemplates");
}

TQString* tqDatastoreDef::listSearchTemplateNames(long&) {
    throwUsageError(341, "tqDatastoreDef::listSearchTemplateNames");
}

void tqDatastoreDef::add(tqEntityDef*) {
    throwUsageError(341, "tqDatastoreDef::add", "tqDatastoreDef::add(tqEntityDef)");
}

void tqDatastoreDef::del(tqEntityDef*) {
    throwUsageError(341, "tqDatastoreDef::del", "tqDatastoreDef::del(tqEntityDef)");
}

void tqDatastoreDef::deleteEntity(const char*) {
    throwUsageError(341, "tqDatastoreDef::deleteEntity");
}

tqDatastoreAdmin* tqDatastoreDef::datastoreAdmin() {
    if (_datastoreAdmin) return _datastoreAdmin;
    throwUsageError(341, "tqDatastoreDef::datastoreAdmin");
}

void tqDatastoreDef::clearCache() { throwUsageError(341, "tqDatastoreDef::clearCache"); }
