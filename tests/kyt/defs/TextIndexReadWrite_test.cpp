// Text indexes as the library server stores them: the rows an item-type
// read answers, the elements a define call sends, and the sync procedure.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ConnectedDefsFixture.h"
#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PSpParmKYT.h"
#include "TQAttrDefKYT.h"
#include "TabraTextIndexImpl.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TextIndexDouble.h"
#include "TextIndexFunctions.h"
#include "TextIndexReader.h"
#include "TextIndexSync.h"
#include "TextIndexWriter.h"

using namespace TextIndexImpl;
using lsdouble::Element;

namespace {

// A procedure whose 10th and 11th parameters are the parameter block.
const char* const kBlockProcedure = "KYTDEFCNTRLPARMS";

std::string text(const TQString& value) { return static_cast<char*>(const_cast<TQString&>(value)); }

template <class Server>
class TextIndexOn : public defstest::ConnectedDefsOn<Server> {
protected:
    PConnectHandleKYT* handle() {
        return static_cast<PConnectHandleKYT*>(this->ds().connection()->handle());
    }
    KYT::Connection* dsConnection() { return handle()->getConnection(); }
    // The database type the writer writes for.
    virtual short layout() { return this->ds().getDBType(); }

    // The elements one write sent through the stored-procedure call.
    std::vector<Element> sent(const std::function<void(ParmWriter&)>& write) {
        std::vector<Element> seen;
        std::string error;
        tabracli::Procedures::add(kBlockProcedure, [&](tabracli::ProcedureCall& call) {
            const lsdouble::Parts in = lsdouble::receivedBlock(call, 10);
            EXPECT_TRUE(lsdouble::readBlock(in.clob, in.blob, seen, error)) << error;
            lsdouble::answerCodes(call, 0);
        });
        KYT::Statement st(*dsConnection(), kBlockProcedure, PDBCallSpecKYT::getInstance());
        PSpParmKYT parms(&st, 1, handle(), 1, 0);
        {
            ParmWriter writer(&parms, layout());
            write(writer);
        }
        parms.setLobParametersForOutput(10);
        this->ds().callSP(&parms);
        return seen;
    }

