/*
 * Presents the cursors of several members as one forward-only cursor, taking them in the order in
 * which addRSCursor received them. setToNext and fetchNext both go through _advance, which steps
 * the current member and moves on through _getNextRSCursor when that one is finished. _position
 * counts steps across the members, _atEnd is set by the step that finds nothing more, and _valid
 * drops on the step after that. fetchNextRSCursor instead hands out whole members and shares the
 * same place in the list, so the two ways of reading affect each other. The members are deleted
 * with this cursor.
 */
#include "TQResultSetCursorFed.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>

#include "PParseTokenString.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQDatastoreFed.h"
#include "TQException.h"
#include "TQExceptionBase.h"
#include "TQLogAccessor.h"
#include "TQNVPair.h"
#include "TQPid.h"
#include "tqCollection.h"
#include "tqLog.h"

namespace {

// The address as a decimal number, put into log lines so that the lines of one cursor can be told
// from another's.
TQString addressOf(const void* object) { return TQString(static_cast<long>(reinterpret_cast<intptr_t>(object))); }

// The leading decimal number of a predicate's value text; 0 when none.
long leadingNumber(const TQString& text) { return std::strtol(static_cast<const char*>(text), nullptr, 10); }

// Needs only ==, != and < from the type; the other operators are built from <, so 5 >= 5 is !(5 <
// 5), which is true. An operator not listed here, "!=" among them, gives false, and findObject
// then passes over the objects it reads.
template <class T>
bool compareOrdered(const T& left, const T& right, const TQString& op) {
    if (op == "==" || op == "=") return left == right;
    if (op == "<>") return left != right;
    if (op == ">=") return !(left < right);
    if (op == "<=") return !(right < left);
    if (op == ">") return right < left;
    if (op == "<") return left < right;
    return false;
}

// An exception is on its way out of this thread: close and destroy then
// only clean up, they do not raise a second failure.
bool unwinding() { return std::uncaught_exceptions() > 0; }

}  // namespace

TQResultSetCursorFed::TQResultSetCursorFed(TQDatastoreFed* datastore, const TQNVPair* options)
    : _datastore(datastore) {
    _log = TQLogAccessor::getInstance("TQDatastoreFed");
    _debugEnabled = _log->isEnabled_debug() ? 1 : 0;
    _traceEnabled = _log->isEnabled_trace_entry_exit() ? 1 : 0;
    _trace("Entry TQResultSetCursorFed::TQResultSetCursorFed(ds,nvpair*) ");
    // _connected can be 1 only with a datastore that is not null; methods that check the
    // connection first may use _datastore without a test of their own.
    _connected = _datastore != nullptr && _datastore->isConnected() == 1 ? 1 : 0;
    int prepareOnly = 0;
    if (options != nullptr) {
        // The list must end with a pair named "End"; nothing else stops this loop.
        for (const TQNVPair* pair = options;; ++pair) {
            const TQString name = pair->getName();
            if (name == "End") break;
            if (name == "Prepare Query") prepareOnly = 1;
        }
    }
    // No member has been added yet, so open only sets the flags here. It needs the connection:
    // without one it raises 310, unless "Prepare Query" kept the cursor closed.
    if (prepareOnly == 0) open();
    // Listed with the datastore only after open has succeeded, so a constructor that raises leaves
    // no entry behind.
    if (_datastore != nullptr) _cursorId = _datastore->_addCursor(this);
    _trace("Exit TQResultSetCursorFed::TQResultSetCursorFed(ds,nvpair*) ");
}

TQResultSetCursorFed::~TQResultSetCursorFed() {
    _trace("Entry TQResultSetCursorFed::~TQResultSetCursorFed() ");
    // A cursor that was destroyed or whose datastore disconnected has _connected 0 and does not
    // call the datastore again.
    if (_connected == 1) {
        try {
            destroy();
        } catch (const TQExceptionBase&) {
            // A member cursor that fails to close does not keep this cursor
            // listed with its datastore.
            if (_connected == 1 && _datastore != nullptr) _datastore->_removeCursor(_cursorId);
            _connected = 0;
        }
    }
    // Runs after destroy, so the members are closed before they are deleted. Members handed out by
    // fetchNextRSCursor are still in this list and go too.
    for (tqResultSetCursor* member : _rsCursors) {
        _debug("TQResultSetCursorFed destructor - Before delete BE RSC : ", member);
        delete member;
    }
    _rsCursors.clear();
    _trace("Exit TQResultSetCursorFed::~TQResultSetCursorFed() ");
}

