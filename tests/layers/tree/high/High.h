#pragma once
// The upper area of the layer check's own tests.
#include "Other.h"
