// The definitions an administrator makes on the embedded library server:
// attribute groups, XDO classifications, component-type indexes, auto-link
// rules, events, workflow actions and action lists, the routing condition
// check, storage collections and the control parameters. Each is written,
// read back on a new connection and by a second process; a reader is
// refused every definition call; bad definitions are refused and change
// nothing.
#include <functional>
#include <iostream>
#include <sstream>

#include "EndToEndFixture.h"

namespace e2e {
namespace {

using Strings = std::vector<std::string>;

// The control parameters and the server configuration are read under this user as well as changed,
// so the reader test needs both the name and the password for its own logon.
constexpr const char* kReader = "clerk";
constexpr const char* kReaderPassword = "e2e-clerk-pw";
constexpr long kFolderLinkType = 1;
constexpr long kAdminEventCode = 200;
// describe does not print the key, so the reader test compares it by itself: the administrator
// must read back this exact text and the reader an empty one.
constexpr const char* kEncryptionKey = "e2e-key-0123";
constexpr long kItemEventCode = 400;
// This ID also stands written out in the last line of described(), so a change here has to be made
// there too. The tests create no item under it; only the event refers to it.
constexpr const char* kEventItem = "VLOEVENT7Q2026X00000000042";

// The cast is unchecked and the result is borrowed from the datastore: callers use it while ds
// lives and do not delete it.
TQDatastoreDefKYT* defOf(TQDatastoreKYT& ds) { return static_cast<TQDatastoreDefKYT*>(ds.datastoreDef()); }
TQDatastoreAdminKYT* adminOf(TQDatastoreKYT& ds) {
    return static_cast<TQDatastoreAdminKYT*>(ds.datastoreDef()->datastoreAdmin());
}

// Copies the text, so the result may be kept after a temporary TQString has gone.
std::string str(const TQString& text) { return static_cast<const char*>(text); }

// Takes over the list and deletes it at the end; a null list simply visits nothing. The elements
// are the callback's to free, which is why the callbacks in describe end in a delete or delete[].
// The cast is unchecked, so T must be the type the list hands out: group attributes are visited as
// tqAttrDef and cast down in the callback.
template <class T, class F>
void eachOf(tqCollection* list, F&& f) {
    std::unique_ptr<tqCollection> owned(list);
    if (owned == nullptr) return;
    // Declared after the list's owner and so destroyed before it: the iterator never outlives its
    // collection.
    std::unique_ptr<tqIterator> it(owned->createIterator());
    while (TQAny* held = it->next()) f(static_cast<T*>(held->value()));
}

void addAttr(TQDatastoreKYT& ds, const char* name, long type, long size) {
    TQAttrDefKYT attr(&ds);
    attr.setName(name);
    attr.setType(type);
    // A size of zero or less leaves the attribute's size unset.
    if (size > 0) attr.setSize(size);
    attr.add();
}

// Street and City; the item types Letter and Memo with both.
void defineModel(TQDatastoreKYT& ds) {
    // The attributes are stored first because the item types below fetch them back by name.
    addAttr(ds, "Street", 1, 40);
    addAttr(ds, "City", 1, 30);
    for (const char* name : {"Letter", "Memo"}) {
        TQItemTypeDefKYT type(&ds);
        type.setName(name);
        type.setClassification(0);
        // This name hides the outer one: inside the inner loop it is an attribute, and outside it
        // the item type.
        for (const char* name : {"Street", "City"}) {
            // Fetched anew for each item type and handed to addAttr, so nothing is freed here.
            // City becomes mandatory and Street may be left empty.
            TQAttrDefKYT* attr = defOf(ds)->retrieveAttr(name);
            // An auto-link rule matches on a value every item has.
            attr->setNullable(std::string(name) == "City" ? 0 : 1);
            type.addAttr(attr);
        }
        type.add();
    }
}

// Gives null when the entity found is not a TQItemTypeDefKYT. addIndex and addAutoLink use the
// result without a check, so defineModel has to run before them.
std::unique_ptr<TQItemTypeDefKYT> itemType(TQDatastoreKYT& ds, const char* name) {
    return std::unique_ptr<TQItemTypeDefKYT>(dynamic_cast<TQItemTypeDefKYT*>(defOf(ds)->retrieveEntity(name)));
}

// Passes the name on as it is, empty or too long included, so that the refusal tests can use it
// for bad names.
void addGroup(TQDatastoreKYT& ds, const char* name, const Strings& members) {
    TQAttrGroupDefKYT group(&ds);
    group.setName(name);
    for (const std::string& member : members) {
        // A member carries nothing but its name. It is created on the heap and left to the group,
        // not freed here.
        auto* attr = new TQAttrDefKYT(&ds);
        attr->setAttrGroupMemberName(member.c_str());
        group.addAttr(attr);
    }
    group.add();
}

// The name doubles as the C++ class name, and the attribute group is referred to by name. The
// single compile option reads back as "1/1/-O2".
void addXdo(TQDatastoreKYT& ds, const char* name, const char* group) {
    TQXDOClassificationDefKYT xdo(&ds);
    xdo.setName(name);
    xdo.setDescription("scanned letters");
    xdo.setAttrGroupName(group);
    xdo.setCppXdoClassName(name);
    xdo.addCompileOptionForSystemTypeOnFactory(1, 1, "-O2");
    xdo.add();
}

void addIndex(TQDatastoreKYT& ds, const char* name, const char* itemTypeName, const char* attrName, bool unique) {
    TQComponentTypeIndexDefKYT index(&ds);
    index.setName(name);
    // An index belongs to a component type, not to the item type's name, so the ID is looked up
    // first. The temporary item type is freed at the end of this statement; only its ID is kept.
    index.setComponentTypeId(itemType(ds, itemTypeName)->getComponentTypeId());
    index.setUnique(unique ? 1 : 0);
    index.addAttr(defOf(ds)->retrieveAttr(attrName));   // the index takes it
    defOf(ds)->add(&index);
}

// Links from Memo to Letter on the value of City. Each call builds exactly the same rule, and
// describe relies on that when it offers the rule a second time.
void addAutoLink(TQDatastoreKYT& ds) {
    auto letter = itemType(ds, "Letter");
    auto memo = itemType(ds, "Memo");
    TQAutoLinkDefKYT rule(&ds);
    rule.setSourceEntityId(memo->getIntId());
    rule.setSourceCompTypeId(memo->getComponentTypeId());
    rule.setTargetEntityId(letter->getIntId());
    rule.setTargetCompTypeId(letter->getComponentTypeId());
    rule.setLinkTypeId(kFolderLinkType);
    // Only the member ID is copied into the rule, so the attribute stays owned here, unlike in
    // addIndex, where the index takes it.
    std::unique_ptr<TQAttrDefKYT> city(defOf(ds)->retrieveAttr("City"));
    rule.setAttributeId(city->getGroupMemberId());
    rule.setSequenceNo(1);
    defOf(ds)->addAutoLink(&rule);
}

// An empty item makes this an administration event; a filled one ties it to that item. No user is
// set here, yet the event reads back with EDITOR as its user.
void writeEvent(TQDatastoreKYT& ds, long code, const char* item, const char* data) {
    TQEventDefKYT event(&ds);
    event.setCode(code);
    event.setItemId(item);
    event.setEventData1(data);
    defOf(ds)->writeEvent(&event);
}

void addAction(TQDocRoutingServiceMgmtKYT& mgmt, const char* name, const char* description) {
    TQWorkFlowActionKYT action;
    action.setName(name);
    action.setDescription(description);
    // The command is the same for every action, so Reject also reads back with approve.sh in
    // described().
    action.setCommand("approve.sh");
    mgmt.add(&action);
}

void addActionList(TQDocRoutingServiceMgmtKYT& mgmt, const char* name, const Strings& actions) {
    TQWorkFlowActionListKYT list;
    list.setName(name);
    list.setDescription("the reviewer's choices");
    for (const std::string& a : actions) {
        // Only the name is filled in, as a reference to an action added before. The object goes to
        // the list and is not freed here.
        auto* action = new TQWorkFlowActionKYT();
        action->setName(a.c_str());
        list.addWorkFlowAction(action);
    }
    mgmt.add(&list);
}

void defineConfiguration(TQDatastoreKYT& ds) {
    TQLSConfigurationMgmtKYT config(&ds);
    // The parameters stay owned here; the call below gets a plain pointer. The database name is
    // not set, although describe reads one back, and the language code and encryption key are set
    // but not printed by describe.
    std::unique_ptr<TQLSCfgDefKYT> params(new TQLSCfgDefKYT());
    params->setLibraryServerID(7);
    params->setLibraryServerName("E2ELIB");
    params->setLanguageCode("ENU");
    params->setMaxUsers(25);
    params->setPasswordDuration(90);
    params->setTraceFileName("e2e.trace");
    params->setMaxLogonRetry(3);
    params->setEncryptionKey(kEncryptionKey);
    config.defineConfigParameters(params.get());
}

// Everything defined, one line each, as a client reads it back.
std::string describe(TQDatastoreKYT& ds) {
    // Prints one line per kind of definition in a fixed order, each label before its content. A
    // definition that is missing leaves its label bare, such as "xdo" alone, so a failed
    // comparison shows at once which kind was lost.
    std::ostringstream out;
    TQDatastoreDefKYT* def = defOf(ds);
    std::unique_ptr<TQAttrGroupDefKYT> group(def->retrieveAttrGroup("Address"));
    out << "group";
    if (group) eachOf<tqAttrDef>(group->listAttrs(), [&](tqAttrDef* a) {
            out << " " << str(static_cast<TQAttrDefKYT*>(a)->getAttrGroupMemberName());
            delete a;
        });
    out << "\n";
    std::unique_ptr<TQXDOClassificationDefKYT> xdo(def->retrieveXdoClassification("Scanned"));
    out << "xdo";
    // The classification holds its group as an ID. It is compared with the ID of Address, and a
    // "?" in the output means that it points elsewhere.
    if (xdo) {
        out << " " << str(xdo->getName()) << " " << str(xdo->getDescription()) << " group "
            << (xdo->getAttrGroupId() == def->getAttrGroupIdByName("Address") ? "Address" : "?") << " options";
        // Each option a new array of three texts: system type, factory, option.
        eachOf<TQString>(xdo->listCompileOptionForSystemType(), [&](TQString* texts) {
            out << " " << str(texts[0]) << "/" << str(texts[1]) << "/" << str(texts[2]);
            delete[] texts;
        });
    }
    out << "\n";
    out << "indexes";
    // Lists the indexes of Letter only; one made on Memo would not show up in this text.
    eachOf<TQComponentTypeIndexDefKYT>(def->listComponentTypeIndexes("Letter"), [&](TQComponentTypeIndexDefKYT* i) {
        out << " " << str(i->getName()) << (i->isUnique() ? "(unique)" : "") << ":";
        // Walked by hand and not with eachOf, which would delete the collection: this one is left
        // to the index.
        std::unique_ptr<tqIterator> it(i->getAttrs()->createIterator());
        while (TQAny* held = it->next()) {
            // An index attribute is known by its member ID here, so its name comes from a second
            // lookup with that ID; "?" stands for one that cannot be found.
            std::unique_ptr<TQAttrDefKYT> attr(
                def->retrieveAttr(static_cast<TQAttrDefKYT*>(static_cast<tqAttrDef*>(held->value()))->getGroupMemberId()));
            out << (attr ? str(attr->getName()) : "?");
        }
        delete i;
    });
    out << "\n";
    // The connector reads stored rules only to compare them with an item
    // type's: the same rule once more is refused as one the server holds.
    const Failure again = failureOf([&] { addAutoLink(ds); });
    // Prints the refusal's message number, 3935 when the rule is stored. If the rule were missing,
    // the attempt would add it and print "accepted again", so describe can write to the server and
    // needs a connection allowed to define.
    out << "autolinks " << (again.raised ? std::to_string(again.id) : std::string("accepted again")) << "\n";
    out << "events";
    // Without an item, the listing is expected to hold both events, 200 and 400; the item's own
    // listing at the end holds only 400.
    eachOf<TQEventDefKYT>(def->listEvents(), [&](TQEventDefKYT* e) {
        out << " " << e->getCode() << ":" << str(e->userId()) << ":" << str(e->getEventData1());
        delete e;
    });
    out << "\n";
    // mgmt is obtained from routing and not deleted here, so routing stays in scope for as long as
    // mgmt is used.
    TQDocRoutingServiceKYT routing(&ds);
    TQDocRoutingServiceMgmtKYT* mgmt = routing.getDocRoutingServiceMgmt();
    out << "actions";
    eachOf<TQWorkFlowActionKYT>(mgmt->listWorkFlowActions(), [&](TQWorkFlowActionKYT* a) {
        out << " " << str(a->getName()) << "(" << str(a->getDescription()) << "," << str(a->getCommand()) << ")";
        delete a;
    });
    out << "\n";
    out << "lists";
    eachOf<TQWorkFlowActionListKYT>(mgmt->listWorkFlowActionLists(), [&](TQWorkFlowActionListKYT* l) {
        out << " " << str(l->getName()) << ":";
        long count = 0;
        // The call sets count and returns an array that is freed here with delete[]. The names are
        // expected in the order they were added: "Approve,Reject".
        std::unique_ptr<TQString[]> names(l->listWorkFlowActionNames(count));
        for (long i = 0; i < count; ++i) out << (i ? "," : "") << str(names[i]);
        delete l;
    });
    out << "\n";
    TQLSConfigurationMgmtKYT config(&ds);
    std::unique_ptr<TQLSCfgDefKYT> params(config.retrieveConfigParameters());
    out << "config";
    if (params)
        out << " " << params->getLibraryServerID() << " " << str(params->getLibraryServerName()) << " "
            << params->getMaxUsers() << " " << params->getPasswordDuration() << " " << str(params->getTraceFileName())
            << " " << str(params->getDatabaseName()) << " " << params->getMaxLogonRetry();
    out << "\n";
    out << "item events";
    // Asks for one item's events, so the administration event 200 must not appear in this line.
    eachOf<TQEventDefKYT>(def->listEvents(kEventItem), [&](TQEventDefKYT* e) {
        out << " " << e->getCode() << ":" << str(e->userId()) << ":" << str(e->getItemId()) << ":"
            << str(e->getEventData1());
        delete e;
    });
    out << "\n";
    return out.str();
}

// The order matters: the classification names the group, the index and the auto-link rule look up
// the item types and attributes, and the action list names actions that must exist by then.
void defineEverything(TQDatastoreKYT& ds) {
    defineModel(ds);
    addGroup(ds, "Address", {"Street", "City"});
    addXdo(ds, "Scanned", "Address");
    addIndex(ds, "LetterCity", "Letter", "City", false);
    addAutoLink(ds);
    writeEvent(ds, kAdminEventCode, "", "configuration changed");
    writeEvent(ds, kItemEventCode, kEventItem, "read");
    TQDocRoutingServiceKYT routing(&ds);
    TQDocRoutingServiceMgmtKYT* mgmt = routing.getDocRoutingServiceMgmt();
    addAction(*mgmt, "Approve", "approves the draft");
    addAction(*mgmt, "Reject", "sends the draft back");
    addActionList(*mgmt, "Review", {"Approve", "Reject"});
    defineConfiguration(ds);
}

// What describe answers for what defineEverything made; the database is
// the server's data source on the SQLite kind, the PostgreSQL database
// (e2elib) on the other.
std::string described(bool postgres) {
    // Must match describe character for character. The config line is joined from three pieces:
    // the first ends in a space, then comes the database, then the logon retries, giving "config 7
    // E2ELIB 25 90 e2e.trace e2elib 3" on PostgreSQL.
    return std::string("group Street City\n"
                       "xdo Scanned scanned letters group Address options 1/1/-O2\n"
                       "indexes LetterCity:City\n"
                       "autolinks 3935\n"
                       "events 200:EDITOR:configuration changed 400:EDITOR:read\n"
                       "actions Approve(approves the draft,approve.sh) Reject(sends the draft back,approve.sh)\n"
                       "lists Review:Approve,Reject\n"
                       "config 7 E2ELIB 25 90 e2e.trace ") +
           (postgres ? "e2elib" : "E2ELIB") +
           " 3\n"
           "item events 400:EDITOR:VLOEVENT7Q2026X00000000042:read\n";
}

// Runs in the process started by runChild. The parent compares the whole output, so nothing but
// the description may be printed; on a failure the message takes its place and shows up in the
// parent's mismatch.
int describeInChild() {
    try {
        auto ds = std::make_unique<TQDatastoreKYT>();
        ds->connect("E2ELIB", kAdmin, kAdminPassword, "");
        std::cout << describe(*ds);
        ds->disconnect();
    } catch (const TQException& e) {
        std::cout << "failed: " << e.errorId() << " " << e.text(0) << "\n";
        return 1;
    }
    return 0;
}

using Definitions = EndToEnd;

TEST_F(Definitions, EveryDefinitionReadsBackOnANewConnectionAndInASecondProcess) {
    const std::string expected = described(postgresKind());
    {
        auto ds = connect();
        // Caught so that the assertion below can print the message number and text, and stops the
        // test before it compares a half-made set of definitions.
        const Failure defined = failureOf([&] { defineEverything(*ds); });
        ASSERT_FALSE(defined.raised) << defined.id << " " << defined.text;
        // Read first on the connection that wrote. A definition held only by that connection would
        // pass here and fail in the two checks after it.
        EXPECT_EQ(describe(*ds), expected);
        ds->disconnect();
    }
    auto again = connect();
    EXPECT_EQ(describe(*again), expected);
    again->disconnect();
    EXPECT_EQ(runChild("--describe-definitions"), expected);
}

// What else an administrator sees of the server: languages, resource
// managers and storage collections.
std::string describeConfiguration(TQDatastoreKYT& ds) {
    std::ostringstream out;
    out << "languages";
    // Each element is an array of texts, hence delete[]; only its first text is printed.
    eachOf<TQString>(adminOf(ds)->listNLSLanguages(), [&](TQString* pair) {
        out << " " << str(pair[0]);
        delete[] pair;
    });
    TQRMConfigurationMgmtKYT rms(&ds);
    long count = 0;
    std::unique_ptr<TQString[]> managers(rms.listResourceMgrNames(count));
    // The count is printed before the next call overwrites it with the number of collections. Of
    // the managers only the number is shown, not their names.
    out << "\nmanagers " << count << "\ncollections";
    std::unique_ptr<TQString[]> collections(rms.listSMSCollectionNames(count));
    for (long i = 0; i < count; ++i) out << " " << str(collections[i]);
    out << "\n";
    return out.str();
}

// Has no expected text of its own: the refusal tests take it before and after their calls and
// compare the two.
std::string everything(TQDatastoreKYT& ds) { return describe(ds) + describeConfiguration(ds); }

// A user of privilege set VLOREADER is refused every definition call with
// the connector's message naming the privilege, and nothing changes.
TEST_F(Definitions, AReaderIsRefusedEveryDefinitionAndNothingChanges) {
    auto admin = connect();
    defineEverything(*admin);
    // Taken while only the administrator has worked, and compared at the end on this same
    // connection, since the reader may not list events.
    const std::string before = everything(*admin);
    vlostandins::addUser(VLO_E2E_BIN_DIR, ls, kReader, kReaderPassword, "VLOREADER");
    auto reader = connect(kReader, kReaderPassword);
    // Every service object below is built on the reader's connection, so each call in the table is
    // made with the reader's privileges.
    TQDocRoutingServiceKYT routing(reader.get());
    TQDocRoutingServiceMgmtKYT* mgmt = routing.getDocRoutingServiceMgmt();
    TQRMConfigurationMgmtKYT rms(reader.get());
    TQLSConfigurationMgmtKYT config(reader.get());
    TQDatastoreAdminKYT* readerAdmin = adminOf(*reader);
    // Most definitions here use new names, so a clash with an existing one cannot be the reason
    // for the refusal. The auto-link rule is the one already stored: it must still give 3688 and
    // not 3935, so the privilege has to be checked before the duplicate.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"attribute group", [&] { addGroup(*reader, "Contacts", {"Street"}); }},
        {"XDO classification", [&] { addXdo(*reader, "Faxed", "Address"); }},
        {"index", [&] { addIndex(*reader, "LetterStreet", "Letter", "Street", false); }},
        {"auto-link rule", [&] { addAutoLink(*reader); }},
        {"administration event", [&] { writeEvent(*reader, kAdminEventCode, "", "forged"); }},
        {"event listing", [&] { delete defOf(*reader)->listEvents(); }},
        {"workflow action", [&] { addAction(*mgmt, "Escalate", "raises it"); }},
        {"action list", [&] { addActionList(*mgmt, "Escalations", {"Approve"}); }},
        {"condition check", [&] { mgmt->verifyDPExpression("1 = 1"); }},
        {"collection", [&] {
             TQSMSCollectionDefKYT collection("VLO.EXTRA");
             collection.setRMCode(1);
             rms.addSMSCollection(&collection);
         }},
        {"resource manager", [&] { rms.delResourceMgrByID(1); }},
        {"keyword", [&] { readerAdmin->addNLSKeyword(nullptr, 16, "Audited", "an event type"); }},
        {"control parameters", [&] { defineConfiguration(*reader); }},
        {"key flush", [&] { config.keyFlush(); }},
    };
    for (const auto& [what, call] : calls) {
        // Each call must fail in the same way, and the expectations do not stop the loop, so one
        // run reports every call that behaves differently.
        const Failure refused = failureOf(call);
        EXPECT_EQ(refused.id, 3688u) << what << ": " << refused.text;
        EXPECT_NE(refused.text.find("VLODEFINE"), std::string::npos) << what << ": " << refused.text;
        EXPECT_NE(refused.text.find("[LS RC = 7215, LS reasonCode = 40]"), std::string::npos) << what;
    }
    // The language calls report every failure as theirs, naming the language.
    const Failure language = failureOf([&] { readerAdmin->addNLSLanguage("DEU", "German"); });
    EXPECT_EQ(language.id, 3828u) << language.text;
    EXPECT_NE(language.text.find("[DEU]"), std::string::npos) << language.text;
    // Every user reads the control parameters; the encryption key only an
    // administrator.
    std::unique_ptr<TQLSCfgDefKYT> seen(config.retrieveConfigParameters());
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->getPasswordDuration(), 90);
    EXPECT_EQ(str(seen->getEncryptionKey()), "");
    // The same parameters read through the administrator's connection. The service object is a
    // temporary that ends with this statement; the parameters are owned by held.
    std::unique_ptr<TQLSCfgDefKYT> held(TQLSConfigurationMgmtKYT(admin.get()).retrieveConfigParameters());
    EXPECT_EQ(str(held->getEncryptionKey()), kEncryptionKey);
    reader->disconnect();
    EXPECT_EQ(everything(*admin), before);
    admin->disconnect();
}

