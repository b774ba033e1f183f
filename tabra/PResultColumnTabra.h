#pragma once
#include <vector>

#include "PCliTabra.h"
#include "TQAny.h"
#include "TQString.h"

class TQDatastoreTabra;

// One result column of a row retrieval: as the client describes it, the
// buffer it is bound to, and the value read back from that buffer once the
// row is fetched. The retrieval describes, binds and fetches; this decides
// how a column is bound and what its bytes mean.
struct PResultColumnTabra {
    char name[171] = {0};
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;
    SQLSMALLINT nullable = 0;
    SQLSMALLINT cType = SQL_C_CHAR;
    unsigned short itemType = 1;
    std::vector<char> buffer;
    SQLLEN bufferLength = 0;
    SQLLEN indicator = 0;

    // Chooses the C type, data-item type and buffer for the described SQL
    // type: text mode reads every value as text.
    void chooseBinding(bool textMode, bool locators);

    // After a fetch that reported information: a value cut to the buffer is
    // read whole into it (column `number` of the row fetched). False when
    // the client cannot give the rest, its diagnostics on the statement.
    bool readCut(void* stmt, SQLUSMALLINT number);

    // The fetched value (empty when null). A large object becomes a new
    // value object of `datastore` whose pid names `table`, this column and
    // the row `predicate`.
    TQAny value(TQDatastoreTabra* datastore, const TQString& table, const TQString& predicate) const;
};
