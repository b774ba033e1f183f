#include "tqClob.h"

#include "PThrow.h"

#define VLO_EDIT_NOT_AVAILABLE(function, appended) throwUsageError(341, function, appended)

tqClob::tqClob() = default;

tqClob::tqClob(tqClob& other) : tqXDO(other) {}

tqClob::~tqClob() = default;

tqClob& tqClob::operator+=(const TQString&) { VLO_EDIT_NOT_AVAILABLE("tqClob::operator`+='", "tqClob::operator+=()"); }

tqClob& tqClob::operator+=(const tqClob&) { VLO_EDIT_NOT_AVAILABLE("tqClob::operator`+='", "tqClob::operator+=()"); }

long tqClob::indexOf(const tqClob&, long) const { VLO_EDIT_NOT_AVAILABLE("tqClob::indexOf", "tqClob::indexOf()"); }

long tqClob::indexOf(const TQString&, long) const { VLO_EDIT_NOT_AVAILABLE("tqClob::indexOf", "tqClob::indexOf()"); }

TQString tqClob::subString(long, long) const { VLO_EDIT_NOT_AVAILABLE("tqClob::subString", "tqClob::subString"); }

tqClob& tqClob::remove(long, long) { VLO_EDIT_NOT_AVAILABLE("tqClob::remove", "tqClob::remove()"); }

tqClob& tqClob::insert(const tqClob&, long) { VLO_EDIT_NOT_AVAILABLE("tqClob::insert", "tqClob::insert()"); }

tqClob& tqClob::insert(const TQString&, long) { VLO_EDIT_NOT_AVAILABLE("tqClob::insert", "tqClob::insert()"); }
