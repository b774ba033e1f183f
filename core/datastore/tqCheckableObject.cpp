/*
 * Defines the constructor and virtual destructor of the checkout interface.
 */
#include "tqCheckableObject.h"

tqCheckableObject::tqCheckableObject() = default;

tqCheckableObject::~tqCheckableObject() = default;
