#pragma once
// The relational connector, libvlotabra8171d.so: the rows of any table of a
// Tabra database as data objects, their large-object values, the catalogue
// definitions, and a pool of SQL/CLI connections.
#include "vlolu.h"

#include "PCallbackThreadTabra.h"
#include "PClsEnvTabra.h"
#include "PLobImpTabra.h"
#include "PTimingThreadTabra.h"
#include "TQBlobTabra.h"
#include "TQClobTabra.h"
#include "TQColumnDefTabra.h"
#include "TQConnectionTabra.h"
#include "TQDBClobTabra.h"
#include "TQDatastoreDefTabra.h"
#include "TQDatastoreTabra.h"
#include "TQPidXDOTabra.h"
#include "TQPoolManagerTabra.h"
#include "TQPoolTabra.h"
#include "TQPropertyPoolTabra.h"
#include "TQResultSetCursorEmptyTabra.h"
#include "TQResultSetCursorTabra.h"
#include "TQServerDefTabra.h"
#include "TQTableDefTabra.h"
