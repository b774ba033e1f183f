#pragma once
// What the library server keeps for one connection between its calls: the
// statements it has prepared, by their text, and what it has learnt of the
// schema (its own tables there, the data tables, their columns and text
// indexes; an attribute's declared type is read only when its column has to
// be added).
// The connection owns it and frees it before it closes. What it knows of
// the schema is forgotten when the connection rolls back (the work undone
// may have made a table), when the database's schema version has moved
// since (another connection changed it, or this one outside a procedure),
// and when a procedure of this connection makes, alters or drops a table.
// The statements stay: SQLite prepares a kept statement again by itself
// when the schema has moved under it. Inside a transaction the version is
// not asked again while it must stand: while the transaction wrote
// nothing, and once it has, while this connection prepared (or ran again)
// nothing that could change the schema, which the connection's authorizer
// counts. Past the transaction, on SQLite, it stands while that count does
// and the database's data version stands too: only another connection's
// commit moves that number.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Database.h"
#include "LibraryServer.h"

namespace vlotoken {
class Keyed;
}

namespace libserver {

struct NumberBlocks;

struct Kept : tabracli::ConnectionState {
    explicit Kept(std::shared_ptr<Connection> connection) : owner(std::move(connection)), db(owner.get()) {}
    ~Kept() override;
    void rolledBack() override {
        stale = true;
        pagerCounted = false;
        schemaPagerCounted = false;
        schemaDataVersion = -1;
        grantedCount = 0;
        userDataVersion = -1;
    }

    // A prepared statement of `sql`, reset and unbound; nullptr when the
    // text cannot be prepared. One kept statement serves one use at a time.
    Statement* statement(const std::string& sql);
    void forgetStatements();
    // Forgets what it knows of the schema.
    void forgetSchema();

    // The connection, which the statements are of: destroyed after them.
    const std::shared_ptr<Connection> owner;
    Connection* const db;
    std::unordered_map<std::string, std::unique_ptr<Statement>> statements;
    static constexpr size_t kStatementsKept = 256;
    // The statements asked for last, by their text's length: a text of the
    // length asked is compared before the text is hashed (a call asks a
    // dozen statements, each text a few hundred characters).
    struct Recent {
        const std::string* text = nullptr;   // the key in `statements`
        Statement* statement = nullptr;
    };
    Recent recent[64];
    // The same by where the text asked for lies: a text kept for the life
    // of the process (most are) is found at its place, whichever texts of
    // its length were asked for since; whatever lies there is compared.
    Recent placed[64];
    // Moves whenever the statements are forgotten: a statement made later
    // may sit where a forgotten one was.
    unsigned long long statementsForgotten = 0;

    // The connection's SQLite handle answers to this process's authorizer
    // (judgedPrepare), set once for the connection's life.
    bool watched = false;

    // The count of statements that may change the schema the process had
    // prepared when the schema's version was read last (definitionsSeen:
    // none of them was left unfinished on this connection then). Inside a
    // transaction that has written no other connection can change the
    // schema, and this one changes it only by such a statement: while the
    // count stands the version stands.
    unsigned long long definitionsAtRead = 0;
    bool definitionsSeen = false;

    bool stale = false;
    long long schemaVersion = -1;
    // The database's data version read just before the schema's version
    // was read last (-1: none stands for it). While it stands no other
    // connection has committed since, so neither has one changed the
    // schema; this one changes it only by what definitionsStand counts.
    long long schemaDataVersion = -1;
    // The pager's count of changes when the schema's version was read last
    // (schemaPagerCounted: read inside a transaction).
    unsigned int schemaPager = 0;
    bool schemaPagerCounted = false;
    // The database's data version as the statement answered it last, and
    // the pager's count of changes then (pagerCounted: read inside a
    // transaction).
    long long dataVersion = -1;
    unsigned int pagerVersion = 0;
    bool pagerCounted = false;
    bool schemaReady = false;   // the stand-in's own tables are there
    long long tablesVersion = -1;   // of the stand-in's own tables, once read (their layout)
    // Tables known to be there.
    std::unordered_set<std::string> tables;
    // The catalogue's table among them: asked a dozen times a procedure,
    // looking its name up cost more than the read it went before.
    bool catalogueThere = false;
    // Text indexes asked about, by name: whether each is there.
    std::unordered_map<std::string, bool> textIndexes;
    // The columns of a table with their declared types, in the table's order
    // (read on the first question about them).
    std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> columns;
    // How a component of one table is written with one list of attributes
    // (in the order sent): the texts of its insert and update, and where
    // each attribute's value goes among the values bound. One is kept only
    // once the table and its columns are there, and is forgotten with them.
    struct ComponentWrite {
        std::string insert, update;
        std::vector<size_t> placeOf;   // of each attribute sent; one sent twice takes its first place
        size_t values = 0;             // bound to the insert
    };
    std::unordered_map<std::string, std::shared_ptr<const ComponentWrite>> componentWrites;
    static constexpr size_t kComponentWritesKept = 256;
    // The writes used last, found by their component type, root or not,
    // and attribute ids compared as they are: an add writes the same few
    // components, and spelling out the key to look each up in
    // componentWrites was a third of what finding its write cost. Forgotten
    // whenever componentWrites is (forgetComponentWrites).
    struct RecentWrite {
        long compTypeId = 0;
        bool isRoot = false;
        std::vector<int32_t> attrIds;
        std::shared_ptr<const ComponentWrite> write;
    };
    RecentWrite recentWrites[4];
    size_t recentWriteNext = 0;
    void forgetComponentWrites();
    // What a read of a component table's items answers with one list of
    // hidden columns (keyed by the table, then each hidden column after a
    // zero byte): its columns, and their list in the statement. Forgotten
    // with the columns it was made from.
    struct ItemReadShape {
        std::vector<tabracli::ResultColumn> columns;
        std::string list;
        // The statement made last from them, for `pairs` items and ids
        // that came once each or not.
        std::string statement;
        size_t pairs = 0;
        bool idsDistinct = true;
    };
    std::unordered_map<std::string, ItemReadShape> itemReadShapes;
    static constexpr size_t kItemReadShapesKept = 256;

