#include "TQBlobTabra.h"

#include "PLobImpTabra.h"
#include "PThrow.h"
#include "TQDatastoreTabra.h"
#include "TQException.h"
#include "TQPidXDOTabra.h"

namespace {
const char* const CLASS_NAME = "TQBlobTabra";
const int KIND = 1;
}  // namespace

// The class-wide open program and mode, as the library is loaded.
TQString TQBlobTabra::_classOpenHandler("IEXPLORE");
int TQBlobTabra::_classSynchronous = 1;

TQBlobTabra::TQBlobTabra() : _pidObject(new TQPidXDOTabra()), _imp(nullptr) {
    _pidObject->setObjectType(CLASS_NAME);
    _pid = _pidObject;
}

TQBlobTabra::TQBlobTabra(TQDatastoreTabra* datastore) : _pidObject(nullptr), _imp(nullptr) {
    _checkDatastore(datastore, "TQBlobTabra::TQBlobTabra", __LINE__);
    tqXDO::setDatastore(datastore);
    _pidObject = new TQPidXDOTabra();
    _pidObject->setObjectType(CLASS_NAME);
    _pid = _pidObject;
}

TQBlobTabra::TQBlobTabra(TQDatastoreTabra* datastore, const TQString& content) : _pidObject(nullptr), _imp(nullptr) {
    _checkDatastore(datastore, "TQBlobTabra::TQBlobTabra", __LINE__);
    tqXDO::setDatastore(datastore);
    _imp = new PLobImpTabra(datastore, content, KIND);
    _imp->setInstanceOpenHandlerV(_classOpenHandler, _classSynchronous);
    _pidObject = new TQPidXDOTabra();
    _pidObject->setObjectType(CLASS_NAME);
    _pid = _pidObject;
    _imp->setPidV(_pidObject);
}

TQBlobTabra::TQBlobTabra(const TQBlobTabra& other)
    : tqBlob(), _pidObject(new TQPidXDOTabra(*other._pidObject)), _imp(nullptr) {
    _pid = _pidObject;
    tqXDO::setDatastore(other.getDatastore());
    tqXDO::setRank(const_cast<TQBlobTabra&>(other).tqXDO::getRank());
    if (other._imp) {
        _imp = new PLobImpTabra(*other._imp);
        _imp->setInstanceOpenHandlerV(_classOpenHandler, _classSynchronous);
        _imp->setPidV(_pidObject);
    }
}

TQBlobTabra::~TQBlobTabra() {
    delete _pidObject;
    _pid = nullptr;
    delete _imp;
}

void TQBlobTabra::_checkDatastore(tqDatastore* datastore, const char* function, unsigned long line) {
    if (!datastore || datastore->datastoreType() != "TABRA")
        vloRaiseCore<TQXDOError>(342, function, __FILE__, line, "");
}

void TQBlobTabra::initImp() {
    auto* datastore = static_cast<TQDatastoreTabra*>(getDatastore());
    if (!datastore) vloRaiseCore<TQXDOError>(458, "TQBlobTabra::initImp", __FILE__, __LINE__, "");
    auto* imp = new PLobImpTabra(datastore, KIND);
    imp->setInstanceOpenHandlerV(_classOpenHandler, _classSynchronous);
    imp->setPidV(_pidObject);
    _imp = imp;
}

PLobImpTabra* TQBlobTabra::_impl() const {
    // Operations declared const create the implementation too.
    if (!_imp) const_cast<TQBlobTabra*>(this)->initImp();
    return _imp;
}

TQString TQBlobTabra::getObjectType() const { return TQString(CLASS_NAME); }

void TQBlobTabra::setNull() { _impl()->setNullV(); }

int TQBlobTabra::isNull() const { return _impl()->isNullV(); }

void TQBlobTabra::deletingValue() { _impl()->deletingValueV(); }

tqDataObjectBase& TQBlobTabra::operator=(const tqDataObjectBase& other) {
    return _assign(static_cast<const TQBlobTabra&>(other));
}

TQBlobTabra& TQBlobTabra::operator=(const TQBlobTabra& other) { return _assign(other); }

