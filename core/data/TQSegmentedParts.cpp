#include "TQSegmentedParts.h"

#include <memory>
#include <vector>

#include "PCollectionSupport.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQSortString.h"
#include "tqDatastoreExt.h"
#include "tqSort.h"
#include "tqXDO.h"

// Every slot at or above the segment count is empty: whatever leaves the
// counted range is released first, so replacing the array loses nothing.

TQSegmentedParts::TQSegmentedParts() : _segments(nullptr), _count(0), _capacity(0) { setName("TQSegmentedParts"); }

TQSegmentedParts::~TQSegmentedParts() {
    for (long k = 0; k < _count; ++k) {
        if (_segments[k] == nullptr) continue;
        delete pcoll::objectOf(*_segments[k]);
        delete _segments[k];
    }
    delete[] _segments;
    _changes().clear();
}

void TQSegmentedParts::arraycopy(TQAny** source, long sourceStart, TQAny** target, long targetStart, long length) {
    if (source == nullptr || target == nullptr) return;
    for (long k = 0; k < length; ++k) target[targetStart + k] = source[sourceStart + k];
}

void TQSegmentedParts::_resize(long size, long keep) {
    TQAny** grown = new TQAny*[size]();
    arraycopy(_segments, 0, grown, 0, keep);
    delete[] _segments;
    _segments = grown;
    _capacity = size;
}

pcoll::PTrackedSteps TQSegmentedParts::_steps() {
    return pcoll::PTrackedSteps::ofDataObjects(
        _changes(), [](const TQAny& element) { return _trackablePart(element, "TQSegmentedParts::_updateItemList"); },
        &pcoll::skeletonOf,
        [this](const TQAny& element, const char* function) { _refuseDuplicate(element, function); });
}

unsigned long TQSegmentedParts::cardinality() { return static_cast<unsigned long>(_count); }

long TQSegmentedParts::getSegmentCount() { return _count; }

tqIterator* TQSegmentedParts::createIterator() const { return new TQSegmentedPartsIterator(_segments, _count, *this); }

long TQSegmentedParts::_indexAt(tqIterator& where, const char* function) {
    TQSegmentedPartsIterator* it = dynamic_cast<TQSegmentedPartsIterator*>(&where);
    if (it == nullptr || &it->getCollection() != static_cast<tqCollection*>(this) || it->_segments != _segments ||
        it->_index < 0 || it->_index >= _count)
        throwUsageError(382, function, "");
    return it->_index;
}

long TQSegmentedParts::_slotOf(tqDataObjectBase* object) const {
    if (object == nullptr) return -1;
    tqDataObjectBase* wanted = pcoll::identity(object);
    for (long k = 0; k < _count; ++k)
        if (_segments[k] && pcoll::identity(pcoll::objectOf(*_segments[k])) == wanted) return k;
    return -1;
}

// The collection destroys its parts; holding one twice would destroy it
// twice.
void TQSegmentedParts::_refuseDuplicate(const TQAny& element, const char* function) {
    if (_slotOf(pcoll::objectOf(element)) >= 0) throwUsageError(306, function);
}

void TQSegmentedParts::_checkReleasable(long first, long end) {
    if (!_changes().isTracking()) return;
    const pcoll::PTrackedSteps steps = _steps();
    for (long k = first; k < end; ++k)
        if (_segments[k]) steps.check(*_segments[k]);
}

void TQSegmentedParts::_releaseSlot(long index, bool destroy) {
    TQAny* holder = _segments[index];
    if (holder == nullptr) return;
    tqDataObjectBase* object = pcoll::objectOf(*holder);
    _steps().note(*holder, 'r');
    if (destroy) delete object;
    delete holder;
    _segments[index] = nullptr;
}

void TQSegmentedParts::_removeAt(long index, bool destroy) {
    _releaseSlot(index, destroy);
    for (long k = index; k + 1 < _count; ++k) _segments[k] = _segments[k + 1];
    _segments[_count - 1] = nullptr;
    --_count;
}

