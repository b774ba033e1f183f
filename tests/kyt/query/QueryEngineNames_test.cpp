// Names and ids, component classification, tables, columns and system
// attributes, and the engine's settings, over the scripted catalogue.
#include "EngineFixture.h"
#include "LUDatetimeMap.h"
#include "TQComponentTypeDefKYT.h"

using namespace enginetest;

class EngineNames : public EngineTest {};
VLO_ENGINE_SUITE(EngineNames);

TEST_P(EngineNames, ComponentNamesResolveSpecialNamesFirstAndCaseSensitively) {
    const struct {
        const char* name;
        long id;
    } cases[] = {{"INBOUNDLINK", -203}, {"OUTBOUNDLINK", -202}, {"*", -208},      {"..", -209},
                 {"REFERENCEDBY", -215}, {"KYTPARTS", -216},    {"KYTCHECKEDOUT", -204}, {"Journal", 1001},
                 {"Note", 1011},         {"EntryBrief", 1013}};
    for (const auto& c : cases) EXPECT_EQ(qe->getComponentID(c.name, 3, 9), c.id) << c.name;

    for (const char* name : {"inboundlink", "journal", "Nothing", " Journal"}) {
        const QueryError e = queryErrorOf([&] { qe->getComponentID(name, 12, 22); });
        EXPECT_EQ(e.id, 7087) << name;
        EXPECT_EQ(e.reason, 0);
        EXPECT_EQ(e.left, 12);
        EXPECT_EQ(e.right, 22);
    }
    EXPECT_EQ(str(qe->getCompNameByID(1011)), "Note");
    EXPECT_EQ(str(qe->getCompNameByID(5555)), "");
}

TEST_P(EngineNames, SystemComponentsHaveTheirDisplayAndQueryNames) {
    EXPECT_EQ(str(qe->getComponentName(-202)), "Links");
    EXPECT_EQ(str(qe->getComponentName(-203)), "Links");
    EXPECT_EQ(str(qe->getComponentName(-299)), "Fictitious");
    EXPECT_EQ(str(qe->getComponentName(-213)), "NLSKeywords");
    EXPECT_EQ(str(qe->getComponentName(1001)), "Journal");
    EXPECT_EQ(str(qe->getComponentName(5555)), "");
    for (long id : {-216L, -209L, -208L, -2L}) {
        const QueryError e = queryErrorOf([&] { qe->getComponentName(id); });
        EXPECT_EQ(e.id, 7088) << id;
        EXPECT_EQ(e.reason, 7) << id;
    }
    EXPECT_EQ(str(qe->getSysComponentName(-216)), "KYTPARTS");
    EXPECT_EQ(str(qe->getSysComponentName(-202)), "OUTBOUNDLINK");
    EXPECT_EQ(str(qe->getSysComponentName(-203)), "INBOUNDLINK");
    EXPECT_EQ(str(qe->getSysComponentName(-213)), "");
    EXPECT_EQ(str(qe->getSysComponentName(-299)), "");
    EXPECT_EQ(str(qe->getSysComponentName(1001)), "");

    EXPECT_EQ(qe->getItemTypeID(-208), -214);
    EXPECT_EQ(qe->getItemTypeID(-211), -214);
    EXPECT_EQ(qe->getItemTypeID(1012), 1001);
    for (long id : {-202L, -216L, 5555L}) {
        const QueryError e = queryErrorOf([&] { qe->getItemTypeID(id); });
        EXPECT_EQ(e.id, 7088) << id;
        EXPECT_EQ(e.reason, 7) << id;
    }
}

TEST_P(EngineNames, AttributeNamesResolveSystemNamesBeforeTheCatalogue) {
    const struct {
        const char* name;
        long id;
    } cases[] = {{"LINKTYPE", -110},    {"SOURCEITEMREF", -105}, {"TARGETITEMREF", -106}, {"LINKITEMREF", -107},
                 {"REFERENCER", -72},   {"KYTCHKOUTUSER", -116}, {"KYTCHKOUTTS", -117},   {"Title", 7},
                 {"Label", 999},        {"Street", 65536001},    {"Moved", 65536007}};
    for (const auto& c : cases) {
        EXPECT_EQ(qe->getAttrID(c.name, 0, 4, 9), c.id) << c.name;
        EXPECT_EQ(qe->getAttrID(c.name, 2, 4, 9), c.id) << c.name;
    }
    const QueryError unknown = queryErrorOf([&] { qe->getAttrID("title", 0, 4, 9); });
    EXPECT_EQ(unknown.id, 7089);
    EXPECT_EQ(unknown.left, 4);
    EXPECT_EQ(unknown.right, 9);

    // Before the dereference operator: reference groups and the four
    // system names; anything else fails at positions 0 and 0.
    EXPECT_EQ(qe->getAttrID("CitedWork", 1, 4, 9), 1100);
    EXPECT_EQ(qe->getAttrID("LINKITEMREF", 1, 4, 9), -107);
    EXPECT_EQ(qe->getDereferenceAttrID("REFERENCER", 4, 9), -72);
    const QueryError notReference = queryErrorOf([&] { qe->getAttrID("Title", 1, 4, 9); });
    EXPECT_EQ(notReference.id, 5014);
    EXPECT_EQ(notReference.left, 0);
    EXPECT_EQ(notReference.right, 0);
    EXPECT_EQ(queryErrorOf([&] { qe->getDereferenceAttrID("Address", 4, 9); }).left, 4);

    EXPECT_EQ(str(qe->getAttrName(7, 0)), "Title");
    EXPECT_EQ(str(qe->getAttrName(5555, 0)), "");
    EXPECT_EQ(str(qe->getAttrName(1100, 1)), "CitedWork");
    EXPECT_EQ(queryErrorOf([&] { qe->getAttrName(1000, 1); }).id, 7091);

    EXPECT_EQ(qe->getLinkTypeID("Supersedes"), 4100);
    EXPECT_EQ(qe->getLinkTypeID("Nothing"), -1);
}

