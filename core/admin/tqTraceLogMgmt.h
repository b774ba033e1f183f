#pragma once
#include "TQString.h"
#include "vloexport.h"

class tqCollection;

// What an application or an administration tool may read and change in the
// log configuration while the system runs: the log priority, the log file's
// name, size and saved copies, and the matching settings of the Java-side
// loggers that share the file. The running log manager picks the changes up
// through its configuration watcher.
class VLO_EXPORT tqTraceLogMgmt {
public:
    virtual void setLogProperty(const TQString& key, const TQString& value) = 0;
    // Elements are TQAny values holding a TQNVPair whose value is a TQAny
    // holding the text.
    virtual void setAllLogProperties(const tqCollection& properties) = 0;
    virtual TQString getLogProperty(const TQString& key) = 0;
    // Every setting of the file, in file order, as TQNVPair elements; the
    // collection belongs to the object and is refilled by the next call.
    virtual const tqCollection& getAllLogProperties() const = 0;
    virtual int isLogPropertySupported(const TQString& key) const = 0;
    // Implementations are deleted through this interface.
    virtual ~tqTraceLogMgmt();
};
