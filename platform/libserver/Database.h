#pragma once
// The database the library server's procedures work on. The handlers speak
// to it through these two classes only, so that the same handlers run over
// a SQLite file in the client's process and inside a server database
// shared by several hosts. What each call promises is written beside it;
// every backend keeps the same promises (the table test of Database_test
// runs against each).
//
// SQL texts reach a backend as the handlers write them: `?` marks a value
// bound by position (a backend whose engine numbers its markers turns them
// into its own form when it prepares), and a text whose forms differ
// between the engines is taken from the dialect (Dialect.h) in the form of
// the connection's dialect().
#include <memory>
#include <string>
#include <vector>

#include "TabraProcedures.h"

struct sqlite3;
struct sqlite3_stmt;

// Seen by code built beside the library (its tests, the fuzzers) and by the
// other backends' builds.
#define LIBSERVER_API __attribute__((visibility("default")))

namespace libserver {

using Value = tabracli::ResultValue;

// The SQL a connection speaks.
enum class Dialect { sqlite, postgres };

// What a step of a statement came to.
enum class Step { row, done, failed };

// One prepared statement of one connection. Used by one caller at a time;
// it stays valid while its connection lives, and is destroyed before it.
class LIBSERVER_API Statement {
public:
    virtual ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds `value` to marker `position` (1-based) as its kind: null,
    // integer, real, text or bytes (bytes as a binary value, text as
    // characters). Text and bytes are read in place: the value stays as it
    // is, and alive, until the statement is reset or the marker bound
    // again. A marker left unbound is null.
    virtual void bind(int position, const Value& value) = 0;
    // Runs the statement on to its next row: `row` with a row to read,
    // `done` once it has run to its end (a statement that answers no rows
    // is done at its first step), `failed` when the engine refused it
    // (the connection's lastError() says why; the statement must then be
    // reset before it is used again).
    virtual Step step() = 0;
    // The number of columns the statement answers (0 for one that answers
    // no rows); known once prepared.
    virtual int columnCount() const = 0;
    // Column `index` (0-based) of the row the last step reached, with the
    // kind the engine holds it in: integer, real, text, bytes, or null.
    // Read only after a step answered `row`.
    virtual Value column(int index) const = 0;
    // Columns 0 to `count` - 1 of the same row, as column() answers them,
    // written over `row[0]` to `row[count - 1]`, each a null value before:
    // a read of many rows makes each value where its row holds it.
    virtual void readRow(Value* row, int count) const;
    // The column's name as the statement gives it, and the type its table
    // declares ("" for a column that is an expression).
    virtual std::string columnName(int index) const = 0;
    virtual std::string declaredType(int index) const = 0;
    // Back to before the first step, every marker unbound: the statement
    // runs again from its start with new values.
    virtual void reset() = 0;
    // True when running the statement changes nothing in the database.
    virtual bool readOnly() const = 0;

protected:
    Statement() = default;
};

// One connection to the database, inside the transaction its owner runs
// (for a procedure: the session's). Used by one thread at a time.
class LIBSERVER_API Connection {
public:
    virtual ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    virtual Dialect dialect() const = 0;
    // A statement of `sql` (one statement; text after it is an error),
    // ready to bind; nullptr when the engine refuses the text (lastError()
    // says why). The statement changes nothing until it is stepped.
    virtual std::unique_ptr<Statement> prepare(const std::string& sql) = 0;
    // Runs `sql`, one statement or several separated by ";", without
    // values, and reads no rows; false at the first statement that fails
    // (those before it stay done, lastError() says why).
    virtual bool execute(const std::string& sql) = 0;
    // A transaction of this connection: begin() one that reads first,
    // beginWrite() one that holds the right to write from its start (it
    // waits, as long as waitForLocks allows, for another writer to end).
    // False when the engine refuses (lastError()); commit and rollback end
    // the transaction begun here.
    virtual bool begin() = 0;
    virtual bool beginWrite() = 0;
    virtual bool commit() = 0;
    virtual bool rollback() = 0;
    // How long a statement waits for a lock another connection holds
    // before it fails.
    virtual void waitForLocks(int milliseconds) = 0;
    // For a procedure that only reads: its later statements see the
    // database as it stands now, one state for all of them, until the
    // first that may write or lock; where each statement would see what
    // other connections committed before it, the answers of one read could
    // otherwise disagree. A transaction that reads one state anyway has
    // nothing to do.
    virtual void readOneState() {}
    // The rows the last INSERT, UPDATE or DELETE of this connection
    // changed (0 when none ran).
    virtual long long changes() const = 0;
    // The rows this connection's statements changed since it opened: a
    // number that moves whenever this connection writes.
    virtual long long totalChanges() const = 0;
    // The engine's text of the last failure of this connection.
    virtual std::string lastError() const = 0;
    // Names the database this connection reaches: connections of the same
    // database answer the same text; "" for a database only this
    // connection sees (one in memory).
    virtual std::string identity() const = 0;
    // A new connection of the same database that works outside this one's
    // transaction, each statement committed as it runs; nullptr when the
    // backend cannot open one (then work that needs it is left for later).
    virtual std::unique_ptr<Connection> openAnother() const = 0;
    // The rows of the search text `sql` (one query the client wrote), run
    // as the database's reader of searches, the role `reader`: planned and
    // run with that role's rights alone and read only, the item data's row
    // rules showing the rows of the items a holder of the ACL codes `codes`
    // may read. Throws a ProcedureError (-104, 42601) for a text refused or
    // failed; a backend without such a role refuses every text (SQLite's
    // search limits what it reads in its own way, sqliteHandle()).
    virtual std::vector<std::vector<Value>> searchRows(const std::string& reader, const std::string& sql,
                                                       const std::vector<long long>& codes) {
        (void)reader;
        (void)codes;
        throw tabracli::ProcedureError{-104, "42601", "this database has no reader of searches, in: " + sql};
    }
    // The SQLite connection under a SQLite backend; nullptr on every other.
    // Only what SQLite alone has goes through it (the authorizer of the
    // search, functions registered on the connection, its text indexes'
    // tables, its write lock and commit hook), each use guarded: the other
    // backends give the same behaviour in their own way (row security,
    // SQL functions, their own indexes and locks).
    virtual sqlite3* sqliteHandle() const { return nullptr; }
    // A number that moves whenever a table, column, index, view or row
    // rule of the database may have changed, by this connection or by
    // another that committed; -1 where the database answers its own
    // statement of it instead (Sql::schemaVersion).
    virtual long long schemaGeneration() { return -1; }
    // Whether every transaction that ended between the data versions
    // `from` and `to` (Sql::dataVersion, read in that order) was one of
    // this connection's own that committed, counted since it was last
    // asked; false where that cannot be told.
    virtual bool onlyOwnEndsBetween(long long from, long long to) {
        (void)from;
        (void)to;
        return false;
    }

protected:
    Connection() = default;
};

// The connection of a SQLite database: `handle`, as the SQL/CLI stand-in
// hands it to a procedure (not closed here), or a file opened here (closed
// with the connection).
class LIBSERVER_API SqliteConnection final : public Connection {
public:
    explicit SqliteConnection(sqlite3* handle) : _db(handle) {}
    // Opens `file` for reading and writing (and makes it when `create`);
    // throws a ProcedureError with SQLite's text when it cannot.
    static std::unique_ptr<SqliteConnection> open(const std::string& file, bool create);
    ~SqliteConnection() override;
    // Points a connection that owns nothing at another handle.
    void use(sqlite3* handle);
    // A statement of this connection that SQLite-only code prepared itself
    // (under an authorizer); the statement owns it from now on.
    std::unique_ptr<Statement> adopt(sqlite3_stmt* prepared);

