// Combined query expressions in an application's own names, translated
// through schema mappings registered with a connected datastore: the
// sub-expression map and the maximum result count the cursor takes over,
// conditions on unmapped attributes, and text search.
#include <gtest/gtest.h>

#include <string>

#include "../defs/ConnectedDefsFixture.h"
#include "EngineFixture.h"
#include "PExpressionHandlerKYT.h"
#include "PKeyCollection.h"
#include "TQAny.h"
#include "TQCQExpr.h"
#include "TQNVPair.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQQTerm.h"
#include "tqSchemaMapping.h"

using namespace enginetest;

namespace {

// Translates whole query expressions whose entity and attribute names belong to an application. A
// mapping ties a mapping name and an application's entity name to a native view; the fixture
// registers three of them with the connected datastore, and leaf() builds sub-expressions that
// refer to them. Each test wraps leaves in a combined expression, gives it to a handler and calls
// toXQPE(), then compares the query text or the error. The sub-expression map and the maximum
// count are by-products of that call, so they are read after it.
class EntityMapping : public tqSchemaMapping {
public:
    EntityMapping(const char* name, const char* mapped, const char* native) {
        setName(name);
        setMappedEntityName(mapped);
        setEntityName(native);
    }
};

class TranslatedExpressions : public defstest::ConnectedDefsTest {
protected:
    void SetUp() override {
        // The base must run first, since add() needs the datastore it connects.
        defstest::ConnectedDefsTest::SetUp();
        add(new EntityMapping("Cases", "Case", "ClaimShort"));
        // Native names are views of the definition store's item types.
        add(new EntityMapping("Covers", "Cover", "PolicyBrief"));
        add(new EntityMapping("Gone", "Ghost", "NoSuchView"));
    }
    void add(tqSchemaMapping* mapping) {
        // The pair carries an untyped pointer. Taking the mapping as tqSchemaMapping* first means
        // that the address stored is that of the base type, whatever class was passed in.
        TQNVPair pair("SCHEMA", TQAny(static_cast<void*>(mapping)));
        ds().registerMapping(&pair);
    }

    // A translated leaf in the application's names.
    static TQQExpr* leaf(const char* mapping, const char* entity, TQQTerm* term, long maxResults, short qlType = 3) {
        auto* sub = new TQQSubExpr();
        sub->setEntityName(entity);
        // Text search goes by the associated entity and other queries by the entity, so setting
        // both lets one helper serve either qlType.
        sub->setAssociatedEntityName(entity);
        sub->setMappingName(mapping);
        sub->setTranslation(1);
        sub->setQueryTerm(term);
        const TQString display[] = {TQString("Shown"), TQString("Also")};
        sub->setDisplayList(display, 2);
        // A negative maximum leaves the option out altogether, which is different from asking for
        // a maximum of zero.
        if (maxResults >= 0) sub->setOption("MAX_RESULTS", TQAny(maxResults));
        auto* expr = new TQQExpr();
        expr->setQLType(qlType);
        expr->addSubQuery(sub);
        return expr;
    }
};

}  // namespace

TEST_F(TranslatedExpressions, TheCursorTakesTheMapAndTheLargestMaximumOnce) {
    TQCQExpr expr(new TQQExpr(leaf("Cases", "Case", new TQQTerm("Amount", 1, "'x'"), 50), 7,
                              leaf("Covers", "Cover", new TQQTerm("Holder", 3, "2"), 20)));
    PKeyStringCollection* map = nullptr;
    {
        PExpressionHandlerKYT handler(&expr, &ds());
        // Attributes without a mapping match nothing, and the rest keeps its meaning.
        EXPECT_EQ(str(handler.toXQPE()), "(/'ClaimShort'[1 = 2]) UNION (/'PolicyBrief'[1 = 2])");
        // The larger of 50 and 20 wins.
        EXPECT_EQ(handler.maxResults(), 50);
        map = handler.subExprMap();
        ASSERT_NE(map, nullptr);
        // The first call handed the map over, so the handler no longer holds it and the caller has
        // to free it. That is also why it can be used after the handler's block ends.
        EXPECT_EQ(handler.subExprMap(), nullptr);
    }
    ASSERT_EQ(map->numberOfElements(), 2);
    // Entries are keyed by the native view name, not by the application's entity name, and the
    // cast relies on the map holding SubExprInfo elements.
    auto* claim = static_cast<SubExprInfo*>(map->elementWithKey("ClaimShort"));
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(str(claim->mapName), "Cases");
    ASSERT_EQ(claim->size, 2);
    EXPECT_EQ(str(claim->dispList[1]), "Also");
    ASSERT_NE(map->elementWithKey("PolicyBrief"), nullptr);
    // Empties the map of its entries first; deleting the map before this would leave nothing to
    // reach them through.
    PExpressionHandlerKYT::clearSubExprMap(map);
    delete map;
}