void TQResultSetCursorFed::_trace(const char* text) const {
    if (_traceEnabled != 0) _log->trace_entry_exit(TQString(text) + addressOf(this));
}

void TQResultSetCursorFed::_trace(const TQString& text) const {
    if (_traceEnabled != 0) _log->trace_entry_exit(text + addressOf(this));
}

// Null members are accepted and ignored, so callers can log without testing the pointer.
void TQResultSetCursorFed::_debug(const char* step, tqResultSetCursor* member) const {
    if (_debugEnabled == 0 || member == nullptr) return;
    _debug(step, member, TQString());
}

void TQResultSetCursorFed::_debug(const char* step, tqResultSetCursor* member, const TQString& tail) const {
    if (_debugEnabled == 0 || member == nullptr) return;
    _log->debug(TQString(step) + tail + " BE dsName: " + member->datastoreName() + " BE dsType: " +
                member->datastoreType() + " " + addressOf(this));
}

// The line comes from the caller's __LINE__, so the error names the place of the check and not
// this helper.
void TQResultSetCursorFed::_checkConnected(const char* function, int line) const {
    if (_connected == 0) vloRaiseCore<TQDatastoreError>(310, {function, line}, "");
}

void TQResultSetCursorFed::_checkUsable(const char* function, int line) const {
    // The connection is tested first: a disconnected cursor reports 310 even when it is closed as
    // well, and 336 is left for one that is connected but not valid.
    _checkConnected(function, line);
    if (_valid == 0) throwUsageError(336, {function, line}, "");
}

int TQResultSetCursorFed::isScrollable() const {
    _checkUsable("TQResultSetCursorFed::isScrollable", __LINE__);
    return 0;
}

int TQResultSetCursorFed::isUpdatable() const {
    _checkUsable("TQResultSetCursorFed::isUpdatable", __LINE__);
    return 0;
}

// Checks only the connection. With _checkUsable it would raise in just the case where it has to
// answer 0, and loops that run until it is 0 could not end.
int TQResultSetCursorFed::isValid() const {
    _checkConnected("TQResultSetCursorFed::isValid", __LINE__);
    if (_debugEnabled != 0)
        _log->debug(TQString("TQResultSetCursorFed::isValid() : ") + TQString(static_cast<long>(_valid)) + " " +
                    addressOf(this));
    return _valid;
}

int TQResultSetCursorFed::isOpen() const {
    _checkConnected("TQResultSetCursorFed::isOpen", __LINE__);
    return _opened;
}

// Position 0 is the place before the first object, where the cursor stands after open.
int TQResultSetCursorFed::isBegin() const {
    _checkUsable("TQResultSetCursorFed::isBegin", __LINE__);
    return _position == 0 ? 1 : 0;
}

int TQResultSetCursorFed::isEnd() const {
    _checkUsable("TQResultSetCursorFed::isEnd", __LINE__);
    return _atEnd;
}

int TQResultSetCursorFed::isInBetween() const {
    _checkUsable("TQResultSetCursorFed::isInBetween", __LINE__);
    return isBegin() == 0 && isEnd() == 0 ? 1 : 0;
}

// Counts steps and not members: the first object of the second member follows on from the last of
// the first, and a member without objects adds nothing.
long TQResultSetCursorFed::getPosition() const {
    _checkUsable("TQResultSetCursorFed::getPosition", __LINE__);
    return _position;
}

