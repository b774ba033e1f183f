// Connecting and setting the schema through either driver: the same steps
// on both kinds, with what each kind answers in a table.
#include <cstdio>
#include <string>
#include <vector>

#include "DriverKinds.h"
#include "PClsEnv.h"
#include "TQException.h"

using namespace kindtest;

namespace {

struct Refusal {
    long code;
    const char* state;
    const char* exception;
};

struct KindExpectations {
    Refusal unknownDatabase;   // a data source the client does not know
    Refusal wrongPassword;
    Refusal expiredPassword;
    bool changesExpiredPassword;              // a new password given at open replaces it
    std::vector<long> uncatalogued;           // the codes isDBCataloged answers false for
    std::vector<long> catalogued;
    std::string (*schemaSeen)(const tabracli::ProcedureCall&);
    const char* schemaSeenPrefix;             // before the schema name in what the call sees
    size_t longestSchema;                     // the longest name the schema statement takes
    const char* failingSchemaCall;            // the client call that runs the schema statement
    bool closesOnFailedSchema;
    const char* logonCall;                    // the client call that logs on
    const char* statusText;                   // what the driver puts before the client's message
    std::string (*clientMessage)(long code, const char* text);
    bool keepsState;                          // the exception carries the client's SQLSTATE
    bool positiveCodes;                       // the client reports every code as a positive number
};

const KindExpectations& expected(KYT::DBType kind) {
    static const KindExpectations tabra = {
        {-1013, "08001", "TQDatastoreAccessError"},
        {-30082, "28000", "TQDatastoreAccessError"},
        {-1404, "08004", "TQDatastoreAccessError"},
        true,
        {-1013, -1031},
        {0, -30082, -1, 100},
        [](const tabracli::ProcedureCall& call) { return call.path; },
        "SYSORVANE, SYSFUN, ",
        481,   // with the 30 characters before it and a terminator, the statement fills 512 bytes
        "SQLExecute",
        true,
        "SQLDriverConnect",
        "Error - SQL_ERROR\n",
        [](long, const char* text) { return std::string("[tabracli] ") + text; },
        true,
        false,
    };
    static const KindExpectations oracle = {
        {12154, "", "TQDatastoreAccessError"},
        {1017, "", "TQDatabaseLogonFailure"},
        {28001, "", "TQDatastoreAccessError"},
        false,
        {12154},
        {1017},
        [](const tabracli::ProcedureCall& call) { return call.schema; },
        "",
        30,
        "OCIStmtExecute",
        false,
        "OCISessionBegin",
        "",
        [](long code, const char* text) {
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "ORA-%05ld: ", code);
            return prefix + std::string(text);
        },
        false,
        true,
    };
    return kind == KYT::DB_ORACLE ? oracle : tabra;
}

class DriverConnectTest : public KindFixture, public ::testing::TestWithParam<KYT::DBType> {
protected:
    void SetUp() override { start(GetParam()); }
    void TearDown() override { stop(); }
    bool oracle() const { return GetParam() == KYT::DB_ORACLE; }
    const KindExpectations& want() const { return expected(GetParam()); }

    // Opens a connection of this kind and expects `refusal`.
    void expectRefused(const char* db, const char* user, const char* password, const char* newPassword,
                       const Refusal& refusal) {
        try {
            KYT::Connection c(GetParam(), db, "");
            c.open(user, password, newPassword);
            ADD_FAILURE() << db << " " << user << ": opened";
        } catch (const TQException& e) {
            EXPECT_STREQ(e.name(), refusal.exception) << user;
            EXPECT_EQ(e.errorCode(), refusal.code) << user;
            EXPECT_STREQ(e.errorState(), refusal.state) << user;
            EXPECT_EQ(std::string(e.text(0)).find(password), std::string::npos) << e.text(0);
        }
    }

    // What the next procedure call sees of the schema.
    std::string schemaSeen() {
        std::string seen;
        tabracli::Procedures::add("WHERE", [&](tabracli::ProcedureCall& call) { seen = want().schemaSeen(call); });
        catalog.add("WHERE", 0, 0);
        KYT::Statement st(*conn, "WHERE", &catalog);
        st.execute();
        return seen;
    }
};

}  // namespace

TEST_P(DriverConnectTest, ConnectFailuresCarryTheKindsCodes) {
    expectRefused("NOSUCHDB", "alice", "secret1", nullptr, want().unknownDatabase);
    expectRefused("TESTDB", "alice", "wrongpw", nullptr, want().wrongPassword);
    expectRefused("TESTDB", "bob", "old", nullptr, want().expiredPassword);
    for (long code : want().uncatalogued) EXPECT_FALSE(conn->isDBCataloged(code)) << code;
    for (long code : want().catalogued) EXPECT_TRUE(conn->isDBCataloged(code)) << code;

    // A failed open leaves nothing open and no stored user.
    KYT::Connection other(GetParam(), "TESTDB", "");
    EXPECT_THROW(other.open("alice", "wrongpw", nullptr), TQException);
    EXPECT_FALSE(other.isOpen());
    EXPECT_EQ(other.getUserName(), nullptr);

    if (want().changesExpiredPassword) {
        other.open("bob", "old", "new1");
        EXPECT_TRUE(other.isOpen());
    } else {
        expectRefused("TESTDB", "bob", "old", "new1", want().expiredPassword);
    }
}

