// The datastore definition's stored-procedure worker against the library
// server double: attributes through KYTGETATTRTYPE and KYTDEFINEATTRIBUTE,
// NLS keywords through KYTDEFINENLSKEYWRD and KYTLISTNLSKEYWRD.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../session/ConnectFixture.h"
#include "DefinitionDouble.h"
#include "ErrorOf.h"
#include "NLSDouble.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDatastoreDefImpKYT.h"
#include "PDefCollectionKYT.h"
#include "PKeyCollection.h"
#include "PTxManagerKYT.h"
#include "PVector.h"
#include "TQAttrDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "RecordedCalls.h"

using vlotest::errorOf;

namespace {

// Sets up a connected datastore, a cache and the worker under test over the scripted library
// server. The helpers build attributes, read back what the define procedure received and fetch an
// attribute from the server by its number.
class DefImpTest : public kyttest::ConnectTest {
protected:
    // The cache is built on the raw datastore pointer and the worker on both, so they are declared
    // in that order and released in reverse.
    std::unique_ptr<TQDatastoreKYT> ds;
    std::unique_ptr<PDatastoreDefCacheKYT> cache;
    std::unique_ptr<PDatastoreDefImpKYT> imp;

    void SetUp() override {
        kyttest::ConnectTest::SetUp();
        // Scripts from an earlier test are dropped before this one's keywords and attributes go
        // in, and that happens before the connect.
        lsdouble::clearScripts();
        lsdouble::addNLS();
        lsdouble::addAttributes({{1, 448, 64, 0, 0, "SYSNAME", "system name"}, {1100, 484, 9, 2, 0, "Amount", "amount"}});
        ds = std::make_unique<TQDatastoreKYT>("");
        ds->connect("VLOLIB", "alice", "secret1", "LANG=ENU");
        cache = std::make_unique<PDatastoreDefCacheKYT>(ds.get());
        imp = std::make_unique<PDatastoreDefImpKYT>(ds.get(), cache.get());
        // The calls made while connecting are forgotten, so the counts in the tests start at zero.
        tabracli::Procedures::clearCalls();
    }
    // The worker goes first, then the cache, and the datastore last, after a disconnect if it is
    // still connected.
    void TearDown() override {
        imp.reset();
        cache.reset();
        if (ds->isConnected()) ds->disconnect();
        ds.reset();
        lsdouble::clearScripts();
        kyttest::ConnectTest::TearDown();
    }

