// Statements, result sets, large objects and timestamps that are still held
// when their connection is closed, disconnected or destroyed: each client
// handle is released once, every later use but deletion is refused, and
// deleting them afterwards touches nothing that is gone.
#include <memory>
#include <string>
#include <tuple>

#include "DriverKinds.h"
#include "TQException.h"

using namespace kindtest;

namespace {

enum class Ending { close, disconnect, destroy };
using Case = std::tuple<KYT::DBType, Ending>;

class ClosedConnectionTest : public KindFixture, public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { start(std::get<0>(GetParam())); }
    void TearDown() override { stop(); }
    Ending ending() const { return std::get<1>(GetParam()); }

    void end() {
        switch (ending()) {
        case Ending::close: conn->close(); break;
        case Ending::disconnect: conn->disconnect(); break;
        case Ending::destroy: conn.reset(); break;
        }
    }
};

template <class Use>
void expectReleased(Use use, const char* what) {
    try {
        use();
        ADD_FAILURE() << what << " was usable after its connection ended";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 341u) << what;
    }
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* const endings[] = {"Close", "Disconnect", "Destroy"};
    return std::string(std::get<0>(info.param) == KYT::DB_ORACLE ? "Oracle" : "Tabra") +
           endings[static_cast<int>(std::get<1>(info.param))];
}

}  // namespace

TEST_P(ClosedConnectionTest, HeldObjectsAreReleasedOnceAndOnlyDeletable) {
    exec("CREATE TABLE L(K INTEGER, B BLOB)");
    exec("INSERT INTO L VALUES (1, X'0102')");
    exec("INSERT INTO L VALUES (2, X'0304')");
    conn->commit();
    catalog.add("ROWS", 0, 1);
    tabracli::Procedures::add("ROWS", [](tabracli::ProcedureCall& call) {
        announceResults(call, 0, 1);
        call.addResultSet("SELECT K, B FROM L ORDER BY K");
    });
    auto st = std::make_unique<KYT::Statement>(*conn, "ROWS", &catalog);
    auto rs = std::make_unique<KYT::ResultSet>();
    KYT::ResultSetList list(*rs);
    st->bind(list);
    st->execute();
    ASSERT_TRUE(list.next());
    auto column = std::make_unique<KYT::Blob>(*st, 2);
    auto written = std::make_unique<KYT::Clob>(*st, 0);
    char text[] = "kept";
    written->writeBuffer(text, sizeof text, 0, 4);
    auto timestamp = std::make_unique<KYT::Timestamp>(*conn);
    int k = 0;
    rs->bind(1, k);
    rs->bind(2, *column);
    ASSERT_TRUE(rs->next());   // one row read, one still pending on the cursor
    EXPECT_EQ(column->length(), 2u);

    end();

    expectReleased([&] { st->execute(); }, "statement");
    expectReleased([&] { KYT::Blob another(*st, 0); }, "new large object of the statement");
    expectReleased([&] { rs->next(); }, "result set");
    expectReleased([&] { column->length(); }, "result-column large object");
    expectReleased([&] { written->length(); }, "written large object");
    expectReleased([&] { list.next(); }, "result-set list");   // lets go of the result set first
    // Each goes by itself, the statement last: none may free what the
    // connection already released.
    timestamp.reset();
    rs.reset();
    column.reset();
    written.reset();
    st.reset();

    if (ending() == Ending::destroy) return;
    if (ending() == Ending::disconnect) {
        // Nothing new can be made on a disconnected connection either.
        expectReleased([&] { KYT::Statement another(*conn, "ROWS", &catalog); }, "new statement");
        expectReleased([&] { KYT::Timestamp another(*conn); }, "new timestamp");
        expectReleased([&] { KYT::Date another(*conn); }, "new date");
    }
    conn->reopen();   // the connection itself stays usable
    exec("INSERT INTO L VALUES (3, NULL)");
}

INSTANTIATE_TEST_SUITE_P(BothKinds, ClosedConnectionTest,
                         ::testing::Combine(::testing::Values(KYT::DB_TABRA, KYT::DB_ORACLE),
                                            ::testing::Values(Ending::close, Ending::disconnect, Ending::destroy)),
                         caseName);
