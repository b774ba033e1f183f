// A parametric federated expression copied once per schema mapping of its
// entity, each copy addressed to the mapping's member server; the refusals;
// the search-template content adjustment.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FedMappingCatalog.h"
#include "PQueryStringFed.h"
#include "TQAny.h"
#include "TQAttrDefFed.h"
#include "TQAttrMappingFed.h"
#include "TQCQExpr.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQSchemaMappingFed.h"

// Writes schema mappings for one entity into the catalogue, parses query strings into expressions
// and hands them to the underscore-prefixed generators of TQDatastoreFed through these static
// forwarders. The generators return a raw array of raw pointers with a separate count, which a
// small owner type takes over so that tests can check queries by index. The results are examined
// as expression trees and are not executed. Tests that need a text index add its mapping
// themselves and commit again before generating.
class TQDatastoreFedAccess {
public:
    static TQCQExpr** generate(TQDatastoreFed& ds, TQCQExpr* e, long* n) { return ds._generateBEQuery(e, n); }
    static TQCQExpr** text(TQDatastoreFed& ds, TQCQExpr* e, long* n) { return ds._generateBETextQueries(e, n); }
    static TQCQExpr** dispatch(TQDatastoreFed& ds, TQCQExpr* e, long* n) { return ds._generateBackEndQueries(e, n); }
    static TQQExpr* copyText(TQDatastoreFed& ds, TQQExpr* leaf, const char* name) {
        return ds._copyTQExprForMapping(leaf, name);
    }
    static void adjust(TQCQExpr* e, TQCQExpr** q, long n) { TQDatastoreFed::_adjustTemplateQueries(e, q, n); }
};

