// The administration domains of the federated datastore over the library
// server's access-control double: a domain with members is not deleted,
// members leave a domain only from it, and changes are the administrators'.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AccessControlDouble.h"
#include "FedMappingCatalog.h"
#include "NLSDouble.h"
#include "PConnectHandleFed.h"
#include "PVector.h"
#include "TQAdminDomainsMgmtFed.h"
#include "TQException.h"
#include "TQHandle.h"
#include "tqCollection.h"

namespace {

struct Raised {
    unsigned long id = 0;
    std::string text;
    template <class F>
    explicit Raised(F&& call) {
        try {
            call();
        } catch (const TQException& e) {
            id = e.errorId();
            text = e.text(0);
        }
    }
};

lsdouble::DoubleUser user(const char* id, long domain) {
    lsdouble::DoubleUser u;
    u.id = id;
    u.domain = domain;
    u.privilegeSet = 6;
    u.passwordMarker = "held";
    return u;
}

class DomainsTest : public fedtest::FedMappingTest {
protected:
    std::shared_ptr<lsdouble::AccessCatalogue> server;

    void SetUp() override {
        FedMappingTest::SetUp();
        lsdouble::addNLS();
        lsdouble::AccessCatalogue c;
        c.domains = {{1, "PublicDomain", ""}, {2, "DefaultDomain", ""}, {5, "Sales", ""}};
        c.privileges = {{800, "P800", ""}};
        c.sets = {{6, "UserSet", "", {}, {2, 5}}, {1100, "SalesSet", "", {}, {5}}, {7, "AdminSet", "", {800}, {2}}};
        c.users = {user("FEDADM", 2), user("SELLER", 5), user("OTHER", 2)};
        // The user management asks the server's privilege set for the moves.
        c.users[0].privilegeSet = 7;
        server = lsdouble::addAccessControl(c);
        lsdouble::keywordsFollow(server);
        handle()->setSystemFlags(0x10);
    }
    PConnectHandleFed* handle() { return static_cast<PConnectHandleFed*>(ds->handle("DSFED")->handle()); }
    long domainOf(const std::string& id) {
        for (auto& u : server->users)
            if (u.id == id) return u.domain;
        return -1;
    }
};

TEST_F(DomainsTest, ADomainWithMembersStaysAndMembersLeaveOnlyTheirOwnDomain) {
    TQAdminDomainsMgmtFed domains(ds.get());
    EXPECT_EQ(Raised([&] { domains.del("Sales"); }).id, 2402u);
    handle()->getGeneralPrivileges()->addLast(reinterpret_cast<void*>(static_cast<intptr_t>(800)));

    const Raised busy([&] { domains.del("Sales"); });
    EXPECT_EQ(busy.id, 558u);
    EXPECT_NE(busy.text.find("[Sales]"), std::string::npos) << busy.text;

    // OTHER is not in Sales: nobody moves.
    const char* both[] = {"SELLER", "OTHER"};
    EXPECT_EQ(Raised([&] { domains.removeUserNames("Sales", both, 2); }).id, 303u);
    EXPECT_EQ(domainOf("SELLER"), 5);
    domains.removeUserNames("Sales", both, 1);
    EXPECT_EQ(domainOf("SELLER"), 2);

    // The privilege sets still hold it; once they are removed it goes.
    EXPECT_EQ(Raised([&] { domains.del("Sales"); }).id, 558u);
    const char* sets[] = {"UserSet", "SalesSet"};
    domains.removePrivSetNames("Sales", sets, 2);
    EXPECT_EQ(domains.isDomainEmpty("Sales"), 1);
    domains.del("Sales");
    EXPECT_EQ(domains.getIDfromName("Sales"), -1);
}

}  // namespace

namespace {

// A disconnect frees the catalogue connection and the connect handle that
// the domain layer reads through: a held management refuses with 310 until
// the next connect, whose session it then uses.
TEST_F(DomainsTest, AfterDisconnectItRefusesAndAfterANewConnectItServesAgain) {
    TQAdminDomainsMgmtFed domains(ds.get());
    EXPECT_EQ(domains.getIDfromName("Sales"), 5);
    ds->disconnect();
    long count = 0;
    const std::vector<std::function<void()>> calls = {
        [&] { domains.getIDfromName("Sales"); },
        [&] { delete[] domains.listAdminDomainNames(count); },
        [&] { delete domains.listAdminDomains(); },
        [&] { domains.isDomainEmpty("Sales"); },
    };
    for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(Raised(calls[i]).id, 310u) << i;

    ds->connect(fedtest::DATA_SOURCE, fedtest::USER, fedtest::PASSWORD, "");
    handle()->setSystemFlags(0x10);
    EXPECT_EQ(domains.getIDfromName("Sales"), 5);
    std::unique_ptr<TQString[]> names(domains.listAdminDomainNames(count));
    EXPECT_EQ(count, 3);
}

}  // namespace
