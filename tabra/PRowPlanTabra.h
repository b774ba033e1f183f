#pragma once
// What the row operations of TQDatastoreTabra (TQDatastoreCRUDTabra*.cpp)
// share: the values they bind, the plan they work out before writing any
// SQL, and how they report what the client said.
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "PCliTabra.h"
#include "PThrow.h"
#include "TQDDO.h"
#include "TQDatastoreTabra.h"
#include "TQException.h"
#include "TQPid.h"
#include "TQString.h"

// One value written by add or update, or one key value of a WHERE clause.
struct PRowValueTabra {
    SQLSMALLINT cType = 99;  // 99: not bound (a literal NULL or no item)
    SQLSMALLINT sqlType = 0;
    std::string buffer;
    SQLLEN length = SQL_NULL_DATA;
    SQLSMALLINT digits = 0;
};

// What the four operations work out before they write any SQL.
struct TQDatastoreTabra::PRowPlan {
    struct Column {
        TQString name;      // as the catalogue holds it
        TQString sqlName;   // as statements write it
        short type = 0;
        long scale = 0;
        int key = 0;
        TQString itemName;
        unsigned short item = 0;
    };
    tqDataObject* object = nullptr;
    TQDDO* ddo = nullptr;
    TQString operation;
    TQString objectType;
    TQString primaryId;
    TQString table;
    std::vector<Column> columns;
    int keyCount = 0;
    int complete = 0;
    TQString predicate;              // the row predicate, as stored in the pid
    std::vector<PRowValueTabra> keyValues;  // its values, in the order of its terms
    TQString where;                  // the WHERE clause, with markers
    std::vector<PRowValueTabra> whereValues;

    // With every key value given, the row predicate becomes the object's
    // primary id.
    void givePredicate() {
        if (!complete || predicate == primaryId) return;
        TQPid pid(object->getPid());
        pid.setPrimaryId(predicate);
        object->setPidObject(&pid);
    }
};

// How a row operation reports what the client said. Reading the client's
// diagnostics (for a statement, or for the connection when it is null)
// sets the datastore's code and state, so each report reads them first and
// uses the code and state after. Its failures are located in the row
// operations' own file, as the system names its locations.
struct PRowReportTabra {
    static constexpr const char* SOURCE = "tabra/TQDatastoreCRUDTabra.cpp";

    std::function<TQString(void* stmt, const char* where, const char* extra)> errorText;
    const long& sqlCode;
    const TQString& sqlState;
    const char* function;

    [[noreturn]] void raise(void* stmt, const char* where, const char* extra, unsigned long line) const {
        TQString error = errorText(stmt, where, extra);
        PCliTabra::raise<TQDatastoreAccessError>(error, sqlCode, sqlState, {SOURCE, function, line});
    }
    // Success with information is shown, and the operation goes on.
    void show(void* stmt, const char* where) const {
        TQString info = errorText(stmt, where, "");
        std::cout << " *** " << info << ", SQLCode= " << sqlCode << ", SQLState= " << sqlState << " *** "
                  << std::endl;
    }
    // A refused handle is left null, so that no clean-up drops what the
    // client never gave.
    void allocate(const PTabraClient& c, void* dbc, SQLHANDLE& stmt, unsigned long line) const {
        if (c.SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt) != SQL_SUCCESS) {
            stmt = nullptr;
            raise(nullptr, "[SQLAllocHandle]", "", line);
        }
    }
    // The statement's diagnostics are read before it is dropped: dropping
    // it loses them.
    [[noreturn]] void raiseDropping(const PTabraClient& c, SQLHANDLE stmt, const char* where,
                                    unsigned long line) const {
        TQString error = errorText(stmt, where, "");
        c.SQLFreeStmt(stmt, SQL_DROP);
        PCliTabra::raise<TQDatastoreAccessError>(error, sqlCode, sqlState, {SOURCE, function, line});
    }
    void drop(const PTabraClient& c, SQLHANDLE stmt, unsigned long line) const {
        if (c.SQLFreeStmt(stmt, SQL_DROP) != SQL_SUCCESS) raise(nullptr, "[SQLFreeStmt]", "", line);
    }
};

// The data-item type the object declares for an item; 0 when none.
inline unsigned short itemType(TQDDO* ddo, unsigned short id) {
    unsigned short property = ddo->dataPropertyId(id, "type");
    if (!property || !ddo->isDataPropertySet(id, property)) return 0;
    TQAny value = ddo->getDataProperty(id, property);
    if (value.typeCode() != TQAny::tc_ushort && value.typeCode() != TQAny::tc_short) return 0;
    return static_cast<unsigned short>(static_cast<long>(value));
}

inline bool hasValue(TQDDO* ddo, unsigned short id) { return ddo->isDataSet(id) && !ddo->isNull(id); }