    std::unique_ptr<TQAttrDefKYT> attr(const char* name, short type) {
        auto a = std::make_unique<TQAttrDefKYT>(ds.get());
        a->setName(name);
        a->setType(type);
        // With -1 the object carries no server number, which updateAttr refuses further down.
        a->setGroupMemberId(-1);
        return a;
    }
    // The values KYTDEFINEATTRIBUTE received: type, length and scale.
    static std::vector<std::string> sent() {
        const auto call = lsdouble::lastCall("KYTDEFINEATTRIBUTE");
        // A missing or short call gives an empty list, so the comparison fails instead of reading
        // past the parameters.
        if (call.params.size() < 18) return {};
        return {call.params[14].input, call.params[15].input, call.params[16].input};
    }
    // Request 3 looks up by number. The result passes to the caller, and a null answer becomes an
    // empty pointer. The value is cast to tqAttrDef first, the type it is listed under, and then
    // down to the concrete class.
    std::unique_ptr<TQAttrDefKYT> byId(long id) {
        TQAny out;
        imp->listAttrsByCaller(out, "", 3, id);
        return std::unique_ptr<TQAttrDefKYT>(out.isNull() ? nullptr
                                                          : static_cast<TQAttrDefKYT*>(static_cast<tqAttrDef*>(out.value())));
    }
    // State 0 means that no transaction is open, so a call that ended without commit or rollback
    // would show here.
    bool noTransaction() { return ds->getTxManagerKYT()->getState() == 0; }
};

TEST_F(DefImpTest, AttributeListingsByRequest) {
    TQAny all;
    // Request 1 lists everything, 2 looks up by name and 3 by number.
    imp->listAttrsByCaller(all, "", 1, -1);
    auto* list = static_cast<tqCollection*>(all.value());
    std::vector<std::string> names;
    PDefCollectionKYT::forEach<tqAttrDef>(list, [&](tqAttrDef* a) { names.push_back(std::string(a->getName())); });
    EXPECT_EQ(names, (std::vector<std::string>{"SYSNAME", "Amount"}));
    PDefCollectionKYT::deleteAll<tqAttrDef>(list);

    TQAny one;
    // The name matches although it is padded with blanks; the object found is the caller's.
    imp->listAttrsByCaller(one, " Amount ", 2, -1);
    ASSERT_FALSE(one.isNull());
    std::unique_ptr<TQAttrDefKYT> amount(static_cast<TQAttrDefKYT*>(static_cast<tqAttrDef*>(one.value())));
    EXPECT_EQ(amount->getGroupMemberId(), 1100);
    // The row's type 484 becomes attribute type 6, with its 9 and 2 read as precision and scale.
    EXPECT_EQ(amount->getType(), 6);
    EXPECT_EQ(amount->getPrecision(), 9);
    EXPECT_EQ(amount->getScale(), 2);

    TQAny none;
    imp->listAttrsByCaller(none, "amount", 2, -1);   // letter case counts
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(byId(4711), nullptr);
    auto sys = byId(1);
    ASSERT_NE(sys, nullptr);
    // For the row of type 448, the 64 is used as size and as maximum alike.
    EXPECT_EQ(sys->getMax(), 64);
    EXPECT_EQ(sys->getSize(), 64);
    TQAny other;
    imp->listAttrsByCaller(other, "", 9, -1);
    EXPECT_TRUE(other.isNull());
    // Five calls: the list, two by name and two by number. Request 9 is not known and leaves the
    // result null without a call.
    EXPECT_EQ(lsdouble::callCount("KYTGETATTRTYPE"), 5);
}

TEST_F(DefImpTest, AnAddKeepsTheServersIdAndRoundTrips) {
    auto a = attr("Premium", 6);
    // Three digits before the point and two after are sent as a total of 5, and the object is
    // changed to match. Reading it back from the server gives 5 too.
    a->setPrecision(3);
    a->setScale(2);
    a->setGroupMemberId(77);   // an add sends 0 whatever the object holds
    imp->addAttr(a.get());
    EXPECT_EQ(sent(), (std::vector<std::string>{"484", "5", "2"}));
    EXPECT_EQ(lsdouble::lastCall("KYTDEFINEATTRIBUTE").params[10].input, "0");
    EXPECT_EQ(a->getPrecision(), 5);
    // The server's number, next after the existing 1100, replaces the 77 the object held.
    EXPECT_EQ(a->getGroupMemberId(), 1101);
    EXPECT_EQ(std::string(a->getDescription()), "Premium");   // an empty description becomes the name
    auto back = byId(1101);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::string(back->getName()), "Premium");
    EXPECT_EQ(back->getPrecision(), 5);

    a->setDescription("premium paid");
    imp->updateAttr(a.get());
    EXPECT_EQ(std::string(byId(1101)->getDescription()), "premium paid");
    imp->delAttr(a.get());
    // Deleting works by the number the add wrote into the object; without it the delete would have
    // nothing to name.
    EXPECT_EQ(byId(1101), nullptr);
    EXPECT_TRUE(noTransaction());
}

