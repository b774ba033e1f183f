#include "PLobImpTabra.h"

#include <cstring>
#include <string>

#include "PAnchorTabra.h"
#include "PDatastoreOption.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQCC2Mime.h"
#include "TQDatastoreTabra.h"
#include "TQException.h"
#include "TQPidXDOTabra.h"
#include "os/OsFileReplace.h"

// The value in memory, its state and the operations on the column; the
// client's calls are in PLobImpTabra_sqlcli.cpp, client files and opening in
// PLobImpTabra_files.cpp.

namespace {


[[noreturn]] void raiseXdo(unsigned long id, const char* function, unsigned long line, const char* appended = "") {
    vloRaiseCore<TQXDOError>(id, {function, line}, appended);
}

}  // namespace

// --- construction -----------------------------------------------------------

PLobImpTabra::PLobImpTabra(TQDatastoreTabra* datastore, int kind)
    : _kind(kind),
      _pid(nullptr),
      _ownPid(nullptr),
      _session(0),
      _locator(0),
      _sizeFromDB(0),
      _openSynchronous(0),
      _fileLetter("D"),
      _contentChanged(0),
      _length(0),
      _size(0),
      _isSet(0),
      _stmt(nullptr),
      _llStmt(nullptr),
      _stmtAllocated(0),
      _llStmtAllocated(0),
      _sqlCode(0),
      _locatorFlag(0) {
    if (!datastore || !datastore->isConnected())
        vloRaiseCore<TQDatastoreError>(310, "PLobImpTabra::PLobImpTabra", "");
    resetFields();
    _anchorTo(datastore);
}

PLobImpTabra::PLobImpTabra(TQDatastoreTabra* datastore, const TQString& content, int kind)
    : PLobImpTabra(datastore, kind) {
    setContentV(content);
}

PLobImpTabra::PLobImpTabra(const PLobImpTabra& other)
    : _kind(other._kind),
      _pid(nullptr),
      _ownPid(nullptr),
      _anchor(other._anchor),
      _session(other._session),
      _locator(0),
      _sizeFromDB(0),
      _openHandler(other._openHandler),
      _openSynchronous(other._openSynchronous),
      _fileLetter("D"),
      _contentChanged(other._contentChanged),
      _length(0),
      _size(0),
      _isSet(other._isSet),
      _stmt(nullptr),
      _llStmt(nullptr),
      _stmtAllocated(0),
      _llStmtAllocated(0),
      _sqlCode(0),
      _locatorFlag(0) {
    resetFields();
    if (other._pid) {
        _ownPid = new TQPidXDOTabra(*other._pid);
        _pid = _ownPid;
    }
    _content = other._content;
    _length = other._length;
    _size = other._size;
    _sizeFromDB = other._sizeFromDB;
    _locator = other._locator;
    _locatorFlag = other._locatorFlag;
    _mimeType = other._mimeType;
}

PLobImpTabra::~PLobImpTabra() {
    if (_openSynchronous == 1 && _tempFileName.length() != 0) os::removeFile(_tempFileName);
    try {
        // A locator is given up on its statement's connection; one of an
        // ended connection went with it.
        if (_locator != 0 && !_statementsStale()) {
            _prepareMain();
            _locator = 0;
        }
        freeStmtHandler();
    } catch (const TQException&) {
        // Already logged by the throw; a destructor reports nothing more.
    }
    delete _ownPid;
}

void PLobImpTabra::resetFields() {
    _pid = nullptr;
    _locator = 0;
    _sizeFromDB = 0;
    _content = "";
    _length = 0;
    _size = 0;
    _tempFileName = "";
    _sqlCode = 0;
    _sqlState = "";
    _stmt = nullptr;
    _llStmt = nullptr;
    _stmtAllocated = 0;
    _llStmtAllocated = 0;
    _locatorFlag = 0;
    _mimeType = "";
}

void PLobImpTabra::setPidV(TQPidXDOTabra* pid) {
    if (_ownPid && _ownPid != pid) {
        delete _ownPid;
        _ownPid = nullptr;
    }
    _pid = pid;
    _size = 0;
    _locator = 0;
    _sizeFromDB = 0;
    _locatorFlag = 0;
    _mimeType = "";
}

