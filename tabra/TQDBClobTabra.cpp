#include "TQDBClobTabra.h"

#include "PLobImpTabra.h"
#include "PThrow.h"
#include "TQDatastoreTabra.h"
#include "TQException.h"
#include "TQPidXDOTabra.h"

namespace {
const char* const CLASS_NAME = "TQDBClobTabra";
const int KIND = 3;
}  // namespace

// The class-wide open program and mode, as the library is loaded.
TQString TQDBClobTabra::_classOpenHandler("NOTEPAD");
int TQDBClobTabra::_classSynchronous = 1;

TQDBClobTabra::TQDBClobTabra() : _pidObject(new TQPidXDOTabra()), _imp(nullptr) {
    _pidObject->setObjectType(CLASS_NAME);
    _pid = _pidObject;
}

TQDBClobTabra::TQDBClobTabra(TQDatastoreTabra* datastore) : _pidObject(nullptr), _imp(nullptr) {
    _checkDatastore(datastore, "TQDBClobTabra::TQDBClobTabra", __LINE__);
    tqXDO::setDatastore(datastore);
    _pidObject = new TQPidXDOTabra();
    _pidObject->setObjectType(CLASS_NAME);
    _pid = _pidObject;
}

TQDBClobTabra::TQDBClobTabra(TQDatastoreTabra* datastore, const TQString& content) : _pidObject(nullptr), _imp(nullptr) {
    _checkDatastore(datastore, "TQDBClobTabra::TQDBClobTabra", __LINE__);
    tqXDO::setDatastore(datastore);
    _imp = new PLobImpTabra(datastore, content, KIND);
    _imp->setInstanceOpenHandlerV(_classOpenHandler, _classSynchronous);
    _pidObject = new TQPidXDOTabra();
    _pidObject->setObjectType(CLASS_NAME);
    _pid = _pidObject;
    _imp->setPidV(_pidObject);
}

TQDBClobTabra::TQDBClobTabra(const TQDBClobTabra& other)
    : tqDBClob(), _pidObject(new TQPidXDOTabra(*other._pidObject)), _imp(nullptr) {
    _pid = _pidObject;
    tqXDO::setDatastore(other.getDatastore());
    tqXDO::setRank(const_cast<TQDBClobTabra&>(other).tqXDO::getRank());
    if (other._imp) {
        _imp = new PLobImpTabra(*other._imp);
        _imp->setInstanceOpenHandlerV(_classOpenHandler, _classSynchronous);
        _imp->setPidV(_pidObject);
    }
}

TQDBClobTabra::~TQDBClobTabra() {
    delete _pidObject;
    _pid = nullptr;
    delete _imp;
}

void TQDBClobTabra::_checkDatastore(tqDatastore* datastore, const char* function, unsigned long line) {
    if (!datastore || datastore->datastoreType() != "TABRA")
        vloRaiseCore<TQXDOError>(342, function, __FILE__, line, "");
}

void TQDBClobTabra::initImp() {
    auto* datastore = static_cast<TQDatastoreTabra*>(getDatastore());
    if (!datastore) vloRaiseCore<TQXDOError>(458, "TQDBClobTabra::initImp", __FILE__, __LINE__, "");
    auto* imp = new PLobImpTabra(datastore, KIND);
    imp->setInstanceOpenHandlerV(_classOpenHandler, _classSynchronous);
    imp->setPidV(_pidObject);
    _imp = imp;
}

PLobImpTabra* TQDBClobTabra::_impl() const {
    // Operations declared const create the implementation too.
    if (!_imp) const_cast<TQDBClobTabra*>(this)->initImp();
    return _imp;
}

TQString TQDBClobTabra::getObjectType() const { return TQString(CLASS_NAME); }

void TQDBClobTabra::setNull() { _impl()->setNullV(); }

int TQDBClobTabra::isNull() const { return _impl()->isNullV(); }

void TQDBClobTabra::deletingValue() { _impl()->deletingValueV(); }

