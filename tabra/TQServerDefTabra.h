#pragma once
#include "tqServerDef.h"
#include "vloexport.h"

// One data source of the SQL/CLI client, as TQDatastoreTabra::listDataSources
// names it.
class VLO_EXPORT TQServerDefTabra : public tqServerDef {
public:
    explicit TQServerDefTabra(tqDatastore* datastore);
    // Bound to the source's datastore and named with its name.
    TQServerDefTabra(TQServerDefTabra& other);
    ~TQServerDefTabra() override;
};
