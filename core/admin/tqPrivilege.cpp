/*
 * Defines only construction and destruction; other behaviour is inherited from PBoundDescribedDef.
 */
#include "tqPrivilege.h"

tqPrivilege::tqPrivilege() = default;

tqPrivilege::~tqPrivilege() = default;