    // Catalogue reads, by statement and values, of the procedures that
    // change no definition (CatalogueReads). They hold for the next such
    // procedure while nothing else ran or wrote on this connection and no
    // other connection committed since (the database's data version);
    // otherwise it starts without them.
    bool keepingReads = false;
    unsigned long long procedures = 0;       // begun on this connection
    unsigned long long readsProcedure = 0;   // the last that kept reads
    long long readsDataVersion = -1;
    long long readsChanges = -1;     // the connection's changes when it ended
    // On PostgreSQL, the data version as the running procedure began.
    long long procedureDataVersion = -1;
    // Keyed by the kept statement (and the count of its forgettings), then
    // the values bound; found by a hash of the statement, the key's length
    // and its last eight bytes however few there are: a table of a score
    // would otherwise compare the keys one by one, those of one length byte
    // by byte, and hashing every byte cost as much.
    struct ReadKeyHash {
        size_t operator()(const std::string& key) const noexcept {
            if (key.size() < 16) return std::hash<std::string_view>{}(key);
            uint64_t statement, forgotten, last;
            std::memcpy(&statement, key.data(), 8);
            std::memcpy(&forgotten, key.data() + 8, 8);
            std::memcpy(&last, key.data() + key.size() - 8, 8);
            uint64_t h = (statement ^ (forgotten << 32) ^ key.size()) * 0x9E3779B97F4A7C15ull;
            h = (h ^ (h >> 29) ^ last) * 0xBF58476D1CE4E5B9ull;
            return static_cast<size_t>(h ^ (h >> 32));
        }
    };
    std::unordered_map<std::string, std::vector<std::vector<Value>>, ReadKeyHash> reads;
    std::string readKey;   // the key of the read being answered
    // The reads answered last, each in a slot of its statement and values,
    // with the values it was asked with and the rows kept for it in
    // `reads`: a procedure asks the same few a score of times, and building
    // and finding the key was most of what answering one again cost. One
    // stands while the reads it points into do (readsDropped counts their
    // clearings) and its statement is the same (statementsForgotten).
    struct ReadHit {
        const Statement* statement = nullptr;
        unsigned long long forgotten = 0;
        unsigned long long dropped = 0;
        std::vector<Value> args;
        const std::vector<std::vector<Value>>* rows = nullptr;
    };
    // Two slots a place, room for some hundred reads: the reads a write
    // asks met in the same slots often enough, each then found through its
    // key.
    ReadHit readHits[256];
    unsigned long long readsDropped = 0;
    // The owners a catalogue set answered last by their keys (a view's
    // component type: each write asks it for every item several times),
    // found while the reads were kept: each stands while the reads it came
    // from do (readsDropped) and its statement is the same one
    // (statementsForgotten), which is when the read would answer it again.
    struct OwnerHit {
        int set = -1;
        long key = 0;
        long owner = 0;
        unsigned long long dropped = 0;
        unsigned long long forgotten = 0;
    };
    OwnerHit ownerHits[8];   // by the top three bits of a hash of key and set
    // Clears `reads`, and with them every ReadHit.
    void dropReads() {
        reads.clear();
        ++readsDropped;
    }

    // The items the last access check of this connection found that
    // `grantedUser` holds `grantedPrivilege` on. The answer stands while
    // nothing wrote on this connection, no other connection committed (the
    // database's data version) and no rollback undid what it saw: the calls
    // that read one block of items (the items, then their documents' tables
    // of contents) check the same items once. The items are the first
    // `grantedCount` texts of `grantedItems`, in their order; each check
    // writes its ids over the texts of the last, in their room: a set made
    // again at every check took two blocks of the heap for each item.
    std::string grantedUser;
    long grantedPrivilege = 0;
    std::vector<std::string> grantedItems;
    size_t grantedCount = 0;
    static constexpr size_t kGrantedKept = 1024;
    long long grantedDataVersion = -1;
    long long grantedChanges = -1;

