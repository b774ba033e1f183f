#include "tqBlob.h"

#include "PThrow.h"

#define VLO_EDIT_NOT_AVAILABLE(function, appended) throwUsageError(341, function, appended)

tqBlob::tqBlob() = default;

tqBlob::tqBlob(tqBlob& other) : tqXDO(other) {}

tqBlob::~tqBlob() = default;

tqBlob& tqBlob::operator+=(const TQString&) { VLO_EDIT_NOT_AVAILABLE("tqBlob::operator`+='", "tqBlob::operator+=()"); }

tqBlob& tqBlob::operator+=(const tqBlob&) { VLO_EDIT_NOT_AVAILABLE("tqBlob::operator`+='", "tqBlob::operator+=()"); }

long tqBlob::indexOf(const tqBlob&, long) const { VLO_EDIT_NOT_AVAILABLE("tqBlob::indexOf", "tqBlob::indexOf()"); }

long tqBlob::indexOf(const TQString&, long) const { VLO_EDIT_NOT_AVAILABLE("tqBlob::indexOf", "tqBlob::indexOf()"); }

TQString tqBlob::subString(long, long) const { VLO_EDIT_NOT_AVAILABLE("tqBlob::subString", "tqBlob::subString"); }

tqBlob& tqBlob::remove(long, long) { VLO_EDIT_NOT_AVAILABLE("tqBlob::remove", "tqBlob::remove()"); }

tqBlob& tqBlob::insert(const tqBlob&, long) { VLO_EDIT_NOT_AVAILABLE("tqBlob::insert", "tqBlob::insert()"); }

tqBlob& tqBlob::insert(const TQString&, long) { VLO_EDIT_NOT_AVAILABLE("tqBlob::insert", "tqBlob::insert()"); }
