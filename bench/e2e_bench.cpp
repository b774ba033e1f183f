// The main connector end to end on the embedded stand-ins, beside its
// floor, for the two jobs an application does most: an add (one document of
// one 4 KB text part in its own transaction: the library server's calls,
// the store on vlorm, the commit and its end-trans order) and a find (a path
// query for 1,000 documents that asks for their content, and each part's
// bytes read). Each is timed per document.
//
// The floor does the same storage work with nothing between: the same rows
// inserted with raw sqlite3 into a WAL database, one transaction a document,
// the part's bytes sent over one kept loopback connection to a thread that
// keeps them as one file; a find is one SELECT and the files fetched back
// the same way. Subject and floor keep their data in the same folder with
// the same durability, in two variants:
// - synced: every commit synchronous (SQLite synchronous=FULL on both sides)
//   and every part's content and folder fsynced before its commit;
// - unsynced: no fsync on either side (synchronous=OFF, no fsync of the
//   floor's files; vlorm started with --no-sync, or, where it has no such
//   option, both sides kept on a memory file system, where an fsync does
//   nothing). The set-up prints which.
// A second floor does what the protocol must: the same rows, and the part's
// bytes and then, after the commit, the transaction's end each sent as one
// exchange on a new loopback connection (the end appended to a journal,
// synced when synced); a find fetches each part on a new connection. The
// bound that judges our own code is this floor's.
// Where the kernel counts instructions, each row also prints both sides'
// instructions a document (user space, the benchmark's threads and the
// vlorm processes it starts), which a loaded machine does not change.
// One fsync costs this machine between 0.15 and 5 ms from one minute to the
// next: with both sides paying the same, the ratio follows the code. Beside
// each ratio is the difference in ms a document.
//
// After the rounds, a scaling run (unsynced) grows a library server of its
// own to 1,000 and 10,000 documents, and 100,000 with VLO_E2E_LARGE=1 (the
// last step adds 90,000 documents and takes several minutes), and prints at
// each size the add, a retrieve of a document with its content, and a
// search by an indexed title that finds one document, each per document; a
// one-hit search must stay within 2x of the same search at 1,000.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <linux/perf_event.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RatioReporter.h"
#include "VloStandIns.h"
#include "os/OsLibrary.h"
#include "os/OsTempFile.h"
#include "vlokyt.h"
#include "vlolu.h"

#ifndef VLO_BENCH_BIN_DIR
#define VLO_BENCH_BIN_DIR ""
#endif

