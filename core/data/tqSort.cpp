/*
 * Defines the virtual destructor through which sorters can be deleted by base pointer.
 */
#include "tqSort.h"

tqSort::~tqSort() = default;
