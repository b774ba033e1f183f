// The routing value classes: their attribute checks with the exact texts,
// what they own, and the work node's copy and container definitions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ErrorOf.h"
#include "TQAny.h"
#include "TQByteArray.h"
#include "TQCollectionResumeListEntryKYT.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "TQProcessKYT.h"
#include "TQResumeListEntryKYT.h"
#include "TQRouteListEntryKYT.h"
#include "TQSequentialCollection.h"
#include "TQWorkNodeContainerDefKYT.h"
#include "TQWorkNodeKYT.h"
#include "TQWorkPackageKYT.h"
#include "tqIterator.h"

namespace {

// The text a refused call raised, without the catalogue text of 3668.
std::string suffixOf(const std::function<void()>& call) {
    // Turns the outcome of a call into one comparable string: "accepted", the attribute text of a
    // 3668, or the bare number of another usage error, such as "4059". Exceptions of other types
    // are not caught and fail the test.
    try {
        call();
    } catch (const TQUsageError& e) {
        std::string text = e.text(0);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        const std::string head = "request :";
        const size_t at = text.find(head);
        // The colon and blank after the head stay in the result, which is why the expected texts
        // start with ": ". A 3668 without the head yields "3668", so a changed catalogue text
        // shows up as a mismatch instead of a wrong cut.
        return e.errorId() == 3668 && at != std::string::npos ? text.substr(at + head.size())
                                                               : std::to_string(e.errorId());
    }
    return "accepted";
}

TEST(RoutingValues, SettersRefuseWithTheAttributeTexts) {
    TQProcessKYT process;
    TQRouteListEntryKYT step;
    TQWorkNodeKYT node;
    TQResumeListEntryKYT entry;
    TQCollectionResumeListEntryKYT collecting;
    TQWorkPackageKYT work(nullptr);
    // s32 is exactly at the name limit; the others are one past theirs, 33 over 32, 257 over 256
    // and 129 over 128.
    const std::string s32(32, 'a'), s33(33, 'a'), s257(257, 'd'), s129(129, 'f');
    // Left non-const so that data() yields a writable pointer for setDecisionRuleInternal; its
    // length is one above the limit of 16000.
    std::string rule(16001, 'r');
    struct Case {
        std::function<void()> call;
        std::string want;
    };
    // The calls share the objects above and run in table order, so an accepted value carries over.
    // After setType(6) is accepted, a null resume list is refused with 4059 because of the node's
    // type, not because it is null. The blank-padded names show that length is measured before
    // trimming: one blank, 31 letters and one blank count as 33.
    const std::vector<Case> cases = {
        {[&] { process.setName(nullptr); }, ": PROCESSNAME = NULL"},
        {[&] { process.setName(""); }, ": LENGTH(\"\") = 0 < MIN_LENGTH(PROCESSNAME) = 1"},
        {[&] { process.setName(s33.c_str()); }, ": LENGTH(\"" + s33 + "\") = 33 > MAX_LENGTH(PROCESSNAME) = 32"},
        {[&] { process.setName((" " + std::string(31, 'b') + " ").c_str()); },
         ": LENGTH(\" " + std::string(31, 'b') + " \") = 33 > MAX_LENGTH(PROCESSNAME) = 32"},
        {[&] { process.setName(s32.c_str()); }, "accepted"},
        {[&] { process.setState(2); }, ": VALUE(\"KYTPRSTATE\") = 2 > MAX_VALUE(KYTPRSTATE) = 1"},
        {[&] { process.setState(-1); }, ": VALUE(\"KYTPRSTATE\") = -1 < MIN_VALUE(KYTPRSTATE) = 0"},
        {[&] { process.setDescription(nullptr); }, ": PROCESSDESC = NULL"},
        {[&] { process.setRoute(nullptr, nullptr); }, ": ROUTINGSTEPS = NULL"},
        {[&] { step.setPrecedence(32768); }, ": VALUE(\"KYTPRECEDENCE\") = 32768 > MAX_VALUE(KYTPRECEDENCE) = 32767"},
        {[&] { step.setDecisionRuleInternal(rule.data()); },
         ": LENGTH(\"" + rule + "\") = 16001 > MAX_LENGTH(KYTINTERNALSQL) = 16000"},
        {[&] { step.setDecisionRuleInternal(nullptr); }, "accepted"},
        {[&] { step.setFrom(""); }, ": LENGTH(\"\") = 0 < MIN_LENGTH(FROM_WORKNODE_NAME) = 1"},
        {[&] { node.setType(7); }, ": VALUE(\"WORKNODETYPE\") = 7 > MAX_VALUE(WORKNODETYPE) = 6"},
        {[&] { node.setType(6); }, "accepted"},
        {[&] { node.setTimeLimit(-1); }, ": VALUE(\"MAXNODETIME\") = -1 < MIN_VALUE(MAXNODETIME) = 0"},
        {[&] { node.setTimeLimit(2147483647); }, "accepted"},
        {[&] { node.setEnterUserDll(s257.c_str()); },
         ": LENGTH(\"" + s257 + "\") = 257 > MAX_LENGTH(EnterUserDLL) = 256"},
        {[&] { node.setEnterUserFunction(s129.c_str()); },
         ": LENGTH(\"" + s129 + "\") = 129 > MAX_LENGTH(EnterUserFunction) = 128"},
        {[&] { node.setACLName(""); }, "accepted"},
        {[&] { node.setCollectionResumeList(nullptr); }, "4059"},
        {[&] { entry.setQuantityNeeded(-1); }, ": VALUE(\"QuantityNeeded\") = -1 < MIN_VALUE(QuantityNeeded) = 0"},
        {[&] { entry.setRequiredItemTypeName(nullptr); }, ": RequiredItemTypeName = NULL"},
        {[&] { collecting.setFolderItemTypeName(s33.c_str()); },
         ": LENGTH(\"" + s33 + "\") = 33 > MAX_LENGTH(RequiredFolderItemTypeName) = 32"},
        {[&] { work.setSuspendState(3); }, ": VALUE(\"SuspendState\") = 3 > MAX_VALUE(SuspendState) = 2"},
        {[&] { work.setNotifyState(-1); }, ": VALUE(\"NotifyState\") = -1 < MIN_VALUE(NotifyState) = 0"},
        {[&] { work.setOwner((s32 + " ").c_str()); },
         ": LENGTH(\"" + s32 + " \") = 33 > MAX_LENGTH(OWNER) = 32"},
        {[&] { work.setProcessName(""); }, ": LENGTH(\"\") = 0 < MIN_LENGTH(PROCESSNAME) = 1"},
        {[&] { work.setUserLastMoved(""); }, "accepted"},
        {[&] { work.setResumeList(nullptr); }, ": ResumeListCollection = NULL"},
    };
    for (const Case& c : cases) EXPECT_EQ(suffixOf(c.call), c.want);
    EXPECT_EQ(process.getName(), std::string(32, 'a').c_str()) << "a refused name leaves the field";
    // Ten characters go in and six are kept: surrounding blanks count towards the length check but
    // are not stored.
    process.setName("  Claims  ");
    EXPECT_EQ(process.getName(), "Claims");
    work.setOwner("  alice  ");
    EXPECT_EQ(work.getOwner(), "alice");
    // With type 1 the same null gets past the type check that gave 4059 in the table and is
    // refused by the attribute check instead.
    node.setType(1);
    EXPECT_EQ(suffixOf([&] { node.setCollectionResumeList(nullptr); }), ": CollectionResumeList = NULL");
}

TEST(RoutingValues, NewObjectsHoldTheirDefaults) {
    TQProcessKYT process;
    EXPECT_EQ(process.getState(), 1);
    EXPECT_EQ(process.getRoute(), nullptr);
    TQWorkPackageKYT work(nullptr);
    // The value that a time never set is expected to hold, so callers must read it as "no time"
    // and not as a moment.
    const TQTimestamp epoch(1970, 1, 1, 0, 0, 0, 0, -1, '-');
    EXPECT_TRUE(work.getTimeLastMoved() == epoch);
    EXPECT_TRUE(work.getProcessCompletionTime() == epoch);
    EXPECT_EQ(work.getPriority(), 0);
    EXPECT_EQ(work.getPidString(), "");
    TQRouteListEntryKYT step;
    EXPECT_EQ(step.getFrom(), "");
    TQWorkNodeKYT* from = step.getFromNode();
    // Asking twice must give the same node: the entry keeps the one it handed out, and callers may
    // hold on to the pointer.
    EXPECT_EQ(step.getFromNode(), from);
    // The name set on the entry reaches the node it hands out, already trimmed.
    step.setTo("  B ");
    EXPECT_EQ(step.getToNode()->getName(), "B");
    TQWorkNodeKYT node;
    EXPECT_EQ(node.getCollectionResumeList(), nullptr);
    // The type decides whether there is a resume list. Before this line the getter gives null; at
    // type 1 it makes a list on first use and returns that same one afterwards.
    node.setType(1);
    tqCollection* made = node.getCollectionResumeList();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(node.getCollectionResumeList(), made);
    EXPECT_EQ(node.getItemID(), "");
}

TEST(RoutingValues, HandingBackWhatIsHeldKeepsIt) {
    TQProcessKYT process;
    auto* route = new TQSequentialCollection();
    auto* step = new TQRouteListEntryKYT();
    step->setFrom("A");
    // Elements are stored as untyped pointers, so whoever reads the collection must know the class
    // to cast back to.
    route->addElement(TQAny(static_cast<void*>(step)));
    process.setRoute(route, nullptr);
    // The second call passes the route already held. Were the old route freed before the new one
    // is taken, the step read next would be gone.
    process.setRoute(route, nullptr);
    EXPECT_EQ(step->getFrom(), "A");

    // A work node given its own container definitions keeps them: freeing
    // them first would leave the node holding freed memory.
    TQWorkNodeKYT node;
    // A new node already has a collection here, which is filled in place without a null check.
    tqCollection* defs = node.getContainerDef();
    defs->addElement(TQAny(static_cast<void*>(new TQWorkNodeContainerDefKYT())));
    node.setContainerDef(defs);
    EXPECT_EQ(node.getContainerDef(), defs);
    EXPECT_EQ(defs->cardinality(), 1u);
    node.setContainerDef(nullptr);   // frees the collection and its definition
    // After an explicit null the getter stays at null; it does not make a new collection.
    EXPECT_EQ(node.getContainerDef(), nullptr);
}

TEST(RoutingValues, AWorkNodeCopiesResumeEntriesByWhatTheyAre) {
    TQWorkNodeKYT node;
    node.setName("Collect");
    node.setType(1);
    node.setActionList("Actions");
    // The list and its entries are plain allocations that the test never deletes: they pass to the
    // node through setCollectionResumeList.
    auto* list = new TQSequentialCollection();
    auto* collecting = new TQCollectionResumeListEntryKYT();
    collecting->setRequiredItemTypeName("Claim");
    collecting->setQuantityNeeded(2);
    collecting->setFolderItemTypeName("Folder");
    auto* plain = new TQResumeListEntryKYT();
    plain->setRequiredItemTypeName("Scan");
    plain->setQuantityNeeded(5);
    list->addElement(TQAny(static_cast<void*>(collecting)));
    list->addElement(TQAny(static_cast<void*>(plain)));
    node.setCollectionResumeList(list);
    // Gives the source one definition, so that the count of 0 in the copy below shows that
    // definitions are not copied.
    node.getContainerDef()->addElement(TQAny(static_cast<void*>(new TQWorkNodeContainerDefKYT())));

    TQWorkNodeKYT copy(node);
    EXPECT_EQ(copy.getName(), "Collect");
    EXPECT_EQ(copy.getActionList(), "") << "the copy's own record starts empty";
    EXPECT_EQ(copy.getContainerDef()->cardinality(), 0u);
    tqCollection* copied = copy.getCollectionResumeList();
    // The copy needs a list of its own; with a shared one, two nodes would hold the same entries.
    ASSERT_NE(copied, list);
    ASSERT_EQ(copied->cardinality(), 2u);
    std::unique_ptr<tqIterator> it(copied->createIterator());
    // Both copied entries are read as the collecting class, even the one that was plain in the
    // source. The order of the source list is kept, so the first is the one with the folder.
    auto* first = static_cast<TQCollectionResumeListEntryKYT*>(it->next()->value());
    auto* second = static_cast<TQCollectionResumeListEntryKYT*>(it->next()->value());
    EXPECT_EQ(first->getFolderItemTypeName(), "Folder");
    EXPECT_EQ(first->getQuantityNeeded(), 2);
    EXPECT_EQ(second->getRequiredItemTypeName(), "Scan");
    EXPECT_EQ(second->getQuantityNeeded(), 5);
    EXPECT_EQ(second->getFolderItemTypeName(), "") << "a plain entry has no folder to copy";
}

TEST(RoutingValues, AWorkPackageKeepsItsOwnCopyOfContainerData) {
    TQWorkPackageKYT work(nullptr);
    // Null is accepted here, unlike for the resume list, whose setter refuses it.
    work.setContainerData(nullptr);
    auto data = std::make_unique<TQSequentialCollection>();
    // The value goes in as a long on purpose: the checks at the end expect it back as text.
    data->addElement(TQAny(TQNVPair("n", TQAny(7L))));
    work.setContainerData(data.get());
    // Without a service nothing can be loaded: the package says so rather
    // than reaching for one.
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { work.getContainerData(); }), 458u);
    EXPECT_EQ(vlotest::errorOf<TQUsageError>([&] { work.getResumeList(); }), 458u);
    // Setting the data did not count as loading it, hence the 458 above. From here on the package
    // answers from what it holds, without a service.
    work._markLoaded(2);
    // The collection returned is the caller's to delete, whereas getResumeList hands out a pointer
    // that the package keeps.
    std::unique_ptr<tqCollection> read(work.getContainerData());
    ASSERT_NE(read, nullptr);
    std::unique_ptr<tqIterator> it(read->createIterator());
    TQNVPair pair = static_cast<TQNVPair>(*it->next());
    // Compares type codes and not just the text, since a long 7 might print the same; the stored
    // value has to be a string.
    EXPECT_EQ(pair.getValue().typeCode(), TQAny(TQString("7")).typeCode());
    EXPECT_EQ(pair.getValue().toString(), "7");
}

}  // namespace
