#pragma once
#include "TQString.h"
#include "tqTraceLogMgmt.h"
#include "vloexport.h"

class PTraceLogMgmtAPI;

// The log-configuration management that applications use: reads and
// rewrites vlologconfig.properties in the log manager's configuration
// directory. Construction raises message 486 when that directory cannot be
// found.
class VLO_EXPORT TQTraceLogMgmtAPI : public tqTraceLogMgmt {
public:
    TQTraceLogMgmtAPI();
    ~TQTraceLogMgmtAPI() override;

    void setLogProperty(const TQString& key, const TQString& value) override;
    void setAllLogProperties(const tqCollection& properties) override;
    TQString getLogProperty(const TQString& key) override;
    const tqCollection& getAllLogProperties() const override;
    int isLogPropertySupported(const TQString& key) const override;
    virtual int isComponentAvailable() const;

private:
    TQTraceLogMgmtAPI(const TQTraceLogMgmtAPI&) = delete;
    TQTraceLogMgmtAPI& operator=(const TQTraceLogMgmtAPI&) = delete;

    PTraceLogMgmtAPI* _api;
};
