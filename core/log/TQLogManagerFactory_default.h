#pragma once
#include "tqLogManagerFactory.h"
#include "vloexport.h"

class PLogHashTable;
class TQLogManager_default;

// The factory the system uses unless an application installs its own: one
// default log manager and one named manager per name, all kept until the
// factory is deleted.
class VLO_EXPORT TQLogManagerFactory_default : public tqLogManagerFactory {
public:
    TQLogManagerFactory_default();
    ~TQLogManagerFactory_default() override;

    tqLog* makeLogManager(const char* name) override;
    tqLog* makeLogManager() override;

private:
    TQLogManagerFactory_default(const TQLogManagerFactory_default&) = delete;
    TQLogManagerFactory_default& operator=(const TQLogManagerFactory_default&) = delete;

    TQLogManager_default* _defaultManager;
    PLogHashTable* _namedManagers;
};