TQBlobTabra& TQBlobTabra::_assign(const TQBlobTabra& other) {
    if (this == &other) return *this;
    TQBlobTabra& source = const_cast<TQBlobTabra&>(other);
    setParent(source.getParent());
    setRootObject(source.getRootObject());
    if (getDatastore() != source.getDatastore()) {
        // The implementation follows the datastore the value now has.
        tqXDO::setDatastore(source.getDatastore());
        if (_imp) _imp->setDatastore(static_cast<TQDatastoreTabra*>(source.getDatastore()));
    }
    setClassName(source.getClassName());
    tqXDO::setRank(source.tqXDO::getRank());
    _impl();
    source._impl();
    *_pidObject = *source._pidObject;
    _pidObject->setObjectType(CLASS_NAME);
    *_imp = *source._imp;
    return *this;
}

int TQBlobTabra::operator==(const tqDataObjectBase& other) const {
    if (other.getObjectType() != getObjectType())
        vloRaiseCore<TQXDOError>(343, "TQBlobTabra::operator==", __FILE__, __LINE__, "");
    const auto& source = static_cast<const TQBlobTabra&>(other);
    PLobImpTabra* mine = _impl();
    PLobImpTabra* theirs = source._impl();
    return *mine == *theirs;
}

int TQBlobTabra::operator!=(const tqDataObjectBase& other) const { return operator==(other) ? 0 : 1; }

int TQBlobTabra::compareData(const tqXDO& other) {
    if (other.getObjectType() != getObjectType())
        vloRaiseCore<TQXDOError>(343, "TQBlobTabra::compareData", __FILE__, __LINE__, "");
    const auto& source = static_cast<const TQBlobTabra&>(other);
    PLobImpTabra* mine = _impl();
    PLobImpTabra* theirs = source._impl();
    return mine->compareDataV(*theirs);
}

tqDataObjectBase& TQBlobTabra::copyData(const tqXDO& other) {
    const auto& source = static_cast<const TQBlobTabra&>(other);
    PLobImpTabra* mine = _impl();
    PLobImpTabra* theirs = source._impl();
    mine->setContentV(*theirs);
    return *this;
}

void TQBlobTabra::open(const char* fileName) {
    TQString name(fileName ? fileName : "");
    _impl()->openV(name);
}

void TQBlobTabra::open() { _impl()->openV(); }

void TQBlobTabra::setInstanceOpenHandler(const char* program, int synchronous) {
    _impl()->setInstanceOpenHandlerV(program, synchronous);
}

void TQBlobTabra::setClassOpenHandler(const char* program, int synchronous) {
    _classOpenHandler = program ? program : "";
    _classSynchronous = synchronous;
    setInstanceOpenHandler(program, synchronous);
}

TQString TQBlobTabra::getOpenHandler() { return _impl()->getOpenHandlerV(); }

int TQBlobTabra::isOpenSynchronous() { return _impl()->isOpenSynchronousV(); }

void TQBlobTabra::setPid(const TQPid* pid) { setPidObject(pid); }

const TQPid* TQBlobTabra::getPid() const {
    if (!_pidObject) vloRaiseCore<TQXDOError>(344, "TQBlobTabra::getPid", __FILE__, __LINE__, "");
    return _pidObject;
}

const TQPid* TQBlobTabra::getPidObject() {
    if (!_pidObject) vloRaiseCore<TQXDOError>(344, "TQBlobTabra::getPidObject", __FILE__, __LINE__, "");
    return _pidObject;
}

void TQBlobTabra::setPidObject(const TQPid* pid) {
    if (!pid) vloRaiseCore<TQXDOError>(345, "TQBlobTabra::setPidObject", __FILE__, __LINE__, "");
    static_cast<TQPid&>(*_pidObject) = *pid;
    _pidObject->setObjectType(CLASS_NAME);
    if (_imp) {
        _imp->setSizeFromDBFlag(0);
        _imp->setLocatorFlag(0);
        _imp->setMimeType("");
    }
}

tqDataObjectBase& TQBlobTabra::add(const char* fileName) {
    _impl()->addV(fileName);
    return *this;
}

