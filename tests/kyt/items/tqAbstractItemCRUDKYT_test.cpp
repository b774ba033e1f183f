// The item-operation base's translations and the retrieve options: return
// codes to messages, SQL codes to exception classes, option words to levels
// and flags.
#include <gtest/gtest.h>

#include <string>
#include <strings.h>

#include "PRetrieveItemKYT.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "tqAbstractItemCRUDKYT.h"

namespace {

// Codes without an entry of their own, such as 7105, 7106, 7201 and 7999, share 3601 with code 0.
// Neighbouring codes can part ways: 7200 gives 3673 but 7201 gives 3601, and 7000 gives 3743 but
// 7001 gives 3602, so the translation cannot be reduced to ranges or an offset.
TEST(ItemCRUDBase, ReturnCodesTranslateByTable) {
    const std::pair<int, int> table[] = {
        {0, 3601},    {7105, 3601}, {7999, 3601}, {7001, 3602}, {7022, 3623}, {7000, 3743}, {7008, 3609},
        {7023, 3609}, {7013, 3614}, {7025, 3614}, {7020, 3621}, {7978, 3621}, {7024, 3631}, {7100, 3634},
        {7124, 3658}, {7162, 5260}, {7200, 3673}, {7215, 3688}, {7250, 3696}, {7253, 3699}, {7400, 3624},
        {7401, 3601}, {7405, 3629}, {7419, 5060}, {7201, 3601}, {7106, 3601}};
    for (const auto& [rc, message] : table) EXPECT_EQ(tqAbstractItemCRUDKYT::getErrorMessageIdKYT(rc), message) << rc;
}

TEST(ItemCRUDBase, UnknownCodeTakesTheServerText) {
    // 3601 uses the library server's own text of the code, not the connector's.
    const TQString text = tqAbstractItemCRUDKYT::getErrorMessageKYT(7105);
    // Searches the whole text, so the connector's prefix may not turn up even in the middle.
    EXPECT_EQ(std::string(text).find("PAV3601A"), std::string::npos);
    const TQString known = tqAbstractItemCRUDKYT::getErrorMessageKYT(7023);
    // With start position 0, rfind can match only at the very beginning, which makes this a
    // "starts with" test.
    EXPECT_EQ(std::string(known).rfind("PAV3609A", 0), 0u) << known;
}

TEST(ItemCRUDBase, SqlCodesChooseTheClassByDatabase) {
    // Each database number has its own set of SQL codes. For 0, -803 means already there and 100
    // not found; for 1 these are -1 and 1403. A code that belongs to the other set is not
    // recognised and ends as TQDatastoreAccessError, while -433 under 0 and 9999 under 1 give the
    // plain base class.
    struct Case {
        short db;
        long sql;
        std::string kind;
    } cases[] = {{0, -803, "TQDataObjectAlreadyExists"}, {0, 100, "TQDataObjectNotFound"}, {0, -433, "TQException"},
                 {0, 1403, "TQDatastoreAccessError"},     {0, -1, "TQDatastoreAccessError"},
                 {1, -1, "TQDataObjectAlreadyExists"},   {1, 1403, "TQDataObjectNotFound"}, {1, 9999, "TQException"},
                 {1, -803, "TQDatastoreAccessError"},    {1, 100, "TQDatastoreAccessError"}};
    for (const Case& c : cases) {
        try {
            // The return code is 7001 in every case, so the message id stays 3602, the table's
            // answer for 7001, and only the class varies with the SQL code. The error code carried
            // is the return code, not the SQL code.
            tqAbstractItemCRUDKYT::throwSQLError(c.db, 7001, c.sql, "42000", {"PRetrieveItemKYT", "", 7});
            // Without this line a call that returned normally would skip the handler and the case
            // would pass unchecked.
            ADD_FAILURE() << "nothing thrown";
        } catch (const TQException& e) {
            // One handler for the base class catches every kind; the name the object reports tells
            // which class was thrown.
            EXPECT_EQ(std::string(e.name()), c.kind) << c.db << " " << c.sql;
            EXPECT_EQ(std::string(e.errorState()), "42000");
            EXPECT_EQ(e.errorId(), 3602u);
            EXPECT_EQ(e.errorCode(), 7001);
        }
    }
}

// One row of expectations: the option word, the level it yields, then the flags 0x2, 0x10, 0x40
// and 0x80 in that order, followed by 0x20, 0x800 and 0x1000.
struct Expect {
    long word;
    short level;
    int a, b, c, d, projection, outbound, inbound;
};

TEST(RetrieveOptions, WordsNormaliseToOneLevel) {
    // Exactly one of the four level flags is left set. 0x80 wins every mix it is in; mixes of the
    // others fall back to 0x40 and level 4, as does an empty word. 0x20 alone also gives level 3
    // and stays set, but next to 0x80 it is cleared and both link flags come on instead. 0x20 with
    // 0x800 keeps just the outbound link: level 3, projection 1, outbound 1, inbound 0.
    const Expect table[] = {
        {0x0, 4, 0, 0, 1, 0, 0, 0, 0},       {0x2, 1, 1, 0, 0, 0, 0, 0, 0},
        {0x10, 2, 0, 1, 0, 0, 0, 0, 0},      {0x40, 4, 0, 0, 1, 0, 0, 0, 0},
        {0x80, 3, 0, 0, 0, 1, 0, 1, 1},      {0x2 | 0x10, 4, 0, 0, 1, 0, 0, 0, 0},
        {0x2 | 0x40, 4, 0, 0, 1, 0, 0, 0, 0}, {0x2 | 0x80, 3, 0, 0, 0, 1, 0, 1, 1},
        {0x10 | 0x40, 4, 0, 0, 1, 0, 0, 0, 0}, {0x10 | 0x80, 3, 0, 0, 0, 1, 0, 1, 1},
        {0x40 | 0x80, 3, 0, 0, 0, 1, 0, 1, 1}, {0x2 | 0x10 | 0x40 | 0x80, 3, 0, 0, 0, 1, 0, 1, 1},
        {0x20, 3, 0, 0, 0, 1, 1, 0, 0},      {0x20 | 0x80, 3, 0, 0, 0, 1, 0, 1, 1},
        {0x20 | 0x800, 3, 0, 0, 0, 1, 1, 1, 0}, {0x41 | 0x1000, 4, 0, 0, 1, 0, 0, 0, 1}};
    for (const Expect& e : table) {
        // A new object for each row, so that no flag of an earlier word can influence the next.
        POptionsKYT o(nullptr);
        o.parseOptions(e.word);
        EXPECT_EQ(o.getLevel(), e.level) << std::hex << e.word;
        EXPECT_EQ(o.isSet(0x2), e.a) << std::hex << e.word;
        EXPECT_EQ(o.isSet(0x10), e.b) << std::hex << e.word;
        EXPECT_EQ(o.isSet(0x40), e.c) << std::hex << e.word;
        EXPECT_EQ(o.isSet(0x80), e.d) << std::hex << e.word;
        EXPECT_EQ(o.isSet(0x20), e.projection) << std::hex << e.word;
        EXPECT_EQ(o.isSet(0x800), e.outbound) << std::hex << e.word;
        EXPECT_EQ(o.isSet(0x1000), e.inbound) << std::hex << e.word;
    }
}

TEST(RetrieveOptions, PairsSetTheWord) {
    POptionsKYT none(nullptr);
    // The cast picks the overload for pairs. A null array is not read even though the count says
    // 3, and the level stays 0, unlike an option word of 0, which gives level 4.
    none.parseOptions(static_cast<const TQNVPair*>(nullptr), 3);
    EXPECT_EQ(none.getLevel(), 0);
    EXPECT_EQ(none.getOptions(), 0);

    // The values tell the possible outcomes apart: 0x10 alone gives level 2, 0x2 alone would give
    // 1, and both combined would give 4. NO_ERROR_IF_NOT_FOUND carries 0 and the flag is still
    // expected to be 1, so its value does not switch it off.
    TQNVPair pairs[] = {TQNVPair("RETRIEVE_OPTION", TQAny(0x10L)), TQNVPair("RETRIEVE_OPTION", TQAny(0x2L)),
                        TQNVPair("NO_ERROR_IF_NOT_FOUND", TQAny(0L)), TQNVPair("Other", TQAny(1L))};
    POptionsKYT o(nullptr);
    o.parseOptions(pairs, 4);
    EXPECT_EQ(o.getLevel(), 2);   // the second RETRIEVE_OPTION is ignored
    EXPECT_EQ(o.noErrorIfNotFound(), 1);

    TQNVPair fed[] = {TQNVPair("isFed", TQAny(1))};
    POptionsKYT f(nullptr);
    f.parseOptions(fed, 1);
    EXPECT_EQ(f.isFed(), 1);
    EXPECT_EQ(f.isSet(0x20), 1);

    // A pair with a name but no value is refused with 7138, even under a name the options do not
    // use; the same name with a value passed above.
    TQNVPair empty[] = {TQNVPair("Other")};
    POptionsKYT e(nullptr);
    try {
        e.parseOptions(empty, 1);
        ADD_FAILURE() << "nothing thrown";
    } catch (const TQException& x) {
        EXPECT_EQ(x.errorId(), 7138u);
    }
}

}  // namespace

