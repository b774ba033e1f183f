// The metadata of a content part: its defaults, the library-server date
// form, the system attributes of its location in a parameter block, the
// MIME look-ups through the definition store and the key/value form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../session/ConnectFixture.h"
#include "../session/DatastoreAccess.h"
#include "DefStore.h"
#include "ErrorOf.h"
#include "KYTStatement.h"
#include "LSBlock.h"
#include "LibraryServerDouble.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PResourceMetaKYT.h"
#include "PResourcePairsKYT.h"
#include "PSpParmKYT.h"
#include "TQAny.h"
#include "TQNVPair.h"

namespace {

TEST(PResourceMetaKYT, ANewRecordAnswersItsDefaults) {
    PResourceMetaKYT meta;
    EXPECT_EQ(meta.getRMCode(), -1);
    EXPECT_EQ(meta.getCollCode(), -1);
    EXPECT_EQ(meta.getObjectType(), -1);
    EXPECT_EQ(meta.getMimeTypeId(), -1);   // no datastore, flag without bit 2
    EXPECT_EQ(meta.getContentLength(), -1.0);
    EXPECT_EQ(meta.getResourceFlag(), 2);
    EXPECT_FALSE(meta.isMetaDataOnly());
    EXPECT_STREQ(static_cast<char*>(meta.getStreamGroup()), "AG");
    EXPECT_EQ(meta.getStreamBitrate(), -1);
    EXPECT_EQ(meta.getCCSID(), 0);
    EXPECT_EQ(meta.isMetaChanged(), 0);
    EXPECT_TRUE(meta.isLanCacheAllowed());
    EXPECT_FALSE(meta.isLanCacheAllowedFor(0));
    EXPECT_FALSE(meta.isLanCacheAllowedFor(1));
    EXPECT_EQ(meta.getVersionFlag(), 0);

    meta.setCopyPending(false);
    meta.setReplacePending(false);
    EXPECT_EQ(meta.getResourceFlag(), 2);
    meta.setMetaDataOnly(1);
    EXPECT_EQ(meta.getMimeTypeId(), 0);
    EXPECT_STREQ(static_cast<char*>(meta.getMime()), "dummy");
    meta.setResourceFlag(0x10024L);   // the low 16 bits only
    EXPECT_EQ(meta.getResourceFlag(), 0x24);
    EXPECT_TRUE(meta.isReplacePending());
}

TEST(PResourceMetaKYT, TimestampsTakeTheLibraryServersForm) {
    struct Case {
        const char* in;
        const char* want;
    } const cases[] = {
        {"2024-03-05 10:11:12.123456", "2024-03-05-10.11.12.123456"},
        {"2024-03-05-10.11.12.123456", "2024-03-05-10.11.12.123456"},
        {"2024-03-05 10:11:12.1234567890", "2024-03-05-10.11.12.123456"},
        {"2024-03-05", "2024-03-05-"},
        {"2024-03-05 10", "2024-03-05-10."},
        {"2024-03", "2024-03"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(static_cast<char*>(PResourceMetaKYT::_convertToLSDate(c.in)), c.want) << c.in;
}

TEST(PResourceMetaKYT, PendingPairsAreOwnedAndClearedByTheRecord) {
    PResourceMetaKYT meta;
    int count = 7;
    EXPECT_EQ(meta.getResAttrsToUpdate(&count), nullptr);
    EXPECT_EQ(count, 0);
    for (const char* name : {"CCSID", "FORMAT", "LANGUAGECODE"}) meta.addResAttrToUpdate(new TQNVPair(name, TQAny(1L)));
    PResourceMetaKYT copy(&meta);
    std::unique_ptr<TQNVPair*[]> pairs(meta.getResAttrsToUpdate(&count));
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(static_cast<char*>(pairs[1]->getName()), "FORMAT");
    meta.clearResAttrsToUpdate();
    meta.getResAttrsToUpdate(&count);
    EXPECT_EQ(count, 0);
    std::unique_ptr<TQNVPair*[]> copied(copy.getResAttrsToUpdate(&count));
    EXPECT_EQ(count, 3);   // the copy keeps pairs of its own
}

// Pairs applied in order, as item retrieval hands them over.
std::vector<TQNVPair> pairsOf(std::initializer_list<std::pair<const char*, TQAny>> list) {
    std::vector<TQNVPair> out;
    for (const auto& [name, value] : list) out.emplace_back(name, value);
    return out;
}

TEST(PResourceMetaKYT, KeyValuesApplyInOrderAndSkipWhatTheRecordDoesNotKeep) {
    {
        PResourceMetaKYT meta;
        auto pairs = pairsOf({{"RESOURCELENGTH", TQAny(0.0)}, {"RESOURCEFLAG", TQAny(short(2))}});
        meta.setKeyValues(pairs.data(), 2);
        EXPECT_EQ(meta.getResourceFlag(), 6);
    }
    {
        PResourceMetaKYT meta;
        auto pairs = pairsOf({{"RESOURCEFLAG", TQAny(short(2))}, {"RESOURCELENGTH", TQAny(0.0)}});
        meta.setKeyValues(pairs.data(), 2);
        EXPECT_EQ(meta.getResourceFlag(), 2);
    }
    PResourceMetaKYT meta;
    auto pairs = pairsOf({{"XDOCLASSID", TQAny(4L)}, {"rmcode", TQAny(short(5))}, {"RMCODE", TQAny()},
                          {"", TQAny(short(1))}, {"RMOBJTS", TQAny(TQString("ts"))}});
    meta.setKeyValues(pairs.data(), static_cast<int>(pairs.size()));
    EXPECT_EQ(meta.getObjectType(), -1);
    EXPECT_EQ(meta.getRMCode(), -1);
    EXPECT_EQ(meta.isMetaChanged(), 0);
    EXPECT_STREQ(static_cast<char*>(meta.getRMObjectTimestamp()), "ts");

    PVector vector;
    TQNVPair name("EXTOBJECTNAME", TQAny(TQString("OBJ1")));
    TQNVPair code("SMSCOLLCODE", TQAny(short(10)));
    vector.addLast(&name);
    vector.addLast(&code);
    meta.setKeyValues(&vector);
    EXPECT_STREQ(static_cast<char*>(meta.getResourceName()), "OBJ1");
    EXPECT_EQ(meta.getCollCode(), 10);
    EXPECT_EQ(meta.isMetaChanged(), 1);
    PVector empty;
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { meta.setKeyValues(&empty); }), 5372u);
}

// Every text key takes its value's text, a string's whole and any other
// kind's text form, and marks the record as its setter does.
TEST(PResourceMetaKYT, TextKeysTakeTheirValuesText) {
    struct Case {
        const char* key;
        TQString (PResourceMetaKYT::*get)() const;
        int metaChanged, orgFileNameChanged;
    };
    const Case cases[] = {
        {"RMOBJTS", &PResourceMetaKYT::getRMObjectTimestamp, 0, 0},
        {"OBJECTCREATED", &PResourceMetaKYT::getCreatedTimestamp, 0, 0},
        {"OBJECTUPDATED", &PResourceMetaKYT::getUpdatedTimestamp, 0, 0},
        {"EXTOBJECTNAME", &PResourceMetaKYT::getResourceName, 1, 0},
        {"ORIFNAME", &PResourceMetaKYT::getOrgFileName, 0, 1},
        {"NUVREF", &PResourceMetaKYT::getNuvReference, 0, 0},
        {"LANGUAGECODE", &PResourceMetaKYT::getLanguageCode, 1, 0},
        {"FORMAT", &PResourceMetaKYT::getFormat, 1, 0},
    };
    const std::string longText = "2024-05-06-07.08.09.123456 and more than a short text holds";
    for (const Case& c : cases) {
        for (const TQAny& value : {TQAny(TQString(longText.c_str())), TQAny(TQString("")), TQAny(42L)}) {
            PResourceMetaKYT meta;
            TQNVPair pair(c.key, value);
            meta.setKeyValues(&pair, 1);
            EXPECT_EQ(std::string(static_cast<char*>((meta.*c.get)())), std::string(static_cast<char*>(value.toString())))
                << c.key;
            EXPECT_EQ(meta.isMetaChanged(), c.metaChanged) << c.key;
            EXPECT_EQ(meta.isOrgFileNameChanged(), c.orgFileNameChanged) << c.key;
        }
    }
}

TEST(PResourceMetaKYT, KeyValuesAreWrittenTwelveForTextPartsAndNineOtherwise) {
    PResourceMetaKYT meta;
    meta.setObjectType(2);
    meta.setRMCode(1);
    meta.setMimeTypeId(7);
    meta.setUpdatedTimestamp("2024-03-05 10:11:12.123456");
    int count = 0;
    TQNVPair** pairs = meta.getKeyValues(&count);
    ASSERT_EQ(count, 12);
    const char* names[] = {"RMCODE", "SMSCOLLCODE", "RESOURCELENGTH", "MIMETYPEID", "OBJECTUPDATED", "RESOURCEFLAG",
                           "XDOCLASSID", "EXTOBJECTNAME", "OBJECTCREATED", "CCSID", "LANGUAGECODE", "FORMAT"};
    for (int i = 0; i < count; ++i) EXPECT_STREQ(static_cast<char*>(pairs[i]->getName()), names[i]) << i;
    EXPECT_EQ(pairs[0]->getValue().typeCode(), TQAny::tc_short);
    EXPECT_EQ(pairs[3]->getValue().typeCode(), TQAny::tc_long);
    EXPECT_EQ(pairs[6]->getValue().typeCode(), TQAny::tc_long);
    EXPECT_STREQ(static_cast<char*>(pairs[4]->getValue().toString()), "2024-03-05-10.11.12.123456");
    for (int i = 0; i < count; ++i) delete pairs[i];
    delete[] pairs;

    // Image and stream parts, each sized by what is written.
    for (auto [xdo, want] : {std::pair{3, 9}, std::pair{4, 12}, std::pair{5, 12}, std::pair{-1, 9}}) {
        meta.setObjectType(xdo);
        std::unique_ptr<PVector> attrs(meta.getResAttrs());
        EXPECT_EQ(static_cast<int>(attrs->size()), want) << xdo;
        for (unsigned long i = 0; i < attrs->size(); ++i) delete static_cast<TQNVPair*>((*attrs)[i]);
    }
}

// The request builder writes a part's metadata from values in its own
// room: they are the pairs getKeyValues answers, name for name and value
// for value, for every kind of part.
TEST(PResourceMetaKYT, TheValuesWrittenIntoRoomAreTheKeyValuesInTheirOrder) {
    for (int xdo : {2, 3, 4, -1}) {
        PResourceMetaKYT meta;
        meta.setObjectType(xdo);
        meta.setRMCode(3);
        meta.setMimeTypeId(7);
        meta.setResourceName("OBJ1");
        meta.setLanguageCode("ENU");
        meta.setCreatedTimestamp("2024-03-05 10:11:12.123456");
        meta.setUpdatedTimestamp("2024-03-06 11:12:13.654321");
        int count = 0;
        std::unique_ptr<TQNVPair*[]> pairs(meta.getKeyValues(&count));
        PResourcePairKYT room[kResourcePairsKYT];
        ASSERT_EQ(resourcePairsKYT(meta, room), count) << xdo;
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<TQNVPair> pair(pairs[i]);
            EXPECT_STREQ(room[i].name, static_cast<char*>(pair->getName())) << xdo << " " << i;
            EXPECT_EQ(room[i].value.typeCode(), pair->getValue().typeCode()) << xdo << " " << i;
            EXPECT_STREQ(static_cast<char*>(room[i].value.toString()), static_cast<char*>(pair->getValue().toString()))
                << xdo << " " << i;
        }
    }
}

