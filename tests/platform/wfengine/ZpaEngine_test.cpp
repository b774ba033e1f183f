// The workflow engine stand-in's contract: what the four client libraries
// export, logon against accounts derived from the installation setting,
// the filter language, instance and work-item transitions, containers, and
// the test-control entry. The libraries are opened by path from the
// stand-in's folders, as the system's loader would find them.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ZpaFilter.h"
#include "zpa.h"
#include "zpactl.h"

namespace {

std::string folder(const char* name) { return std::string(ZPA_TEST_DIR) + "/" + name + "/"; }

void* open(const std::string& path) {
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(h, nullptr) << dlerror();
    return h;
}

struct Libraries {
    void* lib[5] = {};
    Libraries() {
        for (int i = 1; i <= 4; ++i) lib[i] = open(folder("full") + "libzpalib" + std::to_string(i) + ".so");
    }
    template <typename F>
    F get(int library, const char* name) {
        void* p = dlsym(lib[library], name);
        EXPECT_NE(p, nullptr) << name;
        return reinterpret_cast<F>(p);
    }
};
#define ZPA(lib, name) L.get<decltype(&name)>(lib, #name)

std::string control(const char* command, const char* argument = "") {
    char answer[65536];
    EXPECT_EQ(ZpaControl(command, argument, answer, sizeof answer), 0) << command << " " << answer;
    return answer;
}

class ZpaEngineTest : public ::testing::Test {
protected:
    Libraries L;
    std::string state = ::testing::TempDir() + "zpa-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                        std::to_string(getpid()) + ".db";
    ZpaHandle service = 0;

    void SetUp() override {
        setenv("ZPASTATE", state.c_str(), 1);
        setenv("ORVANELUWFLOGON", "Kq7t#_~213", 1);
        control("reset");
        control("account", "ADA");
        control("account", "BOB");
        control("sql",
                "INSERT INTO templates(name, description, created, modified) VALUES('T', 'claims', "
                "'2026-01-02 03:04:05', '2026-02-03 04:05:06');"
                "INSERT INTO template_nodes(template, node, priority) VALUES('T', 'Review', 5), ('T', 'Approve', 1);");
        ASSERT_EQ(ZPA(2, ZpajExecutionServiceAllocate)(&service), 0);
        // The derivation: seed, then each character replaced where it must be
        // and raised by 2, 1, 3 in turn (A+2=C, D+1=E, A+3=D).
        ASSERT_EQ(ZPA(2, ZpajExecutionServiceLogon)(service, "VLO_ADA", "Kq7tCED", 0, 0), 0);
    }
    void TearDown() override {
        control("reset");
        unsetenv("ZPASTATE");
        unlink(state.c_str());
    }

    std::vector<std::string> names(int32_t (*q)(ZpaHandle, const char*, const char*, const int32_t*, ZpaHandle*),
                                   const char* filter, const char* sort = nullptr, const int32_t* threshold = nullptr) {
        ZpaHandle v = 0;
        std::vector<std::string> out;
        EXPECT_EQ(q(service, filter, sort, threshold, &v), 0) << filter;
        for (uint32_t n = ZPA(2, ZpajWorkitemVectorSize)(v); n > 0; --n) {
            ZpaHandle item = ZPA(2, ZpajWorkitemVectorNextElement)(v);
            char text[4097] = {};
            ZPA(2, ZpajItemName)(item, text, sizeof text);
            out.push_back(text);
            ZPA(2, ZpajWorkitemDeallocate)(&item);
        }
        ZPA(2, ZpajWorkitemVectorDeallocate)(&v);
        return out;
    }

