/*
 * Defines the protected construction, copying and destruction that derived content classes build
 * on.
 */
#include "tqDBClob.h"

tqDBClob::tqDBClob() = default;

tqDBClob::tqDBClob(tqDBClob& other) : tqXDO(other) {}

tqDBClob::~tqDBClob() = default;
