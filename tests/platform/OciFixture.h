#pragma once
// A service of its own for each test: a registry in a temporary folder, one
// database with the user ALICE, and a session begun on it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "OciMonitor.h"
#include "TabraDataSources.h"
#include "TabraFaults.h"
#include "TabraProcedures.h"
#include "TempConfigTree.h"
#include "oci.h"

namespace ocitest {

inline const OraText* ot(const char* s) { return reinterpret_cast<const OraText*>(s); }

// One server attach and session, each handle of its own.
struct Session {
    OCIEnv* env = nullptr;
    OCIError* err = nullptr;
    OCIServer* srv = nullptr;
    OCISvcCtx* svc = nullptr;
    OCISession* usr = nullptr;
    bool begun = false;

    Session() {
        OCIEnvCreate(&env, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        OCIHandleAlloc(env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
        OCIHandleAlloc(env, reinterpret_cast<void**>(&srv), OCI_HTYPE_SERVER, 0, nullptr);
        OCIHandleAlloc(env, reinterpret_cast<void**>(&svc), OCI_HTYPE_SVCCTX, 0, nullptr);
        OCIHandleAlloc(env, reinterpret_cast<void**>(&usr), OCI_HTYPE_SESSION, 0, nullptr);
    }
    ~Session() {
        if (begun) OCISessionEnd(svc, err, usr, OCI_DEFAULT);
        OCIHandleFree(env, OCI_HTYPE_ENV);
    }
    sword attach(const char* service) {
        sword rc = OCIServerAttach(srv, err, ot(service), sb4(std::strlen(service)), OCI_DEFAULT);
        OCIAttrSet(svc, OCI_HTYPE_SVCCTX, srv, 0, OCI_ATTR_SERVER, err);
        return rc;
    }
    sword begin(const char* user, const char* password) {
        OCIAttrSet(usr, OCI_HTYPE_SESSION, const_cast<char*>(user), ub4(std::strlen(user)), OCI_ATTR_USERNAME, err);
        OCIAttrSet(usr, OCI_HTYPE_SESSION, const_cast<char*>(password), ub4(std::strlen(password)), OCI_ATTR_PASSWORD, err);
        sword rc = OCISessionBegin(svc, err, usr, OCI_CRED_RDBMS, OCI_DEFAULT);
        OCIAttrSet(svc, OCI_HTYPE_SVCCTX, usr, 0, OCI_ATTR_SESSION, err);
        begun = rc == OCI_SUCCESS || rc == OCI_SUCCESS_WITH_INFO;
        return rc;
    }
    // The first error record: code and text.
    sb4 code(std::string* text = nullptr) const {
        sb4 c = 0;
        OraText buf[512] = {0};
        OCIErrorGet(err, 1, nullptr, &c, buf, sizeof buf, OCI_HTYPE_ERROR);
        if (text) *text = reinterpret_cast<char*>(buf);
        return c;
    }
    OCIStmt* prepare(const char* sql) {
        OCIStmt* s = nullptr;
        OCIHandleAlloc(env, reinterpret_cast<void**>(&s), OCI_HTYPE_STMT, 0, nullptr);
        EXPECT_EQ(OCIStmtPrepare(s, err, ot(sql), ub4(std::strlen(sql)), OCI_NTV_SYNTAX, OCI_DEFAULT), OCI_SUCCESS);
        return s;
    }
    sword execute(OCIStmt* s, ub4 mode = OCI_DEFAULT) { return OCIStmtExecute(svc, s, err, 1, 0, nullptr, nullptr, mode); }
    // Runs a statement without binds that must succeed, and frees it.
    void run(const char* sql, ub4 mode = OCI_DEFAULT) {
        OCIStmt* s = prepare(sql);
        std::string text;
        EXPECT_EQ(execute(s, mode), OCI_SUCCESS) << sql << ": " << (code(&text), text);
        OCIHandleFree(s, OCI_HTYPE_STMT);
    }
};

class OciTest : public ::testing::Test {
protected:
    vlotest::TempDir dir{"ociclient"};
    Session main;

    void SetUp() override {
        tabracli::DataSources::setFolder(dir.path());
        tabracli::Procedures::clear();
        tabracli::Faults::clear();
        ociclient::Monitor::clear();
        tabracli::DataSources::create({"ORADB", "ora.sqlite", {{"alice", "secret1", false}, {"bob", "old", true}}, true, ""});
        ASSERT_EQ(main.attach("ORADB"), OCI_SUCCESS);
        ASSERT_EQ(main.begin("alice", "secret1"), OCI_SUCCESS);
    }

    void TearDown() override {
        tabracli::Procedures::clear();
        tabracli::Faults::clear();
        tabracli::DataSources::setFolder("");
    }
};

}  // namespace ocitest
