/*
 * Forwards the operations of the three large-object value classes to an implementation object,
 * which is made at the first operation that needs it. A value owns that object and a persistent
 * id, which the base class's _pid also points to and which the implementation is handed. The
 * datastore is not owned; a weak anchor kept beside its pointer tells whether it still exists.
 * Changing the id or the place it names also clears the implementation's size and locator flags.
 * Making an implementation needs a live datastore, so on a fresh value even a query such as isNull
 * can raise.
 */
#include "PLobValueTabra.h"

#include <string>

#include "PAnchorTabra.h"
#include "PLobImpTabra.h"
#include "PThrow.h"
#include "TQBlobTabra.h"
#include "TQClobTabra.h"
#include "TQDBClobTabra.h"
#include "TQDatastoreTabra.h"
#include "TQException.h"
#include "TQPidXDOTabra.h"

// A failure names the exported class and its source file, as a caller of
// that class expects. A throw site keeps the pointer it is given, so each
// qualified name is composed once per class and kept.
#define PLOB_WHERE(tail)                                                                   \
    ([]() -> const char* {                                                                 \
        static const std::string text = std::string(Derived::_className) + (tail);        \
        return text.c_str();                                                               \
    }())
#define PLOB_CONSTRUCTOR PLOB_WHERE(std::string("::") + Derived::_className)

// Leaves the value without a datastore: its id can be read and set, but an operation that needs
// the implementation raises 458 until a datastore is set.
template <class Base, class Derived>
PLobValueTabra<Base, Derived>::PLobValueTabra() : _pidObject(new TQPidXDOTabra()), _imp(nullptr) {
    _pidObject->setObjectType(Derived::_className);
    this->_pid = _pidObject;
}

template <class Base, class Derived>
PLobValueTabra<Base, Derived>::PLobValueTabra(TQDatastoreTabra* datastore) : _pidObject(nullptr), _imp(nullptr) {
    // Must come before the anchor is read, as the pointer may be null; a failure here also
    // precedes the allocation of the id.
    _checkDatastore(datastore, PLOB_CONSTRUCTOR, __LINE__);
    tqXDO::setDatastore(datastore);
    _anchor = datastore->_anchor;
    _pidObject = new TQPidXDOTabra();
    _pidObject->setObjectType(Derived::_className);
    this->_pid = _pidObject;
}

template <class Base, class Derived>
PLobValueTabra<Base, Derived>::PLobValueTabra(TQDatastoreTabra* datastore, const TQString& content)
    : _pidObject(nullptr), _imp(nullptr) {
    _checkDatastore(datastore, PLOB_CONSTRUCTOR, __LINE__);
    tqXDO::setDatastore(datastore);
    _anchor = datastore->_anchor;
    _imp = new PLobImpTabra(datastore, content, Derived::_kind);
    _imp->setInstanceOpenHandlerV(Derived::_classOpenHandler, Derived::_classSynchronous);
    _pidObject = new TQPidXDOTabra();
    _pidObject->setObjectType(Derived::_className);
    this->_pid = _pidObject;
    _imp->setPidV(_pidObject);
}

// Base() starts the base part afresh, so datastore and rank are carried over by hand; parent and
// root object are not, unlike in _assign. With the anchor copied, the new value notices a gone
// datastore just as its source does.
template <class Base, class Derived>
PLobValueTabra<Base, Derived>::PLobValueTabra(const PLobValueTabra& other)
    : Base(), _pidObject(new TQPidXDOTabra(*other._pidObject)), _imp(nullptr), _anchor(other._anchor) {
    this->_pid = _pidObject;
    tqXDO::setDatastore(other.getDatastore());
    tqXDO::setRank(const_cast<PLobValueTabra&>(other).tqXDO::getRank());
    if (other._imp) {
        _imp = new PLobImpTabra(*other._imp);
        // Set after the copy, so the new value opens with the class-wide program even if the
        // source was given one of its own. setPidV then hands over the copy's id in place of the
        // source's.
        _imp->setInstanceOpenHandlerV(Derived::_classOpenHandler, Derived::_classSynchronous);
        _imp->setPidV(_pidObject);
    }
}