// The system attributes of the location, read back by the double's own
// block reader from the call that carried them.
class RMSystemAttrsTest : public lsdouble::LibraryServerTest {};

TEST_F(RMSystemAttrsTest, TheLocationGoesOutAsTwoSmallIntegerAttributes) {
    TQDatastoreKYT ds("KYTSERVERSFILE=(srv.ini);KYTENVFILE=(env.ini)");
    auto* handle = new PConnectHandleKYT(conn.get(), &ds);
    handle->setLogonInfo("APPL=test;", "TOKEN-1", "ALICE", "ENU", 1, "set", 2, "grant", 3, "third", 4, "rm", 5, "coll",
                         nullptr, 0, 0, 1, 0);
    TQDatastoreKYTTestAccess::attach(ds, handle);
    std::vector<lsdouble::Element> seen;
    std::string error = "not called";
    tabracli::Procedures::add("KYTDEFCNTRLPARMS", [&](tabracli::ProcedureCall& call) {
        const lsdouble::Parts in = lsdouble::receivedBlock(call, 10);
        error.clear();
        lsdouble::readBlock(in.clob, in.blob, seen, error);
        lsdouble::answerCodes(call, 0);
    });
    PResourceMetaKYT meta;
    meta.setObjectType(2);
    meta.setRMCode(3);
    meta.setCollCode(-2);
    KYT::Statement st(*conn, "KYTDEFCNTRLPARMS", PDBCallSpecKYT::getInstance());
    PSpParmKYT parms(&st, 1, handle, 1, 0);
    meta.storeRMSystemAttrs(&parms);
    parms.setLobParameters(10);
    ds.callSP(&parms);
    ASSERT_EQ(error, "");
    ASSERT_EQ(seen.size(), 10u);
    const int values[2][5] = {{11, 4, 2, 500, 3}, {12, 4, 2, 500, -2}};
    const int16_t ids[] = {16, 36, 18, 19, 20};
    for (int a = 0; a < 2; ++a)
        for (int i = 0; i < 5; ++i) {
            const lsdouble::Element& e = seen[a * 5 + i];
            EXPECT_EQ(e.id, ids[i]);
            EXPECT_EQ(i < 3 ? e.asLong() : e.asShort(), values[a][i]) << a << " " << i;
            EXPECT_EQ(e.type, i < 3 ? 3 : 2);
        }
}

