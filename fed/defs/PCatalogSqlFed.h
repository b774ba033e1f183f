#pragma once
// The definition classes' road to the federated catalogue: statements run
// as text on the relational datastore that the federated datastore embeds
// ("DSTABRA"). A writing operation runs whole in `inTransaction`: it takes
// the exclusive locks of the tables it writes first, so that the ids it
// reads as MAX + 1 stay its own, and commits once at its end or rolls back
// everything on a failure; a name word is never left without its row.
#include <functional>
#include <initializer_list>
#include <vector>

#include "TQString.h"

class TQDDO;
class tqDatastore;

class PCatalogSqlFed {
public:
    // `federated` is the federated datastore; 2410 when it has no
    // catalogue connection.
    PCatalogSqlFed(tqDatastore* federated, const char* function);

    tqDatastore* catalogue() { return _catalogue; }

    // A statement without rows.
    void run(const TQString& statement);
    // Every row of a query, in order.
    void rows(const TQString& statement, const std::function<void(TQDDO& row)>& each);
    // Item 1 of the first row: a number (0 for none or null) or a text.
    long number(const TQString& statement);
    TQString text(const TQString& statement);
    // Item 1 of every row as text.
    std::vector<TQString> texts(const TQString& statement);
    // MAX(column) of the table, 0 for an empty table.
    long maxValue(const char* column, const char* table);

    // Locks the tables exclusively, runs `work` and commits; on any
    // failure rolls back and rethrows.
    void inTransaction(std::initializer_list<const char*> tables, const std::function<void()>& work);
    // The frame of `inTransaction` for both catalogue writers: `lock` runs
    // each table's lock statement, then `work` runs and `catalogue`
    // commits; a failure rolls back (a failing rollback is not the failure
    // to report) and is rethrown.
    static void exclusively(tqDatastore* catalogue, std::initializer_list<const char*> tables,
                            const std::function<void(const TQString&)>& lock, const std::function<void()>& work);
    // Ends a reading operation's transaction.
    void commit();

    // A text as a literal of the catalogue's SQL, through the one SQL-text
    // module: in single quotes, its own quotes doubled.
    static TQString literal(const TQString& text);
    // The same, or the keyword NULL for the empty text.
    static TQString literalOrNull(const TQString& text);
    // Names of catalogue rows fit 254 characters; longer ones would be
    // cut when read back. 303 with the parameter's name.
    static void checkName(const TQString& name, const char* what, const char* function);

private:
    tqDatastore* _catalogue;
};

// The new array of names a listing returns: null for none.
TQString* nameArray(const std::vector<TQString>& names, long& count);
