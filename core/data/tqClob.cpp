/*
 * Defines construction and destruction, leaving the editing operations to one macro.
 */
#include "tqClob.h"

#include "PContentEdits.h"

tqClob::tqClob() = default;

tqClob::tqClob(tqClob& other) : tqXDO(other) {}

tqClob::~tqClob() = default;

VLO_CONTENT_EDITS_NOT_OFFERED(tqClob)
