#pragma once
// The catalogue's error log FALOG: entries of a time stamp and a text,
// listed in time order, added one by one and removed by time.
#include "TQString.h"
#include "vloexport.h"

class TQDatastoreAdminFed;
class TQErrorLogMgmtFed;
class TQTimestamp;
class tqCollection;
class tqDatastore;
class tqDatastoreAdmin;

class VLO_EXPORT TQLogDefFed {
public:
    // 458 without a datastore; 2402 for a user who is not an administrator.
    explicit TQLogDefFed(tqDatastore* datastore);
    // The entry stamped with the local time now.
    explicit TQLogDefFed(const char* entry);
    TQLogDefFed();
    virtual ~TQLogDefFed();

    virtual void setDatastore(tqDatastore* datastore) { _datastore = datastore; }
    virtual tqDatastore* getDatastore() { return _datastore; }
    // 458 without a datastore, 303 without a log time.
    virtual void add();
    virtual void del();
    virtual TQTimestamp* getLogTime() const { return _logTime; }
    // Keeps a copy.
    virtual void setLogTime(TQTimestamp* logTime);
    virtual TQString getLogEntry() const { return _entry; }
    virtual void setLogEntry(const char* entry) { _entry = entry; }
    // Doubles the single quotes of the entry in place.
    virtual void convertSQL();

private:
    TQLogDefFed(const TQLogDefFed&) = delete;
    TQLogDefFed& operator=(const TQLogDefFed&) = delete;
    TQErrorLogMgmtFed* management(const char* function);

    TQTimestamp* _logTime = nullptr;
    TQString _entry = "0";
    TQErrorLogMgmtFed* _logMgmt = nullptr;
    tqDatastore* _datastore = nullptr;
    TQDatastoreAdminFed* _admin = nullptr;
};

class VLO_EXPORT TQErrorLogMgmtFed {
public:
    // 458 without a datastore.
    TQErrorLogMgmtFed(tqDatastore* datastore, int accessLevel);
    virtual ~TQErrorLogMgmtFed() = default;

    // TQAny values holding new TQLogDefFed objects without a datastore, in
    // time order; the caller owns them and the collection.
    virtual tqCollection* listLogs();
    // The caller's definition keeps its texts; 303 without a log time.
    virtual void addLog(TQLogDefFed* log);
    virtual void removeLog(const TQTimestamp& logTime);
    virtual void removeLogBefore(const TQTimestamp& logTime);

    // The catalogue's text of a time stamp ("2003-07-04 09:05:03.000120")
    // in the form TQTimestamp reads; other texts come back unchanged.
    static TQString _convertTimestampText(const TQString& text);
    // A log time as the catalogue reads it back to the microsecond.
    static TQString logTimeLiteral(const TQTimestamp& logTime);

private:
    void _updateDB(const TQString& statement);

    tqDatastore* _catalogue = nullptr;
    tqDatastore* _datastore = nullptr;
    tqDatastoreAdmin* _admin = nullptr;
    int _accessLevel = 0;
};