    // Rows put in a table of the test's own data source and read back.
    void selectRows(const char* create, const std::vector<std::string>& inserts, const char* select,
                    const std::function<void(KYT::ResultSet&)>& use) {
        KYT::Statement(*this->conn, create, nullptr).execute();
        for (const auto& insert : inserts) KYT::Statement(*this->conn, insert.c_str(), nullptr).execute();
        KYT::Statement st(*this->conn, select, nullptr);
        KYT::ResultSet rows;
        KYT::ResultSetList list(rows);
        st.bind(list);
        st.execute();
        ASSERT_TRUE(list.next());
        use(rows);
        rows.close();
        st.close();
    }
};

using TabraTextIndexes = TextIndexOn<kyttest::ConnectTest>;

// The Oracle layouts and calls: the writer writes for database type 1, the
// reader reads with the Oracle manager, and the sync goes over a connection
// through the OCI stand-in to the same canned handlers.
class OracleTextIndexes : public TabraTextIndexes {
protected:
    std::unique_ptr<KYT::Connection> oci;
    void SetUp() override {
        TabraTextIndexes::SetUp();
        oci = std::make_unique<KYT::Connection>(KYT::DB_ORACLE, "VLOLIB", "");
        oci->open("alice", "secret1", nullptr);
    }
    void TearDown() override {
        oci.reset();
        TabraTextIndexes::TearDown();
    }
    short layout() override { return 1; }
    OracleTextIndexImpl::ManagerImpl* oracle() {
        return dynamic_cast<OracleTextIndexImpl::ManagerImpl*>(def().textIndexManager(TQTextIndexTypeKYT::ORACLE));
    }
};

// The logon of a Tabra connection answering database type 1.
class OracleTypedServer : public kyttest::ConnectTest {
protected:
    void SetUp() override {
        ConnectTest::SetUp();
        lsdouble::LogonAnswer answer;
        answer.users = {{"BOB", {"bobpw", false}}, {"alice", {"secret1", false}}};
        answer.dbType = 1;
        lsdouble::addLogon(answer);
    }
};
using OracleTypedTextIndexes = TextIndexOn<OracleTypedServer>;

const char* const kOracleTable =
    "CREATE TABLE TIX (K INTEGER, U SMALLINT, C INTEGER, N VARCHAR(19), A VARCHAR(19), ONAME VARCHAR(100), "
    "OVALUE VARCHAR(100), KIND SMALLINT, SEQ INTEGER)";
const char* const kOracleSelect = "SELECT K, U, C, N, A, ONAME, OVALUE, KIND FROM TIX ORDER BY SEQ";

TEST_F(OracleTextIndexes, ExampleRowsGiveTwoSharedIndexesThatSyncAsTheySay) {
    lsdouble::addTextIndexSync();
    CursorHandler reader(oracle());
    selectRows(kOracleTable,
               {"INSERT INTO TIX VALUES (7, 0, 1000, 'CLAIMIDX', 'Amount', NULL, NULL, NULL, 1)",
                "INSERT INTO TIX VALUES (7, 0, 1000, 'CLAIMIDX', 'Amount', 'LEXER', 'KYT_LEXER', 1, 2)",
                "INSERT INTO TIX VALUES (7, 0, 1000, 'CLAIMIDX', 'Amount', 'SYNC_MEMORY', '50', 2, 3)",
                "INSERT INTO TIX VALUES (9, 0, 1003, 'SHORTIDX', 'NUVREF', NULL, NULL, NULL, 4)",
                "INSERT INTO TIX VALUES (9, 0, 1003, 'SHORTIDX', 'NUVREF', 'STRAY', 'x', 5, 5)",
                "INSERT INTO TIX VALUES (9, 0, 1003, 'SHORTIDX', 'NUVREF', 'KYT_NOTE', NULL, 4, 6)"},
               kOracleSelect, [&](KYT::ResultSet& rows) { reader.read(rows); });
    ASSERT_EQ(reader.getCount(), 2u);
    auto* first = dynamic_cast<tqOracleTextIndexKYT*>(reader.getTextIndex(0));
    auto* second = dynamic_cast<tqOracleTextIndexKYT*>(reader.getTextIndex(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (auto* index : {reader.getTextIndex(0), reader.getTextIndex(1)})
        EXPECT_TRUE(dynamic_cast<BaseWrapper*>(index)->isShared());
    EXPECT_EQ(reader.getComponentTypeId(0), 1000);
    EXPECT_EQ(reader.getComponentTypeId(1), 1003);
    EXPECT_EQ(text(reader.getAttrName(1)), "NUVREF");
    EXPECT_EQ(text(first->lexer()), "KYT_LEXER");
    ASSERT_NE(first->updateFrequency(), nullptr);
    ASSERT_NE(first->updateFrequency()->memory(), nullptr);
    EXPECT_EQ(first->updateFrequency()->memory()->size(), 50u);
    EXPECT_EQ(second->updateFrequency(), nullptr);
    ASSERT_NE(second->otherOptions(), nullptr);
    ASSERT_EQ(second->otherOptions()->count(), 1u);
    EXPECT_EQ(text(second->otherOptions()->option(0ul)->value()), "");
    EXPECT_EQ(reader.getTextIndex(2), nullptr);
    EXPECT_EQ(reader.getComponentTypeId(2), -1);
    EXPECT_EQ(text(reader.getAttrName(-1)), "");

    SyncHandler sync(oci.get());
    sync.index(first);
    sync.index(second);
    auto* unnamed = dynamic_cast<tqOracleTextIndexKYT*>(
        def().textIndexManager(TQTextIndexTypeKYT::ORACLE)->createTextIndex());
    sync.index(unnamed);
    releaseTextIndex(unnamed);
    EXPECT_EQ(lsdouble::textIndexSyncCalls(),
              (std::vector<lsdouble::SyncCall>{{"CLAIMIDX", "50M", 1}, {"SHORTIDX", "", 1}}));
}

// Two attributes hold copies of one index the reader made; a change through
// one attribute reaches neither the other nor the reader's handle.
TEST_F(OracleTextIndexes, AttributesSetFromOneReadIndexStayApart) {
    CursorHandler reader(oracle());
    selectRows(kOracleTable, {"INSERT INTO TIX VALUES (7, 0, 1000, 'CLAIMIDX', 'Amount', 'LEXER', 'KYT_LEXER', 1, 1)"},
               kOracleSelect, [&](KYT::ResultSet& rows) { reader.read(rows); });
    TQAttrDefKYT one(&ds()), two(&ds());
    one.setTextIndex(reader.getTextIndex(0));
    two.setTextIndex(reader.getTextIndex(0));
    tqTextIndexKYT* live = one.getTextIndex();
    dynamic_cast<tqOracleTextIndexKYT*>(live)->lexer("CHANGED");
    releaseTextIndex(live);
    auto lexerOf = [](TQAttrDefKYT& attr) {
        tqTextIndexKYT* index = attr.getTextIndex();
        std::string lexer = text(dynamic_cast<tqOracleTextIndexKYT*>(index)->lexer());
        releaseTextIndex(index);
        return lexer;
    };
    EXPECT_EQ(lexerOf(one), "CHANGED");
    EXPECT_EQ(lexerOf(two), "KYT_LEXER");
    EXPECT_EQ(text(dynamic_cast<tqOracleTextIndexKYT*>(reader.getTextIndex(0))->lexer()), "KYT_LEXER");
}

TEST_F(TabraTextIndexes, RowsGiveSharedIndexesWithNullsAsUnset) {
    CursorHandler reader(&ds());
    selectRows("CREATE TABLE TTIX (X INTEGER, C INTEGER, IC INTEGER, MC INTEGER, MINC INTEGER, CC INTEGER, "
               "LANG VARCHAR(5), FMT VARCHAR(30), A VARCHAR(18), U1 VARCHAR(18), U2 VARCHAR(18), UF VARCHAR(300), "
               "IDIR VARCHAR(254), WDIR VARCHAR(254), MN VARCHAR(254), MF VARCHAR(254), UDF VARCHAR(18), "
               "UDFS VARCHAR(18))",
               {"INSERT INTO TTIX VALUES (1, 1000, 850, 819, 5, 100, 'ENU', 'TEXT', 'Amount', '', '', "
                "'D(*)H(*)M(0,30)', '/idx', '/work', 'LEGAL', 'legal.mdl', 'FEED', 'KYTUDF')",
                "INSERT INTO TTIX VALUES (2, 1003, NULL, NULL, NULL, NULL, NULL, NULL, 'Title', NULL, NULL, NULL, "
                "NULL, NULL, NULL, NULL, NULL, NULL)"},
               "SELECT * FROM TTIX ORDER BY X", [&](KYT::ResultSet& rows) { reader.read(rows); });
    ASSERT_EQ(reader.getCount(), 2u);
    EXPECT_TRUE(dynamic_cast<BaseWrapper*>(reader.getTextIndex(1))->isShared());
    EXPECT_EQ(reader.getComponentTypeId(0), 1000);
    EXPECT_EQ(text(reader.getAttrName(1)), "Title");
    const TQTextIndexDefKYT* full = dynamic_cast<TabraTextIndex*>(reader.getTextIndex(0))->definition();
    EXPECT_EQ(full->getIndexCCSID(), 850);
    EXPECT_EQ(full->getCommitCount(), 100);
    EXPECT_EQ(text(full->getUpdateFrequency()), "D(*)H(*)M(0,30)");
    EXPECT_EQ(text(full->getUDFSchema()), "KYTUDF");
    const TQTextIndexDefKYT* unset = dynamic_cast<TabraTextIndex*>(reader.getTextIndex(1))->definition();
    EXPECT_EQ(unset->getIndexCCSID(), -1);
    EXPECT_EQ(unset->getCommitCount(), -1);
    EXPECT_EQ(text(unset->getModelName()), "");
}

// The 13 elements of the Tabra layout, in order, with their types.
const short kTabraElements[] = {21, 65, 64, 29, 57, 46, 103, 48, 108, 67, 66, 101, 102};

TEST_F(TabraTextIndexes, AnAttributeWithoutIndexStillSendsTheSettingsAsUnset) {
    TQAttrDefKYT attr(&ds());
    const std::vector<Element> seen = sent([&](ParmWriter& w) { w.storeTextIndex(&attr, 0); });
    ASSERT_EQ(seen.size(), 13u);
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].id, kTabraElements[i]) << i;
        if (i < 4) {
            EXPECT_EQ(seen[i].type, 3u);
            EXPECT_EQ(seen[i].asLong(), -1);
        } else {
            EXPECT_EQ(seen[i].type, 1u);
            EXPECT_EQ(seen[i].value, "");
        }
    }
}

