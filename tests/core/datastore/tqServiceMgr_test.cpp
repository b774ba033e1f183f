/*
 * Exercises services and the manager that files them under an id of the form category:type:name.
 * The manager keeps plain pointers: the caller owns the services, and registering, unregistering
 * or destroying the manager leaves them alive. Lookups use the id held since registration, while
 * the filtered listings ask each service for its current values. Failures are checked by message
 * id through a small helper.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TQException.h"
#include "TQServiceMgrImp.h"
#include "tqService.h"
#include "tqServiceMgr.h"

namespace {

class PlainService : public tqService {
public:
    PlainService(const char* type, const char* name) : tqService(type, name) {}
};

// A connector service with a category of its own.
class CategorisedService : public tqService {
public:
    CategorisedService(const char* category, const char* type, const char* name)
        : tqService(type, name), _category(category) {}
    // The id is built through this virtual getter, so overriding it is enough to change the first
    // part of the id.
    TQString serviceCategory() const override { return _category; }

private:
    TQString _category;
};

// `count` is read after the listing has set it.
std::vector<std::string> ids(TQString* array, const long& count) {
    std::vector<std::string> out;
    for (long i = 0; i < count; ++i) out.emplace_back(array[i]);
    delete[] array;
    return out;
}

// Returns 0 when nothing was raised, and in that case leaves text untouched, so a string reused
// between calls keeps its earlier content.
unsigned long raisedId(const std::function<void()>& call, std::string* text = nullptr) {
    try {
        call();
    } catch (const TQUsageError& e) {
        if (text) *text = e.text(0);
        return e.errorId();
    }
    return 0;
}

TEST(tqService, IdJoinsCategoryTypeAndNameThroughTheVirtualGetters) {
    PlainService plain("T", "N");
    EXPECT_STREQ(plain.serviceId(), ":T:N");
    // Null type and name count as empty, leaving just the two separators.
    PlainService empty(nullptr, nullptr);
    EXPECT_STREQ(empty.serviceId(), "::");
    CategorisedService routed("CAT", "T", "N");
    EXPECT_STREQ(routed.serviceId(), "CAT:T:N");
    plain.setServiceName("M");
    plain.setUserName("alice");
    // The id is put together on request, so it follows the new name at once; the user name is not
    // part of it.
    EXPECT_STREQ(plain.serviceId(), ":T:M");
    EXPECT_STREQ(plain.userName(), "alice");
    EXPECT_EQ(plain.isConnected(), 0);
}

TEST(tqService, ConnectorOperationsRaise341NamingThemselves) {
    PlainService s("T", "N");
    // The value must survive: listExtensionNames has to raise before it writes to its count.
    long count = 42;
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"tqService::connect", [&] { s.connect("a", "b", "c", "d"); }},
        {"tqService::disconnect", [&] { s.disconnect(); }},
        {"tqService::connection", [&] { s.connection(); }},
        {"tqService::getExtension", [&] { s.getExtension("x"); }},
        {"tqService::addExtension", [&] { s.addExtension("x", nullptr); }},
        {"tqService::removeExtension", [&] { s.removeExtension("x"); }},
        {"tqService::listExtensionNames", [&] { s.listExtensionNames(count); }},
    };
    for (const auto& [name, call] : calls) {
        std::string text;
        EXPECT_EQ(raisedId(call, &text), 341u) << name;
        EXPECT_EQ(text, std::string("PAV0341A: Function not available :") + name + " ") << name;
    }
    EXPECT_EQ(count, 42);
}

TEST(tqServiceMgr, RegistersLooksUpAndUnregistersByIdWithoutOwning) {
    auto manager = std::make_unique<TQServiceMgrImp>();
    // a and b are different objects with the same id, so the second registration must be refused
    // even though the pointer is new.
    PlainService a("WF", "one"), b("WF", "one"), c("DR", "two");
    EXPECT_STREQ(manager->registerService(&a), ":WF:one");
    std::string text;
    EXPECT_EQ(raisedId([&] { manager->registerService(&b); }, &text), 541u);
    // The double colon is correct: the message ends in a colon and the id starts with one because
    // its category is empty.
    EXPECT_EQ(text, "PAV0541A: Service is already registered ::WF:one ");
    EXPECT_EQ(manager->getService(":WF:one"), &a);
    manager->registerService(&c);
    EXPECT_EQ(raisedId([&] { manager->getService(":wf:one"); }), 542u);  // case counts
    EXPECT_EQ(raisedId([&] { manager->registerService(nullptr); }), 303u);

    manager->unregisterService(":WF:one");
    EXPECT_EQ(raisedId([&] { manager->getService(":WF:one"); }, &text), 542u);
    EXPECT_EQ(text, "PAV0542A: Service is not available ::WF:one ");
    // Unregistering is not silent for an unknown id, so a second attempt raises as well.
    EXPECT_EQ(raisedId([&] { manager->unregisterService(":WF:one"); }), 542u);
    EXPECT_STREQ(a.serviceName(), "one");  // still alive and usable
    manager.reset();                        // leaves c alive as well
    EXPECT_STREQ(c.serviceType(), "DR");
}

TEST(tqServiceMgr, ListingsAreInAscendingIdOrderAndFilterOnCurrentAnswers) {
    // Declared before the services, so it is destroyed after them; its destructor must therefore
    // not touch the services still registered.
    TQServiceMgrImp manager;
    long count = 99;
    EXPECT_EQ(manager.listServiceIds(count), nullptr);
    EXPECT_EQ(count, 0);
    // Set back to 99 so that the next 0 is known to come from the filtered listing.
    count = 99;
    EXPECT_EQ(manager.listServiceIdsByType("WF", count), nullptr);
    EXPECT_EQ(count, 0);

    PlainService z("WF", "zeta"), a("WF", "alpha"), d("DR", "alpha");
    CategorisedService k("K", "WF", "beta");
    // Registered out of order on purpose, so the sorted result cannot be mistaken for registration
    // order.
    for (tqService* s : std::initializer_list<tqService*>{&z, &a, &d, &k}) manager.registerService(s);
    // A colon sorts before letters, so ids with an empty category come ahead of "K:WF:beta".
    EXPECT_EQ(ids(manager.listServiceIds(count), count),
              (std::vector<std::string>{":DR:alpha", ":WF:alpha", ":WF:zeta", "K:WF:beta"}));
    EXPECT_EQ(ids(manager.listServiceIdsByType("WF", count), count),
              (std::vector<std::string>{":WF:alpha", ":WF:zeta", "K:WF:beta"}));
    // The server filter compares the service name alone, so "alpha" matches across both types.
    EXPECT_EQ(ids(manager.listServiceIdsByServer("alpha", count), count),
              (std::vector<std::string>{":DR:alpha", ":WF:alpha"}));
    EXPECT_EQ(ids(manager.listServiceIdsByCategory("K", count), count), (std::vector<std::string>{"K:WF:beta"}));
    EXPECT_EQ(manager.listServiceIdsByType("none", count), nullptr);
    EXPECT_EQ(count, 0);
    // A renamed service stays filed under its old id but lists by its new name.
    z.setServiceName("omega");
    EXPECT_EQ(manager.getService(":WF:zeta"), &z);
    // The filter matches the current name "omega", yet the string returned is still the id used at
    // registration.
    EXPECT_EQ(ids(manager.listServiceIdsByServer("omega", count), count), (std::vector<std::string>{":WF:zeta"}));
}

}  // namespace
