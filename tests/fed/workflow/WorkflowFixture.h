#pragma once
// The federated workflow tests' ground: the engine stand-in with a state
// file of the test's own, the logon derivation setting, one account, a
// template T with two nodes and a datastore on which the user counts as
// connected, over any base fixture (the routing-definition suites put the
// engine over a federated datastore connected to the library-server
// double).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "TQException.h"
#include "TQWorkFlowServiceFed.h"
#include "tqDatastore.h"
#include "zpactl.h"

namespace wftest {

// A datastore of the given type on which `user` is connected.
class ConnectedDatastore : public tqDatastore {
public:
    ConnectedDatastore(const char* type, const char* user) : tqDatastore(type, "") { setUserName(user); }
    int isConnected() override { return connected; }
    int connected = 1;
};

inline std::string control(const char* command, const std::string& argument = "") {
    static char answer[1 << 20];
    const int32_t rc = ZpaControl(command, argument.c_str(), answer, sizeof answer);
    EXPECT_EQ(rc, 0) << command << ": " << answer;
    return answer;
}

inline int handles() { return std::stoi(control("handles")); }

// The number of recorded calls of `entry` since the last "clearcalls".
inline int callsOf(const std::string& entry) {
    const std::string calls = control("calls");
    int n = 0;
    for (size_t at = calls.find(entry + "("); at != std::string::npos; at = calls.find(entry + "(", at + 1))
        if (at == 0 || calls[at - 1] == '\n') ++n;
    return n;
}

// What `f` raised: "<number> <text>", "" when it raised nothing.
inline std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const TQExceptionBase& e) {
        return std::to_string(e.errorId()) + " " + e.text(0);
    }
    return "";
}

template <class Base>
class WorkflowOn : public Base {
protected:
    std::string state;
    ConnectedDatastore fed{"Fed", "ada"};

    void SetUp() override {
        Base::SetUp();
        if (this->HasFatalFailure()) return;
        state = ::testing::TempDir() + "zpa-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                std::to_string(getpid()) + ".db";
        setenv("ZPASTATE", state.c_str(), 1);
        setenv("ORVANELUWFLOGON", "Kq7t#_~213", 1);
        control("reset");
        control("account", "ADA");
        control("account", "BOB");
        control("account", "FEDADM");
        control("sql",
                "INSERT INTO templates(name, description, created, modified) VALUES('T', 'claims',"
                " '2026-01-02 03:04:05', '2026-02-03 04:05:06');"
                "INSERT INTO template_nodes(template, node, priority) VALUES('T', 'Review', 5), ('T', 'Approve', 1);");
    }
    void TearDown() override {
        control("reset");
        unlink(state.c_str());
        Base::TearDown();
    }

    // A service attached to `ds` and connected as `user`.
    std::unique_ptr<TQWorkFlowServiceFed> connected(tqDatastore* ds = nullptr, const char* user = "ada") {
        auto s = std::make_unique<TQWorkFlowServiceFed>();
        s->setDatastore(ds ? ds : &fed);
        s->connect("wf1", user, "not used", "");
        return s;
    }
};

using WorkflowTest = WorkflowOn<::testing::Test>;

}  // namespace wftest