// Type 2 moves forward by a count, type 7 by one; other types raise 303. A count of 3 from
// position 1 leads to 4, and 0 leaves the cursor where it is. Going too far raises: with two
// objects and a count of 5, the third step reaches the end, the fourth makes the cursor invalid
// and the fifth raises 336.
void TQResultSetCursorFed::setPosition(long posType, const TQAny& val) {
    static const char* const FUNCTION = "TQResultSetCursorFed::setPosition";
    _trace("Entry TQResultSetCursorFed::setPosition() ");
    _checkUsable(FUNCTION, __LINE__);
    if (posType == 2) {
        if (val.typeCode() != TQAny::tc_long) throwUsageError(303, FUNCTION, "");
        const long count = static_cast<long>(val);
        if (count < 0) throwUsageError(337, FUNCTION, "");
        for (long i = 0; i < count; ++i) setToNext();
    } else if (posType == 7) {
        setToNext();
    } else {
        throwUsageError(303, FUNCTION, "");
    }
    _trace("Exit TQResultSetCursorFed::setPosition() ");
}

// With a null row the member only moves and no object is fetched. Otherwise *row is overwritten,
// so whatever it held must have been freed before.
void TQResultSetCursorFed::_stepMember(tqResultSetCursor* member, TQDDO** row) {
    if (row == nullptr) {
        _debug("TQResultSetCursorFed - Before BE RSC.setToNext() : ", member);
        member->setToNext();
        _debug("TQResultSetCursorFed - After BE RSC.setToNext() : ", member);
        return;
    }
    _debug("TQResultSetCursorFed - Before BE RSC.fetchNext() : ", member);
    *row = member->fetchNext();
    _debug("TQResultSetCursorFed - After BE RSC.fetchNext() : ", member);
}

void TQResultSetCursorFed::setToNext() {
    _trace("Entry TQResultSetCursorFed::setToNext() ");
    _checkUsable("TQResultSetCursorFed::setToNext", __LINE__);
    _advance(nullptr);
    _trace("Exit TQResultSetCursorFed::setToNext() ");
}

// Takes one step for the whole cursor. With members of 2, 0 and 1 objects the third call leaves
// the first member, passes the empty second and lands on the third's only object, with _position
// 3. The fourth call sets _atEnd and the fifth clears _valid.
void TQResultSetCursorFed::_advance(TQDDO** row) {
    ++_position;
    if (isEnd() == 1) {
        _valid = 0;
    } else if (_currentRSCursor == nullptr || _currentRSCursor->isValid() == 0) {
        _atEnd = 1;
    } else {
        _stepMember(_currentRSCursor, row);
        // A member cursor that has nothing more hands over to the next one
        // that has: a member without objects between two others must not
        // look like the end of the whole cursor.
        while (_exhausted == 0 && (_currentRSCursor == nullptr || _currentRSCursor->isValid() == 0 ||
                                   _currentRSCursor->isEnd() == 1)) {
            // Whatever a finished member put into the row is not an object of this step. It is
            // freed here, before the next member writes to the same place.
            if (row != nullptr) {
                delete *row;
                *row = nullptr;
            }
            _getNextRSCursor();
            if (_exhausted == 0 && _currentRSCursor != nullptr && _currentRSCursor->isValid() != 0)
                _stepMember(_currentRSCursor, row);
        }
        // Set only when the list of members has run out, not when a single member has.
        if (_exhausted == 1) _atEnd = 1;
    }
}

// Reads the current object without moving. Before the first step and at the end the answer is
// null, not an error.
TQDDO* TQResultSetCursorFed::fetchObject() {
    _trace("Entry TQResultSetCursorFed::fetchObject() ");
    _checkUsable("TQResultSetCursorFed::fetchObject", __LINE__);
    TQDDO* object = nullptr;
    if (_atEnd == 0 && _position > 0 && _currentRSCursor != nullptr && _currentRSCursor->isValid() != 0) {
        _debug("TQResultSetCursorFed - Before BE RSC.fetchObject() : ", _currentRSCursor);
        object = _currentRSCursor->fetchObject();
        _debug("TQResultSetCursorFed - After BE RSC.fetchObject() : ", _currentRSCursor);
    }
    _trace("Exit TQResultSetCursorFed::fetchObject() ");
    return object;
}

TQDDO* TQResultSetCursorFed::fetchNext() {
    _trace("Entry TQResultSetCursorFed::fetchNext() ");
    _checkUsable("TQResultSetCursorFed::fetchNext", __LINE__);
    TQDDO* stepped = nullptr;
    _advance(&stepped);
    // Owned at once, so that the object is freed if the check below turns it down or raises.
    std::unique_ptr<TQDDO> object(stepped);
    // What the member handed over counts only where fetchObject would have
    // answered: on an object, not at or beyond the end.
    if (isValid() != 1 || _atEnd != 0 || _position <= 0) object.reset();
    _trace("Exit TQResultSetCursorFed::fetchNext() ");
    return object.release();
}

