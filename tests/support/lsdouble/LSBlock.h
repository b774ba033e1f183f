#pragma once
// The doubles read and write parameter blocks with the library-server
// stand-in's own block reader and writer: one codec, written from the byte
// layout alone, serves both, so that no test checks the connector's encoder
// against itself.
#include "../../../platform/libserver/LSBlock.h"

namespace lsdouble {

using libserver::BlockWriter;
using libserver::Element;
using libserver::Parts;
using libserver::readBlock;

}  // namespace lsdouble
