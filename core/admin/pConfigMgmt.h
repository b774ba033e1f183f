#pragma once
#include "TQString.h"
#include "vloexport.h"

class tqCollection;

// A store of key/value settings that can be read and rewritten while the
// system runs; the log configuration is one.
class VLO_EXPORT pConfigMgmt {
public:
    virtual void setLogProperty(const TQString& key, const TQString& value) = 0;
    virtual void setAllLogProperties(const tqCollection& properties) = 0;
    virtual TQString getLogProperty(const TQString& key) = 0;
    virtual const tqCollection& getAllLogProperties() = 0;
    virtual int isLogPropertySupported(const TQString& key) = 0;
    virtual ~pConfigMgmt();
};