namespace {

constexpr int kDocuments = 1000;  // added a round, and found by one query
constexpr size_t kPartSize = 4096;
constexpr int kScaleSample = 200;  // retrieves and searches at each size

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The 4 KB of document `n`: text that differs from document to document.
std::string partBytes(long n) {
    std::string bytes(kPartSize, ' ');
    const std::string line = "Document " + std::to_string(n) + " of the end-to-end benchmark.\n";
    for (size_t i = 0; i < kPartSize; ++i) bytes[i] = line[i % line.size()];
    return bytes;
}

std::string tempFolder(const std::string& parent, const char* prefix) {
    std::string dir = parent + "/" + prefix + "XXXXXX";
    if (os::makeTempDirectory(dir) != 0) throw std::runtime_error("cannot make a folder in " + parent);
    return dir;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void appendFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text;
}

// ---- SQLite's durability, the same on both sides

// Every connection this process opens on a file below one of these folders
// commits with that synchronous setting: the floor's own, and the library
// server's, which the SQL/CLI stand-in opens in this process.
struct SyncRule {
    std::string folder;
    const char* pragma;
};
std::vector<SyncRule> syncRules;
std::mutex syncMutex;
long syncedConnections = 0;

int applySyncRule(sqlite3* db, const char**, const void*) {
    const char* file = sqlite3_db_filename(db, "main");
    if (file == nullptr) return SQLITE_OK;
    std::lock_guard<std::mutex> lock(syncMutex);
    for (const SyncRule& rule : syncRules) {
        if (std::strncmp(file, rule.folder.c_str(), rule.folder.size()) != 0 || file[rule.folder.size()] != '/')
            continue;
        sqlite3_exec(db, rule.pragma, nullptr, nullptr, nullptr);
        ++syncedConnections;
        break;
    }
    return SQLITE_OK;
}

void syncBelow(const std::string& folder, bool synced) {
    {
        std::lock_guard<std::mutex> lock(syncMutex);
        syncRules.push_back({folder, synced ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF"});
    }
    // The rule starts SQLite, after which the settings the client makes for
    // the process when it is loaded are refused: it is loaded first, as in a
    // program that reaches SQLite only through it.
    static void* const client = os::openLibrary("tabracli");
    (void)client;
    static const bool registered =
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(reinterpret_cast<void*>(&applySyncRule))) == SQLITE_OK;
    if (!registered) throw std::runtime_error("cannot register the synchronous setting with sqlite3");
}

// ---- the subject: TQDatastoreKYT on the library-server stand-in and vlorm

TQParts* partsOf(TQDDO& doc) {
    return dynamic_cast<TQParts*>(static_cast<tqCollection*>(doc.getData(doc.dataId("TQParts"))));
}

TQLobKYT* firstPart(TQDDO& doc) {
    TQParts* parts = partsOf(doc);
    if (parts == nullptr) return nullptr;
    std::unique_ptr<tqIterator> it(parts->createIterator());
    return it->more() ? dynamic_cast<TQLobKYT*>(static_cast<tqDataObjectBase*>(it->next()->value())) : nullptr;
}

// The length of the content of `doc`'s part, fetched when the document
// came without it; 0 when it has none.
size_t contentOf(TQDDO& doc) {
    TQLobKYT* part = firstPart(doc);
    if (part == nullptr) {
        doc.retrieve();
        part = firstPart(doc);
    }
    if (part == nullptr) return 0;
    if (part->getContentBytes() == nullptr || part->getContentBytes()->length() == 0) part->retrieve();
    return part->getContentBytes() == nullptr ? 0 : static_cast<size_t>(part->getContentBytes()->length());
}

// A library server made by vlolsadmin in `folder`, on a vlorm of its own.
struct Server {
    std::string folder;
    std::string alias;
    std::unique_ptr<vlostandins::ResourceManager> rm;
    std::string clientRoot;
    std::string note;  // how its content is kept
    // On the PostgreSQL kind: the server's cluster, which also holds the
    // floors' databases (their libpq connection strings).
    std::unique_ptr<vlostandins::PostgresCluster> pg;
    std::string floorRows, protocolRows;
};

// Whether the benchmark runs on PostgreSQL library servers (VLO_E2E_KIND=
// postgres, as for the end-to-end tests): the connector loads one SQL/CLI
// client a process, so one run measures one kind.
bool onPostgres() {
    const char* kind = std::getenv("VLO_E2E_KIND");
    return kind != nullptr && std::strcmp(kind, "postgres") == 0;
}

// A connected datastore with the item type BenchDoc (Title, Batch and a
// text part).
struct Subject {
    TQDatastoreKYT* ds = nullptr;
    std::vector<std::string> bytes;  // the parts of documents 0 to kDocuments - 1
    long next = 0;                   // the next document's number

    explicit Subject(const std::string& alias, bool indexedTitle) {
        for (int n = 0; n < kDocuments; ++n) bytes.push_back(partBytes(n));
        ds = new TQDatastoreKYT();
        ds->connect(alias.c_str(), "bencher", "bench-only", "");
        auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
        TQAttrDefKYT title(ds);
        title.setName("Title");
        title.setType(1);
        title.setSize(80);
        title.add();
        TQAttrDefKYT batch(ds);
        batch.setName("Batch");
        batch.setType(4);
        batch.add();
        TQItemTypeDefKYT type(ds);
        type.setName("BenchDoc");
        type.setClassification(2);
        for (const char* name : {"Title", "Batch"}) type.addAttr(def->retrieveAttr(name));
        auto* text = new TQItemTypeRelationDefKYT(ds);
        text->setTargetItemTypeName("VloPartText");
        text->setTargetItemTypeID(901);
        type.addItemTypeRelation(text);
        type.add();
        if (indexedTitle) {
            // The index an application defines for the attribute it
            // searches by.
            std::unique_ptr<TQItemTypeDefKYT> made(dynamic_cast<TQItemTypeDefKYT*>(def->retrieveEntity("BenchDoc")));
            TQComponentTypeIndexDefKYT index(ds);
            index.setName("BENCHTITLE");
            index.setComponentTypeId(made->getComponentTypeId());
            index.setUnique(0);
            index.addAttr(def->retrieveAttr("Title"));
            def->add(&index);
        }
    }

    // Adds document `next` to `batch`; answers its pid.
    std::string add(long batch) {
        const long n = next++;
        std::unique_ptr<TQDDO> doc(ds->createDDO("BenchDoc", 1));
        doc->setData(doc->dataId("ATTR", "Title"), TQAny(TQString(("Doc " + std::to_string(n)).c_str())));
        doc->setData(doc->dataId("ATTR", "Batch"), TQAny(batch));
        auto* part = dynamic_cast<TQLobKYT*>(ds->createDDO("VloPartText", 0));
        std::string& content = bytes[static_cast<size_t>(n % kDocuments)];
        part->setContent(content.data(), static_cast<long long>(kPartSize));
        part->setPartNumber(1);
        partsOf(*doc)->addElement(TQAny(static_cast<tqDataObjectBase*>(static_cast<tqXDO*>(part))));
        doc->add();
        return static_cast<const char*>(TQPidKYT(*static_cast<const TQPidKYT*>(doc->getPidObject())).pidString());
    }

    // Finds the documents of `batch` with their content; answers how many
    // there were and adds up their bytes.
    int find(long batch, size_t& read) {
        TQNVPair options[] = {TQNVPair("CONTENT", TQAny(TQString("YES"))), TQNVPair("End", TQAny())};
        const std::string query = "/BenchDoc[@Batch = " + std::to_string(batch) + "]";
        std::unique_ptr<tqResultSetCursor> cursor(ds->execute(query.c_str(), 7, options));
        int found = 0;
        read = 0;
        while (TQDDO* fetched = cursor->fetchNext()) {
            std::unique_ptr<TQDDO> doc(fetched);
            read += contentOf(*doc);
            ++found;
        }
        return found;
    }

    ~Subject() {
        try {
            ds->disconnect();
        } catch (const TQException&) {
        }
        delete ds;
    }
};

// ---- the floor: raw sqlite3 and files kept behind a loopback connection

bool sendAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = send(fd, bytes, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool receiveAll(int fd, void* data, size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = recv(fd, bytes, size, 0);
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The floor's content store: a thread that keeps each object as one file of
// its folder (fsynced with the folder when synced), reached over one kept
// TCP connection on the loopback interface, so that the floor's bytes cross
// a socket to a server as the subject's do. A request is its kind ('P' or
// 'G'), the name's length and the body's (native order), the name and the
// body; a put is answered with one byte, a get with the length (~0 for none)
// and the bytes.
//
// Made `anew`, it serves as the protocol has it: every request on a
// connection of its own, made for it and closed after its answer, and it
// also takes a transaction's end ('E', the name its transaction's), which it
// appends to a journal file (synced when synced) before it answers.
class FloorStore {
public:
    FloorStore(std::string folder, bool synced, bool anew)
        : _folder(std::move(folder)), _synced(synced), _anew(anew) {
        mkdir(_folder.c_str(), 0700);
        _folderFd = open(_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        _journalFd = open((_folder + "/.journal").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        _listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        socklen_t length = sizeof _address;
        _address.sin_family = AF_INET;
        _address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (_listener < 0 || bind(_listener, reinterpret_cast<sockaddr*>(&_address), sizeof _address) != 0 ||
            listen(_listener, 16) != 0 ||
            getsockname(_listener, reinterpret_cast<sockaddr*>(&_address), &length) != 0)
            throw std::runtime_error("the floor's store cannot listen");
        if (_anew) {
            _thread = std::thread([this] {
                for (;;) {
                    const int server = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
                    if (server < 0 || _stopping) {
                        if (server >= 0) close(server);
                        return;
                    }
                    _noDelay(server);
                    _serve(server, true);
                }
            });
            return;
        }
        _client = _connect();
        const int server = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        close(_listener);
        _listener = -1;
        _noDelay(server);
        _thread = std::thread([this, server] { _serve(server, false); });
    }
    ~FloorStore() {
        if (_anew) {
            _stopping = true;
            close(_connect());
        } else {
            shutdown(_client, SHUT_RDWR);
        }
        _thread.join();
        if (_client >= 0) close(_client);
        if (_listener >= 0) close(_listener);
        if (_folderFd >= 0) close(_folderFd);
        if (_journalFd >= 0) close(_journalFd);
    }

    bool put(const std::string& name, const std::string& bytes) {
        char answer = 0;
        const int fd = _open();
        const bool put = _send(fd, 'P', name, bytes) && receiveAll(fd, &answer, 1) && answer == 1;
        _done(fd);
        return put;
    }

    size_t get(const std::string& name, std::string& into) {
        uint32_t length = 0;
        const int fd = _open();
        size_t got = 0;
        if (_send(fd, 'G', name, "") && receiveAll(fd, &length, sizeof length) && length != ~0u) {
            into.resize(length);
            got = receiveAll(fd, into.data(), length) ? length : 0;
        }
        _done(fd);
        return got;
    }

    bool end(const std::string& tx) {
        char answer = 0;
        const int fd = _open();
        const bool ended = _send(fd, 'E', tx, "") && receiveAll(fd, &answer, 1) && answer == 1;
        _done(fd);
        return ended;
    }

private:
    static void _noDelay(int fd) {
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }

    int _connect() {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&_address), sizeof _address) != 0)
            throw std::runtime_error("the floor's store cannot be reached");
        _noDelay(fd);
        return fd;
    }

    int _open() { return _anew ? _connect() : _client; }
    void _done(int fd) {
        if (_anew) close(fd);
    }

    bool _send(int fd, char kind, const std::string& name, const std::string& body) {
        char head[9];
        head[0] = kind;
        const uint32_t nameLength = static_cast<uint32_t>(name.size());
        const uint32_t bodyLength = static_cast<uint32_t>(body.size());
        std::memcpy(head + 1, &nameLength, 4);
        std::memcpy(head + 5, &bodyLength, 4);
        iovec parts[] = {{head, sizeof head},
                         {const_cast<char*>(name.data()), name.size()},
                         {const_cast<char*>(body.data()), body.size()}};
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = 3;
        const ssize_t sent = sendmsg(fd, &message, MSG_NOSIGNAL);
        const size_t whole = sizeof head + name.size() + body.size();
        if (sent < 0) return false;
        if (static_cast<size_t>(sent) == whole) return true;
        // The rest, after what went in one piece.
        std::string rest = std::string(head, sizeof head) + name + body;
        return sendAll(fd, rest.data() + sent, whole - static_cast<size_t>(sent));
    }

    // Answers the requests of one connection (only its first when `once`).
    void _serve(int fd, bool once) {
        std::string name, body;
        char head[9];
        bool more = true;
        while (more && receiveAll(fd, head, sizeof head)) {
            more = !once;
            uint32_t nameLength = 0, bodyLength = 0;
            std::memcpy(&nameLength, head + 1, 4);
            std::memcpy(&bodyLength, head + 5, 4);
            name.resize(nameLength);
            body.resize(bodyLength);
            if (!receiveAll(fd, name.data(), nameLength) || !receiveAll(fd, body.data(), bodyLength)) break;
            const std::string path = _folder + "/" + name;
            if (head[0] == 'P' || head[0] == 'E') {
                const char answer = (head[0] == 'P' ? _keep(path, body) : _ended(name)) ? 1 : 0;
                if (!sendAll(fd, &answer, 1)) break;
            } else {
                uint32_t length = ~0u;
                const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
                struct stat info {};
                if (file >= 0 && fstat(file, &info) == 0) {
                    body.resize(static_cast<size_t>(info.st_size));
                    if (read(file, body.data(), body.size()) == static_cast<ssize_t>(body.size()))
                        length = static_cast<uint32_t>(body.size());
                }
                if (file >= 0) close(file);
                if (!sendAll(fd, &length, sizeof length) || (length != ~0u && !sendAll(fd, body.data(), length)))
                    break;
            }
        }
        close(fd);
    }

    bool _keep(const std::string& path, const std::string& bytes) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        bool kept = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        if (_synced) kept = kept && fsync(fd) == 0;
        kept = close(fd) == 0 && kept;
        if (_synced) kept = kept && fsync(_folderFd) == 0;
        return kept;
    }

    bool _ended(const std::string& tx) {
        const std::string line = "K " + tx + "\n";
        return write(_journalFd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
               (!_synced || fdatasync(_journalFd) == 0);
    }

    std::string _folder;
    bool _synced;
    bool _anew;
    std::atomic<bool> _stopping{false};
    int _folderFd = -1;
    int _journalFd = -1;
    int _listener = -1;
    sockaddr_in _address{};
    int _client = -1;
    std::thread _thread;
};

// The floor's rows, kept by one database or another: an add's rows written
// in one transaction, and the content objects' names a find reads.
class FloorRows {
public:
    virtual ~FloorRows() = default;
    // Begins a transaction and writes document `docId`'s rows with its part
    // `partId`.
    virtual bool write(const char* docId, const char* partId, const std::string& title, long batch) = 0;
    virtual bool commit() = 0;
    virtual void rollback() = 0;
    // Calls `each` with the object name of every part of `batch`.
    virtual void parts(long batch, const std::function<void(const char*)>& each) = 0;
};

// Raw sqlite3 on a WAL database: the item with its version, its part, and
// the manager transaction that stores the part's content (the record a
// store's unfinished end is settled by), as the PostgreSQL rows have them.
class SqliteRows : public FloorRows {
public:
    SqliteRows(const std::string& folder, bool synced) {
        syncBelow(folder, synced);
        sqlite3_open((folder + "/floor.sqlite").c_str(), &_db);
        sqlite3_exec(_db,
                     "PRAGMA journal_mode=WAL;"
                     "CREATE TABLE DOCS(ITEMID TEXT PRIMARY KEY, COMPONENTID TEXT, VERSIONID INTEGER, "
                     "  ITEMTYPEID INTEGER, CREATED TEXT, LASTCHANGED TEXT, TITLE TEXT, BATCH INTEGER);"
                     "CREATE INDEX DOCSBATCH ON DOCS(BATCH);"
                     "CREATE TABLE PARTS(ITEMID TEXT PRIMARY KEY, DOCID TEXT, PARTNUMBER INTEGER, RMCODE INTEGER, "
                     "  COLLCODE INTEGER, OBJNAME TEXT, LENGTH INTEGER, MIMETYPE TEXT);"
                     "CREATE INDEX PARTSDOC ON PARTS(DOCID);"
                     "CREATE TABLE RMTX(TXID INTEGER PRIMARY KEY, RMCODE INTEGER, OBJNAME TEXT, STATE INTEGER);",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(_db, "INSERT INTO DOCS VALUES(?1, ?1, 1, 1000, ?2, ?2, ?3, ?4)", -1, &_doc, nullptr);
        sqlite3_prepare_v2(_db, "INSERT INTO PARTS VALUES(?1, ?2, 1, 1, 1, ?1, ?3, 'text/plain')", -1, &_part, nullptr);
        sqlite3_prepare_v2(_db, "INSERT INTO RMTX(RMCODE, OBJNAME, STATE) VALUES(1, ?1, 0)", -1, &_rmtx, nullptr);
        sqlite3_prepare_v2(_db,
                           "SELECT D.ITEMID, D.TITLE, D.BATCH, P.OBJNAME, P.LENGTH FROM DOCS D JOIN PARTS P "
                           "ON P.DOCID = D.ITEMID WHERE D.BATCH = ?1 ORDER BY D.ITEMID",
                           -1, &_select, nullptr);
    }
    ~SqliteRows() override {
        sqlite3_finalize(_doc);
        sqlite3_finalize(_part);
        sqlite3_finalize(_rmtx);
        sqlite3_finalize(_select);
        sqlite3_close(_db);
    }

    bool write(const char* docId, const char* partId, const std::string& title, long batch) override {
        bool ok = sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_bind_text(_doc, 1, docId, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(_doc, 2, "2026-12-18-07.00.00.000000", -1, SQLITE_STATIC);
        sqlite3_bind_text(_doc, 3, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(_doc, 4, batch);
        ok = ok && sqlite3_step(_doc) == SQLITE_DONE;
        sqlite3_reset(_doc);
        sqlite3_bind_text(_part, 1, partId, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(_part, 2, docId, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(_part, 3, static_cast<sqlite3_int64>(kPartSize));
        ok = ok && sqlite3_step(_part) == SQLITE_DONE;
        sqlite3_reset(_part);
        sqlite3_bind_text(_rmtx, 1, partId, -1, SQLITE_TRANSIENT);
        ok = ok && sqlite3_step(_rmtx) == SQLITE_DONE;
        sqlite3_reset(_rmtx);
        return ok;
    }
    bool commit() override { return sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK; }
    void rollback() override { sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr); }

    void parts(long batch, const std::function<void(const char*)>& each) override {
        sqlite3_bind_int64(_select, 1, batch);
        while (sqlite3_step(_select) == SQLITE_ROW) each(reinterpret_cast<const char*>(sqlite3_column_text(_select, 3)));
        sqlite3_reset(_select);
    }

private:
    sqlite3* _db = nullptr;
    sqlite3_stmt* _doc = nullptr;
    sqlite3_stmt* _part = nullptr;
    sqlite3_stmt* _rmtx = nullptr;
    sqlite3_stmt* _select = nullptr;
};

// Raw libpq on a database of the library server's cluster, whose
// durability the cluster's settings give: the rows an add writes there (the
// item, its version, its part and the manager transaction that stores the
// part's content), each statement prepared once, and the one query a find
// runs.
class PostgresRows : public FloorRows {
public:
    explicit PostgresRows(const std::string& conninfo) : _held(PQconnectdb(conninfo.c_str()), &PQfinish) {
        _conn = _held.get();
        if (PQstatus(_conn) != CONNECTION_OK)
            throw std::runtime_error(std::string("the floor cannot connect: ") + PQerrorMessage(_conn));
        _run("CREATE TABLE BENCH_ITEMS(ITEMID CHAR(26) PRIMARY KEY, ITEMTYPEID INTEGER NOT NULL, "
             "  CREATED TIMESTAMP NOT NULL, LASTCHANGED TIMESTAMP NOT NULL, TITLE VARCHAR(80), BATCH INTEGER);"
             "CREATE INDEX BENCH_ITEMS_BATCH ON BENCH_ITEMS(BATCH);"
             "CREATE TABLE BENCH_VERSIONS(ITEMID CHAR(26) NOT NULL, VERSIONID INTEGER NOT NULL, "
             "  COMPONENTID CHAR(26) NOT NULL, CREATED TIMESTAMP NOT NULL, PRIMARY KEY(ITEMID, VERSIONID));"
             "CREATE TABLE BENCH_PARTS(ITEMID CHAR(26) PRIMARY KEY, DOCID CHAR(26) NOT NULL, "
             "  PARTNUMBER INTEGER NOT NULL, RMCODE INTEGER, COLLCODE INTEGER, OBJNAME CHAR(26), "
             "  LENGTH BIGINT, MIMETYPE VARCHAR(64));"
             "CREATE INDEX BENCH_PARTS_DOC ON BENCH_PARTS(DOCID);"
             "CREATE TABLE BENCH_RMTX(TXID BIGSERIAL PRIMARY KEY, RMCODE INTEGER NOT NULL, "
             "  OBJNAME VARCHAR(64) NOT NULL, STATE INTEGER NOT NULL)");
        _prepare("item", "INSERT INTO BENCH_ITEMS VALUES($1, 1000, $2, $2, $3, $4)");
        _prepare("version", "INSERT INTO BENCH_VERSIONS VALUES($1, 1, $1, $2)");
        _prepare("part", "INSERT INTO BENCH_PARTS VALUES($1, $2, 1, 1, 1, $1, $3, 'text/plain')");
        _prepare("rmtx", "INSERT INTO BENCH_RMTX(RMCODE, OBJNAME, STATE) VALUES(1, $1, 0)");
        _prepare("find",
                 "SELECT I.ITEMID, I.TITLE, I.BATCH, P.OBJNAME, P.LENGTH FROM BENCH_ITEMS I "
                 "JOIN BENCH_VERSIONS V ON V.ITEMID = I.ITEMID JOIN BENCH_PARTS P ON P.DOCID = I.ITEMID "
                 "WHERE I.BATCH = $1 ORDER BY I.ITEMID");
    }

    bool write(const char* docId, const char* partId, const std::string& title, long batch) override {
        const char* now = "2026-12-18 07:00:00";
        const std::string batchText = std::to_string(batch), length = std::to_string(kPartSize);
        return _run("BEGIN") && _execute("item", {docId, now, title.c_str(), batchText.c_str()}) &&
               _execute("version", {docId, now}) && _execute("part", {partId, docId, length.c_str()}) &&
               _execute("rmtx", {partId});
    }
    bool commit() override { return _run("COMMIT"); }
    void rollback() override { _run("ROLLBACK"); }

    void parts(long batch, const std::function<void(const char*)>& each) override {
        const std::string batchText = std::to_string(batch);
        const char* values[] = {batchText.c_str()};
        PGresult* rows = PQexecPrepared(_conn, "find", 1, values, nullptr, nullptr, 0);
        if (PQresultStatus(rows) == PGRES_TUPLES_OK)
            for (int row = 0; row < PQntuples(rows); ++row) each(PQgetvalue(rows, row, 3));
        PQclear(rows);
    }

private:
    bool _run(const char* sql) {
        PGresult* result = PQexec(_conn, sql);
        const bool ran = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        return ran;
    }
    void _prepare(const char* name, const char* sql) {
        PGresult* result = PQprepare(_conn, name, sql, 0, nullptr);
        const bool prepared = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (!prepared) throw std::runtime_error(std::string("the floor cannot prepare ") + name + ": " +
                                                PQerrorMessage(_conn));
    }
    bool _execute(const char* name, std::initializer_list<const char*> values) {
        std::vector<const char*> list(values);
        PGresult* result = PQexecPrepared(_conn, name, static_cast<int>(list.size()), list.data(), nullptr, nullptr, 0);
        const bool ran = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        return ran;
    }

    std::unique_ptr<PGconn, decltype(&PQfinish)> _held;
    PGconn* _conn;
};

struct Floor {
    std::unique_ptr<FloorStore> store;
    std::unique_ptr<FloorRows> rows;
    std::vector<std::string> bytes;
    long next = 0;

    bool protocol;

    // With `protocol`, each store and each transaction's end is an exchange
    // on a new connection, the end sent after the commit, as the protocol
    // has them; without, the bytes go over one kept connection and the
    // commit ends all. The rows go to `postgres` (a libpq connection
    // string) when it is given, else to a SQLite file of `folder`.
    Floor(const std::string& folder, bool synced, bool protocolFloor, const std::string& postgres = "")
        : protocol(protocolFloor) {
        for (int n = 0; n < kDocuments; ++n) bytes.push_back(partBytes(n));
        mkdir(folder.c_str(), 0700);
        store = std::make_unique<FloorStore>(folder + "/objects", synced, protocol);
        if (postgres.empty()) rows = std::make_unique<SqliteRows>(folder, synced);
        else rows = std::make_unique<PostgresRows>(postgres);
    }

    bool add(long batch) {
        const long n = next++;
        char docId[32], partId[32];
        snprintf(docId, sizeof docId, "A%025ld", 2 * n + 1);
        snprintf(partId, sizeof partId, "A%025ld", 2 * n + 2);
        bool ok = rows->write(docId, partId, "Doc " + std::to_string(n), batch) &&
                  store->put(partId, bytes[static_cast<size_t>(n % kDocuments)]) && rows->commit();
        if (!ok) rows->rollback();
        return ok && (!protocol || store->end(docId));
    }

    int find(long batch, size_t& read) {
        int found = 0;
        read = 0;
        std::string content;
        rows->parts(batch, [&](const char* name) {
            read += store->get(name, content);
            ++found;
        });
        return found;
    }
};

// ---- the two variants, each a subject and its floor in one folder

struct Variant {
    Server server;
    std::unique_ptr<Subject> subject;
    std::unique_ptr<Floor> floor;
    std::unique_ptr<Floor> protocol;
};

// Everything the benchmarks and the scaling run share: one registry of data
// sources and one client tree for every library server, since the
// connector reads both from process-wide settings.
struct Bench {
    std::string dir;
    std::string memoryDir;  // on a memory file system, when vlorm cannot skip its fsyncs
    Variant variants[2];    // unsynced, synced
    Server scaling;
    std::string unsyncedNote;

    Bench() {
        const std::string bin = VLO_BENCH_BIN_DIR;
        dir = tempFolder(os::tempDirectory(), "vloe2ebench");
        const std::string registry = dir + "/registry";
        const std::string client = dir + "/client";
        const bool postgres = onPostgres();
        // A cluster's server runs as its own user, who must reach its folder.
        if (postgres && getuid() == 0) chmod(dir.c_str(), 0711);
        for (int synced = 0; synced < 2; ++synced)
            _makeServer(bin, registry, synced != 0, synced ? "BENCHSYNC" : "BENCHNOSYNC", variants[synced].server,
                        postgres ? client : "");
        unsyncedNote = variants[0].server.note;
        if (postgres) {
            // Every server wrote its lines into the one client tree; the
            // connector reaches them through the driver manager.
            setenv("VLO_SQLCLI_LIBRARY", "libodbc.so.2", 1);
            setenv("ODBCSYSINI", (client + "/odbc").c_str(), 1);
            setenv("ODBCINI", (client + "/odbc/odbc.ini").c_str(), 1);
        } else {
            _makeServer(bin, registry, false, "BENCHSCALE", scaling);
            _mergeClientTrees(client);
        }
        setenv("TABRACLI_DATASOURCES", registry.c_str(), 1);
        setenv("ORVANELUROOT", client.c_str(), 1);
        for (int synced = 0; synced < 2; ++synced) {
            Variant& v = variants[synced];
            v.subject = std::make_unique<Subject>(v.server.alias, false);
            v.floor = std::make_unique<Floor>(v.server.folder + "/floor", synced != 0, false, v.server.floorRows);
            v.protocol =
                std::make_unique<Floor>(v.server.folder + "/protocol", synced != 0, true, v.server.protocolRows);
            // The documents every find looks for (batch 0).
            for (int n = 0; n < kDocuments; ++n) {
                v.subject->add(0);
                if (!v.floor->add(0) || !v.protocol->add(0))
                    throw std::runtime_error("the floor's rows or files went wrong");
            }
            // A query's cursor reads on a connection of its own, which the
            // first query opens and logs on (hashing the password) and later
            // ones reuse: opened here, so that no timed find pays for it, as
            // no find of an application that has queried before does.
            size_t read = 0;
            v.subject->find(0, read);
        }
    }

    ~Bench() {
        for (Variant& v : variants) {
            v.subject.reset();
            v.floor.reset();
            v.protocol.reset();
            v.server.rm.reset();
            v.server.pg.reset();
        }
        scaling.rm.reset();
        std::filesystem::remove_all(dir);
        if (!memoryDir.empty()) std::filesystem::remove_all(memoryDir);
    }

private:
    // One client tree that lists every server and holds every connect
    // login.
    void _mergeClientTrees(const std::string& client) {
        std::filesystem::create_directories(client + "/lugmt");
        std::filesystem::create_directories(client + "/config");
        appendFile(client + "/lugmt/vloluenv.properties", "LUCFGDIR=" + client + "/config\n");
        for (const Server* s : {&variants[0].server, &variants[1].server, &scaling}) {
            for (const char* file : {"/config/vlokytsrvs.ini", "/config/vlokytenv.ini"})
                appendFile(client + file, readFile(s->clientRoot + file));
            std::filesystem::remove_all(s->clientRoot);
        }
        std::filesystem::permissions(client + "/config/vlokytenv.ini", std::filesystem::perms::owner_read |
                                                                        std::filesystem::perms::owner_write);
    }

    // A vlorm and a library server in a folder of their own. Unsynced,
    // vlorm is asked to skip its fsyncs; one that does not know how is
    // started again in a folder on a memory file system.
    // With `postgresClient`, the server is made in a PostgreSQL cluster of
    // its own, whose commits are synced (fsync and synchronous_commit on)
    // or not (both off) as the variant's, and writes its client lines into
    // that tree; the floors' databases are made in the same cluster.
    void _makeServer(const std::string& bin, const std::string& registry, bool synced, const char* alias,
                     Server& s, const std::string& postgresClient = "") {
        s.alias = alias;
        s.folder = dir + "/" + alias;
        std::filesystem::create_directories(s.folder);
        s.note = "fsynced by vlorm";
        if (!synced) {
            try {
                s.rm = std::make_unique<vlostandins::ResourceManager>(bin, s.folder + "/rm", "rmbench",
                                                                      "rm-bench-only", 0,
                                                                      std::vector<std::string>{"--no-sync"});
                s.note = "vlorm --no-sync";
            } catch (const std::exception&) {
                std::filesystem::remove_all(s.folder);
                try {
                    if (memoryDir.empty()) memoryDir = tempFolder("/dev/shm", "vloe2ebench");
                    s.folder = memoryDir + "/" + alias;
                    s.note = "vlorm has no --no-sync: both sides kept on the memory file system /dev/shm";
                } catch (const std::exception&) {
                    s.note = "vlorm has no --no-sync and there is no /dev/shm: its content fsynced";
                }
                std::filesystem::create_directories(s.folder);
            }
        }
        if (!s.rm) s.rm = std::make_unique<vlostandins::ResourceManager>(bin, s.folder + "/rm", "rmbench", "rm-bench-only");
        syncBelow(s.folder, synced);
        s.clientRoot = postgresClient.empty() ? s.folder + "/client" : postgresClient;
        vlostandins::LibraryServer ls{registry, alias, s.folder + "/lib.sqlite", "bencher", "bench-only",
                                      s.rm->port(), "rmbench", "rm-bench-only", s.clientRoot};
        if (!postgresClient.empty()) {
            s.pg = std::make_unique<vlostandins::PostgresCluster>(
                s.folder, "benchowner", synced ? "-c fsync=on -c synchronous_commit=on"
                                               : "-c fsync=off -c synchronous_commit=off");
            for (const char* database : {"benchlib", "benchfloor", "benchprotocol"}) s.pg->createDatabase(database);
            ls.postgres = s.pg->conninfo("benchlib");
            s.floorRows = s.pg->conninfo("benchfloor");
            s.protocolRows = s.pg->conninfo("benchprotocol");
            s.note += synced ? ", PostgreSQL fsync=on synchronous_commit=on"
                             : ", PostgreSQL fsync=off synchronous_commit=off";
        }
        vlostandins::makeLibraryServer(bin, ls);
    }
};

Bench* madeBench = nullptr;
std::string benchFailure;

Bench* shared(benchmark::State& state) {
    if (madeBench == nullptr && benchFailure.empty()) {
        try {
            madeBench = new Bench();
        } catch (const TQException& e) {
            benchFailure = std::string("set-up failed: ") + static_cast<const char*>(e.text(0));
        } catch (const std::exception& e) {
            benchFailure = std::string("set-up failed: ") + e.what();
        }
    }
    if (madeBench == nullptr) state.SkipWithError(benchFailure.c_str());
    return madeBench;
}

std::string failureOf(const TQException& e) { return std::string("failed: ") + static_cast<const char*>(e.text(0)); }

// Reads the instructions counted so far into `counted`; false when none
// are counted.
bool instructionsSoFar(uint64_t& counted);

// Reports the instructions a document of the run took (`documents` of them),
// counted from `from`.
void countInstructions(benchmark::State& state, uint64_t from, double documents) {
    uint64_t to = 0;
    if (instructionsSoFar(to) && documents > 0)
        state.counters["instr/doc"] = static_cast<double>(to - from) / documents;
}

// One iteration: one document added in its own transaction.
void BM_E2EAdd(benchmark::State& state) {
    Bench* b = shared(state);
    if (b == nullptr) return;
    Subject& subject = *b->variants[state.range(0)].subject;
    uint64_t from = 0;
    instructionsSoFar(from);
    try {
        for (auto _ : state) {
            const auto start = Clock::now();
            subject.add(1);
            state.SetIterationTime(seconds(start, Clock::now()));
        }
    } catch (const TQException& e) {
        state.SkipWithError(failureOf(e).c_str());
        return;
    }
    countInstructions(state, from, static_cast<double>(state.iterations()));
}

void floorAdd(benchmark::State& state, Floor& floor) {
    uint64_t from = 0;
    instructionsSoFar(from);
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool added = floor.add(1);
        state.SetIterationTime(seconds(start, Clock::now()));
        if (!added) {
            state.SkipWithError("the floor's rows or files went wrong");
            return;
        }
    }
    countInstructions(state, from, static_cast<double>(state.iterations()));
}

void BM_FloorAdd(benchmark::State& state) {
    Bench* b = shared(state);
    if (b != nullptr) floorAdd(state, *b->variants[state.range(0)].floor);
}

void BM_ProtocolAdd(benchmark::State& state) {
    Bench* b = shared(state);
    if (b != nullptr) floorAdd(state, *b->variants[state.range(0)].protocol);
}

// One iteration: the 1,000 documents of batch 0 found with their content;
// its time is per document.
template <typename Side>
void findAll(benchmark::State& state, Side& side) {
    uint64_t from = 0;
    instructionsSoFar(from);
    for (auto _ : state) {
        size_t read = 0;
        const auto start = Clock::now();
        const int found = side.find(0, read);
        state.SetIterationTime(seconds(start, Clock::now()) / kDocuments);
        if (found != kDocuments || read != kDocuments * kPartSize) {
            state.SkipWithError(("found " + std::to_string(found) + " documents, " + std::to_string(read) + " bytes")
                                    .c_str());
            return;
        }
    }
    countInstructions(state, from, static_cast<double>(state.iterations()) * kDocuments);
}

void BM_E2EFind(benchmark::State& state) {
    Bench* b = shared(state);
    if (b == nullptr) return;
    try {
        findAll(state, *b->variants[state.range(0)].subject);
    } catch (const TQException& e) {
        state.SkipWithError(failureOf(e).c_str());
    }
}

void BM_FloorFind(benchmark::State& state) {
    Bench* b = shared(state);
    if (b == nullptr) return;
    findAll(state, *b->variants[state.range(0)].floor);
}

void BM_ProtocolFind(benchmark::State& state) {
    Bench* b = shared(state);
    if (b == nullptr) return;
    findAll(state, *b->variants[state.range(0)].protocol);
}

BENCHMARK(BM_E2EAdd)->ArgName("synced")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kDocuments);
BENCHMARK(BM_FloorAdd)->ArgName("synced")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kDocuments);
BENCHMARK(BM_ProtocolAdd)->ArgName("synced")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kDocuments);
// A find round takes about a tenth of a second; five rounds a run keep one
// round that a burst of load slowed from moving the run's figure much.
constexpr int kFindRounds = 5;
BENCHMARK(BM_E2EFind)->ArgName("synced")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kFindRounds);
BENCHMARK(BM_FloorFind)->ArgName("synced")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kFindRounds);
BENCHMARK(BM_ProtocolFind)->ArgName("synced")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kFindRounds);