    // The session's user as the procedure `userProcedure` of this
    // connection, through the call `userCall`, learnt it while the
    // sessions of the process had moved `userSessions` times.
    std::string user;
    const void* userCall = nullptr;
    unsigned long long userProcedure = 0;
    unsigned long long userSessions = 0;
    // On PostgreSQL, where the sessions are a table every backend writes,
    // the user of `userToken` stands for later calls too while the data
    // version it was read under stands (a session opened or closed
    // elsewhere commits and moves it), the sessions of this process did not
    // move and nothing was rolled back; -1: it stands for none. Where the
    // sessions are this process's own, the user of `userToken` stands while
    // they did not move (userOwnSessions: it was learnt from them).
    std::string userToken;
    long long userDataVersion = -1;
    bool userOwnSessions = false;

    // The sealing key of each manager this connection has made content
    // tokens for, with the credentials it was derived from: a later call
    // reads the manager's definition again and takes the key while the
    // credentials are the same (deriving it is two keyed digests a call).
    // The credentials are wiped, and the key wipes itself, when dropped.
    struct Sealing {
        long rmCode = 0;
        std::string credentials;
        // The manager's account and password as its definition stores
        // them, when the key was derived: a call that reads the same two
        // takes the key without spelling out the credentials again.
        std::string storedUser, storedPassword;
        std::shared_ptr<const vlotoken::Keyed> key;
        Sealing() = default;
        Sealing(const Sealing&) = delete;
        Sealing& operator=(const Sealing&) = delete;
        ~Sealing();
    };
    std::vector<std::unique_ptr<Sealing>> sealings;

    // The numbers this process reserved in the connection's database file
    // (Writers.cpp), once a call found them: every new item and component
    // takes one, and finding them by the file's name cost more than
    // taking the number.
    NumberBlocks* numberBlocks = nullptr;
};

// While one lives, the procedure's catalogue reads (item types, views,
// privileges, resource managers) are answered again from what it, or the
// same kind of procedure just before it, read first: a procedure that
// writes items changes none of them.
class CatalogueReads {
public:
    explicit CatalogueReads(Call& call);
    ~CatalogueReads();
    CatalogueReads(const CatalogueReads&) = delete;
    CatalogueReads& operator=(const CatalogueReads&) = delete;

private:
    Kept* _kept;
};

// The connection's kept state, made on first use; nullptr where the caller
// of the procedure keeps none.
Kept* keptOf(Call& call);
// The same, as the call found it last while its connection is the one it
// was found for.
inline Kept* kept(Call& call) {
    const tabracli::ProcedureCall::FoundState& found = call.found;
    if (found.state != nullptr && found.states == call.states && found.db == call.db)
        return static_cast<Kept*>(found.state);
    return keptOf(call);
}
// Prepares `sql` on the call's SQLite connection with `judge` asked about
// every action of it, as an authorizer is (sqlite3_prepare_v2's answer).
// Setting an authorizer makes SQLite prepare every statement of the
// connection again at its next step: the one the process sets on a
// connection's handle for its life (Kept::watched; set here on a handle not
// yet watched) asks `judge` for the length of this preparation alone.
using Judge = int (*)(void* data, int action, const char* first, const char* second, const char* database,
                      const char* view);
int judgedPrepare(Call& call, sqlite3* db, const std::string& sql, Judge judge, void* data, sqlite3_stmt** st,
                  const char** tail);
// Whether the statement `sql` may change a schema when it runs (a
// definition, a pragma given a value, a return to a savepoint ...): rows
// written, reads and whole transactions do not.
bool mayChangeSchema(const char* sql);
// Before each run of such a statement that is not read-only: the schema's
// version is read again at the next procedure.
void noteDefinitionRun();
// Makes the kept state of the call's connection anew, over `connection`.
void keepConnection(Call& call, std::shared_ptr<Connection> connection);
// At the start of every procedure: forgets what no longer holds.
// `unwritten`: the connection's transaction had written nothing when the
// procedure began (before it took the write lock).
void checkKept(Call& call, bool unwritten = false);
// Whether the SQLite connection of the call has written nothing in its
// transaction (or has none); false on another backend.
bool transactionUnwritten(Call& call);
// Whether the last access check of this connection found that `user` holds
// `privilege` on every item of `itemIds` (not empty), and its answer still
// stands.
bool grantedBefore(Call& call, const std::string& user, const std::vector<std::string>& itemIds, long privilege);
// Keeps that a check found so, in place of the last.
void noteGranted(Call& call, const std::string& user, const std::vector<std::string>& itemIds, long privilege);
// After a statement of this connection that may have made, altered or
// dropped a table: forgets what no longer holds.
void noteDefinitions(Call& call);

}  // namespace libserver
