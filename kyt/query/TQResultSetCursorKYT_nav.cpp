// Walking the cursor: its state, moving forward, handing out objects or
// values of their data items, and the operations on the current object.
#include <memory>

#include "PCallbackThreadKYT.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PResultBlock.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "TQResultSetCursorKYT.h"
#include "tqAbstractItemCRUDKYT.h"
#include "tqCollection.h"
#include "tqDatastore.h"

namespace {
constexpr long kPositionRelative = 2;
constexpr long kPositionNext = 7;
}  // namespace

// ---------------------------------------------------------------- checks

void TQResultSetCursorKYT::_checkConnectedAndValid(const char* function, unsigned long line) const {
    if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, {function, line}, "");
    if (_isValid == 0) throwUsageError(336, {function, line}, "");
}

void TQResultSetCursorKYT::_checkForChange(const char* function, unsigned long line, bool needsObject,
                                           const TQDDO* ddo) const {
    _checkConnectedAndValid(function, line);
    if (_isUpdatable == 0) vloRaiseCore<TQDatastoreError>(340, {function, line}, "");
    if (needsObject && ddo == nullptr) vloRaiseCore<TQDatastoreError>(303, {function, line}, "");
}

// ---------------------------------------------------------------- state

int TQResultSetCursorKYT::isScrollable() const {
    _checkConnectedAndValid("TQResultSetCursorKYT::isScrollable", __LINE__);
    return 0;
}

int TQResultSetCursorKYT::isUpdatable() const {
    _checkConnectedAndValid("TQResultSetCursorKYT::isUpdatable", __LINE__);
    return _isUpdatable;
}

int TQResultSetCursorKYT::isValid() const {
    if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, "TQResultSetCursorKYT::isValid", "");
    return _isValid;
}

int TQResultSetCursorKYT::isOpen() const {
    if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, "TQResultSetCursorKYT::isOpen", "");
    return _isOpen;
}

int TQResultSetCursorKYT::isBegin() const {
    _checkConnectedAndValid("TQResultSetCursorKYT::isBegin", __LINE__);
    return _position == 0 ? 1 : 0;
}

int TQResultSetCursorKYT::isEnd() const {
    if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, "TQResultSetCursorKYT::isEnd", "");
    return _isEnd;
}

int TQResultSetCursorKYT::isInBetween() const {
    _checkConnectedAndValid("TQResultSetCursorKYT::isInBetween", __LINE__);
    if (_blockIndex == -1) return 0;
    return isBegin() == 0 && isEnd() == 0 ? 1 : 0;
}

long TQResultSetCursorKYT::getPosition() const {
    _checkConnectedAndValid("TQResultSetCursorKYT::getPosition", __LINE__);
    return _position;
}

// ---------------------------------------------------------------- moving

void TQResultSetCursorKYT::setToNext() {
    inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::SETTONEXT()", [&] {
        _checkConnectedAndValid("TQResultSetCursorKYT::setToNext", __LINE__);
        if (isBegin() == 1) {
            loadDDOBlock();
            _blockIndex = -1;
        }
        if (isEnd() == 1) {
            _isValid = 0;
            return;
        }
        ++_position;
        if (_maxResults > 0 && _position > _maxResults) {
            _isEnd = 1;
            _blockIndex = -1;
            return;
        }
        for (;;) {
            ++_blockIndex;
            if (_blockIndex >= _blockCount) loadDDOBlock();
            if (_blockIndex == -1) {
                _isEnd = 1;
                break;
            }
            TQDDO* ddo = currentDDO(0);
            if (ddo == nullptr) continue;
            if (_retrieveOption == 4 || _retrieveOption == 0) break;
            // The mark's pair is read where the object and its value hold
            // it; anything else goes through the conversion, which refuses
            // it as before.
            const TQAny* heldMark = tqAbstractItemCRUDKYT::heldProperty(ddo, "last_operation");
            const TQAny copied = heldMark != nullptr ? TQAny() : ddo->getPropertyByName("last_operation");
            const TQAny& mark = heldMark != nullptr ? *heldMark : copied;
            const bool held = mark.typeCode() == TQAny::tc_nvpair && mark.value() != nullptr;
            const TQNVPair converted = held ? TQNVPair() : static_cast<TQNVPair>(mark);
            const TQNVPair& pair = held ? *static_cast<const TQNVPair*>(mark.value()) : converted;
            if (pair.getValue().toString() == "SUCCESS") break;
            _traceLong("WARNING: component at block position %ld returned by query but not retrieved.", _blockIndex);
            if (_log->isEnabled_trace()) {
                auto* pid = const_cast<TQPidKYT*>(dynamic_cast<const TQPidKYT*>(ddo->getPidObject()));
                _log->trace(TQString("PID=") + (pid != nullptr ? _pidText(*pid) : TQString("")));
            }
            delete ddo;
            _blockDDOs[_blockIndex] = nullptr;
        }
        _traceLong("new position: %ld", _position);
    });
}

void TQResultSetCursorKYT::setPosition(long posType, const TQAny& val) {
    inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::SETPOSITION(postype, val)", [&] {
        const char* function = "TQResultSetCursorKYT::setPosition";
        _checkConnectedAndValid(function, __LINE__);
        if (posType == kPositionRelative) {
            if (val.typeCode() != 4) throwUsageError(303, function, "");
            const long count = static_cast<long>(val);
            if (count < 0) throwUsageError(337, function, "");
            for (long i = 0; i < count; ++i) setToNext();
        } else if (posType == kPositionNext) {
            setToNext();
        } else {
            throwUsageError(337, function, "");
        }
    });
}

