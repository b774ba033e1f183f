// The text forms of the link worker's arguments and of pending links.
#include <gtest/gtest.h>

#include <memory>

#include "ErrorOf.h"
#include "LinksFixture.h"
#include "PTxManagerKYT.h"
#include "TQFolder.h"
#include "TQPid.h"
#include "TQSequentialCollection.h"

namespace linktest {
namespace {

using W = PLinkCRUDKYT;

// Adds nothing to the fixture but gives the suite its name. The namespace blocks reopened further
// down are the same unnamed namespace, so their tests use this class too.
class LinkTextsTest : public LinksTest {};

TEST_F(LinkTextsTest, ArgumentTexts) {
    TQDDO* a = item("A");
    // Three kinds of identifier are told apart: none at all (bare), one that is not a TQPidKYT
    // (foreign), and the full one of a.
    NoPidDDO bare;
    TQPid foreign;
    foreign.setObjectType("Row");
    TQDDO other(foreign, 10);
    TQFolder folder;
    TQLinkCollection links;
    TQSequentialCollection sequence;
    PVector vector(10, 10);
    std::unique_ptr<TQLink> l(link("Cites", a, item("B")));
    PLink record(a, item("B"), nullptr, "Cites", 2);
    int something = 3;
    // The static type of the argument picks the overload, hence the casts on the null pointers.
    // Values outside the known range, such as the boolean 2 or the constant 9, get a text of their
    // own and are not refused.
    struct Case {
        TQString got;
        const char* want;
    } cases[] = {
        {W::obj2String(1), "TRUE"},
        {W::obj2String(0), "FALSE"},
        {W::obj2String(2), "TQBoolean<unknown>"},
        {W::obj2String(static_cast<TQDDO*>(nullptr)), "TQDDO*<NULL>"},
        {W::obj2String(&bare), "TQDDO*<PID IS NULL>"},
        {W::obj2String(a), "TQDDO*<Claim[@ITEMID=\"A\"]>"},
        {W::obj2String(&other), "TQDDO*<Row[NOT KYT PID]>"},
        {W::obj2String(&folder), "TQFolder*[Size='0']"},
        {W::obj2String(static_cast<TQFolder*>(nullptr)), "TQFolder*<NULL>"},
        {W::obj2String(&links), "TQLinkCollection*[Size='0']"},
        {W::obj2String(&sequence), "TQSequentialCollection*[Size='0']"},
        {W::obj2String(&vector), "PVector*[Size='0']"},
        {W::obj2String(l.get()), "TQLink*(Claim[A] --(Cites)--> Claim[B] , NULL)"},
        {W::obj2String(static_cast<TQLink*>(nullptr)), "TQLink*<NULL>"},
        {W::obj2String(&record), "PLink*('-'Claim[A] --(Cites)--> Claim[B] , NULL)"},
        {W::obj2String(static_cast<PTxManagerKYT*>(nullptr)), "PTxManagerKYT*<NULL>"},
        {W::obj2String(ds().getTxManagerKYT()), "PTxManagerKYT*<instance>"},
        {W::obj2String(static_cast<void*>(&something)), "void*<instance>"},
        {W::obj2String(static_cast<void*>(nullptr)), "void*<NULL>"},
        {W::obj2String(static_cast<tqDatastore*>(nullptr)), "tqDatastore*<NULL>"},
        {W::obj2String(static_cast<tqDatastore*>(&ds())),
         "tqDatastore*[KYT]<name='VLOLIB', connector='KYT', isConnected='TRUE', user='BOB'>"},
        {W::obj2String(static_cast<TQDatastoreKYT*>(&ds())),
         "TQDatastoreKYT<name='VLOLIB', connector='KYT', isConnected='TRUE', user='BOB'>"},
        {W::constantName(W::DIRECTION_OUTBOUND), "DIRECTION_OUTBOUND"},
        {W::constantName(W::CHANGE_ALL), "CHANGE_ALL"},
        {W::constantName(9), "Unknown <9>"},
    };
    // TQString converts to const char*, and EXPECT_STREQ then compares the characters, not the
    // pointers.
    for (const Case& c : cases) EXPECT_STREQ(c.got, c.want);
}

TEST_F(LinkTextsTest, PendingLinkTexts) {
    TQDDO* a = item("A");
    TQDDO* b = item("B");
    NoPidDDO bare;
    // The last argument is the action and decides the sign: 1 prints '+', 2 prints '-' and 0
    // prints none.
    PLink add(a, b, item("L"), "Cites", 1);
    PLink unsourced(&bare, b, nullptr, "Cites", 1);
    // A null DDO and a DDO without an identifier give different texts, so this record covers the
    // null case for both ends and the other for the link item.
    PLink listed(nullptr, nullptr, &bare, "Cites", 0);
    // The texts are compared character by character, the spelling DDEO included, so a change of
    // wording in the worker has to be made here as well.
    struct Case {
        TQString got;
        const char* want;
    } cases[] = {
        {add.toString(), "('+'Claim[A] --(Cites)--> Claim[B] , Claim[L])"},
        {unsourced.toString(), "('+'SOURCE PID IS NULL --(Cites)--> Claim[B] , NULL)"},
        {listed.toString(), "(SOURCE DDEO IS NULL --(Cites)--> TARGET DDO IS NULL , LINK ITEM PID IS NULL)"},
        {PLink::toString(static_cast<TQLink*>(nullptr)), "(NULL)"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.got, c.want);
    auto w = worker();
    // The list holds the addresses of records on the stack, which works only because the vector
    // does not delete its elements.
    PVector list(10, 10);
    list.addLast(&add);
    list.addLast(&unsourced);
    // The header gives the count; each record follows on its own line, indented by four spaces,
    // with a comma between records and the bracket right after the last.
    EXPECT_STREQ(w->linksToString(&list),
                 "\n[ Links:  (Total = '2')\n    ('+'Claim[A] --(Cites)--> Claim[B] , Claim[L]),\n"
                 "    ('+'SOURCE PID IS NULL --(Cites)--> Claim[B] , NULL)]");
}

// A record made from DDOs hands out a new link each time, whose ends stay
// the record's: deleting it leaves the DDOs alone.
TEST_F(LinkTextsTest, LinkOfARecordDoesNotOwnItsEnds) {
    TQDDO* a = item("A");
    TQDDO* b = item("B");
    PLink record(a, b, nullptr, "Cites", 1);
    std::unique_ptr<TQLink> first(record.getTQLink());
    std::unique_ptr<TQLink> second(record.getTQLink());
    // Compared while both links are alive: had the first been freed before the second was made,
    // the same address could have been used again.
    EXPECT_NE(first.get(), second.get());
    first.reset();
    second.reset();
    // Building the text reads the identifier of the source, which would fail here if deleting a
    // link had taken its ends along.
    EXPECT_EQ(W::obj2String(a), TQString("TQDDO*<Claim[@ITEMID=\"A\"]>"));
}

// A record made from a link answers the ends the link had when the record
// was made, a derived DDO as itself, even after the link was given others.
TEST_F(LinkTextsTest, RecordOfALinkKeepsItsEnds) {
    TQDDO* a = item("A");
    TQDDO* b = item("B");
    NoPidDDO bare;
    TQLink link("Cites", a, &bare, b, 1, 1, 1);
    PLink record(&link, 2);
    // From here on the link runs from B to A with no link item, so an answer taken from the link
    // at call time would differ from the record's on all three ends.
    link.setSource(b, 1);
    link.setTarget(a, 1);
    link.setLinkItem(nullptr, 1);
    EXPECT_EQ(record.getSource(), a);
    EXPECT_EQ(record.getTarget(), static_cast<TQDDO*>(&bare));
    EXPECT_EQ(record.getLinkDDO(), b);
    // A record made from a link gives back that very link, unlike one made from DDOs, which builds
    // a new one per call.
    EXPECT_EQ(record.getTQLink(), &link);
    EXPECT_STREQ(record.toString(), "('-'Claim[A] --(Cites)--> TARGET PID IS NULL , Claim[B])");
}

}  // namespace
}  // namespace linktest

namespace linktest {
namespace {

// The worker's root test reads its own inputs and names what is missing;
// the other document-model tests are the datastore's.
TEST_F(LinkTextsTest, DocumentModelTestsOfTheWorker) {
    auto w = worker();
    NoPidDDO bare;
    EXPECT_EQ(w->isRoot(item("A")), 1);
    EXPECT_EQ(w->isRoot(item("C", "WitnessShort")), 0);
    // A missing identifier and an unknown item type are both refused with the same message, 3854,
    // rather than answered with 0.
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { w->isRoot(&bare); }), 3854u);
    EXPECT_EQ(vlotest::errorOf<TQDatastoreError>([&] { w->isRoot(item("N", "Nowhere")); }), 3854u);
    TQDDO* folder = item("F", "Policy", 2);
    // Being created as a folder item is not enough: the answer turns to 1 only once
    // setupAsKYTFolder has run.
    EXPECT_EQ(w->isSetupLikeKYTFolder(folder), 0);
    ds().setupAsKYTFolder(folder);
    EXPECT_EQ(w->isSetupLikeKYTFolder(folder), 1);
    EXPECT_EQ(w->isDefinedAsKYTDocumentModel(item("D", "Claim", 1)), 1);
    EXPECT_EQ(w->isDefinedAsKYTDocumentModelDocument(item("D", "Claim", 1)), 1);
    EXPECT_EQ(w->isDefinedAsKYTDocumentModelDocument(item("D", "Claim", 2)), 0);
    // The same kind of item was just found to be defined as a document, yet it is not set up like
    // one, since nothing here has done so. The two questions are independent.
    EXPECT_EQ(w->isSetupLikeKYTDocumentModelDocument(item("D", "Claim", 1)), 0);
}

TEST_F(LinkTextsTest, DumpsToStandardOutput) {
    auto w = worker();
    TQDDO* folder = item("F", "Policy", 2);
    ds().setupAsKYTFolder(folder);
    TQDDO* member = item("M");
    // item() leaves its DDO last in held. Ownership has to be given up before another item is
    // made, or the wrong DDO would be released.
    held.back().release();
    held.pop_back();
    w->addObjectToKYTFolder(folder, member);
    testing::internal::CaptureStdout();
    w->printLink(nullptr);
    w->printAllLinks(folder);
    w->printKYTFolder(item("P"));
    w->printKYTFolder(folder);
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 matches only at the very start. As the folder text follows (NULL)
    // directly, printAllLinks on a folder without links and printKYTFolder on a plain item must
    // have printed nothing.
    EXPECT_EQ(out.rfind("(NULL)    <KYT Document Model Folder>\n        <Total Number> 1 </Total Number>\n"
                        "            <DDO>\n                    <PID>\n"
                        "                        <OBJECT TYPE> Claim </OBJECT TYPE>\n"
                        "                        <ITEM ID> M </ITEM ID>\n", 0),
              0u)
        << out;
    // Only the end of the member's entry is checked here; the lines between the item id and the
    // attribute count are left open.
    EXPECT_NE(out.find("                    <NUMBER ATTRIBUTES> 0 </NUMBER ATTRIBUTES>\n            </DDO>\n"
                       "    </KYT Document Model Folder>\n"),
              std::string::npos)
        << out;
}

// A worker kept across a disconnect asks the datastore for its definition
// and its manager at each use, never for what the disconnect freed.
TEST_F(LinkTextsTest, LongLivedWorkerOutlivesADisconnect) {
    auto w = worker();
    TQDDO* a = item("A");
    std::unique_ptr<TQLink> l(link("Cites", a, item("B")));
    w->createLink(l.get());
    ds().disconnect();
    ds().connect("VLOLIB", "bob", "bobpw", "");
    // This must be the worker made before the disconnect. The link it wrote is still on the fake
    // server, so an empty store shows that the delete got through the new connection.
    w->deleteLink(l.get());
    EXPECT_TRUE(stored().empty());
}

}  // namespace
}  // namespace linktest