namespace {

using Access = TQDatastoreFedAccess;

// Takes over the array and each query in it, so the caller must free neither. A null array with a
// count of 0 is accepted: the loop does not run and delete[] on null does nothing.
struct Queries {
    long count = 0;
    std::vector<std::unique_ptr<TQCQExpr>> owned;
    explicit Queries(TQCQExpr** array, long n) : count(n) {
        for (long i = 0; i < n; ++i) owned.emplace_back(array[i]);
        delete[] array;
    }
};

// Returns the error id of the exception the call raises, or 0 when it returns normally, so an
// expected non-zero id also proves that something was thrown. The text is written only on a throw;
// a string reused between calls otherwise keeps its former content. Exceptions not derived from
// TQExceptionBase pass through.
unsigned long errorOf(const std::function<void()>& call, std::string* text = nullptr) {
    try {
        call();
    } catch (const TQExceptionBase& e) {
        if (text != nullptr) *text = e.text(0);
        return e.errorId();
    }
    return 0;
}

class BackEndQueryTest : public fedtest::FedMappingTest {
protected:
    void SetUp() override {
        FedMappingTest::SetUp();
        mapping("JOURNAL", "MEMBERA", "JOURNALS", "JTITLE");
        mapping("JOURNAL", "MEMBERB", "ARTICLES", "ATITLE");
        catalogue()->commit();
    }
    // Maps a federated entity to a native entity at one server. The generated queries name such a
    // mapping by its three parts joined with semicolons, for example JOURNAL;MEMBERA;JOURNALS. It
    // does not commit, so the caller does that after its last mapping.
    void mapping(const char* entity, const char* server, const char* native, const char* attr) {
        TQSchemaMappingFed m(ds.get());
        m.setMappedEntityName(entity);
        m.setMappedEntityType(1);
        m.setServerName(server);
        m.setEntityName(native);
        auto* am = new TQAttrMappingFed(&m);
        // Side 0 is the federated attribute TITLE, side 1 the native one. Both are made with new
        // and handed to am, which is itself handed to m; nothing here deletes them.
        for (int side = 0; side < 2; ++side) {
            auto* a = new TQAttrDefFed(ds.get());
            a->setName(side == 0 ? "TITLE" : attr);
            a->setType(1);
            a->setSize(40);
            if (side == 0) am->addMappedAttr(a); else am->addMapToAttr(a);
        }
        m.addAttrMapping(am);
        m.add();
    }
    // The type is set by hand after parsing. The default 6 is accepted by the generators, while
    // Refusals passes 4 to see it rejected.
    static std::unique_ptr<TQCQExpr> expression(const char* query, short type = 6) {
        auto e = std::make_unique<TQCQExpr>(PQueryStringFed::parse(query));
        e->setQLType(type);
        return e;
    }
    Queries generate(TQCQExpr* e) {
        long n = 0;
        TQCQExpr** array = Access::generate(*ds, e, &n);
        return Queries(array, n);
    }
};

TEST_F(BackEndQueryTest, OneQueryPerMappingAddressedToItsServer) {
    // OTHER has no mapping in this fixture, yet the expression goes through as the second
    // sub-query; an unmapped entity standing alone raises 470 in Refusals.
    auto e = expression("PARAMETRIC_SEARCH=(ENTITY=JOURNAL,COND=(TITLE == 'x');ENTITY=OTHER,COND=(TITLE <> 'y'))");
    Queries q = generate(e.get());
    ASSERT_EQ(q.count, 2);
    // Both arrays follow the order in which SetUp wrote the mappings, so index 0 is MEMBERA. The
    // checks depend on the generator keeping that order.
    const char* servers[] = {"MEMBERA", "MEMBERB"};
    const char* mappings[] = {"JOURNAL;MEMBERA;JOURNALS", "JOURNAL;MEMBERB;ARTICLES"};
    for (long i = 0; i < 2; ++i) {
        TQCQExpr* query = q.owned[i].get();
        EXPECT_STREQ(query->getDatastoreName(), servers[i]);
        EXPECT_STREQ(query->getDatastoreType(), "KYT");
        EXPECT_EQ(query->getQLType(), 3);
        TQQExpr* root = query->getQueryExpr();
        // The server name is held by the query and again by its root expression. They agree here,
        // but differ when a text index sits on another server than the entity it covers.
        EXPECT_STREQ(root->getDatastoreName(), servers[i]);
        ASSERT_EQ(root->subQueryCount(), 2);
        // Every sub-expression of one query takes the same mapping,
        // whatever its entity; names and terms are copied unchanged.
        for (long s = 0; s < 2; ++s) {
            EXPECT_STREQ(root->getSubQuery(s)->getMappingName(), mappings[i]);
            EXPECT_EQ(root->getSubQuery(s)->getMappingType(), 0);
        }
        EXPECT_STREQ(root->getSubQuery(1)->getEntityName(), "OTHER");
        // Compares addresses, not contents: the copy needs a term of its own because source and
        // copy are destroyed separately.
        EXPECT_NE(root->getSubQuery(0)->getQueryTerm(), e->getQueryExpr()->getSubQuery(0)->getQueryTerm());
    }
    // Starts at a value other than 0 so that the check below proves the count is written even for
    // a null expression.
    long none = 7;
    EXPECT_EQ(Access::generate(*ds, nullptr, &none), nullptr);
    EXPECT_EQ(none, 0);
}

TEST_F(BackEndQueryTest, Refusals) {
    std::string text;
    auto typed = expression("PARAMETRIC_SEARCH=(ENTITY=JOURNAL,COND=(TITLE == 'x'))", 4);
    // The message has to carry the rejected type, hence the search for ":4".
    EXPECT_EQ(errorOf([&] { generate(typed.get()); }, &text), 471u);
    EXPECT_NE(text.find(":4"), std::string::npos) << text;
    // No expression was ever set here, which is a different refusal (480) from a parsed but empty
    // search list (467).
    TQCQExpr empty;
    empty.setQLType(6);
    EXPECT_EQ(errorOf([&] { generate(&empty); }), 480u);
    auto unknown = expression("PARAMETRIC_SEARCH=(ENTITY=NOSUCH,COND=(TITLE == 'x'))");
    EXPECT_EQ(errorOf([&] { generate(unknown.get()); }), 470u);
    auto bare = expression("PARAMETRIC_SEARCH=()");
    EXPECT_EQ(errorOf([&] { generate(bare.get()); }, &text), 467u);
    EXPECT_NE(text.find("dummy-start"), std::string::npos) << text;
    auto textQuery = expression("TEXT_SEARCH=(COND=(x));OPTION=(SEARCH_INDEX=IX)");
    EXPECT_EQ(errorOf([&] { generate(textQuery.get()); }), 341u);
}

TEST_F(BackEndQueryTest, TemplateQueriesAskForAttributesOutsideKYT) {
    auto e = expression("PARAMETRIC_SEARCH=(ENTITY=JOURNAL,COND=(TITLE == 'x'));OPTION=(CONTENT=IDONLY)");
    Queries q = generate(e.get());
    ASSERT_EQ(q.count, 2);
    // Only the second query leaves the generated datastore type; the first stays as the control
    // that must keep IDONLY.
    q.owned[1]->getQueryExpr()->setDatastoreType("TABRA");
    // The sub-query gets its own CONTENT so that the test can tell whether the adjustment goes
    // below the root.
    q.owned[1]->getQueryExpr()->getSubQuery(0)->setOption("CONTENT", TQAny(TQString("IDONLY")));
    // Borrowed pointers only; q still owns both queries.
    TQCQExpr* array[] = {q.owned[0].get(), q.owned[1].get()};
    Access::adjust(e.get(), array, 2);  // no template: nothing changes
    // Reads CONTENT from a root or a sub-query, giving "-" when the option is absent. The pair
    // returned by getOption is owned and freed here.
    auto content = [](auto* node) {
        std::unique_ptr<TQNVPair> p(node->getOption("CONTENT"));
        return p == nullptr ? std::string("-") : std::string(static_cast<const char*>(p->getValue().toString()));
    };
    EXPECT_EQ(content(q.owned[1]->getQueryExpr()), "IDONLY");
    // The name is set on the source expression alone, so finding it on q.owned[1] afterwards shows
    // that the adjustment copies it.
    e->setSearchTemplateName("JOURNALS BY TITLE");
    Access::adjust(e.get(), array, 2);
    EXPECT_EQ(content(q.owned[0]->getQueryExpr()), "IDONLY");
    EXPECT_EQ(content(q.owned[1]->getQueryExpr()), "ATTRONLY");
    EXPECT_EQ(content(q.owned[1]->getQueryExpr()->getSubQuery(0)), "ATTRONLY");
    EXPECT_STREQ(q.owned[1]->getSearchTemplateName(), "JOURNALS BY TITLE");
}

TEST_F(BackEndQueryTest, TextLeafCopyForOneMapping) {
    std::unique_ptr<TQQExpr> leaf(
        PQueryStringFed::parse("TEXT_SEARCH=(COND=(x));OPTION=(ASSOCIATED_ENTITY=JOURNAL;MAX_RESULTS=5)"));
    leaf->setDatastoreName("FAKE2");
    // Leaf and copy are each deleted by their own pointer, so the copy may share no nodes with the
    // leaf.
    std::unique_ptr<TQQExpr> copy(Access::copyText(*ds, leaf.get(), "TXT;FAKE2;IDX"));
    EXPECT_EQ(copy->getQLType(), 1);
    EXPECT_STREQ(copy->getDatastoreName(), "FAKE2");
    TQQSubExpr* sub = copy->getSubQuery(0);
    EXPECT_EQ(sub->getMappingType(), 2);
    EXPECT_STREQ(sub->getMappingName(), "TXT;FAKE2;IDX");
    EXPECT_STREQ(sub->getAssociatedEntityName(), "JOURNAL");
    // The string gives two options but one is counted: the associated entity is read through its
    // own getter instead.
    EXPECT_EQ(sub->optionCount(), 1);
}

// Describes a text index held at MEMBERB over the native entity JOURNALS. That name matches
// MEMBERA's mapping of JOURNAL and not MEMBERB's, which is ARTICLES, so the index serves MEMBERA.
// The caller must commit.
void addJournalText(TQDatastoreFed* ds) {
    TQSchemaMappingFed text(ds);
    text.setMappedEntityName("JOURNALTEXT");
    text.setMappedEntityType(2);
    text.setServerName("MEMBERB");
    text.setEntityName("JIDX");
    text.setAssocMappedEntityName("JOURNAL");
    text.setAssocEntityName("JOURNALS");
    text.add();
}

TEST_F(BackEndQueryTest, TextQueriesGoToTheMemberTheIndexCovers) {
    addJournalText(ds.get());
    catalogue()->commit();
    auto e = expression("TEXT_SEARCH=(COND=('annual'));OPTION=(SEARCH_INDEX=JOURNALTEXT)");
    long n = 0;
    TQCQExpr** made = Access::text(*ds, e.get(), &n);
    Queries q(made, n);
    ASSERT_EQ(q.count, 1);
    TQCQExpr* query = q.owned[0].get();
    EXPECT_EQ(query->getQLType(), 1);
    // The query is addressed to the server holding the journals, while its root expression names
    // the server holding the index.
    EXPECT_STREQ(query->getDatastoreName(), "MEMBERA");
    TQQExpr* root = query->getQueryExpr();
    EXPECT_STREQ(root->getDatastoreName(), "MEMBERB");
    EXPECT_STREQ(root->getAssociatedMapping(), "JOURNAL;MEMBERA;JOURNALS");
    EXPECT_STREQ(root->getSubQuery(0)->getMappingName(), "JOURNALTEXT;MEMBERB;JIDX");
    EXPECT_EQ(root->getSubQuery(0)->getMappingType(), 2);

    // The relational members' entities are not text searchable: no query,
    // and no failure either.
    auto associatedOnly = expression("TEXT_SEARCH=(COND=(x));OPTION=(ASSOCIATED_ENTITY=JOURNAL)");
    // n still holds 1 from the call above, so the 0 below is written by this call.
    EXPECT_EQ(Access::text(*ds, associatedOnly.get(), &n), nullptr);
    EXPECT_EQ(n, 0);
    auto two = expression("TEXT_SEARCH=(COND=(x));OPTION=(SEARCH_INDEX=(JOURNALTEXT,JOURNAL))");
    EXPECT_EQ(errorOf([&] { Access::text(*ds, two.get(), &n); }), 468u);
    auto unknown = expression("TEXT_SEARCH=(COND=(x));OPTION=(SEARCH_INDEX=NOSUCH)");
    EXPECT_EQ(errorOf([&] { Access::text(*ds, unknown.get(), &n); }), 470u);
}

TEST_F(BackEndQueryTest, CombinedQueriesGoThroughTheAssociatedSearchServer) {
    // MEMBERB indexes MEMBERA's journals; nothing indexes MEMBERB's.
    addJournalText(ds.get());
    catalogue()->commit();
    const std::string p = "PARAMETRIC_SEARCH=(ENTITY=JOURNAL,COND=(TITLE == 'x'))";
    const std::string t = "TEXT_SEARCH=(COND=(annual));OPTION=(SEARCH_INDEX=JOURNALTEXT)";
    for (const char* op : {" AND ", " OR "}) {
        // The text half is written first, yet the generated tree has the parametric half on the
        // left and the text half on the right, so the generator orders the halves itself.
        auto e = expression((t + op + p).c_str());
        long n = 0;
        TQCQExpr** made = Access::dispatch(*ds, e.get(), &n);
        Queries q(made, n);
        const bool isOr = std::string(op) == " OR ";
        // With AND, MEMBERB gets no query, since no index can supply the text half for its
        // journals. With OR its parametric matches still count, which makes a second query.
        ASSERT_EQ(q.count, isOr ? 2 : 1) << op;
        TQCQExpr* joined = q.owned[0].get();
        EXPECT_EQ(joined->getQLType(), 6);
        EXPECT_STREQ(joined->getDatastoreName(), "MEMBERA");
        TQQExpr* root = joined->getQueryExpr();
        EXPECT_EQ(root->opCode(), isOr ? 7 : 6);
        EXPECT_STREQ(root->left()->getSubQuery(0)->getMappingName(), "JOURNAL;MEMBERA;JOURNALS");
        // The parametric half of a joined query carries mapping type 1, where a purely parametric
        // query carries 0.
        EXPECT_EQ(root->left()->getSubQuery(0)->getMappingType(), 1);
        EXPECT_STREQ(root->right()->getSubQuery(0)->getMappingName(), "JOURNALTEXT;MEMBERB;JIDX");
        EXPECT_EQ(root->right()->getSubQuery(0)->getMappingType(), 2);
        EXPECT_STREQ(root->right()->getDatastoreName(), "MEMBERB");
        if (isOr) {
            // OR: the member no search server serves gets the parametric half.
            EXPECT_EQ(q.owned[1]->getQLType(), 3);
            EXPECT_STREQ(q.owned[1]->getDatastoreName(), "MEMBERB");
            EXPECT_STREQ(q.owned[1]->getQueryExpr()->getSubQuery(0)->getMappingName(), "JOURNAL;MEMBERB;ARTICLES");
        }
    }
    // Two parametric halves cannot be joined.
    auto e = std::make_unique<TQCQExpr>(new TQQExpr(PQueryStringFed::parse(p.c_str()), 6,
                                                    PQueryStringFed::parse(p.c_str())));
    e->setQLType(6);
    long n = 0;
    EXPECT_EQ(errorOf([&] { Access::dispatch(*ds, e.get(), &n); }), 468u);
    EXPECT_EQ(Access::dispatch(*ds, nullptr, &n), nullptr);
}

}  // namespace
