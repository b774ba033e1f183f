// Foreign-key definitions and the look-up of their values through a query.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ErrorOf.h"
#include "PPlainCollectionKYT.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQForeignKeyDefKYT.h"
#include "TQNVPair.h"
#include "TQResults.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"

namespace {

using vlotest::errorOf;
using Names = std::vector<std::string>;

std::string str(const TQString& s) { return std::string(static_cast<const char*>(s)); }

// Takes ownership of the list and of each array in it: the arrays are freed one by one, then the
// list, so a caller must not touch either afterwards. The width must match the listing called, 3
// for the info and 4 for the details, since it alone bounds the read of t.
Names triples(tqCollection* list, int width) {
    Names out;
    PPlainCollectionKYT::forEach<TQString>(list, [&](TQString* t) {
        std::string row;
        for (int i = 0; i < width; ++i) row += (i ? "," : "") + str(t[i]);
        out.push_back(row);
        delete[] t;
    });
    delete list;
    return out;
}

TEST(TQForeignKeyDefKYT, PairsAreKeptByNameAndListedBySequenceNumber) {
    TQForeignKeyDefKYT key;
    key.addSrcAndTgtAttrName(" NAME ", "TNAME", 2);
    // The duplicate test ignores blanks and case; the removal does not.
    EXPECT_EQ(errorOf<TQUsageError>([&] { key.addSrcAndTgtAttrName("Name", "X", 5); }), 3949u);
    EXPECT_EQ(errorOf<TQUsageError>([&] { key.removeSourceAttrName("NAME"); }), 3951u);
    EXPECT_EQ(errorOf<TQUsageError>([&] { key.addSrcAndTgtAttrName("Other", "X", 2); }), 7195u);
    // Added ahead of 9 on purpose: both insertion order and a textual comparison of the numbers
    // would list 10 before 9. The fourth argument is the display flag, which reads back as 0 for
    // pairs added without it.
    key.addSrcAndTgtAttrName("b", "TB", 10, 1);
    key.addSrcAndTgtAttrName("a", "TA", 9);
    EXPECT_EQ(triples(key.listForeignKeyAttrInfo(), 3), (Names{"2, NAME ,TNAME", "9,a,TA", "10,b,TB"}));
    long n = 0;
    // The two arrays run in parallel, so one index names the same pair in both. The caller frees
    // them with delete[], and the count comes back through n.
    std::unique_ptr<TQString[]> sources(key.listSourceAttrNames(n));
    ASSERT_EQ(n, 3);
    std::unique_ptr<TQString[]> targets(key.listTargetAttrNames(n));
    EXPECT_EQ(str(sources[1]) + str(targets[1]), "aTA");
    EXPECT_EQ(str(sources[2]) + str(targets[2]), "bTB");

    EXPECT_EQ(key.getDisplayFlag(9), 0);
    EXPECT_EQ(key.getDisplayFlag(10), 1);
    // A non-zero flag is reported as 1: the 5 set here comes back as 1 from the getter and in the
    // fourth column of the details.
    key.setDisplayFlag(9, 5);
    EXPECT_EQ(key.getDisplayFlag(9), 1);
    EXPECT_EQ(triples(key.listForeignKeyAttrDetails(), 4), (Names{"2, NAME ,TNAME,0", "9,a,TA,1", "10,b,TB,1"}));
    // No pair has sequence number 7. The code is the same 7195 that a sequence number already in
    // use gives.
    EXPECT_EQ(errorOf<TQUsageError>([&] { key.setDisplayFlag(7, 1); }), 7195u);
    EXPECT_EQ(errorOf<TQUsageError>([&] { key.getDisplayFlag(7); }), 7195u);

    // The copy has its own pairs: removing "a" from it leaves all three in the original.
    TQForeignKeyDefKYT copy(key);
    copy.removeSourceAttrName("a");
    EXPECT_EQ(triples(copy.listForeignKeyAttrInfo(), 3), (Names{"2, NAME ,TNAME", "10,b,TB"}));
    EXPECT_EQ(triples(key.listForeignKeyAttrInfo(), 3).size(), 3u);

    TQForeignKeyDefKYT empty;
    // With no pairs the array is null and n, still 3 from the calls above, is overwritten with 0.
    EXPECT_EQ(empty.listSourceAttrNames(n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(triples(empty.listForeignKeyAttrInfo(), 3), Names{});
    EXPECT_EQ(str(empty.getTargetCompTypeName()), "");
}

TEST(TQForeignKeyDefKYT, ATargetIsAComponentTypeOrATableNeverBoth) {
    TQForeignKeyDefKYT key;
    // An empty name does not count as a target, so the table name can still be set after it. The
    // code tells which setter refused: 5248 for the component type, 5249 for the table.
    key.setTargetCompTypeName("");
    key.setTargetTableName("EXTERNAL");
    EXPECT_EQ(errorOf<TQUsageError>([&] { key.setTargetCompTypeName("Policy"); }), 5248u);
    TQForeignKeyDefKYT other;
    other.setTargetCompTypeName("Policy");
    other.setTargetTableName("");
    EXPECT_EQ(errorOf<TQUsageError>([&] { other.setTargetTableName("EXTERNAL"); }), 5249u);
}

// A datastore that answers every query with canned DDOs and keeps what it
// was asked.
class QueryDatastore : public tqDatastore {
public:
    QueryDatastore() : tqDatastore("KYT", "FKLIB") {}
    using tqDatastore::evaluate;
    std::string query;
    std::string maxResults;
    long retrieveOption = 0;
    std::string projectionType;
    Names projection;
    int queries = 0;
    std::vector<std::vector<std::pair<std::string, std::string>>> rows;

    TQAny evaluate(const char* command, short type, const TQNVPair* parms) override {
        ++queries;
        EXPECT_EQ(type, 7);
        query = command;
        // The parameter array carries no count. Only the entry named "End" stops this loop, so a
        // list without it would be read past its end.
        for (const TQNVPair* p = parms; !(p->getName() == "End"); ++p) {
            const TQString name = p->getName();
            if (name == "MAX_RESULTS") maxResults = str(static_cast<TQString>(p->getValue()));
            if (name == "RETRIEVE_OPTION") retrieveOption = static_cast<long>(p->getValue());
            if (name == "PROJECTION_LIST") {
                // The projection is nested: the value points to another pair, whose name is the
                // queried type and whose value is a collection of attribute names. The casts are
                // unchecked and rely on exactly this shape. Names are appended, so a test that
                // looks at a second query's projection has to clear the field first.
                auto* pair = static_cast<TQNVPair*>(p->getValue().value());
                projectionType = str(pair->getName());
                auto* names = static_cast<tqCollection*>(pair->getValue().value());
                std::unique_ptr<tqIterator> it(names->createIterator());
                while (it->more()) projection.push_back(str(static_cast<TQString>(*it->next())));
            }
        }
        auto* results = new TQResults(*this);
        for (const auto& row : rows) {
            auto* ddo = new TQDDO();
            for (const auto& [n, v] : row) ddo->addData(n.c_str(), TQAny(TQString(v.c_str())));
            results->addElement(TQAny(static_cast<tqDataObjectBase*>(ddo)));
        }
        return TQAny(static_cast<tqCollection*>(results));
    }
};

class LookupTest : public ::testing::Test {
protected:
    // Declared before the key, and so destroyed after it, because the key is built on this
    // object's address.
    QueryDatastore ds;
    std::unique_ptr<TQForeignKeyDefKYT> key;

    void SetUp() override {
        key = std::make_unique<TQForeignKeyDefKYT>(&ds);
        key->setSourceCompTypeName("SRC");
        key->setTargetCompTypeName("TGT");
        key->addSrcAndTgtAttrName("SA", "TA", 1);
        key->addSrcAndTgtAttrName("SB", "TB", 2);
    }
    // The values of every result object, one row per projected attribute.
    static std::vector<Names> valuesOf(tqCollection* results) {
        std::vector<Names> out;
        std::unique_ptr<tqIterator> it(results->createIterator());
        while (it->more()) {
            auto* r = static_cast<TQFKeySpecificAttrResultsKYT*>(it->next()->value());
            Names row;
            for (long i = 0; i < r->getNumOfResults(); ++i) row.push_back(str(r->getResultArray()[i]));
            out.push_back(row);
            // The caller owns both the result objects and the collection, and deleting the
            // collection is not relied on to free its elements.
            delete r;
        }
        delete results;
        return out;
    }
};

TEST_F(LookupTest, AConditionBecomesAQuotedLiteralAndTheOtherAttributesAreProjected) {
    // The trailing blank is dropped before values are compared, so "b2 " and "b2" count as one and
    // three DDOs give two values.
    ds.rows = {{{"TB", "b2 "}}, {{"TB", "b1"}}, {{"TB", "b2"}}};
    char value[] = "x\"y";
    TQNVPair pairs[] = {TQNVPair("SA", TQAny(static_cast<void*>(value)))};
    auto found = valuesOf(key->getSpecificAttrsForForeignKey(pairs, 1, nullptr, 0));
    // The caller names the source attribute SA, and the query uses its paired target TA. The quote
    // inside the value is doubled, so x"y stays one literal.
    EXPECT_EQ(ds.query, "//TGT[@TA = \"x\"\"y\" ]");
    EXPECT_EQ(ds.maxResults, "0");
    EXPECT_EQ(ds.retrieveOption, 2);
    EXPECT_EQ(ds.projectionType, "TGT");
    EXPECT_EQ(ds.projection, (Names{"TB"}));
    EXPECT_EQ(found, (std::vector<Names>{{"b1", "b2"}}));   // distinct and sorted

    TQNVPair withOption[] = {TQNVPair("SA", TQAny(static_cast<void*>(value))),
                             TQNVPair("searchNoDistinct", TQAny(1L))};
    found = valuesOf(key->getSpecificAttrsForForeignKey(withOption, 2, nullptr, 0));
    EXPECT_EQ(found, (std::vector<Names>{{"b2", "b1", "b2"}}));   // one per DDO, in order
}

TEST_F(LookupTest, OptionsAloneQueryTheWholeTypeAndSourceSearchUsesSourceNames) {
    ds.rows = {{{"SA", "a"}, {"SB", "b"}}};
    // The option works by being present: its value is 0, yet the query goes to SRC.
    TQNVPair onSource[] = {TQNVPair("SEARCHONSOURCE", TQAny(0L))};
    auto found = valuesOf(key->getSpecificAttrsForForeignKey(onSource, 1, nullptr, 0));
    EXPECT_EQ(ds.query, "//SRC");
    EXPECT_EQ(ds.projection, (Names{"SA", "SB"}));
    EXPECT_EQ(found, (std::vector<Names>{{"a"}, {"b"}}));

    ds.projection.clear();
    // Requested columns are given by source name as well; SB is projected as TB.
    char* columns[] = {const_cast<char*>("SB")};
    ds.rows = {{{"TB", "b"}}};
    found = valuesOf(key->getSpecificAttrsForForeignKey(nullptr, 0, columns, 1));
    EXPECT_EQ(ds.query, "//TGT");
    EXPECT_EQ(ds.projection, (Names{"TB"}));

    // Without any DDO the collection is there but empty, rather than holding one empty row per
    // attribute.
    ds.rows.clear();
    EXPECT_EQ(valuesOf(key->getSpecificAttrsForForeignKey(nullptr, 0, nullptr, 0)), std::vector<Names>{});
}

TEST_F(LookupTest, RefusalsComeBeforeAnyQuery) {
    char value[] = "v";
    // Look-up names must match exactly, blanks and case included, unlike the duplicate test when a
    // pair is added.
    TQNVPair wrongCase[] = {TQNVPair(" sa", TQAny(static_cast<void*>(value)))};
    EXPECT_EQ(errorOf<TQException>([&] { delete key->getSpecificAttrsForForeignKey(wrongCase, 1, nullptr, 0); }), 7194u);
    TQNVPair notText[] = {TQNVPair("SA", TQAny(5L))};
    EXPECT_EQ(errorOf<TQUsageError>([&] { delete key->getSpecificAttrsForForeignKey(notText, 1, nullptr, 0); }), 303u);
    char* badColumn[] = {const_cast<char*>("NOPE")};
    EXPECT_EQ(errorOf<TQException>([&] { delete key->getSpecificAttrsForForeignKey(nullptr, 0, badColumn, 1); }), 7194u);

    // A name that would change the query is never put into it.
    TQForeignKeyDefKYT odd(&ds);
    // The pair itself is accepted; the refusal comes only at the look-up.
    odd.setTargetCompTypeName("TGT");
    odd.addSrcAndTgtAttrName("SA", "TA or @X", 1);
    TQNVPair pairs[] = {TQNVPair("SA", TQAny(static_cast<void*>(value)))};
    EXPECT_EQ(errorOf<TQException>([&] { delete odd.getSpecificAttrsForForeignKey(pairs, 1, nullptr, 0); }), 7194u);

    TQForeignKeyDefKYT table(&ds);
    // A table target leaves no component type to query, which has a code of its own, 7193.
    table.setTargetTableName("EXTERNAL");
    EXPECT_EQ(errorOf<TQException>([&] { delete table.getSpecificAttrsForForeignKey(nullptr, 0, nullptr, 0); }), 7193u);
    // All the keys above share this datastore, so one count covers every refusal.
    EXPECT_EQ(ds.queries, 0);

    // A returned DDO without the projected item is refused, not read at 0.
    ds.rows = {{{"OTHER", "x"}}};
    EXPECT_EQ(errorOf<TQUsageError>([&] { delete key->getSpecificAttrsForForeignKey(pairs, 1, nullptr, 0); }), 376u);
}

TEST(TQFKeySpecificAttrResultsKYT, NeverWritesPastItsCapacity) {
    // Results beyond the capacity are dropped without an error: "c" is lost, and a capacity of 0
    // keeps nothing.
    TQFKeySpecificAttrResultsKYT results(2);
    for (const char* t : {"a", "b", "c"}) results.addResult(t);
    EXPECT_EQ(results.getNumOfResults(), 2);
    EXPECT_EQ(str(results.getResultArray()[1]), "b");
    TQFKeySpecificAttrResultsKYT none(0);
    none.addResult("x");
    EXPECT_EQ(none.getNumOfResults(), 0);
}

}  // namespace