// Each refusal must come before the define procedure is called, so the count at the end is 0 and
// no transaction is left open.
TEST_F(DefImpTest, RefusalsBeforeAnyCall) {
    struct Case {
        const char* name;
        short type;
        long size, precision, scale, min, max;
        unsigned long expected;
    };
    // The name cases cover a reserved word that blanks do not hide, a forbidden character, an
    // empty name, sixteen characters and a bad first character. The others cover a missing or too
    // large length, a scale of 7 above a precision of 5, bounds outside the 16-bit range of -32768
    // to 32767, a minimum above the maximum, and two types that cannot be defined.
    const std::vector<Case> cases = {
        {" NUVREF ", 1, 10, 0, 0, 0, 10, 3672},
        {"Bad-Name", 1, 10, 0, 0, 0, 10, 4150},
        {"", 1, 10, 0, 0, 0, 10, 4150},
        {"ABCDEFGHIJKLMNOP", 1, 10, 0, 0, 0, 10, 3940},
        {"9Lives", 1, 10, 0, 0, 0, 10, 4153},
        {"_Lives", 1, 10, 0, 0, 0, 10, 4153},
        {"NoLength", 1, 0, 0, 0, 0, 0, 3971},
        {"TooWide", 2, 255, 0, 0, 0, 0, 3971},
        {"Money", 6, 0, 5, 7, 0, 0, 4154},
        {"Small", 3, 0, 0, 0, -32769, 5, 3994},
        {"Small", 3, 0, 0, 0, 0, 32768, 3992},
        {"Small", 3, 0, 0, 0, 10, 5, 3996},
        {"Whole", 4, 0, 0, 0, 10, 5, 3996},
        {"Kind5", 5, 0, 0, 0, 0, 0, 5120},
        {"Kind11", 11, 0, 0, 0, 0, 0, 5121},
    };
    for (const Case& c : cases) {
        auto a = attr(c.name, c.type);
        a->setSize(c.size);
        a->setPrecision(c.precision);
        a->setScale(c.scale);
        a->setMin(c.min);
        a->setMax(c.max);
        EXPECT_EQ(errorOf<TQUsageError>([&] { imp->addAttr(a.get()); }), c.expected) << c.name;
    }
    auto unknown = attr("Unknown", 1);
    unknown->setSize(10);
    // The object still has -1 as its number, so there is nothing on the server to update.
    EXPECT_EQ(errorOf<TQUsageError>([&] { imp->updateAttr(unknown.get()); }), 3884u);
    auto system = attr("SYSNAME", 1);
    system->setSize(64);
    system->setGroupMemberId(1);
    // Number 1 is a system attribute, which cannot be deleted. Updating it is accepted, but sends
    // nothing.
    EXPECT_EQ(errorOf<TQUsageError>([&] { imp->delAttr(system.get()); }), 3880u);
    imp->updateAttr(system.get());   // a system attribute under ENU: nothing to send
    EXPECT_EQ(lsdouble::callCount("KYTDEFINEATTRIBUTE"), 0);
    EXPECT_TRUE(noTransaction());
}

TEST_F(DefImpTest, LengthAndScaleNormalised) {
    auto text = attr("Notes", 1);
    text->setSize(100);
    imp->addAttr(text.get());
    // Type 1 goes out as 448 with the size as its length, and the maximum on the object is filled
    // in from the size.
    EXPECT_EQ(sent(), (std::vector<std::string>{"448", "100", "0"}));
    EXPECT_EQ(text->getMax(), 100);
    auto wider = attr("Notes2", 1);
    wider->setSize(100);
    // The maximum is smaller than the size here, and the size is what is sent.
    wider->setMax(50);
    imp->addAttr(wider.get());
    EXPECT_EQ(sent()[1], "100");
    auto small = attr("Tiny", 3);
    small->setScale(20);
    imp->addAttr(small.get());
    // Type 3 sends length 0 but passes the scale on as it was set.
    EXPECT_EQ(sent(), (std::vector<std::string>{"500", "0", "20"}));
    auto stamp = attr("Stamp", 9);
    imp->addAttr(stamp.get());
    // Type 9 gets the fixed length 26 although no size was set.
    EXPECT_EQ(sent(), (std::vector<std::string>{"392", "26", "0"}));
    auto described = attr("Described", 2);
    described->setSize(10);
    described->setDescription(std::string(300, 'd').c_str());
    imp->addAttr(described.get());
    // A description of 300 characters is cut to 254 and not refused.
    EXPECT_EQ(lsdouble::lastCall("KYTDEFINEATTRIBUTE").params[13].input.size(), 254u);
}

// Each return code must become its own error id, and the transaction that the call opened must be
// closed again. A new code needs a row here.
TEST_F(DefImpTest, DefineReturnCodesRollBack) {
    struct Case {
        long rc;
        unsigned long expected;
    };
    for (const Case& c : std::vector<Case>{{7010, 3611}, {7027, 3611}, {7103, 3637}, {7105, 3639}, {7106, 3640},
                                           {7107, 3641}, {7110, 3644}, {7111, 3645}, {7131, 3665}, {7123, 303},
                                           {7999, 3730}}) {
        lsdouble::scriptReturnCode("KYTDEFINEATTRIBUTE", c.rc);
        auto a = attr("Scripted", 2);
        a->setSize(10);
        // Caught by hand because the error's code and text are checked too: it has to carry the
        // server's own return code and name the attribute.
        try {
            imp->addAttr(a.get());
            ADD_FAILURE() << c.rc;
        } catch (const TQUsageError& e) {
            EXPECT_EQ(e.errorId(), c.expected) << c.rc;
            EXPECT_EQ(e.errorCode(), c.rc);
            EXPECT_NE(std::string(e.text(0)).find("Scripted"), std::string::npos) << c.rc;
        }
        EXPECT_TRUE(noTransaction()) << c.rc;
    }
    lsdouble::scriptReturnCode("KYTGETATTRTYPE", 7015);
    TQAny out;
    EXPECT_EQ(errorOf<TQUsageError>([&] { imp->listAttrsByCaller(out, "", 1, -1); }), 3827u);
    // A failed listing leaves the result null, so a caller does not get half a list.
    EXPECT_TRUE(out.isNull());
    EXPECT_TRUE(noTransaction());
}

