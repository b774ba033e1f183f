// The engine over a connected datastore whose definitions come from the
// definition store: its own catalogue answers from the datastore
// definition, and no stored procedure runs for a look-up after logon.
#include <gtest/gtest.h>

#include "../defs/ConnectedDefsFixture.h"
#include "EngineFixture.h"
#include "TabraProcedures.h"
#include "RecordedCalls.h"

using namespace enginetest;

namespace {
using EngineOverDefinitions = defstest::ConnectedDefsTest;
}  // namespace

TEST_F(EngineOverDefinitions, NamesTablesAndViewsComeFromTheDatastoreDefinition) {
    for (long on : {1L, 0L}) {
        caching(on);
        KYTDBType kind(0);
        PQueryEngineKYT qe(&ds(), &kind);
        const size_t callsBefore = tabracli::Procedures::calls().size();

        EXPECT_EQ(qe.getComponentID("ClaimShort", 1, 10), 2000) << on;
        EXPECT_EQ(qe.getComponentID("WitnessShort", 1, 12), 2001);
        EXPECT_EQ(qe.getComponentID("INBOUNDLINK", 1, 11), -203);
        const QueryError unknown = queryErrorOf([&] { qe.getComponentID("NoSuchView", 4, 13); });
        EXPECT_EQ(unknown.id, 7087);
        EXPECT_EQ(unknown.left, 4);
        EXPECT_EQ(str(qe.createTableName(2001)), "KYTUT01010001");
        EXPECT_EQ(str(qe.createTableName(2002)), "KYTUT01001001");
        EXPECT_EQ(queryErrorOf([&] { qe.createTableName(4444); }).id, 7088);
        EXPECT_EQ(qe.getParentCompId(2001), 2000);
        EXPECT_EQ(qe.getCompTypeId(2001), 1010);
        EXPECT_EQ(qe.getAttrID("Amount", 0, 1, 7), 1100);
        EXPECT_EQ(queryErrorOf([&] { qe.getAttrID("NoSuchAttr", 0, 1, 11); }).id, 7089);
        EXPECT_EQ(qe.getLinkTypeID("Cites"), 1700);
        EXPECT_EQ(qe.getLinkTypeID("NoSuchLink"), -1);

        EXPECT_EQ(tabracli::Procedures::calls().size(), callsBefore) << "a stored procedure ran for a look-up";
    }
}
