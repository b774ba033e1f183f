#pragma once
// The relational connector, libvlotabra8171d.so: the rows of any table of a
// Tabra database as data objects, their large-object values, the catalogue
// definitions, and a pool of SQL/CLI connections.
#include "vlolu.h"

#include "PClsEnvTabra.h"
#include "TQPidXDOTabra.h"
