// Document routing over the installed stand-ins: definitions made without
// an access-control list read back, a route continued along its step to
// END ends there, and the refusals of routing reach the application.
#include "EndToEndFixture.h"

namespace e2e {
namespace {

using Strings = std::vector<std::string>;

class Routing : public Connected {
protected:
    void SetUp() override {
        Connected::SetUp();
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
    const Failure ended = failureOf([&] { routing.continueProcess(submitted, "approve", ""); });
    EXPECT_FALSE(ended.raised) << ended.id << " " << ended.text;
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
