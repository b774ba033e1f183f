/*
 * Gives callers the version text fixed when this source was compiled.
 */
#include "version.h"

const char* vloVersion() { return VLO_VERSION_STRING; }