// A code the client reports at logon becomes the exception of the kind's
// error table.
TEST_P(DriverConnectTest, LogonFailuresBecomeTheMappedExceptions) {
    struct Mapped {
        const char* exception;
        unsigned long id;
        std::string prefix;   // the text before the driver's status text
    };
    auto catalogue = [](int id) { return std::string(PClsEnv::gantryMsg(id)); };
    const Mapped access = {"TQDatastoreAccessError", 394, catalogue(394)};
    const Mapped notFound = {"TQDataObjectNotFound", 491, catalogue(491)};
    const Mapped notUnique = {"TQDataObjectNotUnique", 306, catalogue(306)};
    const Mapped tableExists = {"TQDataObjectAlreadyExists", 378, catalogue(378) + "TABLE NAME"};
    // Each mapping is made before the table: GCC 12 at -O3 takes the strings
    // of mappings built inside it for possibly uninitialized.
    const Mapped viewExists = {"TQDataObjectAlreadyExists", 378, catalogue(378) + " View name already exist. "};
    const Mapped foreignKey = {"TQException", 394, "Invalid foreign key value "};
    const Mapped restricted = {"TQException", 394, "Delete restriction violated "};
    const Mapped notSet = {"TQException", 543, catalogue(543) + " Or not set "};
    const Mapped timedOut = {"TQException", 543, " Request timed out "};
    const Mapped plain = {"TQException", 394, ""};
    const Mapped logon = {"TQDatabaseLogonFailure", 394, catalogue(394)};
    struct Case {
        long native;
        const char* state;
        const Mapped& tabra;
        const Mapped& oracle;
    } cases[] = {
        {100, "02000", notFound, access},
        {1403, "02000", access, notFound},
        {-1, "23505", notUnique, access},
        {2112, "23505", notUnique, notUnique},
        {955, "42710", tableExists, tableExists},
        {-942, "42710", viewExists, access},
        {2291, "23503", foreignKey, foreignKey},
        {2292, "23504", restricted, restricted},
        {903, "42000", notSet, notSet},
        {600, "57014", timedOut, timedOut},
        {1000000, "HY000", plain, access},
        {1017, "28000", logon, logon},
        {-1013, "08001", access, access},
        {-30082, "28000", access, access},
        {-1404, "08004", access, access},
    };
    for (const Case& c : cases) {
        const Mapped& m = oracle() ? c.oracle : c.tabra;
        const long code = want().positiveCodes && c.native < 0 ? -c.native : c.native;
        KYT::Connection connection(GetParam(), "TESTDB", "");
        tabracli::Faults::failOnce(want().logonCall, c.state, int(c.native), "injected failure");
        try {
            connection.open("alice", "secret1", nullptr);
            ADD_FAILURE() << c.native << ": no exception";
        } catch (const TQException& e) {
            EXPECT_STREQ(e.name(), m.exception) << c.native;
            EXPECT_EQ(e.errorId(), m.id) << c.native;
            EXPECT_EQ(e.errorCode(), code);
            EXPECT_STREQ(e.errorState(), want().keepsState ? c.state : "") << c.native;
            std::string text = e.text(0);
            const std::string start = m.prefix + want().statusText + want().clientMessage(code, "injected failure");
            EXPECT_EQ(text.rfind(start, 0), 0u) << c.native << ": " << text;
        }
        // The failed open left the driver closed but usable.
        connection.open("alice", "secret1", nullptr);
        EXPECT_TRUE(connection.isOpen());
    }
}

TEST_P(DriverConnectTest, SchemaIsSetOnlyFromAnIdentifier) {
    const std::string longest(want().longestSchema, 'S');
    for (const std::string& name : {std::string("APPSCHEMA"), longest}) {
        conn->setSchema(name.c_str());
        EXPECT_EQ(schemaSeen(), want().schemaSeenPrefix + name);
    }
    conn->setSchema("APPSCHEMA");
    const std::string tooLong = longest + "S";
    for (const char* bad : {"A B", "X'Y", "1ABC", "", "S;DROP", "X;DROP TABLE T", tooLong.c_str()}) {
        EXPECT_THROW(conn->setSchema(bad), TQUsageError) << bad;
        EXPECT_TRUE(conn->isOpen()) << bad;   // refused before anything was sent
        EXPECT_EQ(schemaSeen(), std::string(want().schemaSeenPrefix) + "APPSCHEMA") << bad;
    }
    tabracli::Faults::failOnce(want().failingSchemaCall, "42000", -901, "no schema");
    EXPECT_THROW(conn->setSchema("OTHER"), TQDatastoreAccessError);
    EXPECT_EQ(conn->isOpen(), !want().closesOnFailedSchema);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, DriverConnectTest, ::testing::Values(KYT::DB_TABRA, KYT::DB_ORACLE),
                         [](const ::testing::TestParamInfo<KYT::DBType>& info) {
                             return info.param == KYT::DB_ORACLE ? std::string("Oracle") : std::string("Tabra");
                         });