// Bad definitions are refused with the connector's message for each and
// leave everything as it was.
TEST_F(Definitions, BadDefinitionsAreRefusedAndChangeNothing) {
    auto ds = connect();
    defineEverything(*ds);
    // Zip exists but belongs to no item type, so the index case over it fails because Letter lacks
    // the attribute, not because the attribute is unknown.
    addAttr(*ds, "Zip", 1, 10);
    defineReport(*ds);
    // Gives resource manager 1 content to hold, which the last case below depends on. It comes
    // before the snapshot, so it counts as part of the unchanged state.
    addReport(*ds, "Kept", 1, "Content on resource manager 1.");
    const std::string before = everything(*ds);
    TQDocRoutingServiceKYT routing(ds.get());
    TQDocRoutingServiceMgmtKYT* mgmt = routing.getDocRoutingServiceMgmt();
    TQRMConfigurationMgmtKYT rms(ds.get());
    struct Case {
        const char* what;
        unsigned long message;
        std::function<void()> call;
    };
    // Several faults share a number: 3877 stands for an empty group name as well as one of 33
    // characters, one over the limit. The duplicates differ in the rest, for example LetterCity on
    // Memo instead of Letter, so the name alone must cause the clash. The temporary long names
    // live until the call using them returns.
    const std::vector<Case> cases = {
        {"a second group of a name", 3799, [&] { addGroup(*ds, "Address", {"City"}); }},
        {"a group without a name", 3877, [&] { addGroup(*ds, "", {"City"}); }},
        {"a group name over 32 characters", 3877, [&] { addGroup(*ds, std::string(33, 'G').c_str(), {"City"}); }},
        {"a second classification of a name", 3925, [&] { addXdo(*ds, "Scanned", "Address"); }},
        {"a classification without a name", 3925, [&] { addXdo(*ds, "", "Address"); }},
        {"an index without a name", 3892, [&] { addIndex(*ds, "", "Letter", "Street", false); }},
        {"an index name over 32 characters", 3892,
         [&] { addIndex(*ds, std::string(33, 'I').c_str(), "Letter", "Street", false); }},
        {"a second index of a name", 3892, [&] { addIndex(*ds, "LetterCity", "Memo", "Street", false); }},
        {"an index over an attribute the type lacks", 3892, [&] { addIndex(*ds, "LetterZip", "Letter", "Zip", false); }},
        {"a second action of a name", 7204, [&] { addAction(*mgmt, "Approve", "again"); }},
        {"deleting an action a list holds", 7221, [&] { mgmt->delWorkFlowAction("Approve"); }},
        {"an event of no event type", 303, [&] { writeEvent(*ds, 5000, "", "unknown"); }},
        {"a second collection of a name", 3910, [&] {
             TQSMSCollectionDefKYT collection("VLO.DOCS");
             collection.setRMCode(1);
             rms.addSMSCollection(&collection);
         }},
        // The connector deletes the manager's collections (public domain)
        // first: the one that holds the content refuses.
        {"deleting the manager that holds content", 3917, [&] { rms.delResourceMgrByID(1); }},
    };
    for (const Case& c : cases) {
        const Failure refused = failureOf(c.call);
        EXPECT_TRUE(refused.raised) << c.what;
        EXPECT_EQ(refused.id, c.message) << c.what << ": " << refused.text;
        EXPECT_EQ(refused.text.find("[ID ="), std::string::npos) << c.what << ": a message the catalogue lacks";
    }
    // The check of a condition answers the server's diagnosis.
    EXPECT_EQ(str(mgmt->verifyDPExpression("City = 'Bern' AND Amount > 10")), "");
    const std::string diagnosis = str(mgmt->verifyDPExpression("City = = 'Bern'"));
    // rfind with position 0 can match only at the start, so this tests that the answer begins with
    // the prefix; the diagnosis after it is left open.
    EXPECT_EQ(diagnosis.rfind("SP RC = 7015 : ", 0), 0u) << diagnosis;
    // The first two close a parenthesis early and open another to balance it, the third leaves one
    // open and the last leaves a quote open. Each must be answered with a diagnosis, and the
    // comparison with before shows that nothing was carried out.
    for (const char* notOne : {"1 = 1); DELETE FROM LS_ACTION; SELECT (1", "1 = 1) UNION SELECT (1", "(City = 'Bern'",
                               "City = 'Bern"})
        EXPECT_EQ(str(mgmt->verifyDPExpression(notOne)).rfind("SP RC = 7015 : ", 0), 0u) << notOne;
    // Accepted although the parentheses look unbalanced: the first stands inside a quoted text,
    // where the doubled quote does not end it, and the second in a remark that the line break
    // closes.
    EXPECT_EQ(str(mgmt->verifyDPExpression("Note = 'a (b'' c' -- a remark (\n")), "");
    EXPECT_EQ(everything(*ds), before);
    ds->disconnect();
}

