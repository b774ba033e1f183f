#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CollFixture.h"
#include "TQResults.h"
#include "TQSequentialIterator.h"
#include "TQSortDDOId.h"
#include "TQSortDDOIdPart.h"
#include "TQSortDDORank.h"
#include "TQSortString.h"

using namespace colltest;

namespace {

// Strings tagged so that equal texts can be told apart: the text sorted on
// and a tag kept beside it in a vector indexed by address.
struct Tagged {
    std::vector<std::unique_ptr<TQAny>> values;
    std::vector<TQAny*> array;
    std::vector<std::string> tags;

    void add(const char* text, const char* tag) {
        values.push_back(std::make_unique<TQAny>(TQString(text)));
        array.push_back(values.back().get());
        tags.push_back(tag);
    }
    std::string order() {
        std::string out;
        for (TQAny* a : array)
            for (size_t k = 0; k < values.size(); ++k)
                if (values[k].get() == a) out += tags[k];
        return out;
    }
};

TQDDO* withItems(TestDatastore& ds, const char* id, const TQAny& itemId, const TQAny& part) {
    TQDDO* d = item(&ds, id);
    d->addData("TQPXItemId", itemId);
    d->addData("TQPartNo", part);
    return d;
}

std::string primaryIds(TQSequentialCollection& c) {
    std::string out;
    std::unique_ptr<tqIterator> it(c.createIterator());
    while (it->more()) {
        TQAny* e = it->next();
        auto* d = e->typeCode() == TQAny::tc_dobase ? dynamic_cast<TQDDOBase*>(static_cast<tqDataObjectBase*>(*e))
                                                    : nullptr;
        out += d ? std::string(static_cast<const char*>(const_cast<TQPid*>(d->getPidObject())->getPrimaryId())) : "?";
        out += ' ';
    }
    return out;
}

}  // namespace

TEST(TQSortString, QuicksortOrderIncludingEqualTexts) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> in;
        int order;
        const char* want;
    };
    const Case cases[] = {
        {{{"b", "1"}, {"a", "2"}, {"b", "3"}}, 1, "231"},
        {{{"b", "1"}, {"a", "2"}, {"b", "3"}}, 0, "312"},
        {{{"a", "1"}, {"a", "2"}}, 1, "21"},
        {{{"a", "1"}, {"a", "2"}, {"a", "3"}}, 1, "321"},
        {{{"b", "1"}, {"a", "2"}, {"c", "3"}}, 1, "213"},
        {{{"b", "1"}, {"a", "2"}, {"c", "3"}}, 0, "312"},
        {{{"x", "1"}}, 1, "1"},
    };
    for (const Case& c : cases) {
        Tagged t;
        for (auto& [text, tag] : c.in) t.add(text, tag);
        TQSortString().sort(t.array.data(), static_cast<int>(t.array.size()), c.order);
        EXPECT_EQ(t.order(), c.want) << "order " << c.order;
    }
    TQSortString().sort(nullptr, 0, 1);  // nothing to sort
}

TEST(TQSortString, ComparesBytesAndRefusesOtherValues) {
    TQSortString s;
    TQAny upper(TQString("B")), lower(TQString("a")), empty(TQString(""));
    EXPECT_LT(s.compare(&upper, &lower), 0);
    EXPECT_EQ(s.lessThan(&empty, &upper), 1);
    EXPECT_EQ(s.greaterThan(&lower, &upper), 1);
    EXPECT_EQ(s.equals(&lower, &lower), 1);
    TQAny number(3L);
    Raised r = raised([&] { s.getKey(&number); });
    EXPECT_EQ(r.id, 400u);
    EXPECT_EQ(r.text, "PAV0400A: Invalid object type :, TQSortString::getKey()  ");
    EXPECT_EQ(raised([&] { s.getKey(nullptr); }).id, 400u);
}

