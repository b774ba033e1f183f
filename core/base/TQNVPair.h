#pragma once
#include "PKeptRoomsOperators.h"
#include "TQAny.h"
#include "TQString.h"
#include "vloexport.h"

// A name with a value: arrays of pairs are the option lists that datastore
// operations, queries and connectors take, either counted or closed by a
// pair named "End" (compared case-sensitively) that carries no option.
class VLO_EXPORT TQNVPair {
public:
    // A null name gives the empty name; the value is null.
    TQNVPair(const char* name = nullptr);
    TQNVPair(const char* name, const TQAny& value);
    TQNVPair(const TQNVPair& other);
    TQNVPair& operator=(const TQNVPair& other);
    virtual ~TQNVPair();

    // The pairs of a content object's metadata are made and freed a dozen
    // at a time for every part sent: a thread reuses the memory of those it
    // freed (see PKeptRooms.h); arrays of pairs take the heap's.
    VLO_KEPT_ROOMS_OPERATORS

    TQString getName() const;
    TQAny getValue() const;
    void setName(const char* name);
    void setValue(const TQAny& value);
    void set(const char* name, const TQAny& value);

private:
    TQString _name;
    TQAny _value;
};
