#include "TQClobTabra.h"

#include "PLobImpTabra.h"
#include "PThrow.h"
#include "TQDatastoreTabra.h"
#include "TQException.h"
#include "TQPidXDOTabra.h"

namespace {
const char* const CLASS_NAME = "TQClobTabra";
const int KIND = 2;
}  // namespace

// The class-wide open program and mode, as the library is loaded.
TQString TQClobTabra::_classOpenHandler("NOTEPAD");
int TQClobTabra::_classSynchronous = 1;

TQClobTabra::TQClobTabra() : _pidObject(new TQPidXDOTabra()), _imp(nullptr) {
    _pidObject->setObjectType(CLASS_NAME);
    _pid = _pidObject;
}

TQClobTabra::TQClobTabra(TQDatastoreTabra* datastore) : _pidObject(nullptr), _imp(nullptr) {
    _checkDatastore(datastore, "TQClobTabra::TQClobTabra", __LINE__);
    tqXDO::setDatastore(datastore);
    _pidObject = new TQPidXDOTabra();
    _pidObject->setObjectType(CLASS_NAME);
    _pid = _pidObject;
}

TQClobTabra::TQClobTabra(TQDatastoreTabra* datastore, const TQString& content) : _pidObject(nullptr), _imp(nullptr) {
    _checkDatastore(datastore, "TQClobTabra::TQClobTabra", __LINE__);
    tqXDO::setDatastore(datastore);
    _imp = new PLobImpTabra(datastore, content, KIND);
    _imp->setInstanceOpenHandlerV(_classOpenHandler, _classSynchronous);
    _pidObject = new TQPidXDOTabra();
    _pidObject->setObjectType(CLASS_NAME);
    _pid = _pidObject;
    _imp->setPidV(_pidObject);
}

TQClobTabra::TQClobTabra(const TQClobTabra& other)
    : tqClob(), _pidObject(new TQPidXDOTabra(*other._pidObject)), _imp(nullptr) {
    _pid = _pidObject;
    tqXDO::setDatastore(other.getDatastore());
    tqXDO::setRank(const_cast<TQClobTabra&>(other).tqXDO::getRank());
    if (other._imp) {
        _imp = new PLobImpTabra(*other._imp);
        _imp->setInstanceOpenHandlerV(_classOpenHandler, _classSynchronous);
        _imp->setPidV(_pidObject);
    }
}

TQClobTabra::~TQClobTabra() {
    delete _pidObject;
    _pid = nullptr;
    delete _imp;
}

void TQClobTabra::_checkDatastore(tqDatastore* datastore, const char* function, unsigned long line) {
    if (!datastore || datastore->datastoreType() != "TABRA")
        vloRaiseCore<TQXDOError>(342, function, __FILE__, line, "");
}

void TQClobTabra::initImp() {
    auto* datastore = static_cast<TQDatastoreTabra*>(getDatastore());
    if (!datastore) vloRaiseCore<TQXDOError>(458, "TQClobTabra::initImp", __FILE__, __LINE__, "");
    auto* imp = new PLobImpTabra(datastore, KIND);
    imp->setInstanceOpenHandlerV(_classOpenHandler, _classSynchronous);
    imp->setPidV(_pidObject);
    _imp = imp;
}

PLobImpTabra* TQClobTabra::_impl() const {
    // Operations declared const create the implementation too.
    if (!_imp) const_cast<TQClobTabra*>(this)->initImp();
    return _imp;
}

TQString TQClobTabra::getObjectType() const { return TQString(CLASS_NAME); }

void TQClobTabra::setNull() { _impl()->setNullV(); }

int TQClobTabra::isNull() const { return _impl()->isNullV(); }

void TQClobTabra::deletingValue() { _impl()->deletingValueV(); }

tqDataObjectBase& TQClobTabra::operator=(const tqDataObjectBase& other) {
    return _assign(static_cast<const TQClobTabra&>(other));
}

TQClobTabra& TQClobTabra::operator=(const TQClobTabra& other) { return _assign(other); }