#include "PVector.h"
#include "TQChildCollection.h"
#include "TQDDO.h"
#include "TQPidKYT.h"

namespace {

// The protected helpers, on an unbound worker.
struct Exposed : tqAbstractItemCRUDKYT {
    using tqAbstractItemCRUDKYT::clearChildCollVector;
    using tqAbstractItemCRUDKYT::ddoHasLinks;
    using tqAbstractItemCRUDKYT::getSemanticType;
    using tqAbstractItemCRUDKYT::isSystemAttribute;
    using tqAbstractItemCRUDKYT::putACLName;
    using tqAbstractItemCRUDKYT::putProperty;
    using tqAbstractItemCRUDKYT::putPropertyTaking;
    using tqAbstractItemCRUDKYT::PutSlot;
    using tqAbstractItemCRUDKYT::setACLNameInDDO;
    using tqAbstractItemCRUDKYT::setPidInDDO;
};

// An ACL name is kept as it stands when the new one differs only in the
// case of its letters; any other difference replaces it.
TEST(ItemCRUDBase, AnACLNameIsReplacedOnlyWhenItDiffersBeyondCase) {
    // Only the ASCII letters count as equal across case. The accented bytes E9 and C9 differ, and
    // so do '-' and '_'. Ledger and Ledgers are tried in both directions because a comparison that
    // stopped at the shorter name would take them for equal.
    const struct {
        const char* held;
        const char* put;
        const char* after;
    } cases[] = {
        {"Ledger", "LEDGER", "Ledger"}, {"ledger_9", "LeDgEr_9", "ledger_9"}, {"", "", ""},
        {"Ledger", "Ledgers", "Ledgers"}, {"Ledgers", "Ledger", "Ledger"},  {"Ledger", "", ""},
        {"a-b", "A_B", "A_B"},           {"\xe9t\xe9", "\xc9T\xc9", "\xc9T\xc9"},
    };
    for (const auto& c : cases) {
        Exposed w;
        TQDDO ddo;
        ddo.addProperty("SYSROOTATTRS.ACLCODE", TQAny(TQString(c.held)));
        // Clears the mark left by adding the property, so that the check below sees only what
        // putACLName did.
        ddo.resetPropertyChanged();
        w.putACLName(&ddo, c.put);
        EXPECT_EQ(static_cast<TQString>(ddo.getPropertyByName("SYSROOTATTRS.ACLCODE")), TQString(c.after)) << c.put;
        // A name that is kept must not be written again either: Ledger against LEDGER leaves the
        // mark at 0, Ledger against Ledgers sets it to 1.
        EXPECT_EQ(ddo.isPropertyChanged(1), std::string(c.held) != c.after ? 1 : 0) << c.put;
    }
}

TEST(ItemCRUDBase, PropertyHelpersKeepOnePropertyEach) {
    Exposed w;
    TQDDO ddo;
    // An object without a semantic type property is answered with 4 instead of an error.
    EXPECT_EQ(w.getSemanticType(&ddo), 4);
    EXPECT_EQ(w.ddoHasLinks(&ddo), 0);
    w.setLastOperation(&ddo, "RETRIEVE", "FAIL");
    // The second call must replace the first one's property; the count of 1 and the value SUCCESS
    // below prove both halves of that.
    w.setLastOperation(&ddo, "RETRIEVE", "SUCCESS");
    EXPECT_EQ(ddo.propertyCount(), 1);
    const TQNVPair last = static_cast<TQNVPair>(ddo.getPropertyByName("last_operation"));
    EXPECT_EQ(last.getValue().toString(), TQString("SUCCESS"));

    // Code -1 is no ACL: an empty name replaces a present one.
    ddo.addProperty("SYSROOTATTRS.ACLCODE", TQAny(TQString("Ledger")));
    w.setACLNameInDDO(&ddo, -1);
    EXPECT_EQ(static_cast<TQString>(ddo.getPropertyByName("SYSROOTATTRS.ACLCODE")), TQString(""));

    w.setPidInDDO("A1", "C1", 3, "Invoice", 2100, &ddo);
    // The dynamic_cast gives null when the object's pid is of another class, so the assertion has
    // to come before the first use.
    auto* pid = const_cast<TQPidKYT*>(dynamic_cast<const TQPidKYT*>(ddo.getPidObject()));
    ASSERT_NE(pid, nullptr);
    EXPECT_EQ(pid->getItemId(), TQString("A1"));
    EXPECT_EQ(pid->getVersionNumber(), TQString("3"));
    EXPECT_EQ(pid->getComponentTypeId(), TQString("2100"));
    EXPECT_EQ(pid->getObjectType(), TQString("Invoice"));

    try {
        // A null object is an error of its own, 385, and does not get the default of 4.
        w.getSemanticType(nullptr);
        ADD_FAILURE() << "nothing thrown";
    } catch (const TQUsageError& e) {
        EXPECT_EQ(e.errorId(), 385u);
    }
}

// An application's class that also finds a property by its name in lower
// case.
struct AnyCase : TQDDO {
    // Ids start at 1 and 0 means not found. The first match in id order wins, so names that differ
    // only in case lead to the same property.
    unsigned short propertyId(const char* name) const override {
        for (unsigned short id = 1; id <= propertyCount(); ++id)
            if (strcasecmp(static_cast<const char*>(getPropertyName(id)), name) == 0) return id;
        return 0;
    }
};

TEST(ItemCRUDBase, PutPropertyReplacesWhatTheObjectsSearchFinds) {
    TQDDO plain;
    AnyCase own;
    TQDDO* const objects[] = {&plain, &own};
    for (TQDDO* ddo : objects) {
        // An empty name is a name like any other: putting "" later must replace this property at
        // id 1. With Owner at 2 and Desk added at 3, the count ends at 3.
        ddo->addProperty("", TQAny(TQString("unnamed")));
        ddo->addProperty("Owner", TQAny(TQString("first")));
        Exposed::putProperty(ddo, "Owner", TQAny(TQString("second")));
        Exposed::putProperty(ddo, "Desk", TQAny(TQString("north")));
        Exposed::putProperty(ddo, "", TQAny(TQString("renamed")));
        EXPECT_EQ(ddo->propertyCount(), 3);
        EXPECT_EQ(static_cast<TQString>(ddo->getPropertyByName("Owner")), TQString("second"));
        EXPECT_EQ(static_cast<TQString>(ddo->getPropertyByName("Desk")), TQString("north"));
        EXPECT_EQ(static_cast<TQString>(ddo->getProperty(1)), TQString("renamed"));
        EXPECT_EQ(ddo->isPropertySet(3), 1);
    }
    // The object's own search finds "owner" under "Owner": no second one.
    Exposed::putProperty(&own, "owner", TQAny(TQString("third")));
    EXPECT_EQ(own.propertyCount(), 3);
    EXPECT_EQ(static_cast<TQString>(own.getPropertyByName("Owner")), TQString("third"));
}

// A slot tries the id its name had on the last object; on an object of
// another shape that id holds another property, which stays as it is, and
// the name is searched for or added.
TEST(ItemCRUDBase, ASlotPutsUnderItsNameWhateverTheLastObjectHeld) {
    Exposed::PutSlot slot("SYSROOTATTRS.CREATEUSERID");
    TQDDO first, other, empty;
    // Takes id 1, so the slot's property lands at id 2. That is the id the slot brings along to
    // the next object, where last_operation sits at 2 and the wanted name at 3.
    first.addProperty("item-type", TQAny(static_cast<unsigned short>(4)));
    Exposed::putProperty(&first, slot, TQAny(TQString("clerk")));
    Exposed::putProperty(&first, slot, TQAny(TQString("auditor")));
    EXPECT_EQ(first.propertyCount(), 2);
    EXPECT_EQ(static_cast<TQString>(first.getProperty(2)), TQString("auditor"));

    other.addProperty("semantic-type", TQAny(1L));
    other.addProperty("last_operation", TQAny(TQString("kept")));
    other.addProperty("SYSROOTATTRS.CREATEUSERID", TQAny(TQString("before")));
    other.resetPropertyChanged();
    Exposed::putProperty(&other, slot, TQAny(TQString("after")));
    EXPECT_EQ(other.propertyCount(), 3);
    EXPECT_EQ(static_cast<TQString>(other.getProperty(2)), TQString("kept"));
    EXPECT_EQ(static_cast<TQString>(other.getProperty(3)), TQString("after"));
    // Both marks are needed: the property at the old id was not even touched, and the one found by
    // name was written.
    EXPECT_EQ(other.isPropertyChanged(2), 0);
    EXPECT_EQ(other.isPropertyChanged(3), 1);

    // Taken: the object holds the value made, the caller what it held.
    TQAny made(TQString("taken"));
    // This object has no properties at all, so whatever id the slot remembers is out of range and
    // the name has to be added. Nothing was held before, which is why the caller's value comes
    // back null.
    Exposed::putPropertyTaking(&empty, slot, made);
    EXPECT_EQ(empty.propertyCount(), 1);
    EXPECT_EQ(static_cast<TQString>(empty.getPropertyByName("SYSROOTATTRS.CREATEUSERID")), TQString("taken"));
    EXPECT_EQ(empty.isPropertySet(1), 1);
    EXPECT_TRUE(made.isNull());
    TQAny again(TQString("again"));
    // Now the property exists, and the two values trade places: "again" goes into the object and
    // "taken" comes back to the caller.
    Exposed::putPropertyTaking(&empty, slot, again);
    EXPECT_EQ(static_cast<TQString>(again), TQString("taken"));
    EXPECT_EQ(static_cast<TQString>(empty.getProperty(1)), TQString("again"));
}

TEST(ItemCRUDBase, SystemAttributeNamesAreExact) {
    Exposed w;
    // The exact spelling is required: neither another case nor a longer name that begins with a
    // known one is accepted.
    EXPECT_EQ(w.isSystemAttribute("SysRootAttrs"), 1);
    EXPECT_EQ(w.isSystemAttribute("SysChildAttrs"), 1);
    EXPECT_EQ(w.isSystemAttribute("sysrootattrs"), 0);
    EXPECT_EQ(w.isSystemAttribute("SysRootAttrsX"), 0);
}

TEST(ItemCRUDBase, ClearingAListDropsNullEntries) {
    Exposed w;
    PVector list(10, 0);
    // The null stands before a real entry, so clearing must step over it and still reach the
    // collection behind it.
    list.addLast(nullptr);
    list.addLast(new TQChildCollection());
    w.clearChildCollVector(&list);
    EXPECT_EQ(list.size(), 0u);
}

}  // namespace