// A howMany of 0 reads to the end. The answer is 1 only if the full number was fetched: asking for
// 5 of 3 objects adds 3 and returns 0, so after a 0 the collection still has to be looked at.
int TQResultSetCursorFed::fetchNextN(long howMany, tqCollection& coll) {
    _trace(TQString("Entry TQResultSetCursorFed::fetchNextN() ") + TQString(howMany) + " ");
    _checkUsable("TQResultSetCursorFed::fetchNextN", __LINE__);
    int result = 0;
    for (long i = 0; howMany == 0 || i < howMany; ++i) {
        TQDDO* object = fetchNext();
        if (object == nullptr) {
            result = 0;
            break;
        }
        coll.addElement(TQAny(static_cast<tqDataObjectBase*>(object)));
        result = 1;
    }
    _trace(TQString("Exit TQResultSetCursorFed::fetchNextN() ") + TQString(howMany) + " ");
    return result;
}

// Unlike fetchObject this makes no check of its own; away from an object it gives an empty value.
TQAny TQResultSetCursorFed::fetchObjectByName(const char* name) {
    if (_atEnd == 0 && _position > 0 && _currentRSCursor != nullptr) return _currentRSCursor->fetchObjectByName(name);
    return TQAny();
}

TQAny TQResultSetCursorFed::fetchNextByName(const char* name) {
    setToNext();
    // The step may have made the cursor invalid, and then the answer is an empty value.
    return isValid() == 1 ? fetchObjectByName(name) : TQAny();
}

int TQResultSetCursorFed::fetchNextNByName(const char* name, long howMany, TQAny* array, long arraySize) {
    static const char* const FUNCTION = "TQResultSetCursorFed::fetchNextNByName";
    _checkUsable(FUNCTION, __LINE__);
    int result = 0;
    long i = 0;
    if (howMany != 0) {
        // With a fixed number the array is checked once, before the cursor moves.
        if (arraySize < howMany || array == nullptr) throwUsageError(303, FUNCTION, "");
        bool ended = false;
        while (i < howMany && !ended) {
            TQAny value = fetchNextByName(name);
            // The end is read from isEnd because an empty value alone does not tell an ended
            // cursor from an object without a value. Slots filled before the end keep their values
            // even though the result is then 0.
            if (isEnd() != 0) {
                ended = true;
                result = 0;
            } else {
                array[i] = value;
                result = 1;
            }
            ++i;
        }
    } else {
        for (;;) {
            // The size is tested before the fetch that may find the end, so the array needs one
            // slot more than there are objects: 3 objects need an arraySize of 4.
            if (i >= arraySize || array == nullptr) throwUsageError(303, FUNCTION, "");
            TQAny value = fetchNextByName(name);
            if (isEnd() != 0) {
                result = 0;
                break;
            }
            array[i] = value;
            result = 1;
            ++i;
        }
    }
    return result;
}

// Searches forward from the current place and leaves the cursor on the match, so a second call
// with the same predicate finds the next one. Without a match it returns null at the end.
TQDDO* TQResultSetCursorFed::findObject(long pos, const char* predicate) {
    static const char* const FUNCTION = "TQResultSetCursorFed::findObject";
    _checkUsable(FUNCTION, __LINE__);
    PParseTokenString parsed(predicate);
    const TQString name = parsed.name();
    const TQString op = parsed.op();
    const TQString wanted = parsed.value();
    if (pos != 7) throwUsageError(303, FUNCTION, "");
    unsigned short id = 0;
    bool first = true;
    for (;;) {
        std::unique_ptr<TQDDO> object(fetchNext());
        if (object == nullptr) return nullptr;
        if (first) {
            first = false;
            // The name is looked up on the first object only, and that number is then used for the
            // later ones. An unknown name raises 338 after the cursor has already moved one step.
            id = object->dataId(name);
            if (id == 0) throwUsageError(338, FUNCTION, "");
        }
        // A null value matches no operator, not even "<>".
        if (object->isNull(id) != 0) continue;
        const TQAny value = object->getData(id);
        bool match = false;
        switch (value.typeCode()) {
            case TQAny::tc_string:
                match = compareOrdered(static_cast<TQString>(value), wanted, op);
                break;
            case TQAny::tc_long:
                // The wanted text is read as a number up to its first other character: "12abc"
                // compares as 12 and "abc" as 0.
                match = compareOrdered(static_cast<long>(value), leadingNumber(wanted), op);
                break;
            case TQAny::tc_short:
                // Both sides are brought to one type, since the template takes a single T for the
                // two.
                match = compareOrdered(static_cast<int16_t>(static_cast<short>(value)),
                                       static_cast<int16_t>(leadingNumber(wanted)), op);
                break;
            // Values of other types do not match, whatever the operator.
            default:
                break;
        }
        // Objects passed over are nobody else's: they are deleted here.
        if (match) return object.release();
    }
}