tqDataObjectBase& TQDBClobTabra::operator=(const tqDataObjectBase& other) {
    return _assign(static_cast<const TQDBClobTabra&>(other));
}

TQDBClobTabra& TQDBClobTabra::operator=(const TQDBClobTabra& other) { return _assign(other); }

TQDBClobTabra& TQDBClobTabra::_assign(const TQDBClobTabra& other) {
    if (this == &other) return *this;
    TQDBClobTabra& source = const_cast<TQDBClobTabra&>(other);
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

int TQDBClobTabra::operator==(const tqDataObjectBase& other) const {
    if (other.getObjectType() != getObjectType())
        vloRaiseCore<TQXDOError>(343, "TQDBClobTabra::operator==", __FILE__, __LINE__, "");
    const auto& source = static_cast<const TQDBClobTabra&>(other);
    PLobImpTabra* mine = _impl();
    PLobImpTabra* theirs = source._impl();
    return *mine == *theirs;
}

int TQDBClobTabra::operator!=(const tqDataObjectBase& other) const { return operator==(other) ? 0 : 1; }

int TQDBClobTabra::compareData(const tqXDO& other) {
    if (other.getObjectType() != getObjectType())
        vloRaiseCore<TQXDOError>(343, "TQDBClobTabra::compareData", __FILE__, __LINE__, "");
    const auto& source = static_cast<const TQDBClobTabra&>(other);
    PLobImpTabra* mine = _impl();
    PLobImpTabra* theirs = source._impl();
    return mine->compareDataV(*theirs);
}

tqDataObjectBase& TQDBClobTabra::copyData(const tqXDO& other) {
    const auto& source = static_cast<const TQDBClobTabra&>(other);
    PLobImpTabra* mine = _impl();
    PLobImpTabra* theirs = source._impl();
    mine->setContentV(*theirs);
    return *this;
}

void TQDBClobTabra::open(const char* fileName) {
    TQString name(fileName ? fileName : "");
    _impl()->openV(name);
}

void TQDBClobTabra::open() { _impl()->openV(); }

void TQDBClobTabra::setInstanceOpenHandler(const char* program, int synchronous) {
    _impl()->setInstanceOpenHandlerV(program, synchronous);
}

void TQDBClobTabra::setClassOpenHandler(const char* program, int synchronous) {
    _classOpenHandler = program ? program : "";
    _classSynchronous = synchronous;
    setInstanceOpenHandler(program, synchronous);
}

TQString TQDBClobTabra::getOpenHandler() { return _impl()->getOpenHandlerV(); }

int TQDBClobTabra::isOpenSynchronous() { return _impl()->isOpenSynchronousV(); }

void TQDBClobTabra::setPid(const TQPid* pid) { setPidObject(pid); }

const TQPid* TQDBClobTabra::getPid() const {
    if (!_pidObject) vloRaiseCore<TQXDOError>(344, "TQDBClobTabra::getPid", __FILE__, __LINE__, "");
    return _pidObject;
}

const TQPid* TQDBClobTabra::getPidObject() {
    if (!_pidObject) vloRaiseCore<TQXDOError>(344, "TQDBClobTabra::getPidObject", __FILE__, __LINE__, "");
    return _pidObject;
}

void TQDBClobTabra::setPidObject(const TQPid* pid) {
    if (!pid) vloRaiseCore<TQXDOError>(345, "TQDBClobTabra::setPidObject", __FILE__, __LINE__, "");
    static_cast<TQPid&>(*_pidObject) = *pid;
    _pidObject->setObjectType(CLASS_NAME);
    if (_imp) {
        _imp->setSizeFromDBFlag(0);
        _imp->setLocatorFlag(0);
        _imp->setMimeType("");
    }
}

tqDataObjectBase& TQDBClobTabra::add(const char* fileName) {
    _impl()->addV(fileName);
    return *this;
}

tqDataObjectBase& TQDBClobTabra::add() {
    _impl()->addV();
    return *this;
}

tqDataObjectBase& TQDBClobTabra::retrieve(const char* fileName) {
    _impl()->retrieveV(fileName);
    return *this;
}

tqDataObjectBase& TQDBClobTabra::retrieve() {
    _impl()->retrieveV();
    return *this;
}

tqDataObjectBase& TQDBClobTabra::update(const char* fileName) {
    _impl()->updateV(fileName);
    return *this;
}

tqDataObjectBase& TQDBClobTabra::update() {
    _impl()->updateV();
    return *this;
}

tqDataObjectBase& TQDBClobTabra::del(int flush) {
    _impl()->delV(flush);
    return *this;
}

tqDataObjectBase& TQDBClobTabra::del() {
    _impl()->delV();
    return *this;
}

tqDataObjectBase& TQDBClobTabra::getContentToClientFile(const char* fileName, int option) const {
    _impl()->getContentToClientFileV(fileName, option);
    return const_cast<TQDBClobTabra&>(*this);
}

tqDataObjectBase& TQDBClobTabra::setContentFromClientFile(const char* fileName) {
    _impl()->setContentFromClientFileV(fileName);
    return *this;
}

void TQDBClobTabra::setDatastore(tqDatastore* datastore) {
    if (datastore == getDatastore()) return;
    _checkDatastore(datastore, "TQDBClobTabra::setDatastore", __LINE__);
    tqXDO::setDatastore(datastore);
    if (_imp) _imp->setDatastore(static_cast<TQDatastoreTabra*>(datastore));
}

int TQDBClobTabra::isContentChanged() const { return _imp ? _imp->isContentChangedV() : 0; }

int TQDBClobTabra::isSet() const { return _imp ? _imp->isSetV() : 0; }

long TQDBClobTabra::length() const { return _impl()->lengthV(); }

long TQDBClobTabra::size() { return _impl()->getSizeV(); }

long TQDBClobTabra::getSize() { return size(); }

void TQDBClobTabra::setSize(long size) { _impl()->setSizeV(size); }

long TQDBClobTabra::getLocator() const { return _impl()->getLocator(); }

void TQDBClobTabra::setLocator(long) {}

tqXDO* TQDBClobTabra::cloneSkeleton() {
    auto* skeleton = new TQDBClobTabra(static_cast<TQDatastoreTabra*>(getDatastore()));
    skeleton->setPidObject(_pidObject);
    return skeleton;
}

TQString TQDBClobTabra::getMimeType() { return _impl()->getMimeType(); }

TQString TQDBClobTabra::getContent() { return _impl()->getContentV(); }

tqDataObjectBase& TQDBClobTabra::setContent(const TQString& content) {
    _impl()->setContentV(content);
    return *this;
}

void TQDBClobTabra::getOption(long, TQAny&) {
    throwUsageError(341, "TQDBClobTabra::getOption", __FILE__, __LINE__, "TQDBClobTabra::getOption()");
}

void TQDBClobTabra::setOption(long, TQAny&) {
    throwUsageError(341, "TQDBClobTabra::setOption", __FILE__, __LINE__, "TQDBClobTabra::setOption()");
}

long TQDBClobTabra::getRank() { return tqXDO::getRank(); }

void TQDBClobTabra::setRank(long rank) { tqXDO::setRank(rank); }

TQString TQDBClobTabra::getTable() { return _pidObject->getTable(); }

TQString TQDBClobTabra::getColumn() { return _pidObject->getColumn(); }

TQString TQDBClobTabra::getDataPredicate() { return _pidObject->getDataPredicate(); }

void TQDBClobTabra::_placeChanged() {
    if (!_imp) return;
    _imp->setSizeFromDBFlag(0);
    _imp->setLocatorFlag(0);
}

void TQDBClobTabra::setTable(const char* table) {
    _pidObject->setTable(table);
    _placeChanged();
}

void TQDBClobTabra::setColumn(const char* column) {
    _pidObject->setColumn(column);
    _placeChanged();
}

void TQDBClobTabra::setDataPredicate(const char* predicate) {
    _pidObject->setDataPredicate(predicate);
    _placeChanged();
}