// ---------------------------------------------------------------- keywords

TEST_F(DefImpTest, KeywordsDefineListAndTranslate) {
    TQNLSKeywordDefKYT k(ds.get());
    k.setClass(2);
    // The add sends 0 in place of 42 and returns the server's number, so a caller has to use the
    // return value: the object is not updated.
    k.setCode(42);
    k.setName("Claim");
    k.setDescription("claims");
    const long code = imp->defineNLSKeyword(&k, 1);
    EXPECT_EQ(code, 1000);
    EXPECT_EQ(k.getCode(), 42);   // the object keeps its code
    EXPECT_EQ(lsdouble::lastCall("KYTDEFINENLSKEYWRD").params[11].input, "0");
    k.setName("Policy");
    imp->defineNLSKeyword(&k, 1);

    // Looking up a name ignores blanks but not letter case. A miss gives -1 for a code and an
    // empty string for a name.
    EXPECT_EQ(imp->retrieveID(2, " Claim "), 1000);
    EXPECT_EQ(imp->retrieveID(2, "claim"), -1);
    EXPECT_EQ(std::string(imp->retrieveName(2, 1001)), "Policy");
    EXPECT_EQ(std::string(imp->retrieveName(2, 4711)), "");

    TQAny all;
    imp->listNLSKeyword(all, 2, 1, -1, "");
    auto* vector = static_cast<PVector*>(all.value());
    ASSERT_EQ(vector->size(), 2u);
    // The keywords are deleted one by one before the vector that points to them.
    for (unsigned long i = 0; i < vector->size(); ++i) delete static_cast<TQNLSKeywordDefKYT*>((*vector)[i]);
    delete vector;
    TQAny empty;
    imp->listNLSKeyword(empty, 7, 1, -1, "");
    // A class without keywords gives an empty vector and not null, and the caller still has to
    // delete it.
    EXPECT_EQ(static_cast<PVector*>(empty.value())->size(), 0u);
    delete static_cast<PVector*>(empty.value());

    TQAny one;
    // Request 10 with a code answers a single keyword object where request 1 answers a vector, so
    // the cast differs.
    imp->listNLSKeyword(one, 2, 10, 1000, "");
    std::unique_ptr<TQNLSKeywordDefKYT> claim(static_cast<TQNLSKeywordDefKYT*>(one.value()));
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(std::string(claim->getDescription()), "claims");
}

