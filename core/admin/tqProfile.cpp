/*
 * Defines the empty construction and destruction of a stateless polymorphic type.
 */
#include "tqProfile.h"

tqProfile::tqProfile() = default;

tqProfile::~tqProfile() = default;
