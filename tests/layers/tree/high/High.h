#pragma once
// The upper area of the layer check's own tests: it includes nothing of the
// lower one, so the named pair ties no circle.
