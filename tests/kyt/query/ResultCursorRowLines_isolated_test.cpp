// The lines a cursor block writes for its rows: each row writes its own
// frames and look-ups while any of the loggers the rows go through is on,
// the same rows come back with every logger off, and then nothing is
// written. Its own executable: it installs a log factory for the whole
// process, with a switch for each logger's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../session/ConnectFixture.h"
#include "CapturingLog.h"
#include "DefStore.h"
#include "SearchDouble.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQDatastoreKYT.h"
#include "TQLogAccessor.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "TQSequentialCollection.h"
#include "tqIterator.h"
#include "tqResultSetCursor.h"

namespace {

// A capturing log that is on only while its switch is.
class SwitchedLog : public vlotest::CapturingLog {
public:
    bool on = false;
    bool isEnabled_logging() override { return on; }
    bool isEnabled_fatal() override { return on; }
    bool isEnabled_error() override { return on; }
    bool isEnabled_perf() override { return on; }
    bool isEnabled_info() override { return on; }
    bool isEnabled_trace_native_api() override { return on; }
    bool isEnabled_trace_entry_exit() override { return on; }
    bool isEnabled_trace() override { return on; }
    bool isEnabled_debug() override { return on; }
};

// One log for each name, all off until a test switches one on.
class SwitchedFactory : public tqLogManagerFactory {
public:
    std::map<std::string, std::unique_ptr<SwitchedLog>> logs;
    tqLog* makeLogManager(const char* name) override { return &logNamed(name != nullptr ? name : ""); }
    tqLog* makeLogManager() override { return &logNamed(""); }
    SwitchedLog& logNamed(const std::string& name) {
        std::unique_ptr<SwitchedLog>& log = logs[name];
        if (!log) log = std::make_unique<SwitchedLog>();
        return *log;
    }
    void only(const std::vector<std::string>& names) {
        for (auto& [name, log] : logs) log->on = std::find(names.begin(), names.end(), name) != names.end();
        for (const std::string& name : names) logNamed(name).on = true;
    }
    void clear() {
        for (auto& [name, log] : logs) log->clear();
    }
    // Lines of every log that end with `text`.
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& [name, log] : logs)
            for (const std::string& line : log->lines)
                n += line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
        return n;
    }
    size_t lines() const {
        size_t n = 0;
        for (const auto& [name, log] : logs) n += log->lines.size();
        return n;
    }
};

// Outlives every logger of the process.
SwitchedFactory& logs() {
    static SwitchedFactory* factory = new SwitchedFactory();
    return *factory;
}

constexpr const char* kCursor = "TQResultSetCursorKYT";
constexpr const char* kDatastore = "TQDatastoreKYT";
constexpr const char* kCache = "PDatastoreDefCacheKYT";

// A plain datastore (the cursor makes the rows of a derived one through its
// own createDDO) over the library-server double, whose search answers the
// rows of one view.
class ResultCursorRowLines : public kyttest::ConnectTest {
protected:
    defstore::DefStore store;
    std::shared_ptr<lsdouble::SearchDouble> search;
    std::unique_ptr<TQDatastoreKYT> ds;

    void SetUp() override {
        TQLogAccessor::setLogManagerFactory(&logs());
        logs().only({});
        kyttest::ConnectTest::SetUp();
        store.install();
        store.itemTypes = {{1000, "Claim", 2}};
        store.views = {{1000, 1000, "Claim"}, {1003, 1000, "ClaimShort"}};
        store.compTypes = {{1000, 1000, "Claim"}};
        store.compViews = {{2000, 1000, 1003, "ClaimShort"}};
        search = lsdouble::SearchDouble::install();
        ds = std::make_unique<TQDatastoreKYT>("");
        ds->connect("VLOLIB", "bob", "bobpw", "");
    }
    void TearDown() override {
        if (ds->isConnected()) ds->disconnect();
        ds.reset();
        defstore::DefStore::uninstall();
        kyttest::ConnectTest::TearDown();
        logs().only({});
    }

    // The identifiers of `rows` rows read in one block, ids only.
    std::vector<std::string> read(long rows) {
        search->setPlainRows(rows, 2000, 1000);
        TQNVPair options[] = {TQNVPair("RETRIEVE_OPTION", TQAny(TQString("4"))), TQNVPair("End")};
        std::unique_ptr<tqResultSetCursor> cursor(ds->execute("/ClaimShort", 7, ds->getTxManagerKYT(), options, 1));
        TQSequentialCollection ddos;
        cursor->fetchNextN(0, ddos);
        std::vector<std::string> pids;
        std::unique_ptr<tqIterator> it(ddos.createIterator());
        while (it->more()) {
            std::unique_ptr<TQDDO> ddo(dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(*it->next())));
            TQPidKYT pid(*dynamic_cast<const TQPidKYT*>(ddo->getPidObject()));
            pids.emplace_back(static_cast<const char*>(pid.pidString()));
        }
        return pids;
    }
};

TEST_F(ResultCursorRowLines, EachRowWritesItsOwnLinesWhileAnyLoggerOfItsWayIsOn) {
    struct Case {
        std::vector<std::string> on;
        const char* line;  // a line every row writes
        int perRow;
    };
    const Case cases[] = {
        {{kCursor}, "+ TQRESULTSETCURSORKYT::GETDDO(index)", 1},
        {{kDatastore}, " + TQDatastoreKYT::createDDO(TQPidKYT* pid,bool setAttrsjectType)", 1},
        {{kDatastore}, "+ TQDatastoreKYT::createDDO(const char* objectType, long Flags, bool setAttrs)", 1},
        {{kDatastore}, "TQDatastoreKYT::createDDO: Object type 'ClaimShort' stripped of Fed mapping, yielding 'ClaimShort'.", 1},
        // The row's view by its id, then the view of its object type.
        {{kCache}, "+ PDatastoreDefCacheKYT::getCompTypeView()", 2},
        {{kCursor, kDatastore, kCache}, "- TQDatastoreKYT::createDDO(TQPidKYT* pid)", 1},
    };
    for (const Case& c : cases) {
        logs().only(c.on);
        read(4);  // the definitions are read and cached before the counts
        logs().clear();
        EXPECT_EQ(read(3).size(), 3u);
        const int three = logs().count(c.line);
        logs().clear();
        EXPECT_EQ(read(9).size(), 9u);
        EXPECT_EQ(logs().count(c.line) - three, 6 * c.perRow) << c.line;
    }
}

TEST_F(ResultCursorRowLines, RowsReadWithEveryLoggerOffAreTheRowsReadWithAllOnAndWriteNothing) {
    logs().only({kCursor, kDatastore, kCache});
    const std::vector<std::string> traced = read(120);
    ASSERT_EQ(traced.size(), 120u);
    logs().only({});
    logs().clear();
    EXPECT_EQ(read(120), traced);
    EXPECT_EQ(logs().lines(), 0u);
}

}  // namespace