// ---------------------------------------------------------------- fetching

TQDDO* TQResultSetCursorKYT::fetchObject() {
    return inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::FETCHOBJECT()", [&]() -> TQDDO* {
        if (_isEnd != 0 || _position <= 0) return nullptr;
        return currentDDO(1);
    });
}

TQDDO* TQResultSetCursorKYT::fetchNext() {
    return inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::FETCHNEXT()", [&]() -> TQDDO* {
        setToNext();
        if (_isEnd != 0) return nullptr;
        return currentDDO(1);
    });
}

int TQResultSetCursorKYT::fetchNextN(long howMany, tqCollection& coll) {
    return inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::FETCHNEXTN(how_many, coll)", [&]() -> int {
        _traceLong("parm how_many: %ld", howMany);
        _checkConnectedAndValid("TQResultSetCursorKYT::fetchNextN", __LINE__);
        if (_callbackThread == nullptr) _callbackThread = sessionOfKYT(*_datastore).getCallbackForCurrentThread(nullptr);
        int found = 0;
        long returned = 0;
        PResultBlock block(coll);
        for (long n = 0; howMany == 0 || n < howMany; ++n) {
            if (howMany < 0) break;
            TQDDO* ddo = fetchNext();
            if (ddo == nullptr) {
                found = 0;
                break;
            }
            block.add(ddo);
            ++returned;
            found = 1;
        }
        _traceLong("number DDOs returned: %ld", returned);
        return found;
    });
}

TQAny TQResultSetCursorKYT::fetchObjectByName(const char* name) {
    return inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::FETCHOBJECTBYNAME(-)", [&]() -> TQAny {
        if (_isEnd != 0 || _position <= 0) return TQAny();
        std::unique_ptr<TQDDO> ddo(currentDDO(1));
        if (!ddo) return TQAny();
        return ddo->getDataByName(name);
    });
}

TQAny TQResultSetCursorKYT::fetchNextByName(const char* name) {
    return inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::FETCHNEXTBYNAME(-)", [&]() -> TQAny {
        setToNext();
        if (_isEnd != 0) return TQAny();
        std::unique_ptr<TQDDO> ddo(currentDDO(1));
        if (!ddo) return TQAny();
        return ddo->getDataByName(name);
    });
}

int TQResultSetCursorKYT::fetchNextNByName(const char* name, long howMany, TQAny* array, long arraySize) {
    return inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::FETCHNEXTNBYNAME(-)", [&]() -> int {
        const char* function = "TQResultSetCursorKYT::fetchNextNByName";
        _checkConnectedAndValid(function, __LINE__);
        if (array == nullptr) throwUsageError(303, function, "");
        int found = 0;
        if (howMany == 0) {
            for (long stored = 0;; ++stored) {
                if (arraySize <= stored) throwUsageError(303, function, "");
                TQAny value = fetchNextByName(name);
                if (value.typeCode() == 0) {
                    found = 0;
                    break;
                }
                array[stored] = value;
                found = 1;
            }
        } else if (howMany > 0) {
            if (arraySize < howMany) {
                _trace("Error: array_size < how many");
                throwUsageError(303, function, "");
            }
            for (long i = 0; i < howMany; ++i) {
                TQAny value = fetchNextByName(name);
                if (isEnd() == 1) {
                    found = 0;
                    break;
                }
                array[i] = value;
                found = 1;
            }
        }
        _traceLong("num found: %d", found);
        return found;
    });
}

TQString TQResultSetCursorKYT::datastoreName() const {
    return _datastore != nullptr ? baseOfKYT(_datastore)->datastoreName() : TQString("");
}

TQString TQResultSetCursorKYT::datastoreType() const {
    return _datastore != nullptr ? baseOfKYT(_datastore)->datastoreType() : TQString("");
}

TQHandle* TQResultSetCursorKYT::handle(const char*) {
    throwUsageError(341, "TQResultSetCursorKYT::handle", "TQResultSetCursorKYT::handle(char *) ");
}

TQHandle* TQResultSetCursorKYT::handle(long) {
    throwUsageError(341, "TQResultSetCursorKYT::handle", "TQResultSetCursorKYT::handle(long) ");
}

// ---------------------------------------------------------------- the current object

TQDDO* TQResultSetCursorKYT::findObject(long, const char*) {
    throwUsageError(341, "TQResultSetCursorKYT::findObject", "TQResultSetCursorKYT::findObject(long, const char*) ");
}

void TQResultSetCursorKYT::deleteObject() {
    inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::DELETEOBJECT()", [&] {
        const char* function = "TQResultSetCursorKYT::deleteObject";
        _checkForChange(function, __LINE__, false, nullptr);
        std::unique_ptr<TQDDO> ddo(currentDDO(1));
        if (!ddo) {
            if (isEnd() == 0 && isBegin() == 0) vloRaiseCore<TQDatastoreError>(441, function, "");
            return;
        }
        ddo->del();
    });
}

void TQResultSetCursorKYT::updateObject(TQDDO* ddo) {
    inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::UPDATEOBJECT(ddo)", [&] {
        _checkForChange("TQResultSetCursorKYT::updateObject", __LINE__, true, ddo);
        ddo->update();
    });
}

void TQResultSetCursorKYT::addObject(TQDDO* ddo) {
    inMethodFrameKYT(_log, "TQRESULTSETCURSORKYT::ADDOBJECT(ddo)", [&] {
        _checkForChange("TQResultSetCursorKYT::addObject", __LINE__, true, ddo);
        ddo->add();
    });
}