TQClobTabra& TQClobTabra::_assign(const TQClobTabra& other) {
    if (this == &other) return *this;
    TQClobTabra& source = const_cast<TQClobTabra&>(other);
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

int TQClobTabra::operator==(const tqDataObjectBase& other) const {
    if (other.getObjectType() != getObjectType())
        vloRaiseCore<TQXDOError>(343, "TQClobTabra::operator==", __FILE__, __LINE__, "");
    const auto& source = static_cast<const TQClobTabra&>(other);
    PLobImpTabra* mine = _impl();
    PLobImpTabra* theirs = source._impl();
    return *mine == *theirs;
}

int TQClobTabra::operator!=(const tqDataObjectBase& other) const { return operator==(other) ? 0 : 1; }

int TQClobTabra::compareData(const tqXDO& other) {
    if (other.getObjectType() != getObjectType())
        vloRaiseCore<TQXDOError>(343, "TQClobTabra::compareData", __FILE__, __LINE__, "");
    const auto& source = static_cast<const TQClobTabra&>(other);
    PLobImpTabra* mine = _impl();
    PLobImpTabra* theirs = source._impl();
    return mine->compareDataV(*theirs);
}

tqDataObjectBase& TQClobTabra::copyData(const tqXDO& other) {
    const auto& source = static_cast<const TQClobTabra&>(other);
    PLobImpTabra* mine = _impl();
    PLobImpTabra* theirs = source._impl();
    mine->setContentV(*theirs);
    return *this;
}

void TQClobTabra::open(const char* fileName) {
    TQString name(fileName ? fileName : "");
    _impl()->openV(name);
}

void TQClobTabra::open() { _impl()->openV(); }

void TQClobTabra::setInstanceOpenHandler(const char* program, int synchronous) {
    _impl()->setInstanceOpenHandlerV(program, synchronous);
}

void TQClobTabra::setClassOpenHandler(const char* program, int synchronous) {
    _classOpenHandler = program ? program : "";
    _classSynchronous = synchronous;
    setInstanceOpenHandler(program, synchronous);
}

TQString TQClobTabra::getOpenHandler() { return _impl()->getOpenHandlerV(); }

int TQClobTabra::isOpenSynchronous() { return _impl()->isOpenSynchronousV(); }

void TQClobTabra::setPid(const TQPid* pid) { setPidObject(pid); }

const TQPid* TQClobTabra::getPid() const {
    if (!_pidObject) vloRaiseCore<TQXDOError>(344, "TQClobTabra::getPid", __FILE__, __LINE__, "");
    return _pidObject;
}

const TQPid* TQClobTabra::getPidObject() {
    if (!_pidObject) vloRaiseCore<TQXDOError>(344, "TQClobTabra::getPidObject", __FILE__, __LINE__, "");
    return _pidObject;
}

void TQClobTabra::setPidObject(const TQPid* pid) {
    if (!pid) vloRaiseCore<TQXDOError>(345, "TQClobTabra::setPidObject", __FILE__, __LINE__, "");
    static_cast<TQPid&>(*_pidObject) = *pid;
    _pidObject->setObjectType(CLASS_NAME);
    if (_imp) {
        _imp->setSizeFromDBFlag(0);
        _imp->setLocatorFlag(0);
        _imp->setMimeType("");
    }
}

tqDataObjectBase& TQClobTabra::add(const char* fileName) {
    _impl()->addV(fileName);
    return *this;
}

tqDataObjectBase& TQClobTabra::add() {
    _impl()->addV();
    return *this;
}

tqDataObjectBase& TQClobTabra::retrieve(const char* fileName) {
    _impl()->retrieveV(fileName);
    return *this;
}

tqDataObjectBase& TQClobTabra::retrieve() {
    _impl()->retrieveV();
    return *this;
}

tqDataObjectBase& TQClobTabra::update(const char* fileName) {
    _impl()->updateV(fileName);
    return *this;
}

tqDataObjectBase& TQClobTabra::update() {
    _impl()->updateV();
    return *this;
}

tqDataObjectBase& TQClobTabra::del(int flush) {
    _impl()->delV(flush);
    return *this;
}

tqDataObjectBase& TQClobTabra::del() {
    _impl()->delV();
    return *this;
}

tqDataObjectBase& TQClobTabra::getContentToClientFile(const char* fileName, int option) const {
    _impl()->getContentToClientFileV(fileName, option);
    return const_cast<TQClobTabra&>(*this);
}

tqDataObjectBase& TQClobTabra::setContentFromClientFile(const char* fileName) {
    _impl()->setContentFromClientFileV(fileName);
    return *this;
}

void TQClobTabra::setDatastore(tqDatastore* datastore) {
    if (datastore == getDatastore()) return;
    _checkDatastore(datastore, "TQClobTabra::setDatastore", __LINE__);
    tqXDO::setDatastore(datastore);
    if (_imp) _imp->setDatastore(static_cast<TQDatastoreTabra*>(datastore));
}

int TQClobTabra::isContentChanged() const { return _imp ? _imp->isContentChangedV() : 0; }

int TQClobTabra::isSet() const { return _imp ? _imp->isSetV() : 0; }

long TQClobTabra::length() const { return _impl()->lengthV(); }

long TQClobTabra::size() { return _impl()->getSizeV(); }

long TQClobTabra::getSize() { return size(); }

void TQClobTabra::setSize(long size) { _impl()->setSizeV(size); }

long TQClobTabra::getLocator() const { return _impl()->getLocator(); }

void TQClobTabra::setLocator(long) {}

tqXDO* TQClobTabra::cloneSkeleton() {
    auto* skeleton = new TQClobTabra(static_cast<TQDatastoreTabra*>(getDatastore()));
    skeleton->setPidObject(_pidObject);
    return skeleton;
}

TQString TQClobTabra::getMimeType() { return _impl()->getMimeType(); }

TQString TQClobTabra::getContent() { return _impl()->getContentV(); }

tqDataObjectBase& TQClobTabra::setContent(const TQString& content) {
    _impl()->setContentV(content);
    return *this;
}

void TQClobTabra::getOption(long, TQAny&) {
    throwUsageError(341, "TQClobTabra::getOption", __FILE__, __LINE__, "TQClobTabra::getOption()");
}

void TQClobTabra::setOption(long, TQAny&) {
    throwUsageError(341, "TQClobTabra::setOption", __FILE__, __LINE__, "TQClobTabra::setOption()");
}

long TQClobTabra::getRank() { return tqXDO::getRank(); }

void TQClobTabra::setRank(long rank) { tqXDO::setRank(rank); }

TQString TQClobTabra::getTable() { return _pidObject->getTable(); }

TQString TQClobTabra::getColumn() { return _pidObject->getColumn(); }

TQString TQClobTabra::getDataPredicate() { return _pidObject->getDataPredicate(); }

void TQClobTabra::_placeChanged() {
    if (!_imp) return;
    _imp->setSizeFromDBFlag(0);
    _imp->setLocatorFlag(0);
}

void TQClobTabra::setTable(const char* table) {
    _pidObject->setTable(table);
    _placeChanged();
}

void TQClobTabra::setColumn(const char* column) {
    _pidObject->setColumn(column);
    _placeChanged();
}

void TQClobTabra::setDataPredicate(const char* predicate) {
    _pidObject->setDataPredicate(predicate);
    _placeChanged();
}