template <class Base, class Derived>
PLobValueTabra<Base, Derived>::~PLobValueTabra() {
    delete _pidObject;
    // _pid pointed to the object just deleted, and the base destructor has yet to run.
    this->_pid = nullptr;
    delete _imp;
}

// Tests for null before asking the type, and lets only a "TABRA" datastore through, which the
// casts to TQDatastoreTabra in this class rely on.
template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::_checkDatastore(tqDatastore* datastore, const char* function,
                                                    unsigned long line) {
    if (!datastore || datastore->datastoreType() != "TABRA")
        vloRaiseCore<TQXDOError>(342, {Derived::_sourceFile, function, line}, "");
}

// Looks at the anchor before the raw pointer is used. An anchor never assigned counts as expired
// too, so code that stores a datastore must store its anchor with it. Null is returned without an
// error and the caller decides: initImp raises 458, _assign accepts it.
template <class Base, class Derived>
TQDatastoreTabra* PLobValueTabra<Base, Derived>::_liveDatastore(const char* function, unsigned long line) const {
    tqDatastore* datastore = this->getDatastore();
    if (datastore && _anchor.expired())
        vloRaiseCore<TQDatastoreError>(310, {Derived::_sourceFile, function, line}, "");
    return static_cast<TQDatastoreTabra*>(datastore);
}

// The cast itself tests nothing, so operator== and compareData compare the object types first. The
// const is dropped because the other value may have to make its implementation.
template <class Base, class Derived>
PLobValueTabra<Base, Derived>& PLobValueTabra<Base, Derived>::_valueOf(const tqDataObjectBase& other) {
    // The callers hand values of the same exported class.
    return const_cast<Derived&>(static_cast<const Derived&>(other));
}

// Expects _imp to be null, which _impl checks, since an earlier object would be overwritten
// without being deleted. A datastore that is gone gives 310, one never set gives 458.
template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::initImp() {
    TQDatastoreTabra* datastore = _liveDatastore(PLOB_WHERE("::initImp"), __LINE__);
    if (!datastore)
        vloRaiseCore<TQXDOError>(458, {Derived::_sourceFile, PLOB_WHERE("::initImp"), __LINE__}, "");
    auto* imp = new PLobImpTabra(datastore, Derived::_kind);
    imp->setInstanceOpenHandlerV(Derived::_classOpenHandler, Derived::_classSynchronous);
    imp->setPidV(_pidObject);
    _imp = imp;
}

template <class Base, class Derived>
PLobImpTabra* PLobValueTabra<Base, Derived>::_impl() const {
    // Operations declared const create the implementation too.
    if (!_imp) const_cast<PLobValueTabra*>(this)->initImp();
    return _imp;
}

template <class Base, class Derived>
TQString PLobValueTabra<Base, Derived>::getObjectType() const {
    return TQString(Derived::_className);
}

template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::setNull() {
    _impl()->setNullV();
}

template <class Base, class Derived>
int PLobValueTabra<Base, Derived>::isNull() const {
    return _impl()->isNullV();
}

template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::deletingValue() {
    _impl()->deletingValueV();
}

