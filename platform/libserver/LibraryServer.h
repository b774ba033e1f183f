#pragma once
// The library server stand-in: the stored procedures the main connector
// calls, registered in the SQL/CLI stand-in and kept in tables of the data
// source's own SQLite file, so that what one process stores another reads
// back. Each procedure reads its request with the stand-in's own block
// reader and works on the session's connection, inside the session's
// transaction: the connector's commit and rollback decide what stays.
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Database.h"
#include "Dialect.h"
#include "LSBlock.h"
#include "TabraProcedures.h"

namespace libserver {

using Call = tabracli::ProcedureCall;

// The version the logon reports. A client works routing at level 1 with a
// server whose version begins with "8.2" and at level 2 with any later one
// (a new component id for each moved package, "-1" for none at the end, long
// quantities in resume lists); the server answers at the level its version
// makes the client expect.
constexpr const char* kServerVersion = "8.3.0.100";
constexpr int routingLevel() {
    const std::string_view version(kServerVersion);
    return version.empty() || version.starts_with("8.2") ? 1 : 2;
}

// Return codes the connector maps.
constexpr long kOk = 0;
constexpr long kNotFound = 7010;          // no such definition or item
constexpr long kBadRequest = 7015;        // a block that does not hold together
constexpr long kPasswordExpired = 7171;
constexpr long kLogonRefused = 7172;      // unknown user or wrong password
constexpr long kPrivilegeMissing = 7215;  // reason code: the privilege's code
constexpr long kAlreadyExists = 7027;     // a definition of that name or key is there
constexpr long kInUse = 7023;             // still used by another definition or by items
// Failures of a request itself: an empty or over-long name, a member or a
// definition it names that is not there.
constexpr long kBadName = 7015;
constexpr long kNoData = 7005;

// A definition's name: 1 to 32 characters.
constexpr size_t kNameLimit = 32;

// Privileges the stand-in checks; a privilege set holds some of them.
constexpr long kPrivAdmin = 40;        // definitions, users, configuration
constexpr long kPrivItemRead = 41;     // retrieve and search
constexpr long kPrivItemWrite = 42;    // create, update, delete, check-out, links, routing
constexpr long kPrivReleaseCheckOut = 43;   // check in an item another user has checked out

// Parameters 1 to 4 of every call.
void answerCodes(Call& call, long returnCode, long reasonCode = 0, long sqlCode = 0, long sqlState = 0);
Parts receivedBlock(Call& call, int clobParam);
void answerBlock(Call& call, int clobParam, const Parts& parts);
// The same of the parts `reply` has written, copied from where it holds them.
void answerBlock(Call& call, int clobParam, BlockWriter& reply);
// Reads a request block; throws a ProcedureError when it does not hold together.
std::vector<Element> requestElements(Call& call, int clobParam);
// A request block's two parts where the call holds them, for a reader
// that reads the elements there (BlockStream); `refuseBlock` is its
// refusal of a block that does not hold together, as requestElements's.
class RequestParts {
    // Made before the views that may point into them.
    std::string _clobScratch, _blobScratch;

public:
    RequestParts(Call& call, int clobParam);
    RequestParts(const RequestParts&) = delete;
    RequestParts& operator=(const RequestParts&) = delete;
    std::string_view clob, blob;
};
[[noreturn]] void refuseBlock(Call& call, const std::string& error);
// Hands back a list requestElements gave, once its caller is done with it:
// the thread's next request is read into its room, not into a list made
// anew.
void keepElementRoom(std::vector<Element>&& elements);
std::string untilZero(const std::string& bytes);
std::string textParam(Call& call, int number);   // up to the first zero byte, trailing blanks cut

// The thread's `T` of one place in the code (`Place`, a type of that
// place's own), reached through a call of its own: the compiler works out
// where a thread's variable lies again at nearly every use in the function
// that names it, a score of times a row written.
template <class T, class Place>
[[gnu::noinline]] T& threadRoom() {
    thread_local T room;
    return room;
}

// The Base64 text of some bytes, as the connector's configuration files and
// the manager's credentials carry them.
std::string encodeBase64(const std::string& bytes);
// The bytes of a Base64 text; "" for one that is not Base64.
std::string decodeBase64(const std::string& text);

// Statements on the session's connection. Values bind as their kinds.
void exec(Call& call, const std::string& sql);
std::vector<std::vector<Value>> query(Connection& db, const std::string& sql, const std::vector<Value>& args = {});
// Binds `args`, steps `st` to its end and answers its rows (a failure
// throws, naming `sql`); the statement is left reset and unbound either way.
std::vector<std::vector<Value>> rowsOf(Connection& db, Statement& st, const std::string& sql,
                                       const std::vector<Value>& args = {});
// On the session's connection the statement is prepared once and kept for
// the connection's later calls.
std::vector<std::vector<Value>> query(Call& call, const std::string& sql, const std::vector<Value>& args = {});
// The same with the values written at the call: they are bound where they
// stand, not copied into a list first.
std::vector<std::vector<Value>> query(Call& call, const std::string& sql, std::initializer_list<Value> args);
// The same with the first values of a list whose room is kept for more.
std::vector<std::vector<Value>> query(Call& call, const std::string& sql, std::span<const Value> args);
// The rows of `st` written over `into` from its row `used` on, each row's
// values and their texts' room kept; `used` counts the rows written, and
// rows past them are left as they were. The statement is left reset.
void rowsInto(Connection& db, Statement& st, const std::string& sql, std::span<const Value> args,
              std::vector<std::vector<Value>>& into, size_t& used);
// The same of `sql` on the session's connection.
void queryInto(Call& call, const std::string& sql, std::span<const Value> args, std::vector<std::vector<Value>>& into,
               size_t& used);
// A read of the catalogue (definitions, privileges, managers) that one
// procedure may make several times: inside a CatalogueReads (Kept.h) the
// rows of its first run answer it again; otherwise the same as query.
// The rows stand until the next catalogue read of the thread, or the
// procedure's end: one kept past either takes a copy.
const std::vector<std::vector<Value>>& catalogueQuery(Call& call, const std::string& sql, const std::vector<Value>& args = {});
const std::vector<std::vector<Value>>& catalogueQuery(Call& call, const std::string& sql, std::initializer_list<Value> args);
// The rows of `sql`, which ends in "IN (" and selects the item id first,
// for the items of `itemIds`, read 50 items a statement (on PostgreSQL all
// in one, from an array of texts; `tail`, such as an ORDER BY of a selected
// column by its bare name, follows the list); each item's rows are answered in the order
// of `itemIds`, once for each time it is named, in the order the statement
// gave them.
std::vector<std::vector<Value>> queryItems(Call& call, const std::string& sql, const std::vector<std::string>& itemIds,
                                           const std::string& tail = "");
// The same into `rows`, whose rows (a caller's last answer, kept) are
// written over with their room: their values' texts and the rows' lists
// serve the next answer, as the thread's own rows read from the statement do.
void queryItemsInto(Call& call, const std::string& sql, const std::vector<std::string>& itemIds, const std::string& tail,
                    std::vector<std::vector<Value>>& rows);
// The thread's rows of one place (`Place`), taken whole for as long as the
// holder lives and given back then with their room: a read made while
// another holds them starts from none.
template <class Place>
class KeptRows {
public:
    KeptRows() { rows.swap(threadRoom<std::vector<std::vector<Value>>, Place>()); }
    ~KeptRows() {
        // A read of some thousands of rows is not kept.
        if (rows.size() <= 1024) rows.swap(threadRoom<std::vector<std::vector<Value>>, Place>());
    }
    KeptRows(const KeptRows&) = delete;
    KeptRows& operator=(const KeptRows&) = delete;
    std::vector<std::vector<Value>> rows;
};
Value num(long long n);
Value txt(const std::string& s);
Value txt(std::string&& s);   // takes the text over
Value nul();
// A double-quoted SQL identifier.
std::string quoted(const std::string& name);
// A column's name, quoted: on PostgreSQL as the server folds a name written
// plain (lower case), so that the statements' plain names and the quoted
// ones meet the same column.
std::string quotedColumn(Dialect dialect, const std::string& name);
// Overwrites a secret's bytes, then empties it.
void wipe(std::string& secret);

// The next number of a counter kept in the data source (ids of items,
// definitions ...), at least `floor`.
long nextNumber(Call& call, const std::string& counter, long floor);

// Where the sessions and the counters live when the database is shared by
// clients on several hosts (the library server inside PostgreSQL): the
// backend gives its own once, for the whole process; without one they are
// this process's (sessions in memory, numbers from LS_COUNTER), and a logon
// is checked against the data source's logins.
class SharedState {
public:
    virtual ~SharedState();
    virtual void openSession(const std::string& token, const std::string& user) = 0;
    virtual void closeSession(const std::string& token) = 0;
    virtual std::string sessionUser(const std::string& token) = 0;
    virtual bool sessionOpenFor(const std::string& user) = 0;
    virtual long nextNumber(const std::string& counter, long floor) = 0;
    // Whether `user` (upper case) may open a session on this connection
    // with `password`: the database itself checked who connected.
    virtual bool logonAllowed(Call& call, const std::string& user, const std::string& password) = 0;
    // The login `user` (upper case) connects with, and its end: the
    // database's own logins, where the database checks who connects.
    virtual void putLogin(const std::string& user, const std::string& password) = 0;
    virtual void dropLogin(const std::string& user) = 0;
};
void useSharedState(SharedState* state);
SharedState* sharedState();

// True when the session's library-server user holds `privilege`; otherwise
// answers 7215 with the privilege as reason code and returns false.
bool allowed(Call& call, long privilege);
// The same without an answer.
bool holds(Call& call, long privilege);
// The library-server user of the session (from its logon token, parameter
// 8 of every call); "" for a token no logon of this process handed out.
std::string sessionUser(Call& call);
void openSession(const std::string& token, const std::string& user);
// True when a logon of this process holds a session of `user`.
bool sessionOpenFor(const std::string& user);
void closeSession(const std::string& token);

// Registers a handler; every handler first makes sure the stand-in's tables
// exist. serveWrite registers one that changes the data source: it takes
// the write lock first.
void serve(const std::string& name, tabracli::ProcedureHandler handler);
void serveWrite(const std::string& name, tabracli::ProcedureHandler handler);

// Creates the stand-in's own tables when they are missing.
void ensureSchema(Connection& db);
// Those of the administration's definitions (DefinitionTables.cpp).
void ensureDefinitionTables(Connection& db);
// Runs the statements that make tables; a failure names `what`.
void makeTables(Connection& db, const std::string& sql, const char* what);

// The areas; each registers its procedures.
void addSession();
void addDefinitions();
void addNLS();
void addMimeTypes();
// Keeps the name of a definition as its keyword (class, code) in every
// language the server has.
void keepName(Call& call, long keywordClass, long code, const std::string& name);
void dropName(Call& call, long keywordClass, long code);
void addItemTypes();
void addItems();
void addDocuments();
void addSearch();
void addLinks();
void addRouting();
void addAccessControl();
void addStorage();
void addViews();
void addReindex();
void addReplicas();
// Definitions areas of their own files.
void addAttrGroups();
void addXdoObjects();
void addEvents();
void addCompIndexes();
void addAutoLinks();
void addWorkflowActions();
// KYTGETATTRTYPE with attribute id 0: the attribute groups and their members.
void listAttrGroups(Call& call);

}  // namespace libserver
