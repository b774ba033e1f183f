#pragma once
class TQString;

// What follows the 392 text for a 0-based index at or past `size` items:
// " : <position> > <size>", or " : 0 < 1 " for the largest index (where an
// id of 0 lands once it is made an index). The vector and the data object's
// items raise alike with it.
TQString pIndexBoundsText(unsigned long index, unsigned long size);