    Dialect dialect() const override { return Dialect::sqlite; }
    std::unique_ptr<Statement> prepare(const std::string& sql) override;
    bool execute(const std::string& sql) override;
    bool begin() override;
    bool beginWrite() override;
    bool commit() override;
    bool rollback() override;
    void waitForLocks(int milliseconds) override;
    long long changes() const override;
    long long totalChanges() const override;
    std::string lastError() const override;
    std::string identity() const override;
    std::unique_ptr<Connection> openAnother() const override;
    sqlite3* sqliteHandle() const override { return _db; }

private:
    sqlite3* _db = nullptr;
    bool _owned = false;
    std::string _error;   // of a failure that SQLite's own text does not name
};

// The connection a procedure's handlers work on: the one a backend gave
// the call (useConnection), else the call's SQLite connection. Throws a
// ProcedureError when the call has neither.
LIBSERVER_API Connection& database(tabracli::ProcedureCall& call);
// Gives the calls of one connection (those sharing `call.states`) the
// connection `connection`: a backend whose calls carry no SQLite handle
// gives its own before the first handler runs.
LIBSERVER_API void useConnection(tabracli::ProcedureCall& call, std::shared_ptr<Connection> connection);

// The id of the process the calls run in, for what a process keeps of its
// own (the file of transaction ids it holds open, the nonces it has drawn):
// asked of the system once, and again in a child after a fork.
int thisProcess();

}  // namespace libserver