// MIME look-ups through the datastore's definition.
class MimeLookupTest : public kyttest::ConnectTest {
protected:
    defstore::DefStore store;
    TQDatastoreKYT* ds = nullptr;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        store.mimeTypes = {{7, "image/tiff"}, {9, "text/plain"}};
        store.install();
        ds = new TQDatastoreKYT("");
        ds->connect("VLOLIB", "alice", "secret1", "");
    }
    void TearDown() override {
        ds->disconnect();
        delete ds;
        defstore::DefStore::uninstall();
        kyttest::ConnectTest::TearDown();
    }
};

TEST_F(MimeLookupTest, TheMimeTypeIsLookedUpByTextAndById) {
    PResourceMetaKYT meta;
    meta.setDatastore(ds);
    meta.setMime("text/plain");
    EXPECT_EQ(meta.getMimeTypeId(), 9);
    EXPECT_EQ(meta.isMetaChanged(), 1);
    meta.setMime("image/tiff");   // the id is known: text and id stay
    EXPECT_STREQ(static_cast<char*>(meta.getMime()), "text/plain");

    PResourceMetaKYT byId;
    byId.setDatastore(ds);
    byId.setMimeTypeId(7);
    EXPECT_STREQ(static_cast<char*>(byId.getMime()), "image/tiff");

    PResourceMetaKYT unknown;
    unknown.setDatastore(ds);
    try {
        unknown.setMime("application/x-none");
        FAIL() << "no exception";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 7177u);
        EXPECT_NE(std::string(static_cast<const char*>(e.text(0))).find("application/x-none"), std::string::npos);
    }
    EXPECT_EQ(unknown.getMimeTypeId(), -1);
    EXPECT_EQ(unknown.isMetaChanged(), 0);
}

