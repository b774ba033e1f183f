#pragma once
// The options record of a query engine; nothing reads or sets a member yet.
#include "vloexport.h"

class VLO_EXPORT PQueryOptionsKYT {};