TEST_P(EngineNames, ClassificationOfComponentsAndMappedAttributes) {
    for (long id : {-1L, 0L, 5L}) {
        EXPECT_EQ(PQueryEngineKYT::isSysComp(id), 0) << id;
        EXPECT_EQ(PQueryEngineKYT::isSysAttr(id), 0) << id;
    }
    for (long id : {-2L, -299L}) {
        EXPECT_EQ(PQueryEngineKYT::isSysComp(id), 1) << id;
        EXPECT_EQ(PQueryEngineKYT::isSysAttr(id), 1) << id;
    }
    EXPECT_EQ(qe->isRootComp(-211), 1);
    EXPECT_EQ(qe->isRootComp(-210), 1);
    EXPECT_EQ(qe->isRootComp(-202), 0);
    for (long id : {-208L, -213L, -1L, 5555L}) {
        const QueryError e = queryErrorOf([&] { qe->isRootComp(id); });
        EXPECT_EQ(e.id, 7088) << id;
        EXPECT_EQ(e.reason, 7) << id;
    }
    // Root, child, grandchild.
    EXPECT_EQ(qe->isRootComp(1001), 1);
    EXPECT_EQ(qe->isFirstLevelChildComp(1001), 0);
    EXPECT_EQ(qe->isRootComp(1010), 0);
    EXPECT_EQ(qe->isFirstLevelChildComp(1010), 1);
    EXPECT_EQ(qe->isRootComp(1011), 0);
    EXPECT_EQ(qe->isFirstLevelChildComp(1011), 0);
    EXPECT_EQ(queryErrorOf([&] { qe->isFirstLevelChildComp(5555); }).id, 7088);

    EXPECT_EQ(qe->isMappedAttr(view(1012), 999, 0), 1);
    EXPECT_EQ(qe->isMappedAttr(view(1012), 999, 1), 0);
    EXPECT_EQ(qe->isMappedAttr(view(1012), 1000, 0), 0);
    EXPECT_EQ(qe->isMappedAttr(view(1012), 11, 0), 1);
    EXPECT_EQ(qe->isMappedAttr(view(1011), 999, 0), 0);
    // Member 7 of the group 1000 never matches attribute 7.
    EXPECT_EQ(qe->isMappedAttr(view(1010), 7, 0), 0);
    EXPECT_EQ(qe->isMappedAttr(nullptr, 7, 0), 0);
}

TEST_P(EngineNames, TablesAreNamedAfterTheComponentType) {
    const struct {
        long view;
        const char* table;
    } cases[] = {{1040, "KYTUT00007001"},         {1001, "KYTUT01001001"},        {1041, "KYTUT123456001"},
                 {1010, "KYTUT01010001"},         {1013, "KYTUT01010001"},        {-202, "KYTSTLINKS001001"},
                 {-203, "KYTSTLINKS001001"},      {-215, "KYTSTRI001001"},        {-213, "KYTSTNLSKEYWORDS"},
                 {-211, "KYTSTITEMS001001"},      {-210, "KYTSVALLITEM001001"},   {-204, "KYTSTCHECKEDOUT"},
                 {-299, "KYTFICTITIOUS"}};
    for (const auto& c : cases) EXPECT_EQ(str(qe->createTableName(c.view)), c.table) << c.view;
    for (long id : {0L, -1L, -216L, -208L, 5555L}) {
        const QueryError e = queryErrorOf([&] { qe->createTableName(id); });
        EXPECT_EQ(e.id, 7088) << id;
        EXPECT_EQ(e.reason, 7) << id;
        EXPECT_NE(e.text.find(std::to_string(id)), std::string::npos) << e.text;
    }
    EXPECT_EQ(str(qe->getTableName("INBOUNDLINK")), "KYTSTLINKS001001");
    EXPECT_EQ(str(qe->getTableName("Sprout")), "KYTUT00007001");
    EXPECT_EQ(queryErrorOf([&] { qe->getTableName("*"); }).id, 7088);
    EXPECT_EQ(queryErrorOf([&] { qe->getTableName("Nothing"); }).id, 7087);
    EXPECT_EQ(str(qe->schemaName()), "");
}

