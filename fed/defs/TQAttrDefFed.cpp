/*
 * Keeps the attribute's id and its entity's id at full width beside the core definition, with
 * short getters that show only part of them. Adding and deleting are passed to the attribute's
 * entity, so one must be set first.
 */
#include "TQAttrDefFed.h"

#include <cstdint>

#include "PClsEnvFed.h"
#include "PThrow.h"
#include "TQException.h"
#include "tqEntityDef.h"

TQAttrDefFed::TQAttrDefFed() : entityIntId(0), intId(0) {}

TQAttrDefFed::TQAttrDefFed(tqDatastore* datastore) : tqAttrDef(datastore), entityIntId(0), intId(0) {}

TQAttrDefFed::~TQAttrDefFed() = default;

// Keeps the low 16 bits: 65537 answers 1, and 40000 answers -25536. `getIntId` gives the whole id.
short TQAttrDefFed::getId() { return static_cast<short>(static_cast<uint16_t>(intId & 0xFFFF)); }

// Replaces the whole id, so passing back a value from `getId` does not restore a larger one.
void TQAttrDefFed::setId(short id) { intId = id; }

void TQAttrDefFed::add() {
    tqEntityDef* entity = getEntity();
    if (entity == nullptr)
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2121), 2121, PThrowSite{"TQAttrDefFed::add"});
    entity->add(this);
}

void TQAttrDefFed::del() {
    tqEntityDef* entity = getEntity();
    if (entity == nullptr)
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2121), 2121, PThrowSite{"TQAttrDefFed::del"});
    entity->del(this);
}

TQString TQAttrDefFed::getQualifiedName() { return qualifiedName.length() != 0 ? qualifiedName : getName(); }

void TQAttrDefFed::setQualifiedName(const char* name) { qualifiedName = name; }

long TQAttrDefFed::getIntId() { return intId; }

void TQAttrDefFed::setIntId(long id) { intId = id; }

short TQAttrDefFed::getEntityId() { return static_cast<short>(static_cast<uint16_t>(entityIntId & 0xFFFF)); }

void TQAttrDefFed::setEntityId(short id) { entityIntId = id; }

long TQAttrDefFed::getEntityIntId() { return entityIntId; }

void TQAttrDefFed::setEntityIntId(long id) { entityIntId = id; }