// The key/value count is the number of attributes of the XDO
// classification's attribute group, read through the datastore definition.
TEST_F(MimeLookupTest, TheKeyValueCountIsTheClassificationsAttributeCount) {
    store.groups = {{3100, "PartText"}, {3101, "PartImage"}};
    store.groupMembers = {{"PartText", "CCSID", 1}, {"PartText", "LANGUAGECODE", 2}, {"PartText", "FORMAT", 3},
                          {"PartText", "RMCODE", 4}, {"PartImage", "RMCODE", 4}};
    store.xdoClasses = {{2, "TextPart", "PartText"}, {3, "ImagePart", "PartImage"}, {9, "Orphan", "NoSuchGroup"}};
    PResourceMetaKYT meta;
    meta.setDatastore(ds);
    struct Case { int xdoClassId; int count; };
    // An unknown classification, or one whose group the server does not
    // know, counts nothing.
    for (const Case& c : {Case{2, 4}, Case{3, 1}, Case{9, 0}, Case{77, 0}})
        EXPECT_EQ(meta.getKeyValueCount(c.xdoClassId), c.count) << c.xdoClassId;
    // The pairs written never depend on it: a text part writes twelve.
    meta.setObjectType(2);
    meta.setMimeTypeId(7);
    int written = 0;
    TQNVPair** pairs = meta.getKeyValues(&written);
    EXPECT_EQ(written, 12);
    for (int i = 0; i < written; ++i) delete pairs[i];
    delete[] pairs;
}

TEST(PResourceMetaKYT, WithoutADatastoreTheKeyValueCountIsZero) {
    PResourceMetaKYT meta;
    EXPECT_EQ(meta.getKeyValueCount(2), 0);
}

// The MIME-type management belongs to the session's datastore definition,
// which a disconnect frees and a new connect makes again: a record held
// across one refuses with 310 meanwhile and then asks the new one.
TEST_F(MimeLookupTest, ARecordHeldAcrossADisconnectAsksTheNextSession) {
    PResourceMetaKYT byText;
    byText.setDatastore(ds);
    byText.setMime("text/plain");
    PResourceMetaKYT byId;
    byId.setDatastore(ds);
    byId.setMimeTypeId(7);

    ds->disconnect();
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { byId.getMime(); }), 310u);
    EXPECT_STREQ(static_cast<char*>(byText.getMime()), "text/plain");   // what it holds stays readable

    ds->connect("VLOLIB", "alice", "secret1", "");
    EXPECT_STREQ(static_cast<char*>(byId.getMime()), "image/tiff");
    PResourceMetaKYT fresh;
    fresh.setDatastore(ds);
    fresh.setMime("image/tiff");
    EXPECT_EQ(fresh.getMimeTypeId(), 7);
}

}  // namespace
