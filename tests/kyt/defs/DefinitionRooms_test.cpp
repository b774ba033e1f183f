// Attributes, component types and item types reuse the memory of the ones
// their thread freed: every object still gets a room of its own and of its
// size, whatever the order of classes, forms of new and threads.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TQAttrDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQItemTypeDefKYT.h"

namespace {

std::string str(TQString s) { return std::string((char*)s); }

enum class Kind { attr, comp, itemType, view };

tqAttrDef* makeAttr(long i, bool nothrow) {
    TQAttrDefKYT* a = nothrow ? new (std::nothrow) TQAttrDefKYT() : new TQAttrDefKYT();
    a->setName(("A" + std::to_string(i)).c_str());
    a->setAttrGroupMemberName(("A" + std::to_string(i)).c_str());
    a->setGroupMemberId(i);
    a->setDefaultValue(("a default value longer than a short text " + std::to_string(i)).c_str());
    return a;
}

tqEntityDef* makeType(Kind kind, long i, bool nothrow) {
    TQComponentTypeDefKYT* t;
    switch (kind) {
    case Kind::itemType:
        t = nothrow ? new (std::nothrow) TQItemTypeDefKYT() : new TQItemTypeDefKYT();
        break;
    case Kind::view:
        t = nothrow ? new (std::nothrow) TQComponentTypeViewDefKYT() : new TQComponentTypeViewDefKYT();
        break;
    default:
        t = nothrow ? new (std::nothrow) TQComponentTypeDefKYT() : new TQComponentTypeDefKYT();
    }
    t->setName(("T" + std::to_string(i)).c_str());
    t->setComponentTypeId(i);
    t->addAttr(makeAttr(i, nothrow));
    return t;
}

struct Made {
    std::vector<std::unique_ptr<tqAttrDef>> attrs;
    std::vector<std::unique_ptr<tqEntityDef>> types;
};

void make(Made& made, Kind kind, long from, long count, bool nothrow) {
    for (long i = from; i < from + count; ++i) {
        if (kind == Kind::attr)
            made.attrs.emplace_back(makeAttr(i, nothrow));
        else
            made.types.emplace_back(makeType(kind, i, nothrow));
    }
}

// Each object carries its number, so that two objects given one room would
// show as one of them losing it.
void expectOwnValues(const Made& made, long from) {
    std::set<const void*> rooms;
    for (size_t k = 0; k < made.attrs.size(); ++k) {
        const long i = from + static_cast<long>(k);
        auto* a = static_cast<TQAttrDefKYT*>(made.attrs[k].get());
        EXPECT_TRUE(rooms.insert(a).second) << i;
        EXPECT_EQ(str(a->getName()), "A" + std::to_string(i));
        EXPECT_EQ(a->getGroupMemberId(), i);
        EXPECT_EQ(str(a->getDefaultValue()), "a default value longer than a short text " + std::to_string(i));
    }
    for (size_t k = 0; k < made.types.size(); ++k) {
        const long i = from + static_cast<long>(k);
        auto* t = static_cast<TQComponentTypeDefKYT*>(made.types[k].get());
        EXPECT_TRUE(rooms.insert(t).second) << i;
        EXPECT_EQ(str(t->getName()), "T" + std::to_string(i));
        EXPECT_EQ(t->getComponentTypeId(), i);
        ASSERT_EQ(t->heldAttrs().size(), 1u) << i;
        EXPECT_TRUE(rooms.insert(t->heldAttrs()[0]).second) << i;
        EXPECT_EQ(t->heldAttrs()[0]->getGroupMemberId(), i);
    }
}

TEST(KeptRooms, DefinitionsMadeAfterOthersWereFreedKeepTheirOwnValues) {
    struct Case {
        const char* name;
        Kind first, then;
        long count;  // made and freed, then as many made and checked
        bool nothrow;
    } cases[] = {
        {"attributes, then attributes", Kind::attr, Kind::attr, 100, false},
        {"more attributes freed than are kept", Kind::attr, Kind::attr, 1500, false},
        {"attributes, the nothrow form", Kind::attr, Kind::attr, 100, true},
        {"component types, then item types", Kind::comp, Kind::itemType, 100, false},
        {"item types, then component types", Kind::itemType, Kind::comp, 100, false},
        {"item types, then views of another size", Kind::itemType, Kind::view, 100, false},
        {"views, then component types", Kind::view, Kind::comp, 100, false},
        {"more component types freed than are kept", Kind::comp, Kind::comp, 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Made made;
        make(made, c.first, 0, c.count, false);
        made = Made();
        make(made, c.then, 1000, c.count, c.nothrow);
        expectOwnValues(made, 1000);
    }
}

// A copy of an item type takes its attributes' and children's rooms from
// those the thread freed, and stays a copy of its own: changing it leaves
// the source as it was.
TEST(KeptRooms, CopiesMadeInFreedRoomsAreIndependentOfTheirSource) {
    std::unique_ptr<TQItemTypeDefKYT> source(static_cast<TQItemTypeDefKYT*>(makeType(Kind::itemType, 1, false)));
    for (long p = 2; p <= 4; ++p) source->addSubEntity(makeType(Kind::comp, p, false));
    for (int round = 0; round < 3; ++round) {
        std::unique_ptr<TQItemTypeDefKYT> copy(source->clone());
        copy->heldAttrs()[0]->setName("changed");
        copy->setName("changed");
        std::vector<TQComponentTypeDefKYT*> children = copy->getSubEntitiesFromMemory();
        ASSERT_EQ(children.size(), 3u);
        for (TQComponentTypeDefKYT* child : children) child->heldAttrs()[0]->setGroupMemberId(99);
    }
    EXPECT_EQ(str(source->getName()), "T1");
    EXPECT_EQ(str(source->heldAttrs()[0]->getName()), "A1");
    long p = 2;
    for (TQComponentTypeDefKYT* child : source->getSubEntitiesFromMemory()) {
        EXPECT_EQ(str(child->getName()), "T" + std::to_string(p));
        EXPECT_EQ(child->heldAttrs()[0]->getGroupMemberId(), p);
        ++p;
    }
}

}  // namespace
