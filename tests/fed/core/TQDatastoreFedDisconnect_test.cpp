// What disconnect and the destructor take apart: started callback workers
// are waited for, the cursors still listed are closed and destroyed, the
// library server is logged off, and the object connects again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "FedAccess.h"
#include "FedCatalog.h"
#include "LibraryServerDouble.h"
#include "PCallbackThreadFed.h"
#include "TQDatastoreFed.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQResultSetCursorFed.h"
#include "TQSequentialCollection.h"
#include "tqCallback.h"
#include "TabraProcedures.h"
#include "RecordedCalls.h"

namespace {

class CountedCursor : public TQResultSetCursorFed {
public:
    CountedCursor(TQDatastoreFed* ds, int& closed, int& destroyed)
        : TQResultSetCursorFed(ds), _closed(closed), _destroyed(destroyed) {}
    ~CountedCursor() override { ++_destroyed; }
    int isOpen() const override { return _open; }
    void close() override {
        _open = 0;
        ++_closed;
    }

private:
    int _open = 1;
    int& _closed;
    int& _destroyed;
};

// Takes the blocks and counts the last calls.
class Discarding : public tqCallback {
public:
    int dataCallback(tqCollection* block, int last) override {
        delete block;
        lastCalls += last;
        return 0;
    }
    std::atomic<int> lastCalls{0};
};

size_t callsOf(const char* name) {
    size_t n = 0;
    for (const auto& c : tabracli::Procedures::calls()) n += c.name == name ? 1 : 0;
    return n;
}

class FedDisconnectTest : public fedtest::FedCatalogTest {
protected:
    void SetUp() override {
        FedCatalogTest::SetUp();
        writeServers(std::string("FEDSERVER=") + fedtest::DATA_SOURCE + ";FEDSCHEMA=" + fedtest::SCHEMA +
                     ";FEDDBAUTH=SERVER;FEDREMOTE=FALSE;FEDOSTYPE=LNX\n");
        lsdouble::addLogon(lsdouble::LogonAnswer{});
        lsdouble::addLogoff();
    }
    void connect(TQDatastoreFed& ds) {
        try {
            ds.connect("FEDDB", fedtest::USER, fedtest::PASSWORD, "");
        } catch (const TQException& e) {
            FAIL() << e.name() << " " << e.errorId() << " " << e.text(0);
        }
    }
};

TEST_F(FedDisconnectTest, WorkersEndAndCursorsGoBeforeTheLogoff) {
    TQDatastoreFed ds;
    connect(ds);
    int closed = 0, destroyed = 0;
    auto* first = new CountedCursor(&ds, closed, destroyed);
    auto* second = new CountedCursor(&ds, closed, destroyed);
    EXPECT_EQ(first->getCursorId(), "1");
    EXPECT_EQ(second->getCursorId(), "2");
    // A cursor the caller deletes itself leaves the list.
    delete new CountedCursor(&ds, closed, destroyed);
    destroyed = 0;

    // A worker waits for its member's last block, which comes late.
    std::atomic<bool> ended{false};
    Discarding caller;
    auto* started = new PCallbackThreadFed(&ds, &caller);
    PCallbackThreadFed idle(&ds, &caller);
    EXPECT_EQ(started->getCallbackId(), "1");
    EXPECT_EQ(idle.getCallbackId(), "2");
    started->addDatastore(nullptr);
    started->endRegistration();
    started->start();
    std::thread member([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ended = true;
        started->dataCallback(new TQSequentialCollection(), 1);
    });
    EXPECT_EQ(idle.isThreadStarted(), 0);

    ds.disconnect();
    EXPECT_TRUE(ended.load());
    member.join();
    EXPECT_EQ(caller.lastCalls, 1);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(callsOf("KYTLOGOFF"), 1u);
    EXPECT_EQ(TQDatastoreFedAccess::catalogueConnected(ds), 0);

    // Connected again, new cursors get the next ids.
    connect(ds);
    auto* third = new CountedCursor(&ds, closed, destroyed);
    EXPECT_EQ(third->getCursorId(), "4");
    delete third;
    ds.disconnect();
}

TEST_F(FedDisconnectTest, DestroyingAConnectedDatastoreLogsOff) {
    {
        TQDatastoreFed ds;
        connect(ds);
        EXPECT_EQ(callsOf("KYTLOGOFF"), 0u);
    }
    EXPECT_EQ(callsOf("KYTLOGOFF"), 1u);
    // A failing logoff does not leave the destructor.
    tabracli::Procedures::add("KYTLOGOFF", [](tabracli::ProcedureCall&) {
        throw tabracli::ProcedureError{-438, "38001", "the procedure failed"};
    });
    {
        TQDatastoreFed ds;
        connect(ds);
    }
    EXPECT_EQ(callsOf("KYTLOGOFF"), 2u);
}

// "DSTABRA" is the handle that connection() made, "DSFED" the session that
// connect made; any other name, or one in another case, is none.
// A logoff the client refuses reads as the logoff's own call: the call name
// as it stands, the codes in brackets, the procedure after them (the logon
// alone writes its call name in brackets).
TEST_F(FedDisconnectTest, ARefusedLogoffNamesItsCall) {
    TQDatastoreFed ds;
    connect(ds);
    tabracli::Procedures::add("KYTLOGOFF", [](tabracli::ProcedureCall&) {
        throw tabracli::ProcedureError{-438, "38001", "the procedure failed"};
    });
    try {
        ds.disconnect();
        ADD_FAILURE() << "no refusal";
    } catch (const TQDatastoreAccessError& e) {
        const std::string text = e.text(0);
        EXPECT_EQ(e.errorId(), 394u);
        EXPECT_NE(text.find("SQLExecDirect [SQLCODE=-438,SQLSTATE=38001]KYTLOGOFF"), std::string::npos) << text;
        EXPECT_EQ(text.find("[SQLExecDirect]"), std::string::npos) << text;
    }
}

TEST_F(FedDisconnectTest, HandlesByName) {
    TQDatastoreFed ds;
    EXPECT_EQ(ds.handle("DSTABRA"), nullptr);
    EXPECT_EQ(ds.handle("DSFED"), nullptr);
    TQHandle* catalogue = ds.connection();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(ds.connection(), catalogue);
    EXPECT_EQ(ds.handle("DSTABRA"), catalogue);
    connect(ds);
    ASSERT_NE(ds.handle("DSFED"), nullptr);
    EXPECT_EQ(ds.handle("DSFED")->type(), "Fed");
    EXPECT_EQ(ds.handle("dsfed"), nullptr);
    EXPECT_EQ(ds.handle("OTHER"), nullptr);
    ds.disconnect();
}

}  // namespace
