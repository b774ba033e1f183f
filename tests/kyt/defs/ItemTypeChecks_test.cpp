// The checks an item type passes before it is added: reserved component-type
// and attribute names anywhere in its tree, system attributes without the
// user flag, text search on a datastore without it, and Oracle reserved
// words on an Oracle library server. A refused item type sends nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ConnectedDefsFixture.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQException.h"
#include "TQItemTypeDefKYT.h"

using defstest::ConnectedDefsOn;
using defstest::ConnectedDefsTest;

namespace {

TQAttrDefKYT* attr(tqDatastore* ds, const char* name, long memberId, long userFlags = 1) {
    auto* a = new TQAttrDefKYT(ds);
    a->setName(name);
    a->setAttrGroupMemberName(name);
    a->setGroupMemberId(memberId);
    a->setStringType(userFlags);
    return a;
}

struct Refusal {
    unsigned long id = 0;
    std::string text;
};

Refusal refusalOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const TQException& e) {
        return {e.errorId(), std::string(e.text(0))};
    }
    return {};
}

// Claim2 with a child Part and a grandchild Leaf, each with one good
// attribute; `spoil` changes one of them.
struct Tree {
    TQItemTypeDefKYT root;
    TQComponentTypeDefKYT* part;
    TQComponentTypeDefKYT* leaf;
    explicit Tree(tqDatastore* ds) : root(ds) {
        root.setName("Claim2");
        root.addAttr(attr(ds, "Amount2", 1300));
        part = new TQComponentTypeDefKYT(ds);
        part->setName("Part");
        part->addAttr(attr(ds, "Note", 1301));
        leaf = new TQComponentTypeDefKYT(ds);
        leaf->setName("Leaf");
        leaf->addAttr(attr(ds, "Stamp", 1302));
        part->addSubEntity(leaf);
        root.addSubEntity(part);
    }
};

template <class Server>
void expectRefused(ConnectedDefsOn<Server>& t, tqDatastore* ds, TQDatastoreDefKYT& def, defstore::DefStore& store,
                   const std::function<void(Tree&)>& spoil, unsigned long id, const std::string& added) {
    (void)t;
    Tree tree(ds);
    spoil(tree);
    const Refusal r = refusalOf([&] { def.add(&tree.root); });
    EXPECT_EQ(r.id, id) << added;
    EXPECT_NE(r.text.find(":" + added), std::string::npos) << r.text;
    EXPECT_EQ(store.calls("addItemType"), 0);
}

class OracleServer : public kyttest::ConnectTest {
protected:
    void SetUp() override {
        ConnectTest::SetUp();
        lsdouble::LogonAnswer answer;
        answer.users = {{"BOB", {"bobpw", false}}, {"bob", {"bobpw", false}}};
        answer.dbType = 1;
        lsdouble::addLogon(answer);
    }
};
using OracleDefsTest = ConnectedDefsOn<OracleServer>;

}  // namespace

TEST_F(ConnectedDefsTest, AnItemTypeIsCheckedWholeBeforeAnythingIsSent) {
    struct Case {
        const char* what;
        std::function<void(Tree&)> spoil;
        unsigned long id;
        std::string tail;
    };
    const Case cases[] = {
        {"reserved child name", [](Tree& t) { t.part->setName(" WORKLIST "); }, 4161, "(WORKLIST)"},
        {"reserved attribute", [&](Tree& t) { t.root.addAttr(attr(&ds(), "ITEMID", 1310)); }, 4162, "(ITEMID)"},
        {"in a grandchild", [&](Tree& t) { t.leaf->addAttr(attr(&ds(), "NUVREF", 1311)); }, 4162, "(NUVREF)"},
        {"system attribute without user flag", [&](Tree& t) { t.part->addAttr(attr(&ds(), "KYTMARK", 30, 0)); },
         4162, "KYTMARK"},
        {"text search off", [&](Tree& t) {
             TQAttrDefKYT* a = attr(&ds(), "Body", 1312);
             a->setTextSearchable(1);
             t.leaf->addAttr(a);
         }, 5206, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused(*this, &ds(), def(), store, c.spoil, c.id, c.tail);
    }
    Tree good(&ds());
    good.part->addAttr(attr(&ds(), "KYTMARK", 30, 1));  // a system attribute flagged for users
    good.root.addAttr(attr(&ds(), "SELECT", 1320));       // a reserved word only on Oracle
    def().add(&good.root);
    EXPECT_EQ(store.calls("addItemType"), 1);
}

TEST_F(OracleDefsTest, AnOracleReservedWordIsRefusedAsAnAttributeName) {
    expectRefused(*this, &ds(), def(), store, [&](Tree& t) { t.part->addAttr(attr(&ds(), "select", 1320)); }, 4162,
                  "(select)");
}