TEST_F(OracleTextIndexes, OnlyTextSearchableAttributesSendAnIndexAndOnlyAnOracleOne) {
    EXPECT_TRUE(sent([](ParmWriter& w) { w.storeOracleTextIndex(nullptr, 0); }).empty());
    const std::vector<Element> bare = sent([](ParmWriter& w) { w.storeOracleTextIndex(nullptr, 0x10); });
    ASSERT_EQ(bare.size(), 2u);
    EXPECT_EQ(bare[0].id, 218);
    EXPECT_EQ(bare[0].asShort(), 1);
    EXPECT_EQ(bare[1].id, 219);
    EXPECT_EQ(bare[1].asShort(), 0);

    tqTextIndexKYT* tabra = def().textIndexManager(TQTextIndexTypeKYT::Tabra)->createTextIndex();
    try {
        sent([&](ParmWriter& w) { w.storeOracleTextIndex(tabra, 0x10); });
        ADD_FAILURE() << "a Tabra index was written as an Oracle one";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 7226u);
        EXPECT_NE(std::string(e.text(0)).find("tqTabraTextIndexKYT"), std::string::npos) << e.text(0);
    }
    releaseTextIndex(tabra);
}

// What the writer sends, read back through the row step, is the index
// that was written.
TEST_F(OracleTextIndexes, AWrittenIndexReadsBackEqual) {
    OracleTextIndexImpl::ManagerImpl* manager = oracle();
    tqTextIndexKYT* written = manager->createTextIndex(TQString("CLAIMIDX"), TQString("Amount"), ComponentTypeId(1000));
    auto* index = dynamic_cast<tqOracleTextIndexKYT*>(written);
    index->lexer("KYT_LEXER");
    index->stoplist("KYT_STOP");
    index->addOption(manager->createTextIndexOption(TQString("KYT_NOTE"), TQString("kept"), OptionKind::OTHER));
    tqOracleTextIndexKYT::UpdateFrequency* update = manager->createUpdateFrequency(TQString("SYSDATE + 1/24"));
    update->memory(manager->createMemory(64));
    update->parallelDegree(manager->createParallelDegree(4));
    index->updateFrequency(update);
    tqOracleTextIndexKYT::OptimizationFrequency* optimize = manager->createOptimizationFrequency(TQString("SYSDATE + 1"));
    optimize->maxTime(manager->createMinutes(90));
    index->optimizationFrequency(optimize);

    const std::vector<Element> seen = sent([&](ParmWriter& w) { w.storeOracleTextIndex(written, 0x10); });
    ASSERT_GE(seen.size(), 2u);
    CursorHandler reader(manager);
    OracleIndexRow row;
    row.key = 1;
    row.componentTypeId = 1000;
    std::snprintf(row.indexName, sizeof row.indexName, "CLAIMIDX");
    std::snprintf(row.attrName, sizeof row.attrName, "Amount");
    reader.addOracleRow(row);
    ASSERT_EQ((seen.size() - 2) % 3, 0u);
    for (size_t i = 2; i + 2 < seen.size(); i += 3) {
        std::snprintf(row.optionName, sizeof row.optionName, "%s", seen[i].value.c_str());
        std::snprintf(row.optionValue, sizeof row.optionValue, "%s", seen[i + 1].value.c_str());
        row.kind = seen[i + 2].asShort();
        row.kindIsNull = false;
        reader.addOracleRow(row);
    }
    reader.finishOracleRows();
    auto* read = dynamic_cast<tqOracleTextIndexKYT*>(reader.getTextIndex(0));
    ASSERT_NE(read, nullptr);
    const std::vector<Element> again = sent([&](ParmWriter& w) { w.storeOracleTextIndex(read, 0x10); });
    ASSERT_EQ(again.size(), seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(again[i].id, seen[i].id) << i;
        EXPECT_EQ(again[i].value, seen[i].value) << i;
    }
    EXPECT_EQ(text(read->lexer()), "KYT_LEXER");
    EXPECT_EQ(read->updateFrequency()->parallelDegree()->degree(), 4u);
    EXPECT_EQ(read->optimizationFrequency()->maxTime()->minutes(), 90u);
    releaseTextIndex(written);
}