// The cursor is read-only. The state is checked before the refusal here and in the next two
// methods, so a closed cursor reports 336 and a usable one 340.
void TQResultSetCursorFed::deleteObject() {
    _checkUsable("TQResultSetCursorFed::deleteObject", __LINE__);
    throwUsageError(340, "TQResultSetCursorFed::deleteObject", "");
}

void TQResultSetCursorFed::updateObject(TQDDO*) {
    _checkUsable("TQResultSetCursorFed::updateObject", __LINE__);
    throwUsageError(340, "TQResultSetCursorFed::updateObject", "");
}

void TQResultSetCursorFed::addObject(TQDDO*) {
    _checkUsable("TQResultSetCursorFed::addObject", __LINE__);
    throwUsageError(340, "TQResultSetCursorFed::addObject", "");
}

// Makes an empty object that belongs to the caller and carries the federated datastore's type and
// name, not a member's. The cursor does not move.
TQDDO* TQResultSetCursorFed::newObject() {
    _checkUsable("TQResultSetCursorFed::newObject", __LINE__);
    TQPid pid;
    pid.setDatastoreType(_datastore->datastoreType());
    pid.setDatastoreName(_datastore->datastoreName());
    return new TQDDO(_datastore, pid, 10);
}

// The options are not used; both forms open in the same way.
void TQResultSetCursorFed::open(const TQNVPair*) { open(); }

void TQResultSetCursorFed::open() {
    _checkConnected("TQResultSetCursorFed::open", __LINE__);
    if (_opened != 0) throwUsageError(336, "TQResultSetCursorFed::open", "");
    // The flags are set before the members are opened. If one of them raises, this cursor counts
    // as open, and close can still close those that did open.
    _opened = 1;
    _valid = 1;
    if (_currentRSCursor != nullptr) _openRSCursors();
}

void TQResultSetCursorFed::close() {
    // While another exception is on its way the state checks are skipped and the call just cleans
    // up.
    if (!unwinding()) {
        _checkConnected("TQResultSetCursorFed::close", __LINE__);
        if (_opened == 0) throwUsageError(336, "TQResultSetCursorFed::close", "");
    }
    // This cursor's own state is cleared before the members are closed, so it counts as closed
    // even if one of them raises.
    _opened = 0;
    _atEnd = 0;
    _valid = 0;
    _position = 0;
    _closeRSCursors();
}

void TQResultSetCursorFed::destroy() {
    if (!unwinding()) _checkConnected("TQResultSetCursorFed::destroy", __LINE__);
    // Closing comes first. If it raises, the cursor stays connected and listed, a case the
    // destructor deals with.
    if (_opened == 1) close();
    if (_connected == 1 && _datastore != nullptr) _datastore->_removeCursor(_cursorId);
    // A second destroy therefore raises 310, except while an exception is unwinding.
    _connected = 0;
}

TQString TQResultSetCursorFed::datastoreName() const {
    return _datastore != nullptr ? _datastore->datastoreName() : TQString();
}

TQString TQResultSetCursorFed::datastoreType() const {
    return _datastore != nullptr ? _datastore->datastoreType() : TQString();
}

TQHandle* TQResultSetCursorFed::handle(const char*) { return nullptr; }
TQHandle* TQResultSetCursorFed::handle(long) { return nullptr; }

