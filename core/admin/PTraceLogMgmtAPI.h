#pragma once
#include "PConfigMgmtFile.h"
#include "TQString.h"
#include "vloexport.h"

// The log configuration file vlologconfig.properties, in the configuration
// directory that the log manager reads it from. Adds what the file's keys
// mean: values are checked before anything is written, and log priorities
// are shown to the application under their own names ("WARNING",
// "TRACE_FULL") while the file keeps the log manager's ("INFO", "TRACE").
// Comments and lines of two characters or less are never read or changed.
class VLO_EXPORT PTraceLogMgmtAPI : public PConfigMgmtFile {
public:
    // Raises message 486 when the configuration directory cannot be found
    // (ORVANELUROOT unset, or its configuration file unreadable or without
    // the working directory).
    PTraceLogMgmtAPI();
    ~PTraceLogMgmtAPI() override;

    // 1 for the known keys, else whether the file gives the key a value.
    int isLogPropertySupported(const TQString& key) override;

    virtual void mapKeyToActualKey(const TQString& key, TQString& actualKey);
    virtual void mapActualKeyToKey(const TQString& actualKey, TQString& key);

protected:
    int isLineValid(TQString& line) override;
    void getKeyAndValue(const TQString& line, TQString& key, TQString& value) override;
    void getLineToWrite(const TQString& key, const TQString& value, TQString& line) override;
    int getValue(const TQString& line, const TQString& key, TQString& value) override;
    void checkKeyAndValue(const TQString& key, const TQString& value) override;
    int doesKeyMatch(const TQString& line, const TQString& key) override;

private:
    void localInitialize();
};