// The id and the implementation are assigned in place, not replaced, so _pid and the pointer given
// to setPidV stay valid.
template <class Base, class Derived>
Derived& PLobValueTabra<Base, Derived>::_assign(const Derived& other) {
    Derived& self = static_cast<Derived&>(*this);
    if (&self == &other) return self;
    PLobValueTabra& source = _valueOf(other);
    this->setParent(source.getParent());
    this->setRootObject(source.getRootObject());
    if (this->getDatastore() != source.getDatastore()) {
        // The implementation follows the datastore the value now has.
        TQDatastoreTabra* datastore = source._liveDatastore(PLOB_WHERE("::operator="), __LINE__);
        // The base version is called directly because the source may have no datastore, and this
        // class's override would refuse null with 342.
        tqXDO::setDatastore(datastore);
        _anchor = source._anchor;
        if (_imp) _imp->setDatastore(datastore);
    }
    this->setClassName(source.getClassName());
    tqXDO::setRank(source.tqXDO::getRank());
    // Both implementations must exist before one is assigned to the other below; making either can
    // raise 458 or 310.
    _impl();
    source._impl();
    *_pidObject = *source._pidObject;
    _pidObject->setObjectType(Derived::_className);
    *_imp = *source._imp;
    return self;
}

template <class Base, class Derived>
int PLobValueTabra<Base, Derived>::operator==(const tqDataObjectBase& other) const {
    if (other.getObjectType() != getObjectType())
        vloRaiseCore<TQXDOError>(343, {Derived::_sourceFile, PLOB_WHERE("::operator=="), __LINE__}, "");
    PLobImpTabra* mine = _impl();
    PLobImpTabra* theirs = _valueOf(other)._impl();
    return *mine == *theirs;
}

template <class Base, class Derived>
int PLobValueTabra<Base, Derived>::operator!=(const tqDataObjectBase& other) const {
    return operator==(other) ? 0 : 1;
}

template <class Base, class Derived>
int PLobValueTabra<Base, Derived>::compareData(const tqXDO& other) {
    if (other.getObjectType() != getObjectType())
        vloRaiseCore<TQXDOError>(343, {Derived::_sourceFile, PLOB_WHERE("::compareData"), __LINE__}, "");
    PLobImpTabra* mine = _impl();
    PLobImpTabra* theirs = _valueOf(other)._impl();
    return mine->compareDataV(*theirs);
}

// Takes over content only: the id, datastore and rank of this value are not set here, in contrast
// to _assign.
template <class Base, class Derived>
tqDataObjectBase& PLobValueTabra<Base, Derived>::copyData(const tqXDO& other) {
    PLobImpTabra* mine = _impl();
    PLobImpTabra* theirs = _valueOf(other)._impl();
    mine->setContentV(*theirs);
    return *this;
}

template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::open(const char* fileName) {
    TQString name(fileName ? fileName : "");
    _impl()->openV(name);
}

template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::open() {
    _impl()->openV();
}

template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::setInstanceOpenHandler(const char* program, int synchronous) {
    _impl()->setInstanceOpenHandlerV(program, synchronous);
}

// The class-wide program is stored first, so an implementation made by the last call starts with
// it, and it stays stored even if that call raises for want of a datastore. Another value whose
// implementation is not made yet picks it up in initImp; one that already has its implementation
// keeps its program. Null is stored class-wide as an empty text.
template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::setClassOpenHandler(const char* program, int synchronous) {
    Derived::_classOpenHandler = program ? program : "";
    Derived::_classSynchronous = synchronous;
    setInstanceOpenHandler(program, synchronous);
}

template <class Base, class Derived>
TQString PLobValueTabra<Base, Derived>::getOpenHandler() {
    return _impl()->getOpenHandlerV();
}

template <class Base, class Derived>
int PLobValueTabra<Base, Derived>::isOpenSynchronous() {
    return _impl()->isOpenSynchronousV();
}

template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::setPid(const TQPid* pid) {
    setPidObject(pid);
}

template <class Base, class Derived>
const TQPid* PLobValueTabra<Base, Derived>::getPid() const {
    if (!_pidObject)
        vloRaiseCore<TQXDOError>(344, {Derived::_sourceFile, PLOB_WHERE("::getPid"), __LINE__}, "");
    return _pidObject;
}

template <class Base, class Derived>
const TQPid* PLobValueTabra<Base, Derived>::getPidObject() {
    if (!_pidObject)
        vloRaiseCore<TQXDOError>(344, {Derived::_sourceFile, PLOB_WHERE("::getPidObject"), __LINE__}, "");
    return _pidObject;
}