void TQSegmentedParts::addElement(const TQAny& element) {
    _refuseDuplicate(element, "TQSegmentedParts::addElement");
    auto holder = std::make_unique<TQAny>(element);
    _resize(_count + 1, _count);
    _segments[_count++] = holder.release();
    _steps().note(element, 'a');
}

void TQSegmentedParts::addAllElements(tqCollection* source) {
    if (source == nullptr)
        throwUsageError(303, "TQSegmentedParts::addAllElements", ": TQSegmentedParts::addAllElements() ");
    const long n = static_cast<long>(source->cardinality());
    std::vector<TQAny> incoming;
    {
        std::unique_ptr<tqIterator> it(source->createIterator());
        while (static_cast<long>(incoming.size()) < n && it->more()) {
            TQAny* element = it->next();
            incoming.push_back(element ? *element : TQAny());
        }
    }
    std::vector<tqDataObjectBase*> seen;
    for (const TQAny& element : incoming) {
        tqDataObjectBase* object = pcoll::identity(pcoll::objectOf(element));
        if (object == nullptr) continue;
        if (_slotOf(object) >= 0) throwUsageError(306, "TQSegmentedParts::addAllElements");
        for (tqDataObjectBase* other : seen)
            if (other == object) throwUsageError(306, "TQSegmentedParts::addAllElements");
        seen.push_back(object);
    }
    long next = _count;
    _resize(_count + n, _count);
    _count += n;
    const pcoll::PTrackedSteps steps = _steps();
    for (const TQAny& element : incoming) {
        _segments[next++] = new TQAny(element);
        steps.note(element, 'a');
    }
}

TQAny* TQSegmentedParts::retrieveElementAt(tqIterator& where) {
    return _segments[_indexAt(where, "TQSegmentedParts::retrieveElementAt")];
}

void TQSegmentedParts::insertElementAt(const TQAny& element, tqIterator& where) {
    const long i = _indexAt(where, "TQSegmentedParts::insertElementAt");
    _refuseDuplicate(element, "TQSegmentedParts::insertElementAt");
    auto holder = std::make_unique<TQAny>(element);
    _steps().note(element, 'a');
    const long count = _count + 1;
    if (count > _capacity) {
        TQAny** grown = new TQAny*[count]();
        arraycopy(_segments, 0, grown, 0, i);
        arraycopy(_segments, i, grown, i + 1, _count - i);
        delete[] _segments;
        _segments = grown;
        _capacity = count;
    } else {
        for (long k = _count; k > i; --k) _segments[k] = _segments[k - 1];
    }
    _segments[i] = holder.release();
    _count = count;
    TQSegmentedPartsIterator& it = static_cast<TQSegmentedPartsIterator&>(where);
    it._segments = _segments;
    it._count = _count;
}

void TQSegmentedParts::replaceElementAt(const TQAny& element, tqIterator& where) {
    const long i = _indexAt(where, "TQSegmentedParts::replaceElementAt");
    TQAny* old = _segments[i];
    // An empty segment takes a new holder, made before any change is
    // recorded.
    std::unique_ptr<TQAny> holder(old ? nullptr : new TQAny(element));
    if (!_steps().replacing(old, element, "TQSegmentedParts::replaceElementAt")) return;
    if (old) *old = element;
    else _segments[i] = holder.release();
}

void TQSegmentedParts::removeElementAt(tqIterator& where) {
    const long i = _indexAt(where, "TQSegmentedParts::removeElementAt");
    _removeAt(i, !_changes().isTracking());
}

void TQSegmentedParts::removeAllElements() {
    _checkReleasable(0, _count);
    for (long k = 0; k < _count; ++k) _releaseSlot(k, true);
    _count = 0;
}

void TQSegmentedParts::setSegmentCount(long count) {
    if (count < 0) throwUsageError(303, "TQSegmentedParts::setSegmentCount", "");
    if (_count <= 0) {
        _resize(count, 0);
    } else if (_count < count) {
        _resize(count, _count);
    } else {
        // Segments cut off are given up like removed ones: a part the
        // collection can no longer reach would be lost.
        _checkReleasable(count, _count);
        for (long k = count; k < _count; ++k) _releaseSlot(k, true);
    }
    _count = count;
}

