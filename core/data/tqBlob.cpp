/*
 * Defines construction and destruction; one macro covers the editing operations.
 */
#include "tqBlob.h"

#include "PContentEdits.h"

tqBlob::tqBlob() = default;

tqBlob::tqBlob(tqBlob& other) : tqXDO(other) {}

tqBlob::~tqBlob() = default;

VLO_CONTENT_EDITS_NOT_OFFERED(tqBlob)