template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::setPidObject(const TQPid* pid) {
    if (!pid) vloRaiseCore<TQXDOError>(345, {Derived::_sourceFile, PLOB_WHERE("::setPidObject"), __LINE__}, "");
    // Assigns through the TQPid base, as the argument is known only as that, and into the existing
    // object, so pointers to the id stay valid. The copied object type may be another class's,
    // hence the reset that follows.
    static_cast<TQPid&>(*_pidObject) = *pid;
    _pidObject->setObjectType(Derived::_className);
    if (_imp) {
        // Size, locator and MIME type belonged to the place the old id named. Without an
        // implementation there is nothing to clear.
        _imp->setSizeFromDBFlag(0);
        _imp->setLocatorFlag(0);
        _imp->setMimeType("");
    }
}

// This and the database operations below go through _impl, so on a value that never had a
// datastore they raise 458 before any work starts.
template <class Base, class Derived>
tqDataObjectBase& PLobValueTabra<Base, Derived>::add(const char* fileName) {
    _impl()->addV(fileName);
    return *this;
}

template <class Base, class Derived>
tqDataObjectBase& PLobValueTabra<Base, Derived>::add() {
    _impl()->addV();
    return *this;
}

template <class Base, class Derived>
tqDataObjectBase& PLobValueTabra<Base, Derived>::retrieve(const char* fileName) {
    _impl()->retrieveV(fileName);
    return *this;
}

template <class Base, class Derived>
tqDataObjectBase& PLobValueTabra<Base, Derived>::retrieve() {
    _impl()->retrieveV();
    return *this;
}

template <class Base, class Derived>
tqDataObjectBase& PLobValueTabra<Base, Derived>::update(const char* fileName) {
    _impl()->updateV(fileName);
    return *this;
}

template <class Base, class Derived>
tqDataObjectBase& PLobValueTabra<Base, Derived>::update() {
    _impl()->updateV();
    return *this;
}

template <class Base, class Derived>
tqDataObjectBase& PLobValueTabra<Base, Derived>::del(int flush) {
    _impl()->delV(flush);
    return *this;
}

template <class Base, class Derived>
tqDataObjectBase& PLobValueTabra<Base, Derived>::del() {
    _impl()->delV();
    return *this;
}

template <class Base, class Derived>
tqDataObjectBase& PLobValueTabra<Base, Derived>::getContentToClientFile(const char* fileName, int option) const {
    _impl()->getContentToClientFileV(fileName, option);
    return const_cast<PLobValueTabra&>(*this);
}

template <class Base, class Derived>
tqDataObjectBase& PLobValueTabra<Base, Derived>::setContentFromClientFile(const char* fileName) {
    _impl()->setContentFromClientFileV(fileName);
    return *this;
}

template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::setDatastore(tqDatastore* datastore) {
    // The same pointer returns before the type check, so null is accepted while the value has no
    // datastore; once it has one, null raises 342.
    if (datastore == this->getDatastore()) return;
    _checkDatastore(datastore, PLOB_WHERE("::setDatastore"), __LINE__);
    tqXDO::setDatastore(datastore);
    // Pointer, anchor and implementation must change together: with the old anchor, _liveDatastore
    // would judge the new datastore by the life of the old one.
    _anchor = static_cast<TQDatastoreTabra*>(datastore)->_anchor;
    if (_imp) _imp->setDatastore(static_cast<TQDatastoreTabra*>(datastore));
}

// Reads _imp directly instead of through _impl: a value without an implementation has no changed
// content, so the answer is 0 and no datastore is needed. isSet does the same.
template <class Base, class Derived>
int PLobValueTabra<Base, Derived>::isContentChanged() const {
    return _imp ? _imp->isContentChangedV() : 0;
}

