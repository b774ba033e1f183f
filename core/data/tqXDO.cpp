/*
 * Holds the default behaviour of a content object's persistent side. Simple state (datastore,
 * rank, class name) is stored and read back here, and the type queries answer empty or zero.
 * Operations that need a connector raise usage error 341 through one macro, so a subclass has to
 * override each one it wants to offer. The identifier pointer is only read here; the implementing
 * class manages it.
 */
#include "tqXDO.h"

#include "PClsEnv.h"
#include "PThrow.h"

// The persistent-side bodies put the catalogue text first and name the
// operation after it ("PAV0341A: Function not available :tqXDO::add()").
#define VLO_XDO_NOT_AVAILABLE(function, appended) throwUsageError(341, function, appended)

tqXDO::tqXDO() : _pid(nullptr), _datastore(nullptr), _rank(-1) {}

// The identifier is not shared because the implementing class frees it: two objects holding one
// pointer would free it twice.
tqXDO::tqXDO(const tqXDO& other) : tqXDOBase(other), _pid(nullptr), _datastore(nullptr), _rank(other._rank) {}

// _pid is not deleted here; the subclass that created it has to free it, for instance in its own
// destructor.
tqXDO::~tqXDO() = default;

short tqXDO::protocol() const { return 12; }

// Raises directly instead of through the macro because the operation name goes before the
// catalogue text here, not after it.
tqDataObjectBase& tqXDO::operator=(const tqDataObjectBase&) {
    TQString text = TQString("operator= ") + PClsEnv::gantryMsg(341);
    vloRaise<TQUsageError>(text, 341, PThrowSite{"tqXDO::operator`='"});
}

void tqXDO::setPid(const TQPid*) { VLO_XDO_NOT_AVAILABLE("tqXDO::setPid", "tqXDO::setPid()"); }

// Null until the implementing class assigns _pid, as setPid only raises at this level.
const TQPid* tqXDO::getPid() const { return _pid; }

tqDataObjectBase& tqXDO::add(const char*) { VLO_XDO_NOT_AVAILABLE("tqXDO::add", "tqXDO::add(fn)"); }

tqDataObjectBase& tqXDO::add() { VLO_XDO_NOT_AVAILABLE("tqXDO::add", "tqXDO::add()"); }

tqDataObjectBase& tqXDO::retrieve(const char*) { VLO_XDO_NOT_AVAILABLE("tqXDO::retrieve", "tqXDO::retrieve(fn)"); }

tqDataObjectBase& tqXDO::retrieve() { VLO_XDO_NOT_AVAILABLE("tqXDO::retrieve", "tqXDO::retrieve()"); }

tqDataObjectBase& tqXDO::update(const char*) { VLO_XDO_NOT_AVAILABLE("tqXDO::update", "tqXDO::update(fn)"); }

tqDataObjectBase& tqXDO::update() { VLO_XDO_NOT_AVAILABLE("tqXDO::update", "tqXDO::update()"); }

tqDataObjectBase& tqXDO::del(int) { VLO_XDO_NOT_AVAILABLE("tqXDO::del", "tqXDO::del(flush)"); }

tqDataObjectBase& tqXDO::del() { VLO_XDO_NOT_AVAILABLE("tqXDO::del", "tqXDO::del()"); }

int tqXDO::compareData(const tqXDO&) { VLO_XDO_NOT_AVAILABLE("tqXDO::compareData", "tqXDO::compareData()"); }

// Swaps the pointer without touching the earlier datastore; passing null unbinds the object.
void tqXDO::setDatastore(tqDatastore* datastore) {
    if (datastore != _datastore) _datastore = datastore;
}

tqDatastore* tqXDO::getDatastore() const { return _datastore; }

// Answers 0 instead of raising as size() does, so it can be asked of an object whose connector
// supplies no length.
long tqXDO::length() const { return 0; }

long tqXDO::size() { VLO_XDO_NOT_AVAILABLE("tqXDO::size", "tqXDO::size()"); }

unsigned long tqXDO::getAffiliatedType() { return 0; }

void tqXDO::setAffiliatedType(unsigned long) {
    VLO_XDO_NOT_AVAILABLE("tqXDO::setAffiliatedType", "tqXDO::setAffiliatedType()");
}

TQString tqXDO::getMimeType() { return TQString(); }

void tqXDO::setMimeType(const char*) { VLO_XDO_NOT_AVAILABLE("tqXDO::setMimeType", "tqXDO::setMimeType()"); }

TQString tqXDO::getContentType() { return TQString(); }

void tqXDO::setContentType(const char*) {
    VLO_XDO_NOT_AVAILABLE("tqXDO::setContentType", "tqXDO::setContentType()");
}

void tqXDO::getOption(long, TQAny&) { VLO_XDO_NOT_AVAILABLE("tqXDO::getOption", "tqXDO::getOption()"); }

void tqXDO::setOption(long, TQAny&) { VLO_XDO_NOT_AVAILABLE("tqXDO::setOption", "tqXDO::setOption()"); }

long tqXDO::getRank() { return _rank; }

void tqXDO::setRank(long rank) { _rank = rank; }

void tqXDO::addExtension(const char*, tqExtension*) {
    VLO_XDO_NOT_AVAILABLE("tqXDO::addExtension", "tqXDO::addExtension");
}

void tqXDO::removeExtension(const char*) { VLO_XDO_NOT_AVAILABLE("tqXDO::removeExtension", "tqXDO::removeExtension"); }

const tqExtension* tqXDO::getExtension(const char*) {
    VLO_XDO_NOT_AVAILABLE("tqXDO::getExtension", "tqXDO::getExtension");
}

void tqXDO::setKeyValues(const TQNVPair*, long) { VLO_XDO_NOT_AVAILABLE("tqXDO::setKeyValues", "tqXDO::setKeyValues"); }

// An empty name falls back to the virtual getObjectType(): with the type "Photo" the answer is
// "Photo" until setClassName("Memo"), and "Memo" from then on.
TQString tqXDO::getClassName() {
    if (_className.length() == 0) return getObjectType();
    return _className;
}

// Set in place: an assignment would also hand back a copy that nobody
// reads, and every content object made sets its class name twice.
void tqXDO::setClassName(const char* name) {
    // Null becomes the empty string, since __builtin_strlen needs a real pointer; getClassName()
    // then goes back to the object type.
    const char* text = name != nullptr ? name : "";
    _className.SetString(text, __builtin_strlen(text));
}

// Not virtual: it reads this class's own pointer even where a subclass overrides getDatastore(),
// and gives const access only.
const tqDatastore* tqXDO::datastore() const { return _datastore; }
