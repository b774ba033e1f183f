#include "PResultColumnTabra.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "TQBlobTabra.h"
#include "TQClobTabra.h"
#include "TQDBClobTabra.h"
#include "TQDatastoreTabra.h"
#include "TQDate.h"
#include "TQPidXDOTabra.h"
#include "TQTime.h"
#include "TQTimestamp.h"
#include "tqXDO.h"

void PResultColumnTabra::chooseBinding(bool textMode, bool locators) {
    PResultColumnTabra& col = *this;
    const unsigned long long s = col.size;
    unsigned long long length = s + 1;
    unsigned long long bytes = 0;
    col.cType = SQL_C_CHAR;
    col.itemType = 1;
    // Typed access reads a large object as one; with locators on, it is
    // fetched as a four-byte locator instead of its bytes.
    auto largeObject = [&](SQLSMALLINT locatorType) {
        if (!textMode) {
            col.itemType = 49;
            if (locators) col.cType = locatorType, length = 4;
        }
    };
    switch (col.sqlType) {
    case SQL_NUMERIC:
    case SQL_DECIMAL: length = s + 3; break;
    case SQL_INTEGER:
        if (textMode) length = 12;
        else col.cType = SQL_C_LONG, col.itemType = 4, length = 4;
        break;
    case SQL_SMALLINT:
        if (textMode) length = 7;
        else col.cType = SQL_C_SHORT, col.itemType = 3, length = 2;
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        if (textMode) length = 23;
        else col.cType = SQL_C_DOUBLE, col.itemType = 10, length = 8;
        break;
    case SQL_REAL: length = 14; break;
    case SQL_TYPE_DATE:
        if (!textMode) col.cType = SQL_C_DATE, col.itemType = 7, length = sizeof(DATE_STRUCT);
        break;
    case SQL_TYPE_TIME:
        if (!textMode) col.cType = SQL_C_TIME, col.itemType = 8, length = sizeof(TIME_STRUCT);
        break;
    case SQL_TYPE_TIMESTAMP:
        if (!textMode) col.cType = SQL_C_TIMESTAMP, col.itemType = 9, length = sizeof(TIMESTAMP_STRUCT);
        break;
    case SQL_DBCLOB:
        col.cType = SQL_C_DBCHAR, length = 2 * s;
        largeObject(SQL_C_DBCLOB_LOCATOR);
        break;
    case SQL_CLOB: largeObject(SQL_C_CLOB_LOCATOR); break;
    case SQL_BLOB:
        col.cType = SQL_C_BINARY, length = 2 * s;
        largeObject(SQL_C_BLOB_LOCATOR);
        break;
    case SQL_LONGVARGRAPHIC:
        col.cType = SQL_C_DBCHAR, length = 2 * s;
        if (!textMode) col.itemType = 49;
        break;
    case SQL_VARGRAPHIC:
    case SQL_GRAPHIC: col.cType = SQL_C_DBCHAR, length = 2 * s, bytes = 4 * s; break;
    case SQL_LONGVARBINARY:
        col.cType = SQL_C_BINARY, length = 2 * s;
        if (!textMode) col.itemType = 49;
        break;
    case SQL_VARBINARY:
    case SQL_BINARY: col.cType = SQL_C_BINARY, length = 2 * s; break;
    case SQL_LONGVARCHAR:
        if (!textMode) col.itemType = 49;
        break;
    default: break;
    }
    if (bytes < length) bytes = length;
    col.bufferLength = static_cast<SQLLEN>(length);
    col.buffer.assign(static_cast<size_t>(bytes) + 1, 0);
}

bool PResultColumnTabra::readCut(void* stmt, SQLUSMALLINT number) {
    if (!PCliTabra::cut(cType, indicator, bufferLength)) return true;
    std::string whole;
    if (!PCliTabra::readWhole(stmt, number, cType, indicator, whole)) return false;
    buffer.assign(whole.begin(), whole.end());
    buffer.push_back(0);
    indicator = static_cast<SQLLEN>(whole.size());
    bufferLength = static_cast<SQLLEN>(buffer.size());
    return true;
}

TQAny PResultColumnTabra::value(TQDatastoreTabra* datastore, const TQString& table, const TQString& predicate) const {
    const PResultColumnTabra& col = *this;
    const char* buffer = col.buffer.data();
    // Binary and graphic values are exactly as long as the client says,
    // zero bytes included; text ends at its terminator.
    size_t length = col.indicator < 0 ? 0 : static_cast<size_t>(col.indicator);
    if (length > static_cast<size_t>(col.bufferLength)) length = static_cast<size_t>(col.bufferLength);
    TQAny value;
    if (col.indicator == SQL_NULL_DATA) return value;
    switch (col.itemType) {
    case 1:
        if (col.cType == SQL_C_BINARY || col.cType == SQL_C_DBCHAR) value = TQString(buffer, length);
        else value = TQString(buffer);
        break;
    case 3: {
        int16_t v;
        std::memcpy(&v, buffer, sizeof v);
        value = static_cast<short>(v);
        break;
    }
    case 4: {
        int32_t v;
        std::memcpy(&v, buffer, sizeof v);
        value = static_cast<long>(v);
        break;
    }
    case 7: {
        DATE_STRUCT d;
        std::memcpy(&d, buffer, sizeof d);
        value = TQDate(d.year, d.month, d.day);
        break;
    }
    case 8: {
        TIME_STRUCT t;
        std::memcpy(&t, buffer, sizeof t);
        value = TQTime(t.hour, t.minute, t.second, -1);
        break;
    }
    case 9: {
        TIMESTAMP_STRUCT t;
        std::memcpy(&t, buffer, sizeof t);
        value = TQTimestamp(t.year, t.month, t.day, t.hour, t.minute, t.second, static_cast<int>(t.fraction),
                            -1, '-');
        break;
    }
    case 10: {
        double v;
        std::memcpy(&v, buffer, sizeof v);
        value = v;
        break;
    }
    case 49: {
        tqXDO* lob = nullptr;
        const char* className = "TQClobTabra";
        switch (col.cType) {
        case SQL_C_CHAR: lob = new TQClobTabra(datastore, TQString(buffer)); break;
        case SQL_C_CLOB_LOCATOR: lob = new TQClobTabra(datastore); break;
        case SQL_C_DBCHAR:
            lob = new TQDBClobTabra(datastore, TQString(buffer, length)), className = "TQDBClobTabra";
            break;
        case SQL_C_DBCLOB_LOCATOR: lob = new TQDBClobTabra(datastore), className = "TQDBClobTabra"; break;
        case SQL_C_BINARY:
            lob = new TQBlobTabra(datastore, TQString(buffer, length)), className = "TQBlobTabra";
            break;
        default: lob = new TQBlobTabra(datastore), className = "TQBlobTabra"; break;
        }
        TQPidXDOTabra lobPid;
        lobPid.setDatastoreType(datastore->datastoreType());
        lobPid.setDatastoreName(datastore->datastoreName());
        lobPid.setObjectType(className);
        lobPid.setTable(table);
        lobPid.setColumn(col.name);
        lobPid.setDataPredicate(predicate);
        lob->setPidObject(&lobPid);
        value = static_cast<tqDataObjectBase*>(lob);
        break;
    }
    default: break;
    }
    return value;
}
