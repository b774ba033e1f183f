/*
 * Defines the resource base's default lifecycle and fixed protocol number, 13.
 */
#include "tqResource.h"

tqResource::tqResource() = default;

tqResource::~tqResource() = default;

short tqResource::protocol() const { return 13; }