TEST_P(EngineNames, ColumnsOfAttributesGroupsAndSystemAttributes) {
    EXPECT_EQ(str(qe->createColumnName(1025)), "ATTR0000001025");
    EXPECT_EQ(str(qe->createColumnName(1000L << 16 | 1)), "ATTR0100000001");
    EXPECT_EQ(str(qe->createColumnName(7)), "Title");
    const struct {
        long group;
        long attr;
        const char* column;
    } cases[] = {{0, -104, "ITEMID"},          {0, 7, "Title"},          {0, 555, ""},
                 {0, 1025, "ATTR0000001025"},  {1000, 7, "ATTR0100000007"}, {500, 1025, ""},
                 {500, -108, "VERSIONID"},     {500, 999, "Label"},      {1100, -61, "ATTR0110000021"},
                 {1100, -65, "ATTR0110000025"}};
    for (const auto& c : cases) EXPECT_EQ(str(qe->createColumnName(c.group, c.attr)), c.column) << c.group << "/" << c.attr;

    // A system column that the catalogue has no attribute for, inside a
    // group: no "-1" column, but 7098 naming the system attribute.
    for (long sys : {-104L, -118L}) {
        const QueryError e = queryErrorOf([&] { qe->createColumnName(1100, sys); });
        EXPECT_EQ(e.id, 7098) << sys;
        EXPECT_NE(e.text.find(std::to_string(sys)), std::string::npos) << e.text;
    }
}

TEST_P(EngineNames, SystemAttributeColumns) {
    const struct {
        long id;
        const char* column;
    } cases[] = {{-104, "ITEMID"},  {-110, "KEYWORDNAME"},  {-109, "LINKTYPE"},       {-117, "CREATED"},
                 {-51, "SOURCECOMPID"}, {-72, "REFERENCER"}, {-66, "RRIID"},          {-58, "TARGETITEMTYPEID"},
                 {-102, "COMPONENTID"}, {-103, "PARENTCOMPID"}, {-115, "ITEMTYPEID"}};
    for (const auto& c : cases) EXPECT_EQ(str(qe->getSysAttrName(c.id)), c.column) << c.id;
    for (long id : {-101L, -71L, -60L, -118L, -50L, 0L, 3L}) {
        const QueryError e = queryErrorOf([&] { qe->getSysAttrName(id); });
        EXPECT_EQ(e.id, 5002) << id;
        EXPECT_EQ(e.reason, 8) << id;
    }
}

TEST_P(EngineNames, SettingsDatabaseKindAndAttributeTypes) {
    EXPECT_EQ(qe->isOptimizationEnabled(2), 0);
    EXPECT_EQ(qe->isOptimizationEnabled(1), 1);
    EXPECT_EQ(qe->isOptimizationEnabled(3), 1);
    qe->setOptimizationLevel(2);
    EXPECT_EQ(qe->isOptimizationEnabled(3), 2);
    EXPECT_EQ(qe->isOptimizationEnabled(1), 0);

    const struct {
        long attr;
        short type;
    } types[] = {{7, querycat::kCharacter}, {8, querycat::kInteger}, {9, querycat::kDecimal}, {10, querycat::kDate},
                 {11, querycat::kTime},     {12, querycat::kTimestamp}, {65536007, querycat::kDate}, {-117, 9},
                 {0, -3},                   {-1, -3},                   {-104, -3},                  {5555, -3}};
    for (const auto& t : types) EXPECT_EQ(qe->getAttrType(t.attr), t.type) << t.attr;

    EXPECT_EQ(KYTDBType(0).getType(), KYTDBType::Tabra);
    EXPECT_EQ(KYTDBType(1).getType(), KYTDBType::Oracle);
    EXPECT_EQ(queryErrorOf([] { KYTDBType kind(2); }).id, 5002);
    EXPECT_EQ(qe->getDBType().getType(), KYTDBType::Tabra);
    EXPECT_EQ(qe->getDatetimeMap(), qe->getDatetimeMap());
}

// The one-row table: by the server's version, then by the kind.
TEST_P(EngineNames, OneRowTableByServerVersionAndKind) {
    const struct {
        int version[4];
        short driverKind;
        const char* table;
    } cases[] = {{{8, 2, 0, 9}, 0, "SYSORVANE.SYSDUMMY1"}, {{8, 2, 0, 9}, 1, "DUAL"},
                 {{8, 3, 0, 0}, 0, "KYTFICTITIOUS"},        {{8, 3, 0, 0}, 1, "KYTFICTITIOUS"},
                 {{9, 0, 0, 0}, 1, "KYTFICTITIOUS"},        {{0, 0, 0, 0}, 1, "DUAL"}};
    for (const auto& c : cases) {
        std::copy(std::begin(c.version), std::end(c.version), cat.version);
        KYTDBType caseKind(c.driverKind);
        PQueryEngineKYT engine(nullptr, &caseKind, &cat);
        EXPECT_STREQ(engine.getFictitiousTableName(), c.table) << c.version[0] << c.version[1] << c.driverKind;
        EXPECT_EQ(str(engine.createTableName(-299)), c.table);
        engine.getDatetimeMap();  // freed as the kind's own map
    }
}