    ZpaHandle newInstance(const char* name) {
        ZpaHandle v = 0, t = 0, p = 0;
        EXPECT_EQ(ZPA(2, ZpajExecutionServiceQueryProcessTemplates)(service, "NAME = \"T\"", nullptr, nullptr, &v), 0);
        t = ZPA(3, ZpajProcessTemplateVectorNextElement)(v);
        EXPECT_EQ(ZPA(3, ZpajProcessTemplateCreateInstance)(t, name, 0, 0, 0, &p), 0);
        ZPA(3, ZpajProcessTemplateDeallocate)(&t);
        ZPA(3, ZpajProcessTemplateVectorDeallocate)(&v);
        return p;
    }
};

TEST(ZpaLibraries, EachLibraryExportsItsOwnEntriesAndVariantsLackOne) {
    struct Case { const char* folder; int lib; const char* entry; bool present; };
    const Case cases[] = {
        {"full", 1, "ZpajGlobalDisconnect", true},        {"full", 1, "ZpajItemName", false},
        {"full", 2, "ZpajItemName", true},                {"full", 2, "ZpajProcessTemplateName", false},
        {"full", 3, "ZpajProcessTemplateName", true},     {"full", 4, "ZpajContainerLongValue", true},
        {"full", 2, "ZpajWorkitemCancelCheckOut", true},  {"full", 3, "ZpajProcessTemplateDelete", true},
        {"lib1-no-disconnect", 1, "ZpajGlobalDisconnect", false},
        {"lib1-no-disconnect", 1, "ZpajGlobalConnect", true},
        {"lib2-no-itemname", 2, "ZpajItemName", false},   {"lib2-no-itemname", 2, "ZpajItemOwner", true},
        {"lib3-no-templatename", 3, "ZpajProcessTemplateName", false},
    };
    for (const Case& c : cases) {
        void* h = open(folder(c.folder) + "libzpalib" + std::to_string(c.lib) + ".so");
        EXPECT_EQ(dlsym(h, c.entry) != nullptr, c.present) << c.folder << " " << c.entry;
    }
    EXPECT_EQ(dlopen((folder("lib2-missing") + "libzpalib2.so").c_str(), RTLD_NOW), nullptr);
}

TEST_F(ZpaEngineTest, LogonChecksTheDerivedPasswordAndHandlesWorkAcrossLibraries) {
    ZpaHandle other = 0;
    ASSERT_EQ(ZPA(2, ZpajExecutionServiceAllocate)(&other), 0);
    EXPECT_EQ(ZPA(2, ZpajExecutionServiceLogon)(other, "VLO_ADA", "wrong", 0, 0), ZPA_ERROR_PASSWORD);
    EXPECT_EQ(ZPA(2, ZpajExecutionServiceLogon)(other, "VLO_EVE", "Kq7tCED", 0, 0), ZPA_ERROR_USERID_UNKNOWN);
    EXPECT_EQ(ZPA(2, ZpajExecutionServiceLogon)(service, "VLO_ADA", "Kq7tCED", 0, 0), ZPA_ERROR_ALREADY_LOGGED_ON);
    ZpaHandle v = 0;
    EXPECT_EQ(ZPA(2, ZpajExecutionServiceQueryWorkitems)(other, nullptr, nullptr, nullptr, &v), ZPA_ERROR_NOT_LOGGED_ON);
    EXPECT_EQ(ZPA(2, ZpajExecutionServiceQueryWorkitems)(0, nullptr, nullptr, nullptr, &v), ZPA_ERROR_INVALID_HANDLE);
    // The password never reaches the recorded calls.
    EXPECT_EQ(control("calls").find("Kq7tCED"), std::string::npos);
    // A template handle from zpalib2's query is read through zpalib3.
    ZpaHandle p = newInstance("P");
    char text[4097] = {};
    EXPECT_EQ(ZPA(2, ZpajProcessInstanceProcessTemplateName)(p, text, sizeof text), 0);
    EXPECT_STREQ(text, "T");
    EXPECT_EQ(ZPA(2, ZpajProcessInstanceDeallocate)(&p), 0);
    EXPECT_EQ(p, 0u);
    EXPECT_EQ(ZPA(2, ZpajProcessInstanceDeallocate)(&p), ZPA_ERROR_INVALID_HANDLE);
    EXPECT_EQ(ZPA(2, ZpajExecutionServiceDeallocate)(&other), 0);
    EXPECT_EQ(control("handles"), "1");
}

TEST_F(ZpaEngineTest, FiltersCompareQuotedTextsSortAndCut) {
    const std::string odd = "x\" AND NAME = \"y";
    control("sql", "INSERT INTO workitems(name, process_name, owner, state) VALUES"
                   "('b', 'P', 'VLO_ADA', 1), ('a', 'P', 'VLO_BOB', 2), ('y', 'P', 'VLO_ADA', 1),"
                   "('x\" AND NAME = \"y', 'P', 'VLO_ADA', 1);");
    auto q = ZPA(2, ZpajExecutionServiceQueryWorkitems);
    EXPECT_EQ(names(q, "NAME = \"x\"\" AND NAME = \"\"y\""), std::vector<std::string>{odd});
    EXPECT_EQ(names(q, "OWNER = \"VLO_ADA\" AND STATE = READY", "NAME"),
              (std::vector<std::string>{"b", odd, "y"}));
    EXPECT_EQ(names(q, nullptr, "NAME DESC"), (std::vector<std::string>{"y", odd, "b", "a"}));
    const int32_t two = 2;
    EXPECT_EQ(names(q, "", "NAME", &two), (std::vector<std::string>{"a", "b"}));
    ZpaHandle v = 0;
    for (const char* bad : {"NAME = x\"", "NAME = \"open", "NAME \"a\"", "COLOUR = \"red\"", "NAME = \"a\" OR NAME = \"b\"",
                            "STATE = \"1\"", "STATE = SLEEPING", "NAME = \"a\"AND NAME = \"b\""})
        EXPECT_EQ(q(service, bad, nullptr, nullptr, &v), ZPA_ERROR_INVALID_FILTER) << bad;
    EXPECT_EQ(q(service, nullptr, "OWNER", nullptr, &v), ZPA_ERROR_INVALID_SORT);
    const int32_t negative = -1;
    EXPECT_EQ(q(service, nullptr, nullptr, &negative, &v), ZPA_ERROR_INVALID_THRESHOLD);
    // Texts are cut at 4,096 bytes and to the buffer.
    control("sql", ("UPDATE workitems SET description = '" + std::string(5000, 'd') + "' WHERE name = 'a';").c_str());
    ASSERT_EQ(q(service, "NAME = \"a\"", nullptr, nullptr, &v), 0);
    ZpaHandle item = ZPA(2, ZpajWorkitemVectorNextElement)(v);
    std::vector<char> big(6000, 'z');
    EXPECT_EQ(ZPA(2, ZpajItemDescription)(item, big.data(), 6000), 0);
    EXPECT_EQ(std::string(big.data()).size(), 4096u);
    char small[4] = {};
    EXPECT_EQ(ZPA(2, ZpajItemDescription)(item, small, sizeof small), 0);
    EXPECT_STREQ(small, "ddd");
    EXPECT_EQ(ZPA(2, ZpajItemDescription)(item, small, 0), ZPA_ERROR_BUFFER);
    ZPA(2, ZpajWorkitemDeallocate)(&item);
    ZPA(2, ZpajWorkitemVectorDeallocate)(&v);
}

TEST_F(ZpaEngineTest, InstancesAndWorkItemsMoveThroughTheirStates) {
    ZpaHandle p = newInstance("P");
    auto state = [&] { return ZPA(2, ZpajProcessInstanceState)(p); };
    EXPECT_EQ(state(), ZPA_PROCESS_READY);
    EXPECT_EQ(ZPA(2, ZpajProcessInstanceSuspend)(p, 0), ZPA_ERROR_WRONG_STATE);
    ZpaHandle in = 0;
    ASSERT_EQ(ZPA(2, ZpajProcessInstanceInContainer)(p, &in), 0);
    EXPECT_EQ(ZPA(4, ZpajContainerType)(in), ZPA_CONTAINER_READ_WRITE);
    EXPECT_EQ(ZPA(4, ZpajReadWriteContainerSetStringValue)(in, "ActionList", "approve"), 0);
    EXPECT_EQ(ZPA(2, ZpajProcessInstanceStart)(p, in), 0);
    EXPECT_EQ(ZPA(2, ZpajProcessInstanceStart)(p, 0), ZPA_ERROR_ALREADY_STARTED);
    EXPECT_EQ(state(), ZPA_PROCESS_RUNNING);
    EXPECT_EQ(ZPA(2, ZpajProcessInstanceStartTimeIsNull)(p), 0);
    EXPECT_EQ(ZPA(2, ZpajProcessInstanceEndTimeIsNull)(p), 1);

    // The template's two nodes became ready work items of the instance's owner.
    auto q = ZPA(2, ZpajExecutionServiceQueryWorkitems);
    EXPECT_EQ(names(q, "PROCESS_NAME = \"P\" AND PROCESS_STATE = RUNNING AND STATE = READY", "NAME"),
              (std::vector<std::string>{"Approve", "Review"}));
    ZpaHandle v = 0;
    ASSERT_EQ(q(service, "NAME = \"Review\" AND OWNER = \"VLO_ADA\"", nullptr, nullptr, &v), 0);
    ZpaHandle item = ZPA(2, ZpajWorkitemVectorNextElement)(v);
    EXPECT_EQ(ZPA(2, ZpajWorkitemPriority)(item), 5);
    ZpaHandle itemIn = 0, out = 0, data = 0;
    ASSERT_EQ(ZPA(2, ZpajWorkitemInContainer)(item, &itemIn), 0);
    char text[4097] = {};
    EXPECT_EQ(ZPA(4, ZpajContainerStringValue)(itemIn, "ActionList", text, sizeof text), 0);
    EXPECT_STREQ(text, "approve");
    EXPECT_EQ(ZPA(4, ZpajReadWriteContainerSetStringValue)(itemIn, "ActionList", "x"), ZPA_ERROR_MEMBER_CANNOT_BE_SET);
    int32_t number = 0;
    EXPECT_EQ(ZPA(4, ZpajContainerLongValue)(itemIn, "ActionList", &number), ZPA_ERROR_WRONG_TYPE);
    EXPECT_EQ(ZPA(4, ZpajContainerLongValue)(itemIn, "Priority", &number), ZPA_ERROR_MEMBER_NOT_FOUND);
    EXPECT_EQ(ZPA(4, ZpajReadWriteContainerDeallocate)(&itemIn), ZPA_ERROR_INVALID_HANDLE);
    EXPECT_EQ(ZPA(4, ZpajReadOnlyContainerDeallocate)(&itemIn), 0);

    EXPECT_EQ(ZPA(2, ZpajWorkitemCheckIn)(item, 0, 0), ZPA_ERROR_WRONG_STATE);
    ASSERT_EQ(ZPA(2, ZpajWorkitemCheckOut)(item, 4, 0, &data), 0);
    EXPECT_EQ(ZPA(2, ZpajWorkitemState)(item), ZPA_ITEM_RUNNING);
    EXPECT_EQ(ZPA(2, ZpajWorkitemCheckOut)(item, 4, 0, &data), 503);
    EXPECT_EQ(ZPA(2, ZpajProgramDataDeallocate)(&data), 0);
    ASSERT_EQ(ZPA(2, ZpajWorkitemOutContainer)(item, &out), 0);
    EXPECT_EQ(ZPA(4, ZpajReadWriteContainerSetLongValue)(out, "Priority", 9), 0);
    EXPECT_EQ(ZPA(2, ZpajWorkitemCheckIn)(item, out, 0), 0);
    EXPECT_EQ(ZPA(2, ZpajWorkitemState)(item), ZPA_ITEM_FINISHED);
    EXPECT_EQ(ZPA(2, ZpajItemTransfer)(item, "VLO_EVE"), ZPA_ERROR_NEW_OWNER_NOT_FOUND);
    EXPECT_EQ(ZPA(2, ZpajItemTransfer)(item, "VLO_BOB"), 0);
    EXPECT_EQ(ZPA(4, ZpajReadWriteContainerDeallocate)(&out), 0);
    ZPA(2, ZpajWorkitemDeallocate)(&item);
    ZPA(2, ZpajWorkitemVectorDeallocate)(&v);

    EXPECT_EQ(ZPA(2, ZpajProcessInstanceSuspend)(p, 1), 0);
    EXPECT_EQ(state(), ZPA_PROCESS_SUSPENDED);
    EXPECT_EQ(ZPA(2, ZpajProcessInstanceSuspensionTimeIsNull)(p), 0);
    EXPECT_EQ(ZPA(2, ZpajProcessInstanceDelete)(p), ZPA_ERROR_WRONG_STATE);
    EXPECT_EQ(ZPA(2, ZpajProcessInstanceResume)(p, 0), 0);
    EXPECT_EQ(ZPA(2, ZpajProcessInstanceResume)(p, 0), ZPA_ERROR_WRONG_STATE);
    const ZpaTime until{2030, 1, 2, 3, 4, 5};
    EXPECT_EQ(ZPA(2, ZpajProcessInstanceSuspendUntil)(p, &until, 1), 0);
    EXPECT_EQ(ZPA(2, ZpajProcessInstanceTerminate)(p), 0);
    EXPECT_EQ(state(), ZPA_PROCESS_TERMINATED);
    EXPECT_EQ(ZPA(2, ZpajProcessInstanceEndTimeIsNull)(p), 0);
    EXPECT_EQ(ZPA(2, ZpajProcessInstanceDelete)(p), 0);
    EXPECT_EQ(ZPA(2, ZpajProcessInstanceSetDescription)(p, "gone"), ZPA_ERROR_DOES_NOT_EXIST);
    EXPECT_NE(control("calls").find("ZpajProcessInstanceSuspendUntil("), std::string::npos);
    EXPECT_NE(control("calls").find("\"2030-01-02 03:04:05\",1)"), std::string::npos);
    ZPA(4, ZpajReadWriteContainerDeallocate)(&in);
    ZPA(2, ZpajProcessInstanceDeallocate)(&p);
    EXPECT_EQ(control("handles"), "1");
}

TEST_F(ZpaEngineTest, WorkListsKeepTheirSettingsAndQueryWithTheirFilter) {
    control("sql", "INSERT INTO workitems(name, process_name, owner) VALUES('n1', 'P', 'VLO_ADA'), ('n2', 'Q', 'VLO_ADA');");
    const int32_t zero = 0;
    ZpaHandle list = 0;
    EXPECT_EQ(ZPA(2, ZpajExecutionServiceCreateWorklist)(service, "WL", 1, "VLO_ADA", nullptr, "bad", nullptr, nullptr, &list),
              ZPA_ERROR_INVALID_FILTER);
    ASSERT_EQ(ZPA(2, ZpajExecutionServiceCreateWorklist)(service, "WL", 1, "VLO_ADA", "mine", "PROCESS_NAME = \"P\"",
                                                         nullptr, &zero, &list),
              0);
    EXPECT_EQ(ZPA(3, ZpajPersistentListDescriptionIsNull)(list), 0);
    EXPECT_EQ(ZPA(3, ZpajPersistentListSortCriteriaIsNull)(list), 1);
    EXPECT_EQ(ZPA(3, ZpajPersistentListThreshold)(list), 0);
    EXPECT_EQ(ZPA(3, ZpajPersistentListType)(list), 1);
    EXPECT_EQ(ZPA(3, ZpajPersistentListSetThreshold)(list, nullptr), 0);
    EXPECT_EQ(ZPA(3, ZpajPersistentListThresholdIsNull)(list), 1);
    EXPECT_EQ(ZPA(3, ZpajPersistentListSetFilter)(list, "NAME ="), ZPA_ERROR_INVALID_FILTER);
    ZpaHandle v = 0;
    ASSERT_EQ(ZPA(3, ZpajWorklistQueryWorkitems)(list, &v), 0);
    EXPECT_EQ(ZPA(2, ZpajWorkitemVectorSize)(v), 1u);
    ZPA(2, ZpajWorkitemVectorDeallocate)(&v);
    ZpaHandle again = 0;
    EXPECT_EQ(ZPA(2, ZpajExecutionServiceCreateWorklist)(service, "WL", 1, "VLO_ADA", nullptr, nullptr, nullptr, nullptr, &again),
              ZPA_ERROR_NOT_UNIQUE);
    EXPECT_EQ(ZPA(3, ZpajPersistentListDelete)(list), 0);
    EXPECT_EQ(ZPA(3, ZpajPersistentListDelete)(list), ZPA_ERROR_DOES_NOT_EXIST);
    ZPA(3, ZpajWorklistDeallocate)(&list);
}

TEST_F(ZpaEngineTest, ControlInjectsOneCodeAndRecordsCalls) {
    control("clearcalls");
    control("fail", "ZpajExecutionServiceQueryWorklists=125");
    ZpaHandle v = 0;
    EXPECT_EQ(ZPA(2, ZpajExecutionServiceQueryWorklists)(service, &v), 125);
    EXPECT_EQ(ZPA(2, ZpajExecutionServiceQueryWorklists)(service, &v), 0);
    ZPA(3, ZpajWorklistVectorDeallocate)(&v);
    const std::string calls = control("calls");
    EXPECT_EQ(calls.find("ZpajExecutionServiceQueryWorklists(" + std::to_string(service) + ")\n"), 0u) << calls;
    char tiny[2];
    EXPECT_EQ(ZpaControl("calls", "", tiny, sizeof tiny), ZPA_ERROR_BUFFER);
    EXPECT_EQ(ZpaControl("dance", "", nullptr, 0), ZPA_ERROR);
    unsetenv("ORVANELUWFLOGON");
    EXPECT_EQ(ZpaControl("account", "CY", nullptr, 0), ZPA_ERROR);
}

TEST(ZpaFilter, ReadsConditionsAndDoubledQuotes) {
    std::vector<zpa::Condition> c;
    ASSERT_TRUE(zpa::parseFilter("NAME = \"a\"\"b\" AND STATE = READY", c));
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].value, "a\"b");
    EXPECT_TRUE(c[0].quoted);
    EXPECT_EQ(c[1].value, "READY");
    EXPECT_FALSE(c[1].quoted);
    EXPECT_TRUE(zpa::parseFilter(nullptr, c));
    EXPECT_TRUE(c.empty());
}

}  // namespace
