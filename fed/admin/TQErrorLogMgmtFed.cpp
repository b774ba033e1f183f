/*
 * Writes, removes and lists rows of the catalogue table FALOG, which pair a time stamp with a
 * text. A log definition holds the values of one row and passes itself or its time to a manager,
 * which it gets from the datastore's administration at construction or on first need and deletes
 * with itself. The manager turns times and texts into quoted literals and sends its changes
 * through one routine that commits or rolls back. Listing goes the other way and builds a
 * definition from each row.
 */
#include "TQErrorLogMgmtFed.h"

#include <cstdio>
#include <memory>

#include "PCollectionOwnerFed.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQDatastoreAdminFed.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQSequentialCollection.h"
#include "TQTimestamp.h"
#include "appendNumber.h"
#include "PSqlText.h"
#include "doubleSingleQuotes.h"
#include "tqDatastore.h"
#include "tqDatastoreDef.h"
#include "tqQueryBase.h"
#include "tqResultSetCursor.h"

namespace {

// Dereferences the datastore at once, so callers test it for null first.
TQDatastoreAdminFed* adminOf(tqDatastore* datastore) {
    return static_cast<TQDatastoreAdminFed*>(datastore->datastoreDef()->datastoreAdmin());
}
}  // namespace

TQLogDefFed::TQLogDefFed(tqDatastore* datastore) : _datastore(datastore) {
    if (datastore == nullptr) throwUsageError(458, "TQLogDefFed::TQLogDefFed", "");
    _admin = adminOf(datastore);
    _logMgmt = _admin->logManagement();
}

// A null entry becomes an empty text. No datastore is set here, so add and del throw 458 until
// setDatastore has been called.
TQLogDefFed::TQLogDefFed(const char* entry) : _logTime(new TQTimestamp), _entry(entry != nullptr ? entry : "") {}

TQLogDefFed::TQLogDefFed() = default;

TQLogDefFed::~TQLogDefFed() {
    delete _logTime;
    delete _logMgmt;
}

void TQLogDefFed::setLogTime(TQTimestamp* logTime) {
    // Copying before the delete lets a caller pass in this object's own getLogTime() result, and
    // keeps the old time if the copy throws. Null clears the time.
    TQTimestamp* copy = logTime != nullptr ? new TQTimestamp(*logTime) : nullptr;
    delete _logTime;
    _logTime = copy;
}

void TQLogDefFed::convertSQL() { doubleSingleQuotes(_entry); }

TQErrorLogMgmtFed* TQLogDefFed::management(const char* function) {
    if (_datastore == nullptr) throwUsageError(458, function, "");
    if (_logTime == nullptr) throwUsageError(303, function, " [log time]");
    if (_logMgmt == nullptr) {
        if (_admin == nullptr) _admin = adminOf(_datastore);
        _logMgmt = _admin->logManagement();
    }
    return _logMgmt;
}

void TQLogDefFed::add() { management("TQLogDefFed::add")->addLog(this); }

void TQLogDefFed::del() { management("TQLogDefFed::del")->removeLog(*_logTime); }

TQErrorLogMgmtFed::TQErrorLogMgmtFed(tqDatastore* datastore, int accessLevel)
    : _datastore(datastore), _accessLevel(accessLevel) {
    if (datastore == nullptr) throwUsageError(458, "TQErrorLogMgmtFed::TQErrorLogMgmtFed", "");
    _admin = datastore->datastoreDef()->datastoreAdmin();
    // Made directly, it must not pass by the check of its hand-out.
    static_cast<TQDatastoreAdminFed*>(_admin)->adminOnly();
    TQHandle* handle = datastore->connection();
    // A missing handle leaves _catalogue null, so both cases end in the 458 below.
    if (handle != nullptr) _catalogue = static_cast<tqDatastore*>(handle->handle());
    if (_catalogue == nullptr) throwUsageError(458, "TQErrorLogMgmtFed::TQErrorLogMgmtFed", "");
}