tqXDO* TQSegmentedParts::getSegment(long index) {
    if (index < 0 || index >= _count)
        throwUsageError(303, "TQSegmentedParts::getSegment", ": TQSegmentedParts::getSegment() ");
    if (_segments[index] == nullptr) return nullptr;
    return dynamic_cast<tqXDO*>(pcoll::objectOf(*_segments[index]));
}

// The part a segment held is recorded as removed (while tracking is on)
// before it is destroyed, so no record is left pointing at it.
void TQSegmentedParts::setSegment(long index, tqXDO* part) {
    if (index < 0 || index >= _count) throwUsageError(303, "TQSegmentedParts::setSegment", "");
    tqDataObjectBase* object = part;
    TQAny* old = _segments[index];
    if (part && old && pcoll::identity(pcoll::objectOf(*old)) == pcoll::identity(object)) return;
    if (_slotOf(object) >= 0) throwUsageError(306, "TQSegmentedParts::setSegment");
    auto holder = std::make_unique<TQAny>(object);
    _checkReleasable(index, index + 1);
    _releaseSlot(index, true);
    _segments[index] = holder.release();
    if (part) _steps().note(*_segments[index], 'a');
}

tqXDO** TQSegmentedParts::getSegmentRange(long start, long count, long& returned) {
    if (start < 0 || count < 0 || start + count > _count)
        throwUsageError(303, "TQSegmentedParts::getSegmentRange", ": TQSegmentedParts::getSegmentRange() ");
    tqXDO** parts = new tqXDO*[count];
    for (long k = 0; k < count; ++k)
        parts[k] = _segments[start + k] ? dynamic_cast<tqXDO*>(pcoll::objectOf(*_segments[start + k])) : nullptr;
    returned = count;
    return parts;
}

void TQSegmentedParts::setSegmentRange(long start, tqXDO** parts, long count) {
    if (parts == nullptr || start < 0 || count < 0 || start + count > _count)
        throwUsageError(303, "TQSegmentedParts::setSegmentRange", ": TQSegmentedParts::setSegmentRange() ");
    // A part that stands elsewhere, or twice in the range, would be
    // destroyed while still held: refused before anything changes.
    for (long k = 0; k < count; ++k) {
        if (parts[k] == nullptr) continue;
        tqDataObjectBase* object = parts[k];
        long slot = _slotOf(object);
        if (slot >= 0 && slot != start + k)
            throwUsageError(306, "TQSegmentedParts::setSegmentRange");
        for (long j = 0; j < k; ++j)
            if (parts[j] && pcoll::identity(parts[j]) == pcoll::identity(object))
                throwUsageError(306, "TQSegmentedParts::setSegmentRange");
    }
    for (long k = 0; k < count; ++k) setSegment(start + k, parts[k]);
}

tqCollection* TQSegmentedParts::getAffiliatedTypes(unsigned long type) {
    auto parts = std::make_unique<TQSequentialCollection>();
    for (long k = 0; k < _count; ++k) {
        tqDataObjectBase* object = _segments[k] ? pcoll::objectOf(*_segments[k]) : nullptr;
        if (object == nullptr || object->protocol() != 12) continue;
        tqXDO* content = dynamic_cast<tqXDO*>(object);
        if (content && content->getAffiliatedType() == type) parts->addElement(TQAny(object));
    }
    return parts.release();
}

void TQSegmentedParts::sort(int order) {
    if (_count < 2) return;
    if (getSortFunction()) {
        sort(getSortFunction(), order);
        return;
    }
    for (long k = 0; k < _count; ++k) {
        if (_segments[k] == nullptr) continue;
        if (_segments[k]->typeCode() != TQAny::tc_string)
            throwUsageError(416, "TQSegmentedParts::sort", "");
        TQSortString byText;
        sort(&byText, order);
        return;
    }
}

void TQSegmentedParts::sort(tqSort* sorter, int order) {
    if (_count < 2) return;
    tqSort* used = sorter ? sorter : getSortFunction();
    if (used == nullptr) throwUsageError(416, "TQSegmentedParts::sort", "");
    try {
        used->sort(_segments, static_cast<int>(_count), order);
    } catch (TQException& e) {
        vloPrepareThrow(e, PThrowSite{"TQSegmentedParts::sort"});
        throw static_cast<TQException&>(e);
    }
}

