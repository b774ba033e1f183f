// The datastore's search-template forms and its service registry.
#include <gtest/gtest.h>

#include <vector>

#include "PThrow.h"
#include "TQCQExpr.h"
#include "TQException.h"
#include "tqDatastore.h"
#include "tqSearchTemplate.h"
#include "tqService.h"
#include "tqServiceMgr.h"

namespace {

int liveExprs = 0;

class CountedExpr : public TQCQExpr {
public:
    CountedExpr() { ++liveExprs; }
    ~CountedExpr() override { --liveExprs; }
};

class ExprTemplate : public tqSearchTemplate {
public:
    void add(TQSearchCriteria*) override {}
    void add() override {}
    void del(const char*) override {}
    void del() override {}
    void update(TQSearchCriteria*) override {}
    void update() override {}
    TQSearchCriteria* retrieve(const char*) override { return nullptr; }
    void retrieve() override {}
    void addCriteria(TQSearchCriteria*) override {}
    void removeCriteria(const char*) override {}
    void updateCriteria(TQSearchCriteria*) override {}
    TQSearchCriteria* getCriteria(const char*) override { return nullptr; }
    tqCollection* listCriteria() override { return nullptr; }
    TQString* listCriteriaNames(long&) override { return nullptr; }
    TQString* listDisplayNames(long&) override { return nullptr; }
    void setParametricOp(short) override {}
    short getParametricOp() override { return 0; }
    long* getSortOrders(long&) override { return nullptr; }
    void setSortOrders(long*, long) override {}
    void addUser(const char*, short) override {}
    void addGroup(const char*, short) override {}
    void removeUser(const char*) override {}
    void removeGroup(const char*) override {}
    TQString* listUsers(long&) override { return nullptr; }
    TQString* listGroups(long&) override { return nullptr; }
    TQCQExpr* createQueryExpr() override { return made.emplace_back(new CountedExpr()); }
    std::vector<TQCQExpr*> made;
};

// Records the expression forms; `fail` makes them raise.
class ExprDatastore : public tqDatastore {
public:
    ExprDatastore() : tqDatastore("EXPR", "DS") {}
    using tqDatastore::evaluate;
    using tqDatastore::execute;
    using tqDatastore::executeWithCallback;
    TQAny evaluate(TQCQExpr* e) override {
        _seen(e);
        return TQAny(7L);
    }
    tqResultSetCursor* execute(TQCQExpr* e) override {
        _seen(e);
        return reinterpret_cast<tqResultSetCursor*>(0x10);
    }
    void executeWithCallback(TQCQExpr* e, tqCallback* c) override {
        _seen(e);
        callback = c;
    }
    int isConnected() override { return connected; }

    std::vector<TQCQExpr*> seen;
    tqCallback* callback = nullptr;
    bool fail = false;
    int connected = 0;

private:
    void _seen(TQCQExpr* e) {
        seen.push_back(e);
        EXPECT_EQ(liveExprs, 1);  // alive during the call
        if (fail) vloRaise<TQUsageError>("expression refused", 0, PThrowSite{"ExprDatastore"});
    }
};

TEST(tqDatastoreTemplateForms, RunTheTemplatesExpressionOnceAndDeleteIt) {
    ExprDatastore ds;
    ExprTemplate t;
    EXPECT_EQ(long(ds.evaluate(&t)), 7L);
    EXPECT_EQ(ds.execute(&t), reinterpret_cast<tqResultSetCursor*>(0x10));
    tqCallback* callback = reinterpret_cast<tqCallback*>(0x20);
    ds.executeWithCallback(&t, callback);
    EXPECT_EQ(ds.callback, callback);
    ASSERT_EQ(ds.seen.size(), 3u);
    EXPECT_EQ(ds.seen, t.made);
    EXPECT_EQ(liveExprs, 0);
    // Also when the expression form fails.
    ds.fail = true;
    EXPECT_THROW(ds.execute(&t), TQUsageError);
    EXPECT_THROW(ds.evaluate(&t), TQUsageError);
    EXPECT_THROW(ds.executeWithCallback(&t, callback), TQUsageError);
    EXPECT_EQ(liveExprs, 0);
    EXPECT_THROW(ds.execute(static_cast<tqSearchTemplate*>(nullptr)), TQUsageError);
    EXPECT_EQ(ds.seen.size(), 6u);
}

TEST(tqDatastoreTemplateForms, ServiceRegistryIsMadeOnceOnAConnectedDatastore) {
    auto* ds = new ExprDatastore();
    EXPECT_THROW(ds->serviceMgr(), TQDatastoreError);
    ds->connected = 1;
    tqServiceMgr* manager = ds->serviceMgr();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(ds->serviceMgr(), manager);
    class Service : public tqService {
    public:
        Service() : tqService("T", "N") {}
    } service;
    manager->registerService(&service);
    delete ds;  // deletes the registry (LeakSanitizer would tell), not the service
    EXPECT_STREQ(service.serviceId(), ":T:N");
}

}  // namespace