// ---- the scaling run

struct Step {
    long documents;
    double add, retrieve, search;  // ms a document
};

// Grows the scaling server to each size and measures there.
std::vector<Step> scale(Bench& b, std::string& failure) {
    std::vector<long> sizes = {1000, 10000};
    const char* large = std::getenv("VLO_E2E_LARGE");
    if (large != nullptr && std::strcmp(large, "1") == 0) sizes.push_back(100000);
    std::vector<Step> steps;
    try {
        Subject subject(b.scaling.alias, true);
        std::vector<std::string> pids;
        for (long size : sizes) {
            Step step{size, 0, 0, 0};
            const long before = subject.next;
            auto start = Clock::now();
            while (subject.next < size) pids.push_back(subject.add(1));
            step.add = seconds(start, Clock::now()) * 1000 / static_cast<double>(size - before);
            // Documents spread over the whole server, the same ones for the
            // retrieve and the search.
            std::vector<long> sample;
            for (int i = 0; i < kScaleSample; ++i) sample.push_back((static_cast<long>(i) * 7919 + 13) % size);
            start = Clock::now();
            for (long n : sample) {
                std::unique_ptr<TQDDO> doc(subject.ds->createDDO(TQString(pids[static_cast<size_t>(n)].c_str())));
                doc->retrieve();
                if (contentOf(*doc) != kPartSize) throw std::runtime_error("a retrieve came without its content");
            }
            step.retrieve = seconds(start, Clock::now()) * 1000 / kScaleSample;
            TQNVPair options[] = {TQNVPair("End", TQAny())};
            start = Clock::now();
            for (long n : sample) {
                const std::string query = "/BenchDoc[@Title = \"Doc " + std::to_string(n) + "\"]";
                std::unique_ptr<tqResultSetCursor> cursor(subject.ds->execute(query.c_str(), 7, options));
                int found = 0;
                while (TQDDO* fetched = cursor->fetchNext()) {
                    delete fetched;
                    ++found;
                }
                if (found != 1) throw std::runtime_error("a one-hit search found " + std::to_string(found));
            }
            step.search = seconds(start, Clock::now()) * 1000 / kScaleSample;
            steps.push_back(step);
        }
    } catch (const TQException& e) {
        failure = failureOf(e);
    } catch (const std::exception& e) {
        failure = std::string("failed: ") + e.what();
    }
    return steps;
}

