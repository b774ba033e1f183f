#pragma once
#include <atomic>

#include "PProperty.h"
#include "TQString.h"
#include "vloexport.h"

// One data item of a data-object definition: its name, its name space, its
// data properties (such as its "type") and whether it is frozen, that is
// whether a value has been stored in it once all its data properties were
// set.
class VLO_EXPORT PDataItemProperty {
public:
    PDataItemProperty(const char* nameSpace, const char* name);
    // A deep copy that is not frozen.
    PDataItemProperty(const PDataItemProperty& other);
    virtual ~PDataItemProperty();

    PDataItemProperty& operator=(const PDataItemProperty&) = delete;

    // Raise 379 when a non-empty name is taken within the item.
    unsigned short addProperty(const char* name);
    unsigned short addProperty(const char* name, const TQAny& value);
    // Same name space, name, frozen flag and equal properties.
    int operator==(const PDataItemProperty& other) const;
    // The data property named "type" (null: none), as properties.find
    // answers it. Inline where it was found last: every value stored asks.
    const PProperty* typeProperty() const {
        // Names are never held twice, so the one of that name is the one a
        // search finds; a name compares as a C text.
        if (const PProperty* held = properties.tryAt(typeAt.load(std::memory_order_relaxed))) {
            const char* b = held->name.GetString();
            if (b[0] == 't' && b[1] == 'y' && b[2] == 'p' && b[3] == 'e' && b[4] == '\0') return held;
        }
        return _findTypeProperty();
    }

    TQString name;
    TQString nameSpace;
    int frozen;
    PPropertyVector properties;
    // How many data properties were all found set by the last check before
    // a value was stored. Properties are only added, never lose their set
    // flag, so while the count is unchanged the check need not run again.
    // Atomic: a definition shared by shape is read by several threads.
    mutable std::atomic<unsigned long> checkedSet{~0UL};
    // Where "type" was last found (0: not yet, or not there). A value is
    // stored with a look-up of the item's type, and the place is checked by
    // name before it is trusted, so a list changed since costs one search.
    mutable std::atomic<unsigned short> typeAt{0};
    // The count of data properties at which the item was last found to take
    // a plain value as it is: every property set, and a "type" that is
    // absent or held as a short or an unsigned short. A change of a
    // property's value or name clears it (TQDDODef); an added property
    // changes the count. A row of a shared shape stores each value with this
    // one comparison where the checks it stands for read four objects deep.
    mutable std::atomic<unsigned long> plainAt{~0UL};

private:
    const PProperty* _findTypeProperty() const;
};