TEST_F(TranslatedExpressions, AMapNobodyTookGoesWithTheHandler) {
    TQCQExpr expr(leaf("Cases", "Case", new TQQTerm("Amount", 1, "'x'"), 20));
    // subExprMap() is never called here, so the map is still the handler's when the test ends.
    // Being declared last, the handler is destroyed before the expression it was given.
    PExpressionHandlerKYT handler(&expr, &ds());
    EXPECT_EQ(str(handler.toXQPE()), "/'ClaimShort'[1 = 2]");
    EXPECT_EQ(handler.maxResults(), 20);
}

TEST_F(TranslatedExpressions, UnknownMappingsAreIgnoredAndWrongOnesRefused) {
    {
        TQCQExpr expr(new TQQExpr(leaf("NoMapping", "Case", new TQQTerm("Amount", 1, "'x'"), 5), 6,
                                  leaf("Cases", "Case", new TQQTerm("Amount", 1, "'x'"), -1)));
        PExpressionHandlerKYT handler(&expr, &ds());
        // An unregistered mapping name raises no error, but it empties the whole result: the
        // second leaf has a valid mapping and still adds no text.
        EXPECT_EQ(str(handler.toXQPE()), "[]");
    }
    {
        // The mapping is of another entity, or maps onto no view.
        TQCQExpr other(leaf("Covers", "Case", new TQQTerm("Amount", 1, "'x'"), -1));
        PExpressionHandlerKYT handler(&other, &ds());
        // "Covers" is registered for the entity "Cover", while the leaf asks for "Case".
        EXPECT_THROW(handler.toXQPE(), TQException);
    }
    {
        TQCQExpr gone(leaf("Gone", "Ghost", new TQQTerm("Amount", 1, "'x'"), -1));
        PExpressionHandlerKYT handler(&gone, &ds());
        // Here the entity matches its mapping, but the native name behind it is not a view in the
        // definition store.
        EXPECT_THROW(handler.toXQPE(), TQException);
    }
}

TEST_F(TranslatedExpressions, TextSearchGoesToTheReferenceAttributeOfTheView) {
    {
        TQCQExpr expr(leaf("Cases", "Case", new TQQTerm("fire \"and\" flood"), -1, 1));
        PExpressionHandlerKYT handler(&expr, &ds());
        // The double quotes around "and" are doubled, so the search text remains one literal.
        EXPECT_EQ(str(handler.toXQPE()),
                  "/'ClaimShort'[ contains-text-basic (@'NUVREF', \"fire \"\"and\"\" flood\")=1]");
    }
    {
        TQCQExpr expr(leaf("Covers", "Cover", new TQQTerm("fire"), -1, 1));
        PExpressionHandlerKYT handler(&expr, &ds());
        EXPECT_EQ(str(handler.toXQPE()), "/'PolicyBrief'[ contains-text-basic (@'NUVREF', \"fire\")=1]");
    }
    {
        // A term of the parametric leaf that searches the whole entity's text.
        TQCQExpr expr(leaf("Covers", "Cover", new TQQTerm("", 17, "'fire'"), -1));
        PExpressionHandlerKYT handler(&expr, &ds());
        // An empty attribute name with operator 17 gives the same query as the text search leaf
        // above, after the apostrophes around the value are removed.
        EXPECT_EQ(str(handler.toXQPE()), "/'PolicyBrief'[ contains-text-basic (@'NUVREF', \"fire\")=1]");
    }
    TQCQExpr empty(leaf("Cases", "Case", new TQQTerm(""), -1, 1));
    PExpressionHandlerKYT handler(&empty, &ds());
    // An empty search text is refused with an error, not turned into a search for "".
    EXPECT_EQ(queryErrorOf([&] { handler.toXQPE(); }).id, 5269);
}