// The instructions of this process's threads and of the stand-in servers it
// starts (vlorm), in user space, through one counter opened before any of
// them and inherited by each; a machine whose kernel counts no
// instructions (no counter, or not for us) leaves the column empty and says
// why.
int instructionCounter = -1;
std::string instructionsNote = "instructions not counted";

void openInstructionCounter() {
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_HARDWARE;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    attr.inherit = 1;
    instructionCounter = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, PERF_FLAG_FD_CLOEXEC));
    instructionsNote = instructionCounter >= 0
                           ? "instructions in user space of the benchmark's threads and its vlorm processes"
                           : std::string("instructions not counted: the kernel gives no counter (") +
                                 std::strerror(errno) + ")";
}

bool instructionsSoFar(uint64_t& counted) {
    return instructionCounter >= 0 && read(instructionCounter, &counted, sizeof counted) == sizeof counted;
}

// The ratio table with the difference a document and, where counted, each
// side's instructions a document beside each ratio.
class Reporter : public bench::RatioReporter {
public:
    // On PostgreSQL a find is bound to 4x its raw-libpq floor, as an add is.
    explicit Reporter(bool postgres)
        : RatioReporter({{"BM_E2EAdd", "BM_FloorAdd", 4.0},
                         {"BM_E2EAdd", "BM_ProtocolAdd", 1.6},
                         {"BM_E2EFind", "BM_FloorFind", postgres ? 4.0 : 3.0},
                         {"BM_E2EFind", "BM_ProtocolFind", 1.6}}) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        RatioReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            auto counted = run.counters.find("instr/doc");
            if (counted != run.counters.end()) _instructions[run.run_name.str()].push_back(counted->second.value);
        }
    }

    std::string note(const std::string& subject, const std::string& reference, bool cpuTime) const override {
        char text[96];
        int used = std::snprintf(text, sizeof text, "  %+7.3f ms/doc", difference(subject, reference, cpuTime));
        auto s = _instructions.find(subject);
        auto r = _instructions.find(reference);
        if (s != _instructions.end() && r != _instructions.end())
            std::snprintf(text + used, sizeof text - static_cast<size_t>(used), "  %7.0fk/%.0fk instr/doc",
                          bench::median(s->second) / 1000, bench::median(r->second) / 1000);
        return text;
    }

