#include "PDatastoreCursorFed.h"

PDatastoreCursorFed::~PDatastoreCursorFed() = default;
