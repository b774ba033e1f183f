#pragma once
#include "vloexport.h"

class KeyObjectLong;

// An ordered list of untyped pointers with cursors that register with it,
// insertion and removal at a cursor, and an optional maximum that is
// reported but not enforced. Every insertion and removal invalidates every
// registered cursor, the acting one included. The list never deletes what
// its elements point to. Both arrays grow and shrink in steps of 25.
class VLO_EXPORT PCollection {
public:
    class Cursor;

    // `maxElements` 0 means no maximum; it is also the first capacity of
    // the element array (25 when 0).
    PCollection(unsigned long maxElements = 0);
    // Every cursor must be destroyed before its collection.
    virtual ~PCollection();

    PCollection(const PCollection&) = delete;
    PCollection& operator=(const PCollection&) = delete;

    int isEmpty() const { return _count == 0 ? 1 : 0; }
    int isFull() const { return _maxElements != 0 && _count == _maxElements ? 1 : 0; }
    unsigned long numberOfElements() const { return _count; }
    unsigned long maxNumberOfElements() const { return _maxElements; }

    void add(void* element) { add(element, _count); }
    // Inserts before the element under the cursor.
    void add(void* element, Cursor& cursor);
    void* removeAt(Cursor& cursor);
    void removeAll();
    void* elementAt(Cursor& cursor);
    // Drops the old pointer without returning it; cursors stay valid.
    void updateAt(Cursor& cursor, void* element);
    void* operator[](unsigned long index) { return at(index); }
    // Moves the cursor to the 1-based position, as setToFirst followed by
    // position - 1 steps: one past the last leaves it invalid, further
    // raises "Invalid cursor".
    void setToPosition(unsigned long position, Cursor& cursor);

    class VLO_EXPORT Cursor {
    public:
        explicit Cursor(PCollection* collection);
        virtual ~Cursor();

        Cursor(const Cursor&) = delete;
        Cursor& operator=(const Cursor&) = delete;

        int isValid() const {
            return _position >= 0 && static_cast<unsigned long>(_position) < _collection->_count
                       ? 1
                       : 0;
        }
        int setToFirst();
        int setToNext();
        int setToPrevious();
        int setToLast();
        void* element();

    private:
        friend class PCollection;

        PCollection* _collection;
        long _position;       // 0-based, -1 when invalid
        long _registration;   // where the cursor went into the cursor table
    };

private:
    friend struct PCollectionInspector;  // lets tests see the array sizes

    enum { STEP = 25 };

    void add(void* element, unsigned long index);
    void* remove(unsigned long index);
    void* at(unsigned long index);

    void _setElementCapacity(unsigned long capacity);
    void _invalidateCursors();
    void _register(Cursor* cursor);
    void _unregister(Cursor* cursor);
    void _setCursorCapacity(unsigned long capacity);

    unsigned long _cursorCount;
    unsigned long _count;
    unsigned long _maxElements;
    unsigned long _capacity;
    unsigned long _cursorCapacity;
    unsigned long _increment;
    void** _elements;
    KeyObjectLong** _cursors;
};