TEST_F(TabraTextIndexes, AWrittenIndexReadsBackEqual) {
    auto* record = new TQTextIndexDefKYT();
    record->setIndexCCSID(850);
    record->setModelCCSID(819);
    record->setMinChanges(5);
    record->setCommitCount(100);
    record->setIndexLangCode("ENU");
    record->setFormat("TEXT");
    record->setUpdateFrequency("D(0,2,4,6)H(0,6,12,18)M(*)");
    record->setIndexDir("/idx");
    record->setWorkingDir("/work");
    record->setModelName("LEGAL");
    record->setModelFile("legal.mdl");
    record->setUDFName("FEED");
    record->setUDFSchema("KYTUDF");
    tqTextIndexKYT* written = textIndexFromDef(record, &ds());
    const std::vector<Element> seen = sent([&](ParmWriter& w) { w.storeTabraTextIndex(written); });
    ASSERT_EQ(seen.size(), 13u);

    TabraIndexRow row;
    row.componentTypeId = 1000;
    row.indexCCSID = seen[0].asLong();
    row.modelCCSID = seen[1].asLong();
    row.minChanges = seen[2].asLong();
    row.commitCount = seen[3].asLong();
    char* texts[] = {row.indexLangCode, row.format,    row.updateFrequency, row.indexDir, row.workingDir,
                     row.modelName,     row.modelFile, row.udfName,         row.udfSchema};
    const size_t sizes[] = {sizeof row.indexLangCode, sizeof row.format,    sizeof row.updateFrequency,
                            sizeof row.indexDir,      sizeof row.workingDir, sizeof row.modelName,
                            sizeof row.modelFile,     sizeof row.udfName,   sizeof row.udfSchema};
    for (size_t i = 0; i < 9; ++i) std::snprintf(texts[i], sizes[i], "%s", seen[4 + i].value.c_str());
    CursorHandler reader(&ds());
    reader.addTabraRow(row);
    const std::vector<Element> again = sent([&](ParmWriter& w) { w.storeTabraTextIndex(reader.getTextIndex(0)); });
    ASSERT_EQ(again.size(), seen.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(again[i].value, seen[i].value) << i;
    EXPECT_EQ(text(dynamic_cast<TabraTextIndex*>(reader.getTextIndex(0))->definition()->getModelFile()), "legal.mdl");

    auto* oracleIndex = def().textIndexManager(TQTextIndexTypeKYT::ORACLE)->createTextIndex();
    try {
        sent([&](ParmWriter& w) { w.storeTabraTextIndex(oracleIndex); });
        ADD_FAILURE() << "an Oracle index was written as a Tabra one";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 7226u);
    }
    releaseTextIndex(oracleIndex);
    releaseTextIndex(written);
}