void TQSegmentedParts::addMember(TQDDO* item, tqXDO* part) {
    _checkItem(item, part, "TQSegmentedParts::addMember", ": TQSegmentedParts::addMember() ");
    TQAny element(static_cast<tqDataObjectBase*>(part));
    _steps().serverAdd(element, item->getDatastore(), "addPart",
                       PThrowSite{"TQSegmentedParts::addMember"},
                       [&](tqDatastoreExt& server) { server.addPart(item, part); });
    addElement(element);
}

// The segment leaves only once the server has removed the part, and the
// part itself always goes back to the caller.
void TQSegmentedParts::removeMember(TQDDO* item, tqXDO* part) {
    _checkItem(item, part, "TQSegmentedParts::removeMember", ": TQSegmentedParts::removeMember() ");
    tqDataObjectBase* wanted = pcoll::identity(part);
    long found = -1;
    for (long k = 0; k < _count && found < 0; ++k) {
        tqDataObjectBase* object = _segments[k] ? pcoll::objectOf(*_segments[k]) : nullptr;
        if (object && object->protocol() == 12 && pcoll::identity(object) == wanted) found = k;
    }
    if (found < 0) throwUsageError(419, "TQSegmentedParts::removeMember", "");
    pcoll::PTrackedSteps::onServer(item->getDatastore(), "removePart",
                                   PThrowSite{"TQSegmentedParts::removeMember"},
                                   [&](tqDatastoreExt& server) { server.removePart(item, part); });
    _removeAt(found, false);
}

TQSegmentedPartsIterator::TQSegmentedPartsIterator(TQAny** segments, long count, const TQSegmentedParts& parts)
    : TQSequentialIterator(parts), _index(-1), _count(count), _segments(segments) {}

TQSegmentedPartsIterator::TQSegmentedPartsIterator(const TQSegmentedPartsIterator& other)
    : TQSequentialIterator(other), _index(other._index), _count(other._count), _segments(other._segments) {}

TQSegmentedPartsIterator::~TQSegmentedPartsIterator() = default;

void TQSegmentedPartsIterator::_checkCurrent(const char* function) const {
    const TQSegmentedParts& parts = static_cast<const TQSegmentedParts&>(getCollection());
    if (parts._segments != _segments) throwUsageError(382, function, "");
}

TQAny* TQSegmentedPartsIterator::_slot(const char* function) {
    if (_index < 0 || _index >= _count) throwUsageError(383, function, "");
    _checkCurrent(function);
    return _segments[_index];
}

TQAny* TQSegmentedPartsIterator::next() {
    ++_index;
    return _slot("TQSegmentedPartsIterator::next");
}

TQAny* TQSegmentedPartsIterator::previous() {
    --_index;
    return _slot("TQSegmentedPartsIterator::previous");
}

TQAny* TQSegmentedPartsIterator::at() { return _slot("TQSegmentedPartsIterator::at"); }

int TQSegmentedPartsIterator::more() { return _index + 1 < _count ? 1 : 0; }

void TQSegmentedPartsIterator::reset() { _index = -1; }

int TQSegmentedPartsIterator::setToFirst() {
    _index = 0;
    return _count > 0 ? 1 : 0;
}

int TQSegmentedPartsIterator::setToLast() {
    if (_count == 0) return 0;
    _index = _count - 1;
    return 1;
}

int TQSegmentedPartsIterator::setToNext() {
    if (_count == 0) return 0;
    if (_index < 0) {
        _index = 0;
        return 1;
    }
    if (_index < _count - 1) {
        ++_index;
        return 1;
    }
    if (_index == _count - 1) _index = _count;
    return 0;
}

int TQSegmentedPartsIterator::setToPrevious() {
    if (_count == 0 || _index < 0) return 0;
    if (_index == 0) {
        _index = -1;
        return 0;
    }
    if (_index > _count - 1) {
        _index = _count - 1;
        return 1;
    }
    --_index;
    return 1;
}
