/*
 * Gives the inventory items' second base its defaulted destructor, out of line.
 */
#include "PInventoryItemFed.h"

PInventoryItemFed::~PInventoryItemFed() = default;