// The writer gives back the handle it takes from the attribute: a write
// leaves no handle behind until disconnect.
TEST_F(TabraTextIndexes, WritingAnAttributesIndexLeavesNoHandleBehind) {
    TQAttrDefKYT attr(&ds());
    auto* record = new TQTextIndexDefKYT();
    record->setModelName("LEGAL");
    attr.setTextIndexDef(record);
    auto* tabra = dynamic_cast<TabraTextIndexImpl::ManagerImpl*>(def().textIndexManager(TQTextIndexTypeKYT::Tabra));
    ASSERT_NE(tabra, nullptr);
    const unsigned long handles = tabra->handles()->handleCount();
    const unsigned long indexes = tabra->handles()->indexCount();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(sent([&](ParmWriter& w) { w.storeTextIndex(&attr, 0x10); }).empty());
    EXPECT_EQ(tabra->handles()->handleCount(), handles);
    EXPECT_EQ(tabra->handles()->indexCount(), indexes);
}

TEST(TextIndexNumbers, PlainDecimalText) {
    EXPECT_EQ(text(toString(0ul)), "0");
    EXPECT_EQ(text(toString(-42)), "-42");
    EXPECT_EQ(text(toString(-1234567L)), "-1234567");
    EXPECT_EQ(text(toString(4294967295ul)), "4294967295");
}

}  // namespace
