#include "tqEntityDef.h"

#include "PThrow.h"
#include "tqDatastore.h"

// The message names the operation with its parameter; the location names
// the plain operation.
#define NOT_AVAILABLE(function, appended) throwUsageError(341, function, appended)

tqEntityDef::tqEntityDef() : tqEntityDef(nullptr) {}

tqEntityDef::tqEntityDef(tqDatastore* datastore) : _datastore(datastore), _type(0), _id(0), _textSearchable(0) {}

tqEntityDef::~tqEntityDef() = default;

tqDatastore* tqEntityDef::getDatastore() { return _datastore; }

void tqEntityDef::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

TQString tqEntityDef::datastoreName() const { return _datastore ? _datastore->datastoreName() : TQString(); }

TQString tqEntityDef::datastoreType() const { return _datastore ? _datastore->datastoreType() : TQString(); }

TQString tqEntityDef::getName() { return _name; }

void tqEntityDef::setName(const char* name) { _name = name; }

short tqEntityDef::getType() { return _type; }

void tqEntityDef::setType(short type) { _type = type; }

TQString tqEntityDef::getDescription() { return _description; }

void tqEntityDef::setDescription(const char* description) { _description = description; }

short tqEntityDef::getId() { return _id; }

void tqEntityDef::setId(short id) { _id = id; }

int tqEntityDef::hasSubEntities() { return 0; }

tqEntityDef* tqEntityDef::createSubEntity() {
    NOT_AVAILABLE("tqEntityDef::createSubEntity", "tqEntityDef::createSubEntity()");
}

tqEntityDef* tqEntityDef::getSubEntity(const char*) {
    NOT_AVAILABLE("tqEntityDef::getSubEntity", "tqEntityDef::getSubEntity(const char* subEntityName)");
}

tqEntityDef* tqEntityDef::retrieveSubEntity(const char*) {
    NOT_AVAILABLE("tqEntityDef::retrieveSubEntity", "tqEntityDef::retrieveSubEntity(const char* subEntityName)");
}

tqCollection* tqEntityDef::listSubEntities() {
    NOT_AVAILABLE("tqEntityDef::listSubEntities", "tqEntityDef::listSubEntities()");
}

TQString* tqEntityDef::listSubEntityNames(long&) {
    NOT_AVAILABLE("tqEntityDef::listSubEntityNames", "tqEntityDef::listSubEntityNames(long& arraySize)");
}

int tqEntityDef::isSearchable() { return 1; }

void tqEntityDef::add(tqAttrDef*) { NOT_AVAILABLE("tqEntityDef::add", "tqEntityDef::add(tqAttrDef* attrDef)"); }

void tqEntityDef::add() { NOT_AVAILABLE("tqEntityDef::add", "tqEntityDef::add()"); }

void tqEntityDef::add(tqEntityDef*) {
    NOT_AVAILABLE("tqEntityDef::add", "tqEntityDef::add(tqEntityDef* subEntityDef)");
}

void tqEntityDef::del(tqAttrDef*) { NOT_AVAILABLE("tqEntityDef::del", "tqEntityDef::del(tqAttrDef* attrDef)"); }

void tqEntityDef::del() { NOT_AVAILABLE("tqEntityDef::del", "tqEntityDef::del()"); }

void tqEntityDef::del(tqEntityDef*) {
    NOT_AVAILABLE("tqEntityDef::del", "tqEntityDef::del(tqEntityDef* subEntityDef)");
}

void tqEntityDef::deleteSubEntity(const char*) {
    NOT_AVAILABLE("tqEntityDef::deleteSubEntity", "tqEntityDef::deleteSubEntity(const char* subEntityName)");
}

void tqEntityDef::addSubEntity(tqEntityDef*) {
    NOT_AVAILABLE("tqEntityDef::addSubEntity", "tqEntityDef::addSubEntity(tqEntityDef* subEntityDef)");
}

void tqEntityDef::removeSubEntity(const char*) {
    NOT_AVAILABLE("tqEntityDef::removeSubEntity", "tqEntityDef::removeSubEntity(const char* subEntityName)");
}

tqAttrDef* tqEntityDef::createAttr() { NOT_AVAILABLE("tqEntityDef::createAttr", "tqEntityDef::createAttr()"); }

tqAttrDef* tqEntityDef::getAttr(const char*) {
    NOT_AVAILABLE("tqEntityDef::getAttr", "tqEntityDef::getAttr(const char* attrName)");
}

tqAttrDef* tqEntityDef::retrieveAttr(const char*) {
    NOT_AVAILABLE("tqEntityDef::retrieveAttr", "tqEntityDef::retrieveAttr(const char* attrName)");
}

tqCollection* tqEntityDef::listAttrs() { NOT_AVAILABLE("tqEntityDef::listAttrs", "tqEntityDef::listAttrs()"); }

TQString* tqEntityDef::listAttrNames(long&) {
    NOT_AVAILABLE("tqEntityDef::listAttrNames", "tqEntityDef::listAttrNames(long& arraySize)");
}

void tqEntityDef::deleteAttr(const char*) {
    NOT_AVAILABLE("tqEntityDef::deleteAttr", "tqEntityDef::deleteAttr(const char* attrName)");
}

void tqEntityDef::addAttr(tqAttrDef*) {
    NOT_AVAILABLE("tqEntityDef::addAttr", "tqEntityDef::addAttr(tqAttrDef* attrDef)");
}

void tqEntityDef::removeAttr(const char*) {
    NOT_AVAILABLE("tqEntityDef::removeAttr", "tqEntityDef::removeAttr(const char* attrName)");
}

TQString tqEntityDef::getParentEntityName() { return _parentEntityName; }

void tqEntityDef::setParentEntityName(const char* name) { _parentEntityName = name; }

void tqEntityDef::clearCache() { NOT_AVAILABLE("tqEntityDef::clearCache", "tqEntityDef::clearCache()"); }

int tqEntityDef::isTextSearchable() { return _textSearchable; }

void tqEntityDef::setTextSearchable(int flag) { _textSearchable = flag; }
