// The main connector end to end on the embedded stand-ins, beside its
// floor. One iteration adds 1,000 documents of one 4 KB text part each (each
// document in its own transaction: the library server's calls, the store on
// vlorm, the commit and its end-trans order), then finds them with a path
// query that asks for their content and reads each part's bytes. The floor
// does the same storage work with nothing between: the same rows inserted
// with raw sqlite3 into a WAL database, one transaction a document, the same
// bytes written as one file a part, then one SELECT and the files read back.
// The ratio has no bound; the counters split each iteration into its add and
// its find, so the report shows where the time goes.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "VloStandIns.h"
#include "os/OsTempFile.h"
#include "vlokyt.h"
#include "vlolu.h"

#ifndef VLO_BENCH_BIN_DIR
#define VLO_BENCH_BIN_DIR ""
#endif

namespace {

constexpr int kDocuments = 1000;
constexpr size_t kPartSize = 4096;

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The 4 KB of document `n`: text that differs from document to document.
std::string partBytes(int n) {
    std::string bytes(kPartSize, ' ');
    const std::string line = "Document " + std::to_string(n) + " of the end-to-end benchmark.\n";
    for (size_t i = 0; i < kPartSize; ++i) bytes[i] = line[i % line.size()];
    return bytes;
}

std::string tempFolder(const char* prefix) {
    std::string dir = os::tempDirectory() + "/" + prefix + "XXXXXX";
    if (os::makeTempDirectory(dir) != 0) std::abort();
    return dir;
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

// A library server made by vlolsadmin, a vlorm, a connected datastore and
// the item type BenchDoc (Title, Batch and a text part), made once.
struct Stack {
    std::string dir = tempFolder("vloe2ebench");
    std::unique_ptr<vlostandins::ResourceManager> rm;
    TQDatastoreKYT* ds = nullptr;

    Stack() {
        const std::string bin = VLO_BENCH_BIN_DIR;
        rm = std::make_unique<vlostandins::ResourceManager>(bin, dir + "/rm", "rmbench", "rm-bench-only");
        vlostandins::LibraryServer ls{dir + "/registry", "BENCHLIB", dir + "/benchlib.sqlite", "bencher",
                                      "bench-only", rm->port(), "rmbench", "rm-bench-only", dir + "/client"};
        vlostandins::makeLibraryServer(bin, ls);
        setenv("TABRACLI_DATASOURCES", ls.registry.c_str(), 1);
        setenv("ORVANELUROOT", ls.clientRoot.c_str(), 1);
        ds = new TQDatastoreKYT();
        ds->connect("BENCHLIB", "bencher", "bench-only", "");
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
    }
};

Stack* madeStack = nullptr;

Stack& stack() {
    if (madeStack == nullptr) madeStack = new Stack();
    return *madeStack;
}

void BM_E2EAddAndFind(benchmark::State& state) {
    Stack* s = nullptr;
    try {
        s = &stack();
    } catch (const TQException& e) {
        state.SkipWithError((std::string("set-up failed: ") + static_cast<const char*>(e.text(0))).c_str());
        return;
    } catch (const std::exception& e) {
        state.SkipWithError((std::string("set-up failed: ") + e.what()).c_str());
        return;
    }
    TQDatastoreKYT& ds = *s->ds;
    static long batch = 0;
    double add = 0, find = 0;
    std::vector<std::string> bytes;
    for (int n = 0; n < kDocuments; ++n) bytes.push_back(partBytes(n));
    TQNVPair options[] = {TQNVPair("CONTENT", TQAny(TQString("YES"))), TQNVPair("End", TQAny())};
    for (auto _ : state) {
        ++batch;
        const auto start = Clock::now();
        try {
            for (int n = 0; n < kDocuments; ++n) {
                std::unique_ptr<TQDDO> doc(ds.createDDO("BenchDoc", 1));
                doc->setData(doc->dataId("ATTR", "Title"), TQAny(TQString(("Doc " + std::to_string(n)).c_str())));
                doc->setData(doc->dataId("ATTR", "Batch"), TQAny(batch));
                auto* part = dynamic_cast<TQLobKYT*>(ds.createDDO("VloPartText", 0));
                part->setContent(const_cast<char*>(bytes[n].data()), static_cast<long long>(kPartSize));
                part->setPartNumber(1);
                partsOf(*doc)->addElement(TQAny(static_cast<tqDataObjectBase*>(static_cast<tqXDO*>(part))));
                doc->add();
            }
            const auto added = Clock::now();
            const std::string query = "/BenchDoc[@Batch = " + std::to_string(batch) + "]";
            std::unique_ptr<tqResultSetCursor> cursor(ds.execute(query.c_str(), 7, options));
            int found = 0;
            size_t read = 0;
            while (TQDDO* fetched = cursor->fetchNext()) {
                std::unique_ptr<TQDDO> doc(fetched);
                TQLobKYT* part = firstPart(*doc);
                if (part == nullptr) {
                    doc->retrieve();
                    part = firstPart(*doc);
                }
                if (part == nullptr) break;
                if (part->getContentBytes() == nullptr || part->getContentBytes()->length() == 0) part->retrieve();
                read += static_cast<size_t>(part->getContentBytes()->length());
                ++found;
            }
            find += seconds(added, Clock::now());
            add += seconds(start, added);
            if (found != kDocuments || read != kDocuments * kPartSize) {
                state.SkipWithError(("found " + std::to_string(found) + " documents, " + std::to_string(read) +
                                     " bytes")
                                        .c_str());
                return;
            }
        } catch (const TQException& e) {
            state.SkipWithError((std::string("failed: ") + static_cast<const char*>(e.text(0))).c_str());
            return;
        }
    }
    state.counters["add_s"] = benchmark::Counter(add, benchmark::Counter::kAvgIterations);
    state.counters["find_s"] = benchmark::Counter(find, benchmark::Counter::kAvgIterations);
}

// ---- the floor: raw sqlite3 and plain files

struct Floor {
    std::string dir = tempFolder("vloe2efloor");
    sqlite3* db = nullptr;

    Floor() {
        mkdir((dir + "/objects").c_str(), 0700);
        sqlite3_open((dir + "/floor.sqlite").c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL;"
                     "CREATE TABLE DOCS(ITEMID TEXT PRIMARY KEY, COMPONENTID TEXT, VERSIONID INTEGER, "
                     "  ITEMTYPEID INTEGER, CREATED TEXT, LASTCHANGED TEXT, TITLE TEXT, BATCH INTEGER);"
                     "CREATE INDEX DOCSBATCH ON DOCS(BATCH);"
                     "CREATE TABLE PARTS(ITEMID TEXT PRIMARY KEY, DOCID TEXT, PARTNUMBER INTEGER, RMCODE INTEGER, "
                     "  COLLCODE INTEGER, OBJNAME TEXT, LENGTH INTEGER, MIMETYPE TEXT);"
                     "CREATE INDEX PARTSDOC ON PARTS(DOCID);",
                     nullptr, nullptr, nullptr);
    }
};

Floor* madeFloor = nullptr;

Floor& floorStore() {
    if (madeFloor == nullptr) madeFloor = new Floor();
    return *madeFloor;
}

bool writeWhole(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return close(fd) == 0 && written;
}

size_t readWhole(const std::string& path, std::string& into) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    into.resize(kPartSize);
    const ssize_t n = read(fd, into.data(), into.size());
    close(fd);
    return n > 0 ? static_cast<size_t>(n) : 0;
}

void BM_FloorAddAndFind(benchmark::State& state) {
    Floor& f = floorStore();
    static long batch = 0;
    static long next = 0;
    double add = 0, find = 0;
    std::vector<std::string> bytes;
    for (int n = 0; n < kDocuments; ++n) bytes.push_back(partBytes(n));
    sqlite3_stmt *doc = nullptr, *part = nullptr, *select = nullptr;
    sqlite3_prepare_v2(f.db, "INSERT INTO DOCS VALUES(?1, ?1, 1, 1000, ?2, ?2, ?3, ?4)", -1, &doc, nullptr);
    sqlite3_prepare_v2(f.db, "INSERT INTO PARTS VALUES(?1, ?2, 1, 1, 1, ?1, ?3, 'text/plain')", -1, &part, nullptr);
    sqlite3_prepare_v2(f.db,
                       "SELECT D.ITEMID, D.TITLE, D.BATCH, P.OBJNAME, P.LENGTH FROM DOCS D JOIN PARTS P "
                       "ON P.DOCID = D.ITEMID WHERE D.BATCH = ?1 ORDER BY D.ITEMID",
                       -1, &select, nullptr);
    for (auto _ : state) {
        ++batch;
        const auto start = Clock::now();
        bool ok = true;
        for (int n = 0; n < kDocuments && ok; ++n) {
            char docId[32], partId[32];
            snprintf(docId, sizeof docId, "A%025ld", ++next);
            snprintf(partId, sizeof partId, "A%025ld", ++next);
            const std::string title = "Doc " + std::to_string(n);
            ok = sqlite3_exec(f.db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_bind_text(doc, 1, docId, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(doc, 2, "2026-12-18-07.00.00.000000", -1, SQLITE_STATIC);
            sqlite3_bind_text(doc, 3, title.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(doc, 4, batch);
            ok = ok && sqlite3_step(doc) == SQLITE_DONE;
            sqlite3_reset(doc);
            sqlite3_bind_text(part, 1, partId, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(part, 2, docId, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(part, 3, static_cast<sqlite3_int64>(kPartSize));
            ok = ok && sqlite3_step(part) == SQLITE_DONE;
            sqlite3_reset(part);
            ok = ok && writeWhole(f.dir + "/objects/" + partId, bytes[n]);
            ok = ok && sqlite3_exec(f.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        }
        const auto added = Clock::now();
        int found = 0;
        size_t read = 0;
        std::string content;
        sqlite3_bind_int64(select, 1, batch);
        while (ok && sqlite3_step(select) == SQLITE_ROW) {
            const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(select, 3));
            read += readWhole(f.dir + "/objects/" + name, content);
            ++found;
        }
        sqlite3_reset(select);
        find += seconds(added, Clock::now());
        add += seconds(start, added);
        if (!ok || found != kDocuments || read != kDocuments * kPartSize) {
            state.SkipWithError("the floor's rows or files went wrong");
            break;
        }
    }
    sqlite3_finalize(doc);
    sqlite3_finalize(part);
    sqlite3_finalize(select);
    state.counters["add_s"] = benchmark::Counter(add, benchmark::Counter::kAvgIterations);
    state.counters["find_s"] = benchmark::Counter(find, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_E2EAddAndFind)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FloorAddAndFind)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Three rounds, each in random order: a shared machine's load falls on
    // both alike.
    const int rc = bench::runWithRatios(argc, argv, {{"BM_E2EAddAndFind", "BM_FloorAddAndFind", 0}},
                                        {"--benchmark_repetitions=3", "--benchmark_enable_random_interleaving=true"});
    // The datastore disconnects, vlorm stops, the folders go.
    if (madeStack != nullptr) {
        try {
            madeStack->ds->disconnect();
        } catch (const TQException&) {
        }
        delete madeStack->ds;
        madeStack->rm.reset();
        std::filesystem::remove_all(madeStack->dir);
    }
    if (madeFloor != nullptr) {
        sqlite3_close(madeFloor->db);
        std::filesystem::remove_all(madeFloor->dir);
    }
    return rc;
}
