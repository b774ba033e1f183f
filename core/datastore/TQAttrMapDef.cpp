/*
 * Builds an attribute definition on a null datastore and answers for the datastore's name and type
 * from two texts that its setters fill.
 */
#include "TQAttrMapDef.h"

TQAttrMapDef::TQAttrMapDef() : tqAttrDef(static_cast<tqDatastore*>(nullptr)) {}

TQAttrMapDef::~TQAttrMapDef() = default;

TQString TQAttrMapDef::datastoreName() const { return _datastoreName; }

TQString TQAttrMapDef::datastoreType() const { return _datastoreType; }

void TQAttrMapDef::setDatastoreName(const char* name) { _datastoreName = name; }

void TQAttrMapDef::setDatastoreType(const char* type) { _datastoreType = type; }
