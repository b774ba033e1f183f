/*
 * Keeps the definition of one attribute in plain fields; the public constructors delegate to the
 * protected one that sets them all. The datastore and entity pointers are borrowed: they are
 * followed when bound but not deleted here. The entity name is tied to the bound entity, since
 * reading may fetch it from there and setting it writes it back. The qualified-name accessors go
 * through the virtual getName and setName, so overriding those changes both.
 */
#include "tqAttrDef.h"

#include "PThrow.h"
#include "tqDatastore.h"
#include "tqEntityDef.h"

tqAttrDef::tqAttrDef() : tqAttrDef(nullptr, nullptr) {}

tqAttrDef::tqAttrDef(tqDatastore* datastore) : tqAttrDef(datastore, nullptr) {}

// Type 0 matches none of the TQ_ATTR_ codes, so a definition has no usable type until setType is
// called. Text search is the one flag that starts off.
tqAttrDef::tqAttrDef(tqDatastore* datastore, tqEntityDef* entity)
    : _datastore(datastore), _entity(entity), _type(0), _size(0), _id(0), _min(0), _max(0), _scale(0), _precision(0),
      _stringType(0), _nullable(1), _updatable(1), _queryable(1), _textSearchable(0) {}

tqAttrDef::~tqAttrDef() = default;

tqDatastore* tqAttrDef::getDatastore() { return _datastore; }

void tqAttrDef::setDatastore(tqDatastore* datastore) { _datastore = datastore; }

tqEntityDef* tqAttrDef::getEntity() { return _entity; }

void tqAttrDef::setEntity(tqEntityDef* entity) { _entity = entity; }

TQString tqAttrDef::datastoreName() const { return _datastore ? _datastore->datastoreName() : TQString(); }

TQString tqAttrDef::datastoreType() const { return _datastore ? _datastore->datastoreType() : TQString(); }

TQString tqAttrDef::getEntityName() {
    // The first non-empty name is kept: once read from one entity, it is still returned after
    // setEntity binds another or the entity is renamed directly. While the entity's own name is
    // empty, each call asks it again.
    if (_entityName.length() == 0 && _entity) _entityName = _entity->getName();
    return _entityName;
}

void tqAttrDef::setEntityName(const char* name) {
    _entityName = name;
    // Other attributes of the same entity see the new name only if they have not yet stored one of
    // their own.
    if (_entity) _entity->setName(_entityName);
}

TQString tqAttrDef::getName() { return _name; }

void tqAttrDef::setName(const char* name) { _name = name; }

TQString tqAttrDef::getDescription() { return _description; }

void tqAttrDef::setDescription(const char* description) { _description = description; }

unsigned short tqAttrDef::getType() { return _type; }

void tqAttrDef::setType(unsigned short type) { _type = type; }

long tqAttrDef::getSize() { return _size; }

void tqAttrDef::setSize(long size) { _size = size; }

short tqAttrDef::getId() { return _id; }

void tqAttrDef::setId(short id) { _id = id; }

int tqAttrDef::isNullable() { return _nullable; }

void tqAttrDef::setNullable(int flag) { _nullable = flag; }

long tqAttrDef::getPrecision() { return _precision; }

void tqAttrDef::setPrecision(long precision) { _precision = precision; }

long tqAttrDef::getScale() { return _scale; }

void tqAttrDef::setScale(long scale) { _scale = scale; }

long tqAttrDef::getMax() { return _max; }

void tqAttrDef::setMax(long max) { _max = max; }

long tqAttrDef::getMin() { return _min; }

void tqAttrDef::setMin(long min) { _min = min; }

long tqAttrDef::getStringType() { return _stringType; }

void tqAttrDef::setStringType(long stringType) { _stringType = stringType; }

int tqAttrDef::isUpdatable() { return _updatable; }

void tqAttrDef::setUpdatable(int flag) { _updatable = flag; }

int tqAttrDef::isQueryable() { return _queryable; }

void tqAttrDef::setQueryable(int flag) { _queryable = flag; }

void tqAttrDef::add() { throwUsageError(341, "tqAttrDef::add", " tqAttrDef::add()"); }

void tqAttrDef::del() { throwUsageError(341, "tqAttrDef::del", " tqAttrDef::del()"); }

int tqAttrDef::isTextSearchable() { return _textSearchable; }

void tqAttrDef::setTextSearchable(int flag) { _textSearchable = flag; }

TQString tqAttrDef::getQualifiedName() { return getName(); }

void tqAttrDef::setQualifiedName(const char* name) { setName(name); }

TQString* tqAttrDef::parsedQualifiedName(const char* qualifiedName, long& count) {
    // Allocated as an array even for one part, so that delete[] suits the result. The argument
    // "A.B" gives parts[0] = "A.B" and count 1; the name held by the object plays no part.
    TQString* parts = new TQString[1];
    parts[0] = qualifiedName;
    count = 1;
    return parts;
}
