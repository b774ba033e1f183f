#pragma once
#include <vector>

#include "TQAny.h"
#include "tqCollection.h"
#include "tqIterator.h"

// A minimal collection for tests of code that only walks collections: the
// elements are TQAny copies in a vector, the iterator walks them forwards.
// It counts the iterators it hands out and how many are still alive, so a
// test can see that a walker releases its iterator.
class VectorCollection : public tqCollection {
public:
    class Iterator : public tqIterator {
    public:
        explicit Iterator(const VectorCollection& c) : tqIterator(c), _c(c) { ++_c.liveIterators; }
        ~Iterator() override { --_c.liveIterators; }
        TQAny* next() override { return _pos < _c.elements.size() ? &_c.elements[_pos++] : nullptr; }
        void reset() override { _pos = 0; }
        int more() override { return _pos < _c.elements.size() ? 1 : 0; }

    private:
        const VectorCollection& _c;
        size_t _pos = 0;
    };

    unsigned long cardinality() override { return elements.size(); }
    TQAny* retrieveElementAt(tqIterator&) override { return nullptr; }
    tqIterator* createIterator() const override {
        ++createdIterators;
        return new Iterator(*this);
    }
    void addElement(const TQAny& element) override { elements.push_back(element); }
    void insertElementAt(const TQAny&, tqIterator&) override {}
    void replaceElementAt(const TQAny&, tqIterator&) override {}
    void removeElementAt(tqIterator&) override {}
    void removeAllElements() override { elements.clear(); }
    void setOwner(tqDataObjectBase* o) override { owner = o; }
    tqDataObjectBase* getOwner() override { return owner; }
    void setAssociatedAttrName(const char* name) override { attrName = name; }
    TQString getAssociatedAttrName() override { return attrName; }

    mutable std::vector<TQAny> elements;
    mutable int createdIterators = 0;
    mutable int liveIterators = 0;
    tqDataObjectBase* owner = nullptr;
    TQString attrName;
};