unsigned long TQResultSetCursorFed::cardinality() { return _sumRSCursorCardinality(); }

// Takes the member over. The first one becomes the current one, and numbers start at 1. A null
// member is stored as well and keeps its slot, which is why the loops over the list test for null.
void TQResultSetCursorFed::addRSCursor(tqResultSetCursor* member) {
    if (_rsCursors.empty()) {
        _currentRSCursor = member;
        _rsCursorNumber = 1;
    }
    if (member != nullptr)
        _debug("TQResultSetCursorFed - Add BE RSC : ", member,
               TQString(" RSC cnt: ") + TQString(static_cast<long>(_rsCursors.size() + 1)));
    _rsCursors.push_back(member);
}

// Hands out the current member and moves to the next without changing _position. The member stays
// owned by this cursor, so the caller must not delete it and cannot use it after this cursor is
// gone.
tqResultSetCursor* TQResultSetCursorFed::fetchNextRSCursor() {
    _checkUsable("TQResultSetCursorFed::fetchNextRSCursor", __LINE__);
    if (isEnd() == 1) {
        _valid = 0;
        return nullptr;
    }
    // _exhausted has to be tested as well, because _currentRSCursor still points to the last
    // member after that one was handed out.
    if (_currentRSCursor == nullptr || _exhausted == 1) {
        _atEnd = 1;
        return nullptr;
    }
    tqResultSetCursor* handed = _currentRSCursor;
    _getNextRSCursor();
    _debug("TQResultSetCursorFed - Fetch BE RSC : ", handed);
    return handed;
}

void TQResultSetCursorFed::datastoreDisconnected() {
    try {
        if (_opened == 1) close();
    } catch (const TQExceptionBase&) {
        // The datastore is going away: a cursor that cannot close is
        // forgotten all the same.
    }
    // From here on the destructor leaves the datastore alone.
    _connected = 0;
}

TQString TQResultSetCursorFed::getCursorId() { return _cursorId; }

// The number is 1-based and the vector 0-based: with three members, number 3 reads index 2, and
// number 4 sets _exhausted and leaves _currentRSCursor on the last member.
void TQResultSetCursorFed::_getNextRSCursor() {
    ++_rsCursorNumber;
    if (_rsCursorNumber > static_cast<long>(_rsCursors.size())) {
        _exhausted = 1;
        return;
    }
    _currentRSCursor = _rsCursors[static_cast<size_t>(_rsCursorNumber - 1)];
    _debug("TQResultSetCursorFed - Get BE RSC : ", _currentRSCursor);
}

// A member that raises ends the loop, and those after it stay unopened.
void TQResultSetCursorFed::_openRSCursors() {
    for (tqResultSetCursor* member : _rsCursors) {
        if (member == nullptr) continue;
        _debug("TQResultSetCursorFed - Before BE RSC.open : ", member);
        member->open();
        _debug("TQResultSetCursorFed - After BE RSC.open : ", member);
    }
}

void TQResultSetCursorFed::_closeRSCursors() {
    for (tqResultSetCursor* member : _rsCursors) {
        // Members that are already closed are passed over, since close on a closed cursor can
        // raise, as it does in this class.
        if (member == nullptr || member->isOpen() == 0) continue;
        _debug("TQResultSetCursorFed - Before BE RSC.close : ", member);
        member->close();
        _debug("TQResultSetCursorFed - After BE RSC.close : ", member);
    }
}

// The sum is a lower bound when a member cannot count: answers of 10, an error and 5 give 15.
unsigned long TQResultSetCursorFed::_sumRSCursorCardinality() {
    unsigned long sum = 0;
    for (tqResultSetCursor* member : _rsCursors) {
        if (member == nullptr) continue;
        _debug("TQResultSetCursorFed - Before BE RSC.cardinality : ", member);
        try {
            const unsigned long count = member->cardinality();
            sum += count;
            _debug("TQResultSetCursorFed - After BE RSC.cardinality : ", member,
                   TQString(" cnt: ") + TQString(static_cast<long>(count)));
        } catch (const TQException&) {
            // A member that cannot count is left out of the sum.
        }
    }
    return sum;
}