void PLobImpTabra::setDatastore(TQDatastoreTabra* datastore) {
    freeStmtHandler();
    _locator = 0;
    _locatorFlag = 0;
    _sizeFromDB = 0;
    _size = 0;
    _anchorTo(datastore);
}

void PLobImpTabra::setLocator(long locator) {
    _locator = locator;
    if (locator != 0) {
        _locatorFlag = 1;
        _sizeFromDB = 0;
    } else {
        _locatorFlag = 0;
    }
}

long PLobImpTabra::getLocator() { return _locator; }

void PLobImpTabra::setSizeV(long size) { _size = size; }

void PLobImpTabra::setSizeFromDBFlag(int flag) { _sizeFromDB = flag; }

void PLobImpTabra::setLocatorFlag(int flag) { _locatorFlag = flag; }

void PLobImpTabra::setMimeType(const char* mimeType) { _mimeType = mimeType ? mimeType : ""; }

void PLobImpTabra::prime() {
    if (_isSet == 0) retrieveV();
}

TQString PLobImpTabra::tempFileName() const { return _tempFileName; }

int PLobImpTabra::isPidSet() {
    if (!_pid) raiseXdo(344, "PLobImpTabra::isPidSet", __LINE__);
    if (_pid->getTable().length() == 0 || _pid->getColumn().length() == 0 || _pid->getDataPredicate().length() == 0)
        raiseXdo(487, "PLobImpTabra::isPidSet", __LINE__);
    return 1;
}

// --- the value in memory ------------------------------------------------------

PLobImpTabra& PLobImpTabra::setContentV(const TQString& content) {
    setNullV();
    _isSet = 1;
    _contentChanged = 1;
    _content = content;
    _length = static_cast<long>(_content.length());
    _sizeFromDB = 0;
    return *this;
}

PLobImpTabra& PLobImpTabra::setContentV(const PLobImpTabra& other) {
    if (other._kind != _kind) raiseXdo(351, "PLobImpTabra::setContentV", __LINE__);
    PLobImpTabra& source = const_cast<PLobImpTabra&>(other);
    if (source._isSet == 0) source.retrieveV();
    _isSet = source._isSet;
    _sizeFromDB = 0;
    _contentChanged = 1;
    _openHandler = source._openHandler;
    _openSynchronous = source._openSynchronous;
    _content = source._content;
    _length = source._length;
    return *this;
}

PLobImpTabra& PLobImpTabra::setNullV() {
    _content = "";
    _sizeFromDB = 0;
    _length = 0;
    _isSet = 1;
    _contentChanged = 1;
    return *this;
}

void PLobImpTabra::deletingValueV() {
    setNullV();
    _isSet = 1;
    _contentChanged = 0;
}

TQString PLobImpTabra::getContentV() {
    if (_isSet == 0) retrieveV();
    if (_isSet == 1 && _length > 0) return _content;
    return TQString();
}

int PLobImpTabra::isNullV() { return _length == 0 ? 1 : 0; }

long PLobImpTabra::lengthV() { return _length; }

int PLobImpTabra::isSetV() { return _isSet; }

int PLobImpTabra::isContentChangedV() { return _contentChanged; }

void PLobImpTabra::setContentChangedV(int changed) { _contentChanged = changed; }

PLobImpTabra& PLobImpTabra::operator=(const PLobImpTabra& other) {
    if (other._kind != _kind) raiseXdo(348, "PLobImpTabra::operator=", __LINE__);
    if (this == &other) return *this;
    PLobImpTabra& source = const_cast<PLobImpTabra&>(other);
    if (source._isSet == 0) source.retrieveV();
    // This value's statements belong to its own datastore and session; the
    // source's locator is read on the source's session.
    freeStmtHandler();
    _anchor = source._anchor;
    _session = source._session;
    _isSet = source._isSet;
    _contentChanged = source._contentChanged;
    _openHandler = source._openHandler;
    _openSynchronous = source._openSynchronous;
    _content = source._content;
    _length = source._length;
    _size = source._size;
    _sizeFromDB = source._sizeFromDB;
    _locator = source._locator;
    _tempFileName = "";
    return *this;
}

