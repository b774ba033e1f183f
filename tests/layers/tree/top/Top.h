#pragma once
// The upper area of the circle case: it includes the lower one back.
#include "Base.h"
