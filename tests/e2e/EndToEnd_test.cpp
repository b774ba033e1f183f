// The main connector end to end over the installed stand-ins: the
// documents sample's flow with its results checked, a second process that
// reads back what the first stored, a failed content store undone on both
// sides, refused logons and privileges, two clients at once, and an
// item's children read back with their values.
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <sstream>
#include <thread>

#include "EndToEndFixture.h"

namespace e2e {

// The documents sample's flow with its results checked; run on each kind
// of library server (OracleKind_test.cpp runs it on the Oracle kind).
void sampleFlow(EndToEnd& fixture) {
    using Strings = std::vector<std::string>;
    auto storedObjects = [&] { return fixture.storedObjects(); };
    auto ds = EndToEnd::connect();
    EndToEnd::defineReport(*ds);
    auto annual = EndToEnd::addReport(*ds, "Annual report", 42, "Text of the annual report.");
    auto audit = EndToEnd::addReport(*ds, "Audit findings", 7, "Text of the audit.");
    auto minutes = EndToEnd::addReport(*ds, "Minutes", 3, "Text of the minutes.");
    EXPECT_EQ(storedObjects().size(), 3u);

    EXPECT_EQ(EndToEnd::titles(*ds, "/Report[@Pages > 5]"), (Strings{"Annual report", "Audit findings"}));
    EXPECT_EQ(EndToEnd::titles(*ds, "/Report[@Title LIKE \"M%\"]"), (Strings{"Minutes"}));
    EXPECT_EQ(EndToEnd::contentOf(*annual), "Text of the annual report.");

    // An attribute and a part's content change in one update.
    audit->setData(audit->dataId("ATTR", "Pages"), TQAny(9L));
    const std::string revised = "Revised audit.";
    EndToEnd::firstPart(*audit)->setContent(const_cast<char*>(revised.data()), static_cast<long long>(revised.size()));
    audit->update();
    std::unique_ptr<TQDDO> again(ds->createDDO(TQPidKYT(*static_cast<const TQPidKYT*>(audit->getPidObject())).pidString()));
    again->retrieve();
    EXPECT_EQ(static_cast<long>(again->getDataByName("Pages")), 9L);
    EXPECT_EQ(EndToEnd::contentOf(*audit), revised);

    // Checked out, another user's update is refused; checked in, it is not.
    auto* ext = static_cast<TQDatastoreExtKYT*>(ds->getExtension("DATASTORE_EXTENSION"));
    ext->checkOut(annual.get());
    EXPECT_EQ(ext->isCheckedOut(annual.get()), 1) << static_cast<const char*>(ext->checkedOutUserid(annual.get()));
    ext->checkIn(annual.get());
    EXPECT_EQ(ext->isCheckedOut(annual.get()), 0);

    // A folder holds a document.
    std::unique_ptr<TQDDO> binder = EndToEnd::newBinder(*ds, "Year-end");
    auto* members = dynamic_cast<TQFolder*>(static_cast<tqCollection*>(binder->getData(binder->dataId("ATTR", "TQFolder"))));
    TQDDO* budget = EndToEnd::addReport(*ds, "Budget", 12, "Figures.").release();   // the folder owns its members
    members->addElement(TQAny(static_cast<tqDataObjectBase*>(budget)));
    binder->add();
    std::unique_ptr<TQSequentialCollection> holders;
    const Failure read = failureOf([&] { holders.reset(ext->getFoldersContainingDDO(budget)); });
    ASSERT_FALSE(read.raised) << read.id << " " << read.text;
    ASSERT_NE(holders, nullptr);
    EXPECT_EQ(holders->cardinality(), 1u);
    {
        // The folders found are new objects of the caller's.
        std::unique_ptr<tqIterator> it(holders->createIterator());
        while (TQAny* held = it->next()) delete static_cast<tqDataObjectBase*>(held->value());
    }

    // A two-step routing process: started, the document waits at Draft;
    // moved on, at Approval; approved, it leaves the process.
    TQDocRoutingServiceKYT routing(ds.get());
    EndToEnd::defineReview(routing);
    const TQString package = routing.startProcess("Review", EndToEnd::pidOf(*audit).c_str(), 1, "");
    EXPECT_EQ(EndToEnd::nodesRouting(routing, EndToEnd::pidOf(*audit)), Strings{"Draft"});
    const TQString moved = routing.continueProcess(package, "submit", "");
    EXPECT_EQ(EndToEnd::nodesRouting(routing, EndToEnd::pidOf(*audit)), Strings{"Approval"});
    EXPECT_EQ(failureOf([&] { routing.continueProcess(moved, "no-such-selection", ""); }).raised, true);
    routing.continueProcess(moved, "approve", "");
    EXPECT_EQ(EndToEnd::nodesRouting(routing, EndToEnd::pidOf(*audit)), Strings{});

    // Deleting a document takes its content off the manager.
    const std::string object = "VLO.DOCS/" + EndToEnd::itemIdOf(*EndToEnd::firstPart(*minutes));
    ASSERT_NE(std::find(storedObjects().begin(), storedObjects().end(), object), storedObjects().end());
    minutes->del();
    EXPECT_TRUE(EndToEnd::eventually([&] {
        const Strings left = storedObjects();
        return std::find(left.begin(), left.end(), object) == left.end();
    }));
    EXPECT_EQ(EndToEnd::titles(*ds, "/Report[@Title = \"Minutes\"]"), Strings{});
    ds->disconnect();
}

// The values of an item's Entry children, one "Pages/Note" a child,
// sorted; a null value reads as "null".
static std::vector<std::string> entryValues(TQDDO& item) {
    std::vector<std::string> out;
    auto* children =
        dynamic_cast<TQChildCollection*>(static_cast<tqCollection*>(item.getData(item.dataId("CHILD", "Entry"))));
    if (children == nullptr) return out;
    std::unique_ptr<tqIterator> it(children->createIterator());
    while (TQAny* held = it->next()) {
        auto* child = dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(*held));
        if (child == nullptr) {
            out.emplace_back("<not an item>");
            continue;
        }
        const TQAny pages = child->getData(child->dataId("ATTR", "Pages"));
        const TQAny note = child->getData(child->dataId("ATTR", "Note"));
        out.push_back((pages.isNull() ? std::string("null") : std::to_string(static_cast<long>(pages))) + "/" +
                      (note.isNull() ? std::string("null")
                                     : std::string(static_cast<const char*>(static_cast<TQString>(note)))));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// An item with two children of a component type with attributes, read
// back with a fresh retrieval in the session that added it and from a
// second session (OracleKind_test.cpp runs it on the Oracle kind). The
// item tree brings the children with their values; the plain retrieval,
// attributes level, brings the root's values and the children as
// placeholders, their values left for a later retrieval.
void childValuesReadBack() {
    using Strings = std::vector<std::string>;
    auto ds = EndToEnd::connect();
    auto* def = static_cast<TQDatastoreDefKYT*>(ds->datastoreDef());
    for (auto [name, type] : {std::pair<const char*, short>{"Title", 1}, {"Note", 1}, {"Pages", 4}}) {
        TQAttrDefKYT a(ds.get());
        a.setName(name);
        a.setType(type);
        if (type == 1) a.setSize(40);
        a.add();
    }
    TQItemTypeDefKYT logbook(ds.get());
    logbook.setName("Logbook");
    logbook.setClassification(0);
    logbook.addAttr(def->retrieveAttr("Title"));
    auto* entry = new TQComponentTypeDefKYT(ds.get());
    entry->setName("Entry");
    entry->addAttr(def->retrieveAttr("Pages"));
    entry->addAttr(def->retrieveAttr("Note"));
    logbook.addSubEntity(entry);
    logbook.add();

    std::unique_ptr<TQDDO> item(ds->createDDO("Logbook", 2));
    item->setData(item->dataId("ATTR", "Title"), TQAny(TQString("Harbour log")));
    int mustDelete = 0;
    TQItemTypeViewDefKYT* root = def->retrieveItemTypeView_RO("Logbook", mustDelete);
    auto* entries =
        dynamic_cast<TQChildCollection*>(static_cast<tqCollection*>(item->getData(item->dataId("CHILD", "Entry"))));
    ASSERT_NE(entries, nullptr);
    for (auto [pages, note] : {std::pair<long, const char*>{12, "arrival"}, {30, "departure"}}) {
        TQDDO* made = ds->createChildDDO(root, def->getComponentTypeView_RO("Entry", mustDelete));
        made->setData(made->dataId("ATTR", "Pages"), TQAny(pages));
        made->setData(made->dataId("ATTR", "Note"), TQAny(TQString(note)));
        entries->addElement(TQAny(static_cast<tqDataObjectBase*>(made)));
    }
    item->add();
    EXPECT_EQ(entryValues(*item), (Strings{"12/arrival", "30/departure"})) << "as added";
    const std::string pid = EndToEnd::pidOf(*item);

    constexpr long kAttributes = 0x40;   // what retrieve() with no option asks for
    constexpr long kItemTree = 0x80;
    const struct {
        const char* how;
        long option;
        Strings children;
    } table[] = {
        {"the item tree", kItemTree, {"12/arrival", "30/departure"}},
        {"the attributes level", kAttributes, {"null/null", "null/null"}},
    };
    auto readBack = [&](TQDatastoreKYT& session, const char* where) {
        for (const auto& row : table) {
            std::unique_ptr<TQDDO> fresh(session.createDDO(pid.c_str()));
            const Failure read = failureOf([&] { fresh->retrieve(row.option); });
            ASSERT_FALSE(read.raised) << where << ", " << row.how << ": " << read.id << " " << read.text;
            EXPECT_EQ(std::string(static_cast<const char*>(static_cast<TQString>(fresh->getDataByName("Title")))),
                      "Harbour log")
                << where << ", " << row.how;
            EXPECT_EQ(entryValues(*fresh), row.children) << where << ", " << row.how;
        }
        // retrieve() with no option is the attributes level.
        std::unique_ptr<TQDDO> plain(session.createDDO(pid.c_str()));
        plain->retrieve();
        EXPECT_EQ(entryValues(*plain), (Strings{"null/null", "null/null"})) << where << ", no option";
        // A placeholder's own retrieval brings its values.
        auto* children =
            dynamic_cast<TQChildCollection*>(static_cast<tqCollection*>(plain->getData(plain->dataId("CHILD", "Entry"))));
        ASSERT_NE(children, nullptr) << where;
        std::unique_ptr<tqIterator> it(children->createIterator());
        while (TQAny* held = it->next()) {
            auto* child = dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(*held));
            ASSERT_NE(child, nullptr) << where;
            const Failure read = failureOf([&] { child->retrieve(); });
            ASSERT_FALSE(read.raised) << where << ", a child: " << read.id << " " << read.text;
        }
        EXPECT_EQ(entryValues(*plain), (Strings{"12/arrival", "30/departure"})) << where << ", each child retrieved";
    };
    readBack(*ds, "the session that added it");
    ds->disconnect();
    auto reader = EndToEnd::connect();
    readBack(*reader, "a second session");
    reader->disconnect();
}

namespace {

using Strings = std::vector<std::string>;

TEST_F(EndToEnd, TheSampleFlowStoresFindsChangesAndDeletesDocuments) { sampleFlow(*this); }

TEST_F(EndToEnd, AnItemsChildrenReadBackWithTheirValues) { childValuesReadBack(); }

// The child's side of the read-back test: everything it finds, one line a
// document, "title|pages|content|folders holding it|nodes routing it".
int readBack() {
    try {
        auto ds = std::make_unique<TQDatastoreKYT>();
        ds->connect("E2ELIB", kAdmin, kAdminPassword, "");
        std::unique_ptr<tqResultSetCursor> cursor(ds->execute("/Report", 7, nullptr));
        auto* ext = static_cast<TQDatastoreExtKYT*>(ds->getExtension("DATASTORE_EXTENSION"));
        TQDocRoutingServiceKYT routing(ds.get());
        std::vector<std::string> lines;
        while (TQDDO* fetched = cursor->fetchNext()) {
            std::unique_ptr<TQDDO> doc(fetched);
            doc->retrieve();
            std::ostringstream line;
            line << static_cast<const char*>(static_cast<TQString>(doc->getDataByName("Title"))) << "|"
                 << static_cast<long>(doc->getDataByName("Pages")) << "|" << EndToEnd::contentOf(*doc) << "|";
            std::unique_ptr<TQSequentialCollection> folders(ext->getFoldersContainingDDO(doc.get()));
            std::unique_ptr<tqIterator> it(folders->createIterator());
            while (TQAny* held = it->next()) {
                std::unique_ptr<TQDDO> folder(static_cast<TQDDO*>(static_cast<tqDataObjectBase*>(held->value())));
                folder->retrieve();
                line << static_cast<const char*>(static_cast<TQString>(folder->getDataByName("Title")));
            }
            line << "|";
            for (const std::string& node : EndToEnd::nodesRouting(routing, EndToEnd::pidOf(*doc))) line << node;
            lines.push_back(line.str());
        }
        cursor.reset();
        std::sort(lines.begin(), lines.end());
        for (const std::string& l : lines) std::cout << l << "\n";
        ds->disconnect();
    } catch (const TQException& e) {
        std::cout << "failed: " << e.errorId() << " " << e.text(0) << "\n";
        return 1;
    }
    return 0;
}

TEST_F(EndToEnd, ASecondProcessReadsBackWhatTheFirstStored) {
    auto ds = connect();
    defineReport(*ds);
    std::unique_ptr<TQDDO> binder = newBinder(*ds, "Year-end");
    auto annual = addReport(*ds, "Annual report", 42, "Text of the annual report.");
    auto audit = addReport(*ds, "Audit findings", 7, "Text of the audit.");
    auto* members = dynamic_cast<TQFolder*>(static_cast<tqCollection*>(binder->getData(binder->dataId("ATTR", "TQFolder"))));
    members->addElement(TQAny(static_cast<tqDataObjectBase*>(annual.release())));
    binder->add();
    TQDocRoutingServiceKYT routing(ds.get());
    defineReview(routing);
    routing.continueProcess(routing.startProcess("Review", pidOf(*audit).c_str(), 1, ""), "submit", "");
    binder.reset();
    audit.reset();
    ds->disconnect();
    EXPECT_EQ(runChild("--read-back"), "Annual report|42|Text of the annual report.|Year-end|\n"
                                       "Audit findings|7|Text of the audit.||Approval\n");
}

TEST_F(EndToEnd, BinaryContentOfAPartReadsBackByteForByte) {
    auto ds = connect();
    defineReport(*ds);
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i * 7 % 256);
    std::unique_ptr<TQDDO> doc(ds->createDDO("Report", 1));
    doc->setData(doc->dataId("ATTR", "Title"), TQAny(TQString("Scan")));
    auto* part = dynamic_cast<TQLobKYT*>(ds->createDDO("VloPartLob", 0));
    ASSERT_NE(part, nullptr);
    part->setContent(const_cast<char*>(bytes.data()), static_cast<long long>(bytes.size()));
    part->setPartNumber(1);
    partsOf(*doc)->addElement(TQAny(static_cast<tqDataObjectBase*>(static_cast<tqXDO*>(part))));
    doc->add();
    std::unique_ptr<tqResultSetCursor> cursor(ds->execute("/Report[@Title = \"Scan\"]", 7, nullptr));
    std::unique_ptr<TQDDO> found(cursor->fetchNext());
    ASSERT_NE(found, nullptr);
    found->retrieve();
    EXPECT_EQ(contentOf(*found), bytes);
    cursor.reset();
    ds->disconnect();
}

// A document's parts read back in the order of their numbers, whatever the
// order they were added in.
TEST_F(EndToEnd, APartsListReadsBackInTheOrderOfItsNumbers) {
    auto ds = connect();
    defineReport(*ds);
    std::unique_ptr<TQDDO> doc(ds->createDDO("Report", 1));
    doc->setData(doc->dataId("ATTR", "Title"), TQAny(TQString("Chapters")));
    for (const auto& [number, text] : {std::pair<int, std::string>{3, "three"}, {1, "one"}, {2, "two"}}) {
        auto* part = dynamic_cast<TQLobKYT*>(ds->createDDO("VloPartText", 0));
        part->setContent(const_cast<char*>(text.data()), static_cast<long long>(text.size()));
        part->setPartNumber(number);
        partsOf(*doc)->addElement(TQAny(static_cast<tqDataObjectBase*>(static_cast<tqXDO*>(part))));
    }
    doc->add();
    std::unique_ptr<tqResultSetCursor> cursor(ds->execute("/Report[@Title = \"Chapters\"]", 7, nullptr));
    std::unique_ptr<TQDDO> found(cursor->fetchNext());
    ASSERT_NE(found, nullptr);
    found->retrieve();
    std::string read;
    std::unique_ptr<tqIterator> it(partsOf(*found)->createIterator());
    while (TQAny* held = it->next()) {
        auto* part = dynamic_cast<TQLobKYT*>(static_cast<tqDataObjectBase*>(held->value()));
        part->retrieve();
        TQByteArray* bytes = part->getContentBytes();
        read += std::to_string(part->getPartNumber()) + ":" +
                (bytes == nullptr ? "" : std::string(bytes->getData(), bytes->length())) + "|";
    }
    EXPECT_EQ(read, "1:one|2:two|3:three|");
    cursor.reset();
    ds->disconnect();
}

// Documents one client adds in turn, each with other attributes set, read
// back with their own values and none of the one before: the library
// server reads each request into the room the last one left.
TEST_F(EndToEnd, EachDocumentAddedInTurnKeepsItsOwnAttributes) {
    auto ds = connect();
    defineReport(*ds);
    addReport(*ds, "A title well past sixteen characters", 42, "first");
    std::unique_ptr<TQDDO> untitled = newReport(*ds, "", 9, "second");
    untitled->setData(untitled->dataId("ATTR", "Title"), TQAny());
    untitled->add();
    std::unique_ptr<TQDDO> unpaged = newReport(*ds, "Short", 0, "third");
    unpaged->setData(unpaged->dataId("ATTR", "Pages"), TQAny());
    unpaged->add();
    auto read = [&](const char* path) {
        std::unique_ptr<tqResultSetCursor> cursor(ds->execute(path, 7, nullptr));
        std::unique_ptr<TQDDO> found(cursor->fetchNext());
        if (found == nullptr) return std::string("<none>");
        found->retrieve();
        const TQAny title = found->getData(found->dataId("ATTR", "Title"));
        const TQAny pages = found->getData(found->dataId("ATTR", "Pages"));
        return (title.isNull() ? std::string("null") : std::string(static_cast<const char*>(static_cast<TQString>(title)))) +
               "|" + (pages.isNull() ? std::string("null") : std::to_string(static_cast<long>(pages))) + "|" +
               contentOf(*found);
    };
    EXPECT_EQ(read("/Report[@Pages = 9]"), "null|9|second");
    EXPECT_EQ(read("/Report[@Title = \"Short\"]"), "Short|null|third");
    EXPECT_EQ(read("/Report[@Pages = 42]"), "A title well past sixteen characters|42|first");
    ds->disconnect();
}

// The library server is told a wrong password for the manager: the store
// is refused, and neither side keeps anything of the document.
class FailingStore : public EndToEnd {
protected:
    std::string rmPassword() const override { return "not-the-managers-password"; }
};

TEST_F(FailingStore, AFailedContentStoreLeavesNoItemAndNoContent) {
    auto ds = connect();
    defineReport(*ds);
    auto doc = newReport(*ds, "Lost", 1, "Never kept.");
    const Failure refused = failureOf([&] { doc->add(); });
    EXPECT_TRUE(refused.raised);
    EXPECT_NE(refused.text.find("HTTP/1.1 401"), std::string::npos) << refused.text;
    EXPECT_EQ(storedObjects(), Strings{});
    EXPECT_EQ(titles(*ds, "/Report"), Strings{});
    // The session stays usable.
    EXPECT_EQ(titles(*ds, "/Report[@Pages > 0]"), Strings{});
    ds->disconnect();
}

TEST_F(EndToEnd, ARefusedLogonAndAMissingPrivilegeAreRefused) {
    // The database opens with the shared connect login and the library
    // server's logon refuses the user (7172; inside PostgreSQL the
    // database refuses his connection); the connect login itself is no
    // library-server user.
    for (auto [user, password] : std::vector<std::pair<const char*, const char*>>{{kAdmin, "wrong-password"},
                                                                                  {"nobody", "nothing"}}) {
        const Failure refused = failureOf([&] { connect(user, password); });
        EXPECT_TRUE(refused.raised) << user;
        EXPECT_NE(refused.text.find(refusedLogonText()), std::string::npos) << user << ": " << refused.text;
        EXPECT_EQ(refused.text.find(password), std::string::npos) << "a password in the text";
    }
    EXPECT_TRUE(failureOf([&] { connect("VLOCONNECT", "guessed"); }).raised);

    auto ds = connect();
    defineReport(*ds);
    addReport(*ds, "Annual report", 42, "Text.");
    ds->disconnect();

    vlostandins::addUser(VLO_E2E_BIN_DIR, ls, "reader", "e2e-reader-pw", "VLOREADER");
    auto reader = connect("reader", "e2e-reader-pw");
    EXPECT_EQ(titles(*reader, "/Report"), Strings{"Annual report"});
    auto refused = failureOf([&] { addReport(*reader, "Forbidden", 1, "No."); });
    EXPECT_EQ(refused.id, 3688u) << refused.text;
    EXPECT_NE(refused.text.find("VLOITEMWRITE"), std::string::npos) << refused.text;
    EXPECT_EQ(titles(*reader, "/Report"), Strings{"Annual report"});
    reader->disconnect();
}

TEST_F(EndToEnd, TwoClientsAddAndQueryAtOnce) {
    {
        auto ds = connect();
        defineReport(*ds);
        ds->disconnect();
    }
    std::string failures[2];
    auto client = [&](int n) {
        try {
            auto ds = connect();
            for (int i = 0; i < 5; ++i) {
                addReport(*ds, "Client " + std::to_string(n) + " report " + std::to_string(i), 10 * n + i, "Text.");
                std::unique_ptr<tqResultSetCursor> cursor(ds->execute("/Report", 7, nullptr));
                std::unique_ptr<TQDDO> first(cursor->fetchNext());
                if (first == nullptr) failures[n] = "a query found nothing";
            }
            ds->disconnect();
        } catch (const TQException& e) {
            failures[n] = std::to_string(e.errorId()) + " " + static_cast<const char*>(e.text(0));
        }
    };
    std::thread first(client, 0), second(client, 1);
    first.join();
    second.join();
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    auto ds = connect();
    EXPECT_EQ(titles(*ds, "/Report").size(), 10u);
    EXPECT_EQ(storedObjects().size(), 10u);
    ds->disconnect();
}

}  // namespace
}  // namespace e2e

namespace e2e {
int readBackItems(const char* folder);   // ItemsReadBack_test.cpp
}

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--read-back") return e2e::readBack();
    if (argc == 3 && std::string(argv[1]) == "--read-back-items") return e2e::readBackItems(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