namespace {
bool sameBytes(const TQString& a, long lengthA, const TQString& b, long lengthB) {
    if (lengthA != lengthB) return false;
    if (lengthA <= 0) return true;
    return std::memcmp(static_cast<const char*>(a), static_cast<const char*>(b), static_cast<size_t>(lengthA)) == 0;
}
}  // namespace

int PLobImpTabra::operator==(const PLobImpTabra& other) {
    if (other._kind != _kind) raiseXdo(343, "PLobImpTabra::operator==", __LINE__);
    PLobImpTabra& source = const_cast<PLobImpTabra&>(other);
    if (_isSet == 0) retrieveV();
    if (source._isSet == 0) source.retrieveV();
    TQString mine = _pid ? _pid->pidString() : TQString();
    TQString theirs = source._pid ? source._pid->pidString() : TQString();
    const bool sameDatastore = !_anchor.owner_before(source._anchor) && !source._anchor.owner_before(_anchor);
    return sameDatastore && _isSet == source._isSet && mine == theirs &&
                   _sizeFromDB == source._sizeFromDB && sameBytes(_content, _length, source._content, source._length)
               ? 1
               : 0;
}

int PLobImpTabra::compareDataV(const PLobImpTabra& other) {
    if (other._kind != _kind) raiseXdo(343, "PLobImpTabra::compareDataV", __LINE__);
    PLobImpTabra& source = const_cast<PLobImpTabra&>(other);
    if (_isSet == 0) retrieveV();
    if (source._isSet == 0) source.retrieveV();
    return sameBytes(_content, _length, source._content, source._length) ? 1 : 0;
}

int PLobImpTabra::operator!=(const PLobImpTabra& other) { return operator==(other) ? 0 : 1; }

// --- the database ---------------------------------------------------------------

PLobImpTabra& PLobImpTabra::addV() {
    if (_isSet == 0) raiseXdo(350, "PLobImpTabra::addV", __LINE__);
    isPidSet();
    long locator = 0;
    if (dbToLoc(locator)) {
        freeLocator(locator);
        raiseXdo(485, "PLobImpTabra::addV", __LINE__);
    }
    strToDb();
    _contentChanged = 0;
    _size = _length;
    _sizeFromDB = 1;
    return *this;
}

PLobImpTabra& PLobImpTabra::addV(const char* fileName) {
    if (!fileName || !*fileName) raiseXdo(486, "PLobImpTabra::addV", __LINE__);
    isPidSet();
    long locator = 0;
    if (dbToLoc(locator)) {
        freeLocator(locator);
        raiseXdo(485, "PLobImpTabra::addV", __LINE__);
    }
    strToDb(fileName);
    _isSet = 0;
    _contentChanged = 0;
    _sizeFromDB = 0;
    return *this;
}

PLobImpTabra& PLobImpTabra::retrieveV() {
    // A locator of an ended connection is dropped here: the row is read
    // by its key instead.
    _connectedStore("PLobImpTabra::retrieveV");
    if (_locatorFlag == 1)
        retrieveWithLocB();
    else
        retrieveWithPidB();
    return *this;
}

void PLobImpTabra::retrieveWithPidB() {
    isPidSet();
    long locator = 0;
    if (!dbToLoc(locator)) {
        _content = "";
        _size = 0;
        _length = 0;
    } else {
        if (!isNullV()) setNullV();
        _size = locLen(locator);
        if (_size != 0) {
            locToString(1, _size, locator);
            _length = static_cast<long>(_content.length());
        }
        freeLocator(locator);
    }
    _contentChanged = 0;
    _isSet = 1;
    _sizeFromDB = 1;
}

void PLobImpTabra::retrieveWithLocB() {
    if (!isNullV()) setNullV();
    _size = locLen(_locator);
    if (_size != 0) {
        locToString(1, _size, _locator);
        _length = static_cast<long>(_content.length());
    }
    _isSet = 1;
    _contentChanged = 0;
    _sizeFromDB = 1;
}

