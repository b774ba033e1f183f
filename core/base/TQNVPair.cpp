/*
 * Stores a name with a value and hands out both as copies, with the memory of single pairs managed
 * through PKeptRooms.
 */
#include "TQNVPair.h"

#include "PKeptRooms.h"

namespace {
using KeptPairs = PKeptRooms<sizeof(TQNVPair), 64>;
}  // namespace

VLO_KEPT_ROOMS_DEFINE(TQNVPair, KeptPairs)

TQNVPair::TQNVPair(const char* name) : _name(name) {}

TQNVPair::TQNVPair(const char* name, const TQAny& value) : _name(name), _value(value) {}

TQNVPair::TQNVPair(const TQNVPair& other) = default;

TQNVPair& TQNVPair::operator=(const TQNVPair& other) = default;

TQNVPair::~TQNVPair() = default;

TQString TQNVPair::getName() const { return _name; }

TQAny TQNVPair::getValue() const { return _value; }

// Null becomes the empty name, as TQString turns a null text into "".
void TQNVPair::setName(const char* name) { _name = TQString(name); }

void TQNVPair::setValue(const TQAny& value) { _value = value; }

// The name changes first, so for a moment the pair holds the new name with the old value.
void TQNVPair::set(const char* name, const TQAny& value) {
    setName(name);
    setValue(value);
}
