#include "PCollection.h"

#include <cstring>

#include "KeyObject.h"
#include "PClsEnv.h"
#include "PThrow.h"
#include "TQException.h"

// Container misuse reports the bare catalogue text under error id 0.

namespace {

// The element array and the cursor table grow and shrink alike: the first
// `used` entries move into a new array of `capacity` entries.
template <class Entry>
void _resize(Entry**& table, const unsigned long& used, unsigned long& held, unsigned long capacity) {
    Entry** fresh = new Entry*[capacity];
    if (used != 0) std::memcpy(fresh, table, used * sizeof(Entry*));
    delete[] table;
    table = fresh;
    held = capacity;
}

}  // namespace

PCollection::PCollection(unsigned long maxElements)
    : _cursorCount(0),
      _count(0),
      _maxElements(maxElements),
      _capacity(maxElements != 0 ? maxElements : static_cast<unsigned long>(STEP)),
      _cursorCapacity(STEP),
      _increment(STEP),
      _elements(new void*[_capacity]),
      _cursors(new KeyObjectLong*[_cursorCapacity]) {}

PCollection::~PCollection() {
    for (unsigned long i = 0; i < _cursorCount; ++i) delete _cursors[i];
    delete[] _cursors;
    delete[] _elements;
}

// --- elements ---------------------------------------------------------------

void PCollection::_setElementCapacity(unsigned long capacity) {
    _resize(_elements, _count, _capacity, capacity);
}

void PCollection::add(void* element, unsigned long index) {
    if (_count == _capacity) _setElementCapacity(_capacity + _increment);
    std::memmove(_elements + index + 1, _elements + index, (_count - index) * sizeof(void*));
    _elements[index] = element;
    ++_count;
    _invalidateCursors();
}

void* PCollection::remove(unsigned long index) {
    void* element = _elements[index];
    std::memmove(_elements + index, _elements + index + 1, (_count - index - 1) * sizeof(void*));
    --_count;
    if (_capacity > _increment && _count < _capacity - _increment)
        _setElementCapacity(_capacity - _increment);
    _invalidateCursors();
    return element;
}

void* PCollection::at(unsigned long index) {
    if (index >= _count) vloRaise<TQUsageError>(PClsEnv::gantryMsg(305), 0, "PCollection::at");
    return _elements[index];
}

void PCollection::add(void* element, Cursor& cursor) {
    if (cursor._position < 0 || static_cast<unsigned long>(cursor._position) >= _count)
        vloRaise<TQUsageError>(PClsEnv::gantryMsg(304), 0, "PCollection::add");
    add(element, static_cast<unsigned long>(cursor._position));
}

void* PCollection::removeAt(Cursor& cursor) {
    if (cursor._position < 0 || static_cast<unsigned long>(cursor._position) >= _count)
        vloRaise<TQUsageError>(PClsEnv::gantryMsg(304), 0, "PCollection::removeAt");
    return remove(static_cast<unsigned long>(cursor._position));
}

void PCollection::removeAll() {
    if (_count == 0) return;
    // The same end state as removing the first element until none is left,
    // the array shrinking one step per removal where it would, without
    // moving the remaining elements each time.
    unsigned long capacity = _capacity;
    for (unsigned long left = _count; left-- > 0;)
        if (capacity > _increment && left < capacity - _increment) capacity -= _increment;
    _count = 0;
    if (capacity != _capacity) _setElementCapacity(capacity);
    _invalidateCursors();
}

void* PCollection::elementAt(Cursor& cursor) {
    if (cursor._position < 0 || static_cast<unsigned long>(cursor._position) >= _count)
        vloRaise<TQUsageError>(PClsEnv::gantryMsg(304), 0, "PCollection::elementAt");
    return _elements[cursor._position];
}

void PCollection::updateAt(Cursor& cursor, void* element) {
    if (cursor._position < 0 || static_cast<unsigned long>(cursor._position) >= _count)
        vloRaise<TQUsageError>(PClsEnv::gantryMsg(304), 0, "PCollection::updateAt");
    _elements[cursor._position] = element;
}

void PCollection::setToPosition(unsigned long position, Cursor& cursor) {
    if (position == 0) vloRaise<TQUsageError>(PClsEnv::gantryMsg(303), 0, "PCollection::setToPosition");
    // setToFirst, then position - 1 steps forward, taken in one move.
    unsigned long count = cursor._collection->_count;
    unsigned long steps = position - 1;
    if (steps < count) {
        cursor._position = static_cast<long>(steps);
        return;
    }
    cursor._position = -1;
    if (steps > count) vloRaise<TQUsageError>(PClsEnv::gantryMsg(304), 0, "PCollection::Cursor::setToNext");
}

// --- cursor table -------------------------------------------------------------

void PCollection::_invalidateCursors() {
    for (unsigned long i = 0; i < _cursorCount; ++i)
        static_cast<Cursor*>(_cursors[i]->getObj())->_position = -1;
}

void PCollection::_setCursorCapacity(unsigned long capacity) {
    _resize(_cursors, _cursorCount, _cursorCapacity, capacity);
}

void PCollection::_register(Cursor* cursor) {
    cursor->_registration = _cursorCount == 0 ? 0 : static_cast<long>(_cursorCount - 1);
    KeyObjectLong* entry = new KeyObjectLong(cursor->_registration, cursor);
    if (_cursorCount == _cursorCapacity) _setCursorCapacity(_cursorCapacity + STEP);
    unsigned long index = static_cast<unsigned long>(cursor->_registration);
    std::memmove(_cursors + index + 1, _cursors + index,
                 (_cursorCount - index) * sizeof(KeyObjectLong*));
    _cursors[index] = entry;
    ++_cursorCount;
}

void PCollection::_unregister(Cursor* cursor) {
    for (unsigned long i = 0; i < _cursorCount; ++i) {
        if (_cursors[i]->getObj() != cursor) continue;
        delete _cursors[i];
        std::memmove(_cursors + i, _cursors + i + 1,
                     (_cursorCount - i - 1) * sizeof(KeyObjectLong*));
        --_cursorCount;
        if (_cursorCapacity > STEP && _cursorCount < _cursorCapacity - STEP)
            _setCursorCapacity(_cursorCapacity - STEP);
        return;
    }
}

// --- cursor -------------------------------------------------------------------

PCollection::Cursor::Cursor(PCollection* collection)
    : _collection(collection), _position(-1), _registration(0) {
    _collection->_register(this);
}

PCollection::Cursor::~Cursor() {
    _collection->_unregister(this);
}

int PCollection::Cursor::setToFirst() {
    _position = _collection->_count != 0 ? 0 : -1;
    return _position == 0 ? 1 : 0;
}

int PCollection::Cursor::setToNext() {
    if (!isValid()) vloRaise<TQUsageError>(PClsEnv::gantryMsg(304), 0, "PCollection::Cursor::setToNext");
    if (static_cast<unsigned long>(++_position) >= _collection->_count) {
        _position = -1;
        return 0;
    }
    return 1;
}

int PCollection::Cursor::setToPrevious() {
    if (!isValid()) vloRaise<TQUsageError>(PClsEnv::gantryMsg(304), 0, "PCollection::Cursor::setToPrevious");
    return --_position >= 0 ? 1 : 0;
}

int PCollection::Cursor::setToLast() {
    _position = static_cast<long>(_collection->_count) - 1;
    return _position >= 0 ? 1 : 0;
}

void* PCollection::Cursor::element() {
    if (!isValid()) vloRaise<TQUsageError>(PClsEnv::gantryMsg(304), 0, "PCollection::Cursor::element");
    return _collection->_elements[_position];
}
