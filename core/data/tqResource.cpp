/*
 * Joins the two bases of a resource so that one override serves a virtual method found in both.
 * Identifier, datastore and the parameterless add, retrieve, update and del are forwarded to
 * TQDDO. Content operations that a connector has to supply raise error 341, while the type queries
 * return an empty string or zero. Rank and class name are the only state added here, and their
 * accessors replace those of tqXDO.
 */
#include "tqResource.h"

#include "PThrow.h"

// The appended text may carry "(fn)", "(flush)" or "()"; the location names
// the plain operation.
#define VLO_RESOURCE_NOT_AVAILABLE(operation, text) \
    throwUsageError(341, "tqResource::" operation, "tqResource::" text)

tqResource::tqResource() : TQDDO(static_cast<unsigned short>(10)), _rank(-1) {}

tqResource::tqResource(const char* objectType, unsigned short size) : TQDDO(objectType, size), _rank(-1) {}

// Only the TQDDO part receives the datastore, which is enough for getDatastore because it reads
// the pointer there for both faces.
tqResource::tqResource(tqDatastore* datastore, const char* objectType, unsigned short size)
    : TQDDO(datastore, objectType, size), _rank(-1) {}

tqResource::~tqResource() = default;

short tqResource::protocol() const { return 13; }

// The qualified call picks the TQDDO body and bypasses virtual dispatch; an unqualified one would
// come back to this override without end. The forwarders below follow the same rule.
const TQPid* tqResource::getPidObject() { return TQDDO::getPidObject(); }

void tqResource::setPidObject(const TQPid* pid) { TQDDO::setPidObject(pid); }

void tqResource::setDatastore(tqDatastore* datastore) { TQDDO::setDatastore(datastore); }

tqDatastore* tqResource::getDatastore() const { return TQDDO::getDatastore(); }

tqDataObjectBase& tqResource::add() { return TQDDO::add(); }

tqDataObjectBase& tqResource::retrieve() { return TQDDO::retrieve(); }

tqDataObjectBase& tqResource::update() { return TQDDO::update(); }

tqDataObjectBase& tqResource::del() { return TQDDO::del(); }

// tqDataObjectBase is reached through both bases, so the conversion has to name one; the tqXDO
// side is returned.
tqDataObjectBase& tqResource::operator=(const tqDataObjectBase&) { return static_cast<tqXDO&>(*this); }

tqDataObjectBase& tqResource::add(const char*) { VLO_RESOURCE_NOT_AVAILABLE("add", "add(fn)"); }

tqDataObjectBase& tqResource::retrieve(const char*) { VLO_RESOURCE_NOT_AVAILABLE("retrieve", "retrieve(fn)"); }

tqDataObjectBase& tqResource::update(const char*) { VLO_RESOURCE_NOT_AVAILABLE("update", "update(fn)"); }

tqDataObjectBase& tqResource::del(int) { VLO_RESOURCE_NOT_AVAILABLE("del", "del(flush)"); }

int tqResource::compareData(const tqXDO&) { VLO_RESOURCE_NOT_AVAILABLE("compareData", "compareData()"); }

// Raises where tqXDO::length() answers 0, so code written for plain content objects cannot count
// on a length here unless the connector overrides this.
long tqResource::length() const { VLO_RESOURCE_NOT_AVAILABLE("length", "length()"); }

long tqResource::size() { VLO_RESOURCE_NOT_AVAILABLE("size", "size()"); }

unsigned long tqResource::getAffiliatedType() { return 0; }

void tqResource::setAffiliatedType(unsigned long) {
    VLO_RESOURCE_NOT_AVAILABLE("setAffiliatedType", "setAffiliatedType()");
}

TQString tqResource::getMimeType() { return TQString(); }

void tqResource::setMimeType(const char*) { VLO_RESOURCE_NOT_AVAILABLE("setMimeType", "setMimeType()"); }

TQString tqResource::getContentType() { return TQString(); }

void tqResource::setContentType(const char*) { VLO_RESOURCE_NOT_AVAILABLE("setContentType", "setContentType()"); }

void tqResource::getOption(long, TQAny&) { VLO_RESOURCE_NOT_AVAILABLE("getOption", "getOption()"); }

void tqResource::setOption(long, TQAny&) { VLO_RESOURCE_NOT_AVAILABLE("setOption", "setOption()"); }

long tqResource::getRank() { return _rank; }

// The rank is kept in 32 bits, so the value must fit int32_t; -1 stands until the first call.
void tqResource::setRank(long rank) { _rank = static_cast<int32_t>(rank); }

void tqResource::addExtension(const char*, tqExtension*) { VLO_RESOURCE_NOT_AVAILABLE("addExtension", "addExtension"); }

void tqResource::removeExtension(const char*) { VLO_RESOURCE_NOT_AVAILABLE("removeExtension", "removeExtension"); }

const tqExtension* tqResource::getExtension(const char*) {
    VLO_RESOURCE_NOT_AVAILABLE("getExtension", "getExtension");
}

void tqResource::setKeyValues(const TQNVPair*, long) { VLO_RESOURCE_NOT_AVAILABLE("setKeyValues", "setKeyValues"); }

TQString tqResource::getClassName() { return _className; }

// The name goes into both copies. After a null name this class returns an empty string, whereas
// tqXDO::getClassName() would fall back to getObjectType().
void tqResource::setClassName(const char* name) {
    tqXDO::setClassName(name);
    const char* text = name != nullptr ? name : "";
    _className.SetString(text, __builtin_strlen(text));  // in place, as tqXDO's
}