// A unique index is the database's: items that repeat its value cannot be
// stored, and the index cannot be made over items that already do.
TEST_F(Definitions, AUniqueIndexKeepsItsColumnUnique) {
    auto ds = connect();
    defineModel(*ds);
    auto letter = [&](const char* street, const char* city) {
        std::unique_ptr<TQDDO> item(ds->createDDO("Letter", 0));
        item->setData(item->dataId("ATTR", "Street"), TQAny(TQString(street)));
        item->setData(item->dataId("ATTR", "City"), TQAny(TQString(city)));
        item->add();
    };
    letter("Main 1", "Bern");
    letter("Main 2", "Bern");
    // Two letters already share Bern, so a unique index over City has to be refused; the streets
    // differ, so the one over Street can be made.
    EXPECT_EQ(failureOf([&] { addIndex(*ds, "LetterCity", "Letter", "City", true); }).id, 3892u);
    addIndex(*ds, "LetterStreet", "Letter", "Street", true);
    // Only the street repeats, as Basel is a new city. The next letter, with a new street and the
    // same city, must then go in, which shows that the index alone caused the refusal.
    EXPECT_TRUE(failureOf([&] { letter("Main 1", "Basel"); }).raised);
    letter("Main 3", "Basel");
    std::unique_ptr<tqResultSetCursor> cursor(ds->execute("/Letter", 7, nullptr));
    int found = 0;
    // Each item fetched is the caller's to delete, and null ends the walk.
    while (TQDDO* item = cursor->fetchNext()) {
        delete item;
        ++found;
    }
    // Main 1, Main 2 and Main 3: the refused letter must not have left an item behind.
    EXPECT_EQ(found, 3);
    // The cursor is released while its connection is still open.
    cursor.reset();
    ds->disconnect();
}

}  // namespace
}  // namespace e2e

int main(int argc, char** argv) {
    // Decided before GoogleTest starts, so the child runs no tests and prints no test output into
    // the text its parent compares.
    if (argc == 2 && std::string(argv[1]) == "--describe-definitions") return e2e::describeInChild();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
