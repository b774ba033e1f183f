// Document routing over the installed stand-ins: definitions made without
// an access-control list read back, a route continued along its step to
// END ends there and hands out no package, a moved package keeps what it
// carries, and the refusals of routing reach the application.
#include "EndToEndFixture.h"

namespace e2e {
namespace {

using Strings = std::vector<std::string>;

class Routing : public Connected {
protected:
    void SetUp() override {
        Connected::SetUp();
        if (unready()) return;
        defineReport(*ds);
    }
};

TEST_F(Routing, DefinitionsWithoutAnACLReadBack) {
    TQDocRoutingServiceKYT routing(ds.get());
    defineReview(routing);
    TQDocRoutingServiceMgmtKYT* defs = routing.getDocRoutingServiceMgmt();
    TQWorkListKYT list;
    list.setName("Desk");
    auto* nodes = new TQString[1]{TQString("Draft")};   // the list takes them
    list.setWorkNodeNames(nodes, 1, defs);
    defs->add(&list);

    const Failure read = failureOf([&] {
        std::unique_ptr<TQProcessKYT> review(defs->retrieveProcess("Review", 0));
        ASSERT_NE(review, nullptr);
        EXPECT_EQ(std::string(static_cast<const char*>(review->getName())), "Review");
        std::unique_ptr<TQWorkNodeKYT> draft(defs->retrieveWorkNode("Draft"));
        ASSERT_NE(draft, nullptr);
        std::unique_ptr<TQWorkListKYT> desk(defs->retrieveWorkList("Desk", 0));
        ASSERT_NE(desk, nullptr);
        EXPECT_EQ(std::string(static_cast<const char*>(desk->getName())), "Desk");
    });
    EXPECT_FALSE(read.raised) << read.id << " " << read.text;
}

TEST_F(Routing, ContinuingAlongTheStepToEndEndsTheRoute) {
    TQDocRoutingServiceKYT routing(ds.get());
    defineReview(routing);
    auto doc = addReport(*ds, "Audit", 7, "Text.");
    const TQString started = routing.startProcess("Review", pidOf(*doc).c_str(), 1, "");
    const TQString submitted = routing.continueProcess(started, "submit", "");
    EXPECT_EQ(nodesRouting(routing, pidOf(*doc)), Strings{"Approval"});
    std::string next = "unset";
    const Failure ended = failureOf([&] { next = static_cast<const char*>(routing.continueProcess(submitted, "approve", "")); });
    EXPECT_FALSE(ended.raised) << ended.id << " " << ended.text;
    // No package follows the end: none is handed out, least of all the
    // one the step just took away.
    EXPECT_EQ(next, "");
    EXPECT_EQ(nodesRouting(routing, pidOf(*doc)), Strings{});
}

// Each move hands out the package the server names for the next node; it
// carries the container data, a resume list wider than a short holds, and
// its suspension and resumption, to the end.
TEST_F(Routing, TheMovedPackageCarriesItsDataThroughEachStep) {
    TQDocRoutingServiceKYT routing(ds.get());
    defineReview(routing);
    auto doc = addReport(*ds, "Audit", 7, "Text.");
    TQSequentialCollection container;
    container.addElement(TQAny(TQNVPair("Dept", TQAny(TQString("Claims")))));
    const TQString started = routing.startProcess("Review", pidOf(*doc).c_str(), 1, "", &container);
    const std::string submitted = static_cast<const char*>(routing.continueProcess(started, "submit", ""));
    ASSERT_NE(submitted, "");
    {
        std::unique_ptr<TQWorkPackageKYT> moved(routing.retrieveWorkPackage(submitted.c_str(), 0));
        ASSERT_NE(moved, nullptr);
        EXPECT_EQ(std::string(static_cast<const char*>(moved->getWorkNodeName())), "Approval");
        std::unique_ptr<tqCollection> data(moved->getContainerData());
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->cardinality(), 1u);
        std::unique_ptr<tqIterator> it(data->createIterator());
        const TQNVPair pair = static_cast<TQNVPair>(*it->next());
        EXPECT_EQ(std::string(static_cast<const char*>(pair.getValue().toString())), "Claims");
    }

    TQResumeListEntryKYT reports;
    reports.setRequiredItemTypeName("Report");
    reports.setQuantityNeeded(40000);
    TQSequentialCollection resume;
    resume.addElement(TQAny(static_cast<void*>(&reports)));
    const Failure suspended = failureOf([&] { routing.suspendProcess(submitted.c_str(), 0, &resume); });
    ASSERT_FALSE(suspended.raised) << suspended.id << " " << suspended.text;
    {
        std::unique_ptr<TQWorkPackageKYT> waiting(routing.retrieveWorkPackage(submitted.c_str(), 0));
        ASSERT_NE(waiting, nullptr);
        EXPECT_EQ(waiting->getSuspendState(), 1);
        tqCollection* list = waiting->getResumeList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->cardinality(), 1u);
        std::unique_ptr<tqIterator> it(list->createIterator());
        auto* entry = static_cast<TQResumeListEntryKYT*>(it->next()->value());
        EXPECT_EQ(std::string(static_cast<const char*>(entry->getRequiredItemTypeName())), "Report");
        EXPECT_EQ(entry->getQuantityNeeded(), 40000);
    }
    routing.resumeProcess(submitted.c_str());
    EXPECT_EQ(std::string(static_cast<const char*>(routing.continueProcess(submitted.c_str(), "approve", ""))), "");
    EXPECT_EQ(nodesRouting(routing, pidOf(*doc)), Strings{});
}

TEST_F(Routing, RefusalsReachTheApplication) {
    TQDocRoutingServiceKYT routing(ds.get());
    defineReview(routing);
    auto doc = addReport(*ds, "Audit", 7, "Text.");
    // No such process; a selection the step does not offer: nothing moves.
    const Failure noProcess = failureOf([&] { routing.startProcess("NoSuchProcess", pidOf(*doc).c_str(), 1, ""); });
    EXPECT_TRUE(noProcess.raised);
    EXPECT_NE(noProcess.text.find("7500"), std::string::npos) << noProcess.text;
    const TQString started = routing.startProcess("Review", pidOf(*doc).c_str(), 1, "");
    const Failure noStep = failureOf([&] { routing.continueProcess(started, "no-such-selection", ""); });
    EXPECT_NE(noStep.text.find("7508"), std::string::npos) << noStep.text;
    EXPECT_EQ(nodesRouting(routing, pidOf(*doc)), Strings{"Draft"});
    // A package that has left the process is gone.
    const TQString submitted = routing.continueProcess(started, "submit", "");
    routing.continueProcess(submitted, "approve", "");
    const Failure noPackage = failureOf([&] { routing.continueProcess(submitted, "approve", ""); });
    EXPECT_NE(noPackage.text.find("7502"), std::string::npos) << noPackage.text;
    EXPECT_EQ(nodesRouting(routing, pidOf(*doc)), Strings{});
}

}  // namespace
}  // namespace e2e