TEST_F(DefImpTest, KeywordRefusalsAndReturnCodes) {
    TQNLSKeywordDefKYT k(ds.get());
    k.setClass(2);
    k.setCode(-1);
    k.setName("Nobody");
    // An action that needs a code refuses -1 with 3859, and deleting a code below 1000 is refused
    // with 3857.
    EXPECT_EQ(errorOf<TQUsageError>([&] { imp->defineNLSKeyword(&k, 2); }), 3859u);
    k.setCode(999);
    EXPECT_EQ(errorOf<TQUsageError>([&] { imp->defineNLSKeyword(&k, 3); }), 3857u);
    k.setCode(1000);
    // One character above the longest name. The error id follows the action: 3833 + 1 = 3834 for
    // an add, then 3835 and 3836.
    k.setName(std::string(33, 'N').c_str());
    for (short action : {1, 2, 3})
        EXPECT_EQ(errorOf<TQUsageError>([&] { imp->defineNLSKeyword(&k, action); }), 3833u + action) << action;
    k.setName("Fine");
    // A language code of four characters is refused before the server is called.
    k.setLanguageCode("ENGL");
    EXPECT_EQ(errorOf<TQUsageError>([&] { imp->defineNLSKeyword(&k, 1); }), 3834u);
    EXPECT_EQ(lsdouble::callCount("KYTDEFINENLSKEYWRD"), 0);

    k.setLanguageCode("");   // the session's language
    for (auto [rc, expected] : std::vector<std::pair<long, unsigned long>>{
             {7010, 3860}, {7027, 3860}, {7023, 3861}, {7051, 3857}, {7052, 3858}, {7999, 3834}}) {
        lsdouble::scriptReturnCode("KYTDEFINENLSKEYWRD", rc);
        EXPECT_EQ(errorOf<TQUsageError>([&] { imp->defineNLSKeyword(&k, 1); }), expected) << rc;
        EXPECT_TRUE(noTransaction());
    }
    // The empty language code was filled in from the session, which connected with LANG=ENU.
    EXPECT_EQ(lsdouble::lastCall("KYTDEFINENLSKEYWRD").params[12].input.substr(0, 3), "ENU");

    // A failed listing is never read as an empty one.
    lsdouble::scriptReturnCode("KYTLISTNLSKEYWRD", 7015);
    TQAny out;
    EXPECT_EQ(errorOf<TQUsageError>([&] { imp->listNLSKeyword(out, 2, 1, -1, ""); }), 3772u);
    EXPECT_TRUE(noTransaction());
}

TEST_F(DefImpTest, KeywordTablesOfTheCache) {
    for (auto [cls, name] : std::vector<std::pair<short, const char*>>{{5, "Claim"}, {13, " OpenACL "}}) {
        TQNLSKeywordDefKYT k(ds.get());
        k.setClass(cls);
        k.setName(name);
        imp->defineNLSKeyword(&k, 1);
    }
    PKeyLongCollection byCode(0, 1);
    PKeyStringCollection byName(0, 1);
    // With one of the two tables missing, the load returns without calling the server.
    imp->loadNLSKeywordHashTables(5, nullptr, &byName);
    EXPECT_EQ(lsdouble::callCount("KYTLISTNLSKEYWRD"), 0);
    imp->loadNLSKeywordHashTables(5, &byCode, &byName);
    imp->loadNLSKeywordHashTables(13, &byCode, &byName);
    // Component types share the table with other classes, so the class goes into the key: 5 *
    // 100000 + 1000 = 501000. By name they carry the prefix COMPTYPE.
    auto* typeName = static_cast<TQString*>(byCode.elementWithKey(501000));
    ASSERT_NE(typeName, nullptr);
    EXPECT_EQ(std::string(*typeName), "Claim");
    auto* typeCode = static_cast<long*>(byName.elementWithKey(TQString("COMPTYPE.Claim")));
    ASSERT_NE(typeCode, nullptr);
    EXPECT_EQ(*typeCode, 1000);
    // Class 13 is kept under its plain name and plain code, and the blanks it was defined with are
    // gone.
    auto* aclCode = static_cast<long*>(byName.elementWithKey(TQString("OpenACL")));
    ASSERT_NE(aclCode, nullptr);
    EXPECT_EQ(std::string(*static_cast<TQString*>(byCode.elementWithKey(*aclCode))), "OpenACL");
    // Loading again meets every key: the table's "not unique", and what was
    // there stays.
    EXPECT_THROW(imp->loadNLSKeywordHashTables(5, &byCode, &byName), TQUsageError);
    // One entry for each of the two classes: the refused load neither added nor removed anything.
    EXPECT_EQ(byCode.numberOfElements(), 2);
    lsdouble::scriptReturnCode("KYTLISTNLSKEYWRD", 7015);
    EXPECT_EQ(errorOf<TQUsageError>([&] { imp->loadNLSKeywordHashTables(2, &byCode, &byName); }), 3772u);
    {
        // The tables do not free what they point to. One holds codes and the other holds strings,
        // so each element is cast back to its own type before it is deleted.
        PKeyStringCollection::Cursor c(byName);
        for (c.setToFirst(); c.isValid(); c.setToNext()) delete static_cast<long*>(c.element());
    }
    PKeyLongCollection::Cursor c(byCode);
    for (c.setToFirst(); c.isValid(); c.setToNext()) delete static_cast<TQString*>(c.element());
}

}  // namespace