template <class Base, class Derived>
int PLobValueTabra<Base, Derived>::isSet() const {
    return _imp ? _imp->isSetV() : 0;
}

template <class Base, class Derived>
long PLobValueTabra<Base, Derived>::length() const {
    return _impl()->lengthV();
}

template <class Base, class Derived>
long PLobValueTabra<Base, Derived>::size() {
    return _impl()->getSizeV();
}

template <class Base, class Derived>
long PLobValueTabra<Base, Derived>::getSize() {
    return size();
}

template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::setSize(long size) {
    _impl()->setSizeV(size);
}

template <class Base, class Derived>
long PLobValueTabra<Base, Derived>::getLocator() const {
    return _impl()->getLocator();
}

template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::setLocator(long) {}

// Makes a value of the exported class with the same datastore and a copy of the id, but copies
// neither content nor rank. The caller owns the result.
template <class Base, class Derived>
tqXDO* PLobValueTabra<Base, Derived>::cloneSkeleton() {
    auto* skeleton = new Derived(_liveDatastore(PLOB_WHERE("::cloneSkeleton"), __LINE__));
    skeleton->setPidObject(_pidObject);
    return skeleton;
}

template <class Base, class Derived>
TQString PLobValueTabra<Base, Derived>::getMimeType() {
    return _impl()->getMimeType();
}

template <class Base, class Derived>
TQString PLobValueTabra<Base, Derived>::getContent() {
    return _impl()->getContentV();
}

template <class Base, class Derived>
tqDataObjectBase& PLobValueTabra<Base, Derived>::setContent(const TQString& content) {
    _impl()->setContentV(content);
    return *this;
}

template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::getOption(long, TQAny&) {
    throwUsageError(341, {Derived::_sourceFile, PLOB_WHERE("::getOption"), __LINE__}, PLOB_WHERE("::getOption()"));
}

template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::setOption(long, TQAny&) {
    throwUsageError(341, {Derived::_sourceFile, PLOB_WHERE("::setOption"), __LINE__}, PLOB_WHERE("::setOption()"));
}

template <class Base, class Derived>
long PLobValueTabra<Base, Derived>::getRank() {
    return tqXDO::getRank();
}

template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::setRank(long rank) {
    tqXDO::setRank(rank);
}

// Read straight from the id, so this getter and the two after it need neither implementation nor
// datastore.
template <class Base, class Derived>
TQString PLobValueTabra<Base, Derived>::getTable() {
    return _pidObject->getTable();
}

template <class Base, class Derived>
TQString PLobValueTabra<Base, Derived>::getColumn() {
    return _pidObject->getColumn();
}

template <class Base, class Derived>
TQString PLobValueTabra<Base, Derived>::getDataPredicate() {
    return _pidObject->getDataPredicate();
}

// The flags live in the implementation, so without one there is nothing to reset. The MIME type is
// kept, whereas setPidObject clears it.
template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::_placeChanged() {
    if (!_imp) return;
    _imp->setSizeFromDBFlag(0);
    _imp->setLocatorFlag(0);
}

template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::setTable(const char* table) {
    _pidObject->setTable(table);
    _placeChanged();
}

template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::setColumn(const char* column) {
    _pidObject->setColumn(column);
    _placeChanged();
}

template <class Base, class Derived>
void PLobValueTabra<Base, Derived>::setDataPredicate(const char* predicate) {
    _pidObject->setDataPredicate(predicate);
    _placeChanged();
}

#undef PLOB_CONSTRUCTOR
#undef PLOB_WHERE

// The one place the value classes' shared code is compiled: the exported
// classes find it here, next to their key functions.
template class PLobValueTabra<tqBlob, TQBlobTabra>;
// The member definitions stand here and not in the header, so another value class needs a line of
// its own here or its members fail to link.
template class PLobValueTabra<tqClob, TQClobTabra>;
template class PLobValueTabra<tqDBClob, TQDBClobTabra>;
