/*
 * Plays the part of a database cursor over zero rows, using a few flags and a counter instead of a
 * statement. Opening makes it valid at position 0; the first step sets the end flag at position 1,
 * the second clears validity, and a further step raises 336 until the cursor is closed and opened
 * again. The fetches that advance go through setToNext and deliver nothing. The datastore has the
 * cursor registered from construction until destroy, or cuts it off with destroyByDS.
 */
#include "TQResultSetCursorEmptyTabra.h"

#include <exception>

#include "PParseTokenString.h"
#include "PThrow.h"
#include "TQDDO.h"
#include "TQDatastoreTabra.h"
#include "TQNVPair.h"
#include "TQPid.h"

namespace {

// close and destroy run while the datastore's disconnect or a destructor may
// be unwinding another exception of this thread: they then do their work
// without raising one of their own.
bool unwinding() { return std::uncaught_exceptions() > 0; }

}  // namespace

// The options array is read until a pair named "End", which must therefore be present; a null
// pointer means no options. Registration comes last, so a cursor whose open raised is unknown to
// the datastore. A cursor that is only prepared starts invalid, and calls guarded by _check raise
// 336 until open.
TQResultSetCursorEmptyTabra::TQResultSetCursorEmptyTabra(TQDatastoreTabra* datastore, const TQNVPair* options)
    : _datastore(datastore),
      _atEnd(0),
      _valid(0),
      _position(0),
      _open(0),
      _updatable(0),
      _hasCurrentRow(0),
      _datastoreConnected(datastore->isConnected()) {
    int prepareOnly = 0;
    if (options) {
        for (const TQNVPair* pair = options;; ++pair) {
            TQString name = pair->getName();
            if (name == "Prepare Query") prepareOnly = 1;
            if (name == "End") break;
        }
    }
    if (!prepareOnly) open();
    _cursorId = _datastore->_registerCursor(this);
}

TQResultSetCursorEmptyTabra::~TQResultSetCursorEmptyTabra() {
    // Skipped once destroy or destroyByDS has run, since both clear the flag; the datastore is
    // then not touched again. Errors are swallowed because an exception must not leave a
    // destructor.
    if (_datastoreConnected) {
        try {
            destroy();
        } catch (const TQException&) {
        }
    }
}

void TQResultSetCursorEmptyTabra::_checkConnected(const char* function, unsigned long line) const {
    if (!_datastoreConnected) vloRaiseCore<TQDatastoreError>(310, {function, line}, "");
}

// Connection first, then validity: a disconnected cursor reports 310 even when it is also closed.
// isValid and isOpen use only the first test, so they can answer for a closed cursor.
void TQResultSetCursorEmptyTabra::_check(const char* function, unsigned long line) const {
    _checkConnected(function, line);
    if (!_valid) throwUsageError(336, {function, line}, "");
}

int TQResultSetCursorEmptyTabra::isScrollable() const {
    _check("TQResultSetCursorEmptyTabra::isScrollable", __LINE__);
    return 0;
}

int TQResultSetCursorEmptyTabra::isUpdatable() const {
    _check("TQResultSetCursorEmptyTabra::isUpdatable", __LINE__);
    return 0;
}

int TQResultSetCursorEmptyTabra::isValid() const {
    _checkConnected("TQResultSetCursorEmptyTabra::isValid", __LINE__);
    return _valid;
}

int TQResultSetCursorEmptyTabra::isOpen() const {
    _checkConnected("TQResultSetCursorEmptyTabra::isOpen", __LINE__);
    return _open;
}

int TQResultSetCursorEmptyTabra::isBegin() const {
    _check("TQResultSetCursorEmptyTabra::isBegin", __LINE__);
    return _position == 0 ? 1 : 0;
}

int TQResultSetCursorEmptyTabra::isEnd() const {
    _check("TQResultSetCursorEmptyTabra::isEnd", __LINE__);
    return _atEnd;
}

int TQResultSetCursorEmptyTabra::isInBetween() const {
    _check("TQResultSetCursorEmptyTabra::isInBetween", __LINE__);
    // While the cursor is valid, a position above 0 goes with a set end flag, so the result here
    // is 0.
    return (!_hasCurrentRow && !isBegin() && !isEnd()) ? 1 : 0;
}

long TQResultSetCursorEmptyTabra::getPosition() const {
    _check("TQResultSetCursorEmptyTabra::getPosition", __LINE__);
    return _position;
}

void TQResultSetCursorEmptyTabra::setPosition(long posType, const TQAny& val) {
    const char* function = "TQResultSetCursorEmptyTabra::setPosition";
    _check(function, __LINE__);
    if (posType == 7) {
        setToNext();
        return;
    }
    if (posType != 2 || val.typeCode() != TQAny::tc_long) throwUsageError(303, function, "");
    // Type 2 counts steps from the current position. From the start, a count of 2 leaves the
    // cursor invalid at position 2, and 3 raises 336 on the third step; 0 does nothing.
    long count = static_cast<long>(val);
    if (count < 0) throwUsageError(337, function, "");
    for (long i = 0; i < count; ++i) setToNext();
}

void TQResultSetCursorEmptyTabra::setToNext() {
    _check("TQResultSetCursorEmptyTabra::setToNext", __LINE__);
    ++_position;
    if (_atEnd) {
        _valid = 0;
    } else {
        _atEnd = 1;
        _hasCurrentRow = 0;
    }
}

