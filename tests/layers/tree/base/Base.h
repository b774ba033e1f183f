#pragma once
// The lower area of the circle case: it reaches up by a named pair.
#include "Top.h"
