// The procedures of a federated catalogue. The catalogue is a library
// server: its logon, privileges and definitions are the library-server
// stand-in's own procedures, over the same tables. What the federated
// connector's administration asks beyond those (the listings of privilege
// sets and administration domains that decide who is an administrator, the
// definition and listing of users and groups, Users.cpp) is served here
// from those tables and the catalogue's own, for any procedure the library
// server does not serve itself; where it does, its answer stands, so that
// one user table and one domain table answer both connectors. The routing
// definitions (Workflow.cpp) are the catalogue's alone: the library server
// keeps its own under other names, and nothing it registers takes theirs.
#include <dlfcn.h>

#include "LibraryServer.h"
#include "Users.h"
#include "Workflow.h"

namespace fedcat {

namespace {

using libserver::Call;
using libserver::num;
using libserver::query;

tabracli::ResultColumn integer(const char* name) { return {name, SQL_INTEGER, 10, 0, SQL_NO_NULLS}; }
tabracli::ResultColumn chars(const char* name, SQLULEN size) { return {name, SQL_VARCHAR, size, 0, SQL_NULLABLE}; }

long numberParam(Call& call, int number) {
    return call.param(number).isNull() ? 0 : static_cast<long>(call.param(number).integer());
}


// Every listing needs a session that logged on here.
bool loggedOn(Call& call) {
    if (!libserver::sessionUser(call).empty()) return true;
    libserver::answerCodes(call, libserver::kLogonRefused);
    return false;
}

// The server's administration domains: the two of the system, which every
// library server has (a user's default domain, and the public domain in
// which every privilege set is usable). Defining more is not served here.
struct Domain {
    long code;
    const char* name;
    const char* description;
};
constexpr Domain kDomains[] = {{1, "PublicDomain", "every user"}, {2, "DefaultDomain", "the users' default"}};

// Privilege sets: without a domain (parameter 10 is 0) the three columns of
// every listing, else with the domain's three in front, one row for each
// set in each domain asked for (every set is in the public domain).
void listPrivilegeSets(Call& call) {
    if (!loggedOn(call)) return;
    const long domain = numberParam(call, 10);
    const long code = numberParam(call, 11);
    tabracli::ResultRows rows;
    const auto sets = query(call, "SELECT CODE, NAME, DESCRIPTION FROM LS_PRIVSET WHERE ? = -1 OR CODE = ? ORDER BY CODE",
                            {num(code), num(code)});
    if (domain == 0) {
        rows.columns = {integer("CODE"), chars("NAME", 32), chars("DESCRIPTION", 254)};
        rows.rows = sets;
    } else {
        rows.columns = {integer("DOMAINCODE"), chars("DOMAINNAME", 32), chars("DOMAINDESC", 254),
                        integer("CODE"), chars("NAME", 32), chars("DESCRIPTION", 254)};
        const Domain& open = kDomains[0];
        if (domain < 0 || domain == open.code)
            for (const auto& set : sets)
                rows.rows.push_back({num(open.code), libserver::txt(open.name), libserver::txt(open.description), set[0],
                                     set[1], set[2]});
    }
    libserver::answerCodes(call, libserver::kOk);
    call.addResultSet(rows);
}

void listPrivilegesInSet(Call& call) {
    if (!loggedOn(call)) return;
    tabracli::ResultRows rows;
    rows.columns = {integer("PRIVCODE")};
    rows.rows = query(call, "SELECT PRIVCODE FROM LS_PRIVSETMEMBER WHERE SETCODE = ? ORDER BY PRIVCODE",
                      {num(numberParam(call, 10))});
    libserver::answerCodes(call, libserver::kOk);
    call.addResultSet(rows);
}

void listDomains(Call& call) {
    if (!loggedOn(call)) return;
    const long code = numberParam(call, 10);
    tabracli::ResultRows rows;
    rows.columns = {integer("CODE"), chars("NAME", 32), chars("DESCRIPTION", 254), chars("LANG", 3)};
    for (const Domain& d : kDomains)
        if (code == -1 || code == d.code)
            rows.rows.push_back({num(d.code), libserver::txt(d.name), libserver::txt(d.description), libserver::txt("ENU")});
    libserver::answerCodes(call, libserver::kOk);
    call.addResultSet(rows);
}

void serveHere(const char* name, tabracli::ProcedureHandler handler, bool writes = false) {
    if (writes) libserver::serveWrite(name, std::move(handler));
    else libserver::serve(name, std::move(handler));
}

void serveUnlessServed(const char* name, tabracli::ProcedureHandler handler, bool writes = false) {
    tabracli::ProcedureHandler existing;
    if (tabracli::Procedures::find(name, existing)) return;
    serveHere(name, std::move(handler), writes);
}

using Register = void (*)();

// The library server's own entry, in the library this one is linked with.
Register libraryServerEntry() {
    static const Register entry = [] {
        void* handle = dlopen("libvlolibserver.so", RTLD_NOW | RTLD_NOLOAD);
        return handle == nullptr ? nullptr : reinterpret_cast<Register>(dlsym(handle, "tabracliRegisterProcedures"));
    }();
    return entry;
}

}  // namespace

}  // namespace fedcat

extern "C" __attribute__((visibility("default"))) void tabracliRegisterProcedures() {
    if (fedcat::Register entry = fedcat::libraryServerEntry()) entry();
    fedcat::serveUnlessServed("KYTLISTPRIVSET", fedcat::listPrivilegeSets);
    fedcat::serveUnlessServed("KYTLISTPRIVINSET", fedcat::listPrivilegesInSet);
    fedcat::serveUnlessServed("KYTLISTDOMAIN", fedcat::listDomains);
    fedcat::addUserProcedures([](const char* name, tabracli::ProcedureHandler handler, bool writes) {
        fedcat::serveUnlessServed(name, std::move(handler), writes);
    });
    fedcat::addWorkflowProcedures([](const char* name, tabracli::ProcedureHandler handler, bool writes) {
        fedcat::serveHere(name, std::move(handler), writes);
    });
}