private:
    std::map<std::string, std::vector<double>> _instructions;
};

}  // namespace

int main(int argc, char** argv) {
    // Before any thread or server starts, so that the counter follows each.
    openInstructionCounter();
    const bool postgres = onPostgres();
    if (postgres && vlostandins::PostgresCluster::binFolder().empty()) {
        std::printf("e2e_bench on PostgreSQL skipped: no PostgreSQL server is installed "
                    "(no /usr/lib/postgresql/<version>/bin/initdb)\n");
        return 0;
    }
    // Three rounds, each in random order: a shared machine's load falls on
    // both alike.
    Reporter reporter(postgres);
    const int rc = bench::runWithReporter(argc, argv, reporter,
                                          {"--benchmark_repetitions=3", "--benchmark_enable_random_interleaving=true"});
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strncmp(argv[i], "--benchmark_list_tests", 22) == 0;
    if (rc == 0 && !listing && madeBench != nullptr && postgres) {
        std::printf("\nPostgreSQL library servers reached over the ODBC driver manager, floors of raw libpq in "
                    "the same clusters; synced: fsync=on synchronous_commit=on, content and folders fsynced; "
                    "unsynced: fsync=off synchronous_commit=off, floor files not fsynced, %s\n%s\n"
                    "(the scaling run is on the SQLite kind alone)\n",
                    madeBench->unsyncedNote.c_str(), instructionsNote.c_str());
    } else if (rc == 0 && !listing && madeBench != nullptr) {
        std::printf("\nsynced: SQLite synchronous=FULL, content and folders fsynced; unsynced: SQLite "
                    "synchronous=OFF, floor files not fsynced, %s (SQLite connections of this process so set: %ld)\n",
                    madeBench->unsyncedNote.c_str(), syncedConnections);
        std::printf("%s\n", instructionsNote.c_str());
        std::string failure;
        const std::vector<Step> steps = scale(*madeBench, failure);
        std::printf("\nscaling (unsynced, each document in its own transaction; a search by an indexed title "
                    "that finds one)\n%10s %14s %18s %20s\n",
                    "documents", "add ms/doc", "retrieve ms/doc", "one-hit search ms");
        for (const Step& step : steps)
            std::printf("%10ld %14.3f %18.3f %20.3f\n", step.documents, step.add, step.retrieve, step.search);
        if (std::getenv("VLO_E2E_LARGE") == nullptr) std::printf("(100,000 documents with VLO_E2E_LARGE=1)\n");
        if (steps.size() >= 2) {
            const Step& small = steps.front();
            const Step& big = steps.back();
            const std::string subject = "one-hit search at " + std::to_string(big.documents) + " documents";
            const std::string reference = "the same at " + std::to_string(small.documents);
            const double ratio = big.search / small.search;
            std::printf("%-50s %-28s %6.2fx %7.2fx  %+7.3f ms/doc%s\n", subject.c_str(), reference.c_str(), ratio,
                        2.0, big.search - small.search, ratio > 2.0 ? "  over" : "");
        }
        if (!failure.empty()) {
            std::printf("scaling %s\n", failure.c_str());
            delete madeBench;
            return 1;
        }
    }
    delete madeBench;
    return rc;
}