tqDataObjectBase& TQBlobTabra::add() {
    _impl()->addV();
    return *this;
}

tqDataObjectBase& TQBlobTabra::retrieve(const char* fileName) {
    _impl()->retrieveV(fileName);
    return *this;
}

tqDataObjectBase& TQBlobTabra::retrieve() {
    _impl()->retrieveV();
    return *this;
}

tqDataObjectBase& TQBlobTabra::update(const char* fileName) {
    _impl()->updateV(fileName);
    return *this;
}

tqDataObjectBase& TQBlobTabra::update() {
    _impl()->updateV();
    return *this;
}

tqDataObjectBase& TQBlobTabra::del(int flush) {
    _impl()->delV(flush);
    return *this;
}

tqDataObjectBase& TQBlobTabra::del() {
    _impl()->delV();
    return *this;
}

tqDataObjectBase& TQBlobTabra::getContentToClientFile(const char* fileName, int option) const {
    _impl()->getContentToClientFileV(fileName, option);
    return const_cast<TQBlobTabra&>(*this);
}

tqDataObjectBase& TQBlobTabra::setContentFromClientFile(const char* fileName) {
    _impl()->setContentFromClientFileV(fileName);
    return *this;
}

void TQBlobTabra::setDatastore(tqDatastore* datastore) {
    if (datastore == getDatastore()) return;
    _checkDatastore(datastore, "TQBlobTabra::setDatastore", __LINE__);
    tqXDO::setDatastore(datastore);
    if (_imp) _imp->setDatastore(static_cast<TQDatastoreTabra*>(datastore));
}

int TQBlobTabra::isContentChanged() const { return _imp ? _imp->isContentChangedV() : 0; }

int TQBlobTabra::isSet() const { return _imp ? _imp->isSetV() : 0; }

long TQBlobTabra::length() const { return _impl()->lengthV(); }

long TQBlobTabra::size() { return _impl()->getSizeV(); }

long TQBlobTabra::getSize() { return size(); }

void TQBlobTabra::setSize(long size) { _impl()->setSizeV(size); }

long TQBlobTabra::getLocator() const { return _impl()->getLocator(); }

void TQBlobTabra::setLocator(long) {}

tqXDO* TQBlobTabra::cloneSkeleton() {
    auto* skeleton = new TQBlobTabra(static_cast<TQDatastoreTabra*>(getDatastore()));
    skeleton->setPidObject(_pidObject);
    return skeleton;
}

TQString TQBlobTabra::getMimeType() { return _impl()->getMimeType(); }

TQString TQBlobTabra::getContent() { return _impl()->getContentV(); }

tqDataObjectBase& TQBlobTabra::setContent(const TQString& content) {
    _impl()->setContentV(content);
    return *this;
}

void TQBlobTabra::getOption(long, TQAny&) {
    throwUsageError(341, "TQBlobTabra::getOption", __FILE__, __LINE__, "TQBlobTabra::getOption()");
}

void TQBlobTabra::setOption(long, TQAny&) {
    throwUsageError(341, "TQBlobTabra::setOption", __FILE__, __LINE__, "TQBlobTabra::setOption()");
}

long TQBlobTabra::getRank() { return tqXDO::getRank(); }

void TQBlobTabra::setRank(long rank) { tqXDO::setRank(rank); }

TQString TQBlobTabra::getTable() { return _pidObject->getTable(); }

TQString TQBlobTabra::getColumn() { return _pidObject->getColumn(); }

TQString TQBlobTabra::getDataPredicate() { return _pidObject->getDataPredicate(); }

void TQBlobTabra::_placeChanged() {
    if (!_imp) return;
    _imp->setSizeFromDBFlag(0);
    _imp->setLocatorFlag(0);
}

void TQBlobTabra::setTable(const char* table) {
    _pidObject->setTable(table);
    _placeChanged();
}

void TQBlobTabra::setColumn(const char* column) {
    _pidObject->setColumn(column);
    _placeChanged();
}

void TQBlobTabra::setDataPredicate(const char* predicate) {
    _pidObject->setDataPredicate(predicate);
    _placeChanged();
}