PLobImpTabra& PLobImpTabra::retrieveV(const char* fileName) {
    _connectedStore("PLobImpTabra::retrieveV");
    if (_locatorFlag == 1)
        retrieveWithLocF(fileName);
    else
        retrieveWithPidF(fileName);
    return *this;
}

void PLobImpTabra::retrieveWithLocF(const char* fileName) {
    isPidSet();
    colToFile(fileName, 1);
    _isSet = 0;
    _contentChanged = 0;
    _sizeFromDB = 1;
}

void PLobImpTabra::retrieveWithPidF(const char* fileName) {
    isPidSet();
    long locator = 0;
    if (dbToLoc(locator)) {
        colToFile(fileName, 1);
        _prepareMain();
    } else {
        _content = "";
        _size = 0;
        _length = 0;
        // The empty value is written as it is: the writer needs no retrieval.
        _isSet = 1;
        getContentToClientFileV(fileName, 1);
    }
    _isSet = 0;
    _contentChanged = 0;
    _sizeFromDB = 1;
}

PLobImpTabra& PLobImpTabra::updateV() {
    isPidSet();
    TQAny option;
    _connectedStore("PLobImpTabra::updateV")->getOption(kOptionLobUpdatePolicy, option);
    long mode = static_cast<long>(option);
    bool write;
    if (mode == 0) {
        if (_contentChanged == 0) return *this;
        if (_isSet == 0) raiseXdo(350, "PLobImpTabra::updateV", __LINE__);
        write = true;
    } else if (mode == 1) {
        if (_isSet == 0) {
            if (_contentChanged == 1) raiseXdo(350, "PLobImpTabra::updateV", __LINE__);
            return *this;
        }
        write = true;
    } else {
        write = true;
    }
    if (write) {
        strToDb();
        _contentChanged = 0;
        _size = _length;
        _sizeFromDB = 1;
    }
    return *this;
}

PLobImpTabra& PLobImpTabra::updateV(const char* fileName) {
    isPidSet();
    strToDb(fileName);
    _isSet = 0;
    _contentChanged = 0;
    _sizeFromDB = 0;
    return *this;
}

PLobImpTabra& PLobImpTabra::deleteV() {
    isPidSet();
    locToDb(0);
    _contentChanged = 0;
    _size = 0;
    _sizeFromDB = 1;
    return *this;
}

PLobImpTabra& PLobImpTabra::delV(int flush) {
    if (flush != 0) {
        deleteV();
        _content = "";
        _length = 0;
    } else {
        if (_isSet == 0) retrieveV();
        if (_contentChanged == 1) retrieveV();
        deleteV();
    }
    return *this;
}

PLobImpTabra& PLobImpTabra::delV() { return delV(1); }

long PLobImpTabra::getSizeV() {
    if (_sizeFromDB == 1) return _size;
    _connectedStore("PLobImpTabra::getSizeV");
    if (_locatorFlag == 1) {
        _size = locLen(_locator);
    } else {
        isPidSet();
        long locator = 0;
        if (!dbToLoc(locator)) {
            _size = 0;
        } else {
            _size = locLen(locator);
            freeLocator(locator);
        }
    }
    _sizeFromDB = 1;
    return _size;
}

// --- MIME type -----------------------------------------------------------------------------

TQString PLobImpTabra::mimeKeyPart(const char* name) {
    std::string out = name ? name : "";
    for (char& c : out)
        if (c == ':' || c == ' ') c = '_';
    return TQString(out.c_str());
}

TQString PLobImpTabra::getMimeType() {
    if (_mimeType.length() != 0) return _mimeType;
    try {
        // A value whose datastore is gone has no content-class table.
        TQDatastoreTabra* datastore = _store();
        TQAny option;
        if (datastore) datastore->getOption(kOptionMimeTable, option);
        auto* table = datastore ? static_cast<TQCC2Mime*>(option.value()) : nullptr;
        if (table && _pid) {
            TQString key = TQString("TABRA.") + datastore->datastoreName() + "." + mimeKeyPart(_pid->getTable()) +
                           "." + mimeKeyPart(_pid->getColumn());
            _mimeType = table->getProperty(key);
        }
    } catch (const TQException&) {
    }
    if (_mimeType.length() == 0) _mimeType = "text/plain";
    return _mimeType;
}
