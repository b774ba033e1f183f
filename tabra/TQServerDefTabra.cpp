#include "TQServerDefTabra.h"

TQServerDefTabra::TQServerDefTabra(tqDatastore* datastore) : tqServerDef(datastore) {}

TQServerDefTabra::TQServerDefTabra(TQServerDefTabra& other) : tqServerDef(other.datastore()) {
    setName(other.getName());
}

TQServerDefTabra::~TQServerDefTabra() = default;