TQDDO* TQResultSetCursorEmptyTabra::fetchObject() {
    _check("TQResultSetCursorEmptyTabra::fetchObject", __LINE__);
    return nullptr;
}

TQDDO* TQResultSetCursorEmptyTabra::fetchNext() {
    _check("TQResultSetCursorEmptyTabra::fetchNext", __LINE__);
    setToNext();
    return nullptr;
}

int TQResultSetCursorEmptyTabra::fetchNextN(long howMany, tqCollection&) {
    _check("TQResultSetCursorEmptyTabra::fetchNextN", __LINE__);
    if (howMany > 0) {
        // fetchNext returns null, so the loop stops after one step whatever the count. A negative
        // count takes no step.
        for (long i = 0; i < howMany; ++i)
            if (!fetchNext()) break;
    } else if (howMany == 0) {
        while (fetchNext()) {
        }
    }
    return 0;
}

TQAny TQResultSetCursorEmptyTabra::fetchObjectByName(const char*) { return TQAny(); }

TQAny TQResultSetCursorEmptyTabra::fetchNextByName(const char*) {
    setToNext();
    return TQAny();
}

int TQResultSetCursorEmptyTabra::fetchNextNByName(const char* name, long howMany, TQAny*, long arraySize) {
    const char* function = "TQResultSetCursorEmptyTabra::fetchNextNByName";
    _check(function, __LINE__);
    if ((howMany != 0 && arraySize < howMany) || (howMany == 0 && arraySize <= 0))
        throwUsageError(303, function, "");
    if (howMany > 0) {
        // isEnd is tested before each step, so a call made at the end leaves the cursor valid,
        // unlike fetchNextN. The array is left untouched.
        for (long i = 0; i < howMany && !isEnd(); ++i) fetchNextByName(name);
    } else if (howMany == 0) {
        while (!isEnd()) fetchNextByName(name);
    }
    return 0;
}

TQDDO* TQResultSetCursorEmptyTabra::findObject(long pos, const char* predicate) {
    const char* function = "TQResultSetCursorEmptyTabra::findObject";
    _check(function, __LINE__);
    PParseTokenString parts;
    parts.setString(predicate);
    if (pos != 7) throwUsageError(303, function, "");
    fetchNext();
    return nullptr;
}

void TQResultSetCursorEmptyTabra::deleteObject() {
    _check("TQResultSetCursorEmptyTabra::deleteObject", __LINE__);
    throwUsageError(340, "TQResultSetCursorEmptyTabra::deleteObject", "");
}

void TQResultSetCursorEmptyTabra::updateObject(TQDDO*) {
    _check("TQResultSetCursorEmptyTabra::updateObject", __LINE__);
    throwUsageError(340, "TQResultSetCursorEmptyTabra::updateObject", "");
}

TQDDO* TQResultSetCursorEmptyTabra::newObject() {
    _check("TQResultSetCursorEmptyTabra::newObject", __LINE__);
    TQPid pid;
    pid.setDatastoreType(_datastore->datastoreType());
    pid.setDatastoreName(_datastore->datastoreName());
    return new TQDDO(_datastore, pid, 10);
}

void TQResultSetCursorEmptyTabra::addObject(TQDDO*) {
    _check("TQResultSetCursorEmptyTabra::addObject", __LINE__);
    throwUsageError(340, "TQResultSetCursorEmptyTabra::addObject", "");
}

void TQResultSetCursorEmptyTabra::open(const TQNVPair*) { open(); }

void TQResultSetCursorEmptyTabra::open() {
    const char* function = "TQResultSetCursorEmptyTabra::open";
    _checkConnected(function, __LINE__);
    // A cursor run past its end is still open, so it must be closed before it can be opened again.
    // The position needs no reset here because close has zeroed it.
    if (_open) throwUsageError(336, function, "");
    _open = 1;
    _valid = 1;
}

void TQResultSetCursorEmptyTabra::close() {
    const char* function = "TQResultSetCursorEmptyTabra::close";
    if (!unwinding()) {
        _checkConnected(function, __LINE__);
        if (!_open) throwUsageError(336, function, "");
    }
    // During unwinding this is reached without the checks, even for a cursor that is not open;
    // repeating the assignments changes nothing.
    _open = 0;
    _atEnd = 0;
    _valid = 0;
    _position = 0;
    _hasCurrentRow = 0;
}

void TQResultSetCursorEmptyTabra::destroy() {
    if (!unwinding()) _checkConnected("TQResultSetCursorEmptyTabra::destroy", __LINE__);
    // close checks the connection flag, so it must run before the flag is cleared.
    if (_open) close();
    if (_datastoreConnected) _datastore->_unregisterCursor(this);
    _datastoreConnected = 0;
}

void TQResultSetCursorEmptyTabra::destroyByDS() {
    if (_open) close();
    _datastoreConnected = 0;
}

TQString TQResultSetCursorEmptyTabra::cursorId() { return _cursorId; }

// The datastore is asked even after a disconnect, so it must still exist when this is called.
TQString TQResultSetCursorEmptyTabra::datastoreName() const { return _datastore->datastoreName(); }

TQString TQResultSetCursorEmptyTabra::datastoreType() const { return _datastore->datastoreType(); }

TQHandle* TQResultSetCursorEmptyTabra::handle(const char*) { return nullptr; }

unsigned long TQResultSetCursorEmptyTabra::cardinality() { return 0; }

TQString TQResultSetCursorEmptyTabra::objectType() { return "TQResultSetCursorEmptyTabra"; }
