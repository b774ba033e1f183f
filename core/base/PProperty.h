#pragma once
#include "TQAny.h"
#include "TQString.h"
#include "vloexport.h"

struct PThrowSite;

// One named value with its two flags: set (a value has been stored) and
// changed (stored since the last reset of the changed flags). Object
// properties of a data object and data properties of its items are kept in
// these records, so a connector can send only what the application changed.
struct VLO_EXPORT PProperty {
    // A name only: null value, neither set nor changed.
    explicit PProperty(const char* name);
    // A value: set and changed.
    PProperty(const char* name, const TQAny& value);
    PProperty(const PProperty& other) = default;

    void store(const TQAny& newValue);
    // Same name, value and flags.
    int operator==(const PProperty& other) const;

    TQString name;
    TQAny value;
    int set;
    int changed;
};

// An owned list of properties with ids from 1. Non-empty names are unique;
// any number of properties may have the empty name. An id of 0 or past the
// end raises the vector's TQUsageError 392.
class VLO_EXPORT PPropertyVector {
public:
    PPropertyVector();
    PPropertyVector(const PPropertyVector& other);  // deep
    virtual ~PPropertyVector();

    PPropertyVector& operator=(const PPropertyVector&) = delete;

    // Both raise 379 under `function` when a non-empty name is taken.
    unsigned short addProperty(const char* name, const char* function = "PPropertyVector::addProperty");
    unsigned short addProperty(const char* name, const TQAny& value,
                               const char* function = "PPropertyVector::addProperty");
    // Inline: every value a data object stores asks its item's count.
    unsigned short count() const { return static_cast<unsigned short>(_count); }
    PProperty& at(unsigned short id) const;
    // Property `id`, or null when the list holds none of that id (no raise).
    PProperty* tryAt(unsigned short id) const {
        if (id == 0 || id > _count) return nullptr;
        const unsigned long index = id - 1UL;
        if (index < _INLINE)
            return reinterpret_cast<PProperty*>(const_cast<unsigned char*>(_inline) + index * sizeof(PProperty));
        return _more[index - _INLINE];
    }
    // The first property with the name, or 0 / null.
    unsigned short propertyId(const char* name) const;
    PProperty* find(const char* name) const;
    // Renames property `id`; another property holding the name raises 379
    // under `function`.
    void rename(unsigned short id, const char* name, const char* function);
    void resetChanged();
    // Same count, and each property found by name in the other is equal.
    int operator==(const PPropertyVector& other) const;
    int isAllSet() const;

private:
    // Properties live in place: the first few in the vector itself, the rest
    // one by one on the heap. A data object carries a handful of them on
    // every item and two objects are made for every row a cursor reads, so
    // a heap block per property was most of the cost of a row. Four: an
    // item made from an attribute definition carries its type, attribute
    // id, size and nullability, and readers look up and check all of them
    // for every value put. Addresses never move once a property is added.
    enum { _INLINE = 4 };

    PProperty* _slot(unsigned long index) const;
    void _checkId(unsigned short id) const;
    unsigned short _add(const char* name, const TQAny* value, const char* function);
    // Stores `value` in the property of the name, adding one when none
    // holds it: one search where a search and an add made two.
    void _put(const char* name, const TQAny& value);
    // The same for a name of `length` bytes, the property at id `hint`
    // tried first (a reader puts the same names in the same order on every
    // object it reads); answers the id the value went to. With `taken` the
    // value is swapped in and the caller keeps what the property held.
    unsigned short _putNear(unsigned short hint, const char* name, unsigned long length, const TQAny* copied,
                            TQAny* taken);
    unsigned short _idOf(const char* wanted, unsigned long length) const;
    // The main connector sets or adds many properties of every object a
    // retrieve reads.
    friend struct PPropertyPutKYT;
    // A data object of a kept shape is given a kept list of properties whole.
    friend class PSharedShape;
    // Copies of `other`'s properties, in its order, into this empty list.
    void _copyAll(const PPropertyVector& other);
    void* _reserve();
    void _commit(PProperty* property);
    template <class... Args>
    void _emplace(Args&&... args);
    void _clear();

    // Ids are unsigned short, so 32 bits count them with room to spare; the
    // head of a data object's property list then shares its cache line with
    // the fields every data object writes (see TQDDOBase).
    unsigned int _count;
    unsigned int _moreCapacity;
    PProperty** _more;  // ids past _INLINE
    alignas(PProperty) unsigned char _inline[_INLINE * sizeof(PProperty)];
};
