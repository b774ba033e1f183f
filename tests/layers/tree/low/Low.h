#pragma once
// The lower area of the layer check's own tests; it reaches up on purpose.
#include "High.h"
#include "Other.h"