TEST(Sorters, ResultsSortByIdByIdAndPartAndByRank) {
    TestDatastore ds;
    TQResults results(ds);
    TQDDO* nine = withItems(ds, "C", TQAny(TQString("A1")), TQAny(9L));
    TQDDO* ten = withItems(ds, "A", TQAny(TQString("A1")), TQAny(10L));
    TQDDO* text = withItems(ds, "B", TQAny(TQString("A0")), TQAny(TQString("7")));
    for (TQDDO* d : {nine, ten, text}) results.addElement(TQAny(static_cast<tqDataObjectBase*>(d)));

    TQSortDDOId byId;
    results.sort(&byId, 1);
    EXPECT_EQ(primaryIds(results), "A B C ");
    results.sort(&byId, 0);
    EXPECT_EQ(primaryIds(results), "C B A ");

    TQSortDDOIdPart byPart;  // keys "A19", "A110", "A07": compared as text
    results.sort(&byPart, 1);
    EXPECT_EQ(primaryIds(results), "B A C ");
    TQAny nineKey = byPart.getKey(results.retrieveElementAt(*std::unique_ptr<TQSequentialIterator>([&] {
        auto* it = static_cast<TQSequentialIterator*>(results.createIterator());
        it->setToLast();
        return it;
    }())));
    EXPECT_STREQ(static_cast<TQString>(nineKey), "A19");

    nine->addData("TQRank", TQAny(5L));
    ten->addData("TQRank", TQAny());  // a null rank counts as 0
    results.setSortFunction(new TQSortDDORank());
    results.sort(1);
    EXPECT_EQ(primaryIds(results).substr(4), "C ");  // the only rank above 0 comes last
    results.sort(0);
    EXPECT_EQ(primaryIds(results).substr(0, 2), "C ");
}

TEST(Sorters, KeysOfDataObjectSortersRefuseWhatTheyCannotRead) {
    TestDatastore ds;
    TestPart part("p");
    TQAny content(static_cast<tqDataObjectBase*>(&part));
    EXPECT_EQ(raised([&] { TQSortDDOId().getKey(&content); }).text,
              "PAV0400A: Invalid object type : TQSortDDOId::getKey()  ");
    std::unique_ptr<TQDDO> noPart(item(&ds, "x"));
    TQAny bare(static_cast<tqDataObjectBase*>(noPart.get()));
    EXPECT_EQ(raised([&] { TQSortDDOIdPart().getKey(&bare); }).text,
              "PAV0400A: Invalid object type : TQSortDDOIdPart::getKey()  ");
    std::unique_ptr<TQDDO> numeric(withItems(ds, "n", TQAny(4L), TQAny(1L)));
    TQAny numericItem(static_cast<tqDataObjectBase*>(numeric.get()));
    EXPECT_EQ(raised([&] { TQSortDDOIdPart().getKey(&numericItem); }).id, 418u);

    // Ranks never refuse an element; their comparison needs numbers.
    TQSortDDORank rank;
    TQAny number(3L);
    EXPECT_EQ(static_cast<long>(rank.getKey(&content)), 0L);
    EXPECT_EQ(static_cast<long>(rank.getKey(nullptr)), 0L);
    EXPECT_EQ(rank.compare(&content, &number), 0);
    numeric->addData("TQRank", TQAny(TQString("high")));
    EXPECT_EQ(raised([&] { rank.compare(&numericItem, &content); }).id, 418u);
}

TEST(Sorters, AFailingKeyLeavesTheResultsInTheirOrder) {
    TestDatastore ds;
    TQResults results(ds);
    results.addElement(TQAny(static_cast<tqDataObjectBase*>(item(&ds, "B"))));
    results.addElement(TQAny(static_cast<tqDataObjectBase*>(item(&ds, "A"))));
    results.addElement(TQAny(7L));
    TQSortDDOId byId;
    EXPECT_EQ(raised([&] { results.sort(&byId, 1); }).id, 400u);
    EXPECT_EQ(primaryIds(results), "B A ? ");
}
