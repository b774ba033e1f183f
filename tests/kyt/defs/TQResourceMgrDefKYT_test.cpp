// The resource-manager definition as a value: flags, access types keyed by
// name and port with their removal list, copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TQAdminDomainDefKYT.h"
#include "TQAny.h"
#include "TQResourceMgrDefKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

TQAccessTypeDef* type(const char* name, long port) {
    auto* t = new TQAccessTypeDef(1, name, "", "/data");
    t->setPortNumber(port);
    return t;
}

// "name:port" of every access type in the collection, which is freed.
std::vector<std::string> keys(tqCollection* list) {
    std::vector<std::string> out;
    std::unique_ptr<tqIterator> it(list->createIterator());
    while (it->more()) {
        std::unique_ptr<TQAccessTypeDef> t(static_cast<TQAccessTypeDef*>(it->next()->value()));
        out.push_back(std::string(t->getName()) + ":" + std::to_string(t->getPortNumber()));
    }
    delete list;
    return out;
}

using Keys = std::vector<std::string>;

TEST(TQResourceMgrDefKYT, NewDefinitionAndFlags) {
    TQResourceMgrDefKYT rm;
    EXPECT_EQ(rm.isServerAvailable(0), 1);
    EXPECT_EQ(rm.isServerAvailable(1), 1);
    EXPECT_EQ(rm.isLANCacheEnabled(), 0);
    EXPECT_EQ(std::string(rm.getVersion()), "");
    EXPECT_EQ(rm.getMaxFileSize(), 0);
    rm.setFlags(64);
    rm.setServerAvailable(0, 0);
    rm.setServerAvailable(7, 0);
    rm.setLANCacheEnabled(1);
    EXPECT_EQ(rm.getFlags(), 64 | 1 | 2 | 4);
    rm.setServerAvailable(0, 1);
    EXPECT_EQ(rm.isServerAvailable(0), 1);
    EXPECT_EQ(rm.isServerAvailable(3), 0);
    EXPECT_EQ(rm.getFlags(), 64 | 1 | 4);
}

TEST(TQResourceMgrDefKYT, AccessTypesByNameAndPort) {
    TQResourceMgrDefKYT rm("RM1");
    rm.addAccessType(type("http", 80));
    rm.addAccessType(type("http", 80));   // replaces the first
    rm.addAccessType(type("http", 443));
    rm.addAccessType(type("ftp", 21));
    EXPECT_EQ(keys(rm.getAccessType()), (Keys{"ftp:21", "http:443", "http:80"}));

    rm.removeAccessType("  HTTP ");   // the first in key order
    EXPECT_EQ(keys(rm.getAccessType()), (Keys{"ftp:21", "http:80"}));
    EXPECT_EQ(keys(rm.getRemovedAccessTypes()), (Keys{"http:443"}));
    rm.removeAccessType("nothing");
    rm.removeAccessType("");
    EXPECT_EQ(keys(rm.getAccessType()).size(), 2u);
    rm.addAccessType(type("http", 443));   // cancels the removal
    EXPECT_EQ(keys(rm.getRemovedAccessTypes()), Keys{});

    TQResourceMgrDefKYT copy(rm);
    copy.removeAccessType("http", 80);
    EXPECT_EQ(keys(copy.getAccessType()), (Keys{"ftp:21", "http:443"}));
    EXPECT_EQ(keys(copy.getRemovedAccessTypes()), (Keys{"http:80"}));
    EXPECT_EQ(keys(rm.getAccessType()).size(), 3u);
    copy.clearRemovedAccessTypes();
    EXPECT_EQ(keys(copy.getRemovedAccessTypes()), Keys{});
}

TEST(TQResourceMgrDefKYT, CopiesOwnTheirDomainAndPassword) {
    TQResourceMgrDefKYT rm("RM1", 1, "admin", "2024-01-02-03.04.05.000006", 0, "rm.example", 7, 3600);
    rm.setRMPasswd("s3cret");
    auto* domain = new TQAdminDomainDefKYT();
    domain->setID(5);
    rm.setAdminDomain(domain);
    std::unique_ptr<TQResourceMgrDefKYT> copy(new TQResourceMgrDefKYT(rm));
    EXPECT_NE(copy->getAdminDomain(), rm.getAdminDomain());
    EXPECT_EQ(copy->getAdminDomain()->getID(), 5);
    EXPECT_EQ(std::string(copy->getRMPasswd()), "s3cret");
    EXPECT_EQ(copy->getRMCode(), 7);
    EXPECT_EQ(copy->getTokenDuration(), 3600);
    copy.reset();
    EXPECT_EQ(rm.getAdminDomain()->getID(), 5);
    rm.setAdminDomain(nullptr);
    EXPECT_EQ(rm.getAdminDomain(), nullptr);
}

}  // namespace