TQString TQErrorLogMgmtFed::logTimeLiteral(const TQTimestamp& t) {
    // Six digits of microseconds: the fraction reads back as it was written.
    char text[64];
    // The division cuts nanoseconds down to whole microseconds: 4 July 2003, 09:05:03 with 120999
    // nanoseconds gives 2003-07-04-09.05.03.000120.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d.%02d.%02d.%06d", t.getYear(), t.getMonth(), t.getDay(),
                  t.getHours(), t.getMinutes(), t.getSeconds(), t.getNanos() / 1000);
    return PSqlText::quoteLiteral(text, PSqlText::Kind::tabra);
}

void TQErrorLogMgmtFed::addLog(TQLogDefFed* log) {
    if (log == nullptr || log->getLogTime() == nullptr)
        throwUsageError(303, "TQErrorLogMgmtFed::addLog", " [log time]");
    _updateDB(TQString("INSERT INTO FALOG VALUES (") + logTimeLiteral(*log->getLogTime()) + ", " +
              PSqlText::quoteLiteral(log->getLogEntry(), PSqlText::Kind::tabra) + ")");
}

void TQErrorLogMgmtFed::removeLog(const TQTimestamp& logTime) {
    // Goes by the time alone, so all rows with this stamp are deleted, whatever their text.
    _updateDB(TQString("DELETE FROM FALOG WHERE LOGTIME = ") + logTimeLiteral(logTime));
}

void TQErrorLogMgmtFed::removeLogBefore(const TQTimestamp& logTime) {
    // The bound is inclusive: a row stamped exactly logTime goes too.
    _updateDB(TQString("DELETE FROM FALOG WHERE LOGTIME <= ") + logTimeLiteral(logTime));
}

void TQErrorLogMgmtFed::_updateDB(const TQString& statement) {
    try {
        std::unique_ptr<tqResultSetCursor> cursor(_catalogue->execute(statement, TQ_LU_SQL_QL_TYPE, nullptr));
        _catalogue->commit();
    } catch (TQException& e) {
        try {
            _catalogue->rollback();
        } catch (const TQException&) {
            // The first failure is the one to report.
        }
        TQException copy(e);
        vloPrepareThrow(copy, PThrowSite{"TQErrorLogMgmtFed::_updateDB"});
        throw copy;
    }
}

tqCollection* TQErrorLogMgmtFed::listLogs() {
    // A failure frees the definitions and the collection built so far.
    FedListingUnderWay<TQLogDefFed> result;
    std::unique_ptr<tqResultSetCursor> cursor(
        _catalogue->execute("SELECT * FROM FALOG ORDER BY LOGTIME", TQ_LU_SQL_QL_TYPE, nullptr));
    while (cursor != nullptr && cursor->isValid() != 0) {
        std::unique_ptr<TQDDO> row(cursor->fetchNext());
        if (row == nullptr) break;
        auto log = std::make_unique<TQLogDefFed>();
        // The catalogue hands a time-stamp column over as a time stamp; a
        // text column in its own text form.
        const TQAny when = row->getData(1);
        // A text such as 2003-07-04 09:05:03.000120 is first turned into
        // 2003-07-04-09.05.03.000120, which fromString can parse.
        TQTimestamp time = when.typeCode() == TQAny::tc_timestamp
                               ? static_cast<TQTimestamp>(when)
                               : TQTimestamp::fromString(_convertTimestampText(anyToString(when)));
        log->setLogTime(&time);
        const TQAny entry = row->getData(2);
        log->setLogEntry(entry.typeCode() == 0 ? TQString() : anyToString(entry));
        // The guard records the pointer before log gives it up. If push_back throws, log still
        // frees the definition; if addElement throws, the guard does.
        result.owned.push_back(log.get());
        result.collection->addElement(TQAny(static_cast<void*>(log.release())));
    }
    cursor.reset();
    _catalogue->commit();
    // Emptying the guard's list hands the definitions to the caller. This must wait until the
    // commit has succeeded, as a throw before it still has to free them.
    result.owned.clear();
    return result.collection.release();
}
