#pragma once
// The library server's access-control and user catalogue for the main
// connector's tests: privileges, privilege sets and groups, ACLs with their
// rules, administration domains, users (with a stored password marker that
// is never the password), user groups and members, and the control
// parameters, behind the procedures that the access-control and user
// administration call. List procedures answer the connector's row layouts;
// define procedures and KYTSETACL change the catalogue; KYTDEFINEUSER reads
// its password parameter with the double's own Base64 decoder; any
// procedure can be made to answer a scripted return code instead.
//
// The catalogue lives in memory, shared with the test through the pointer
// that addAccessControl returns.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lsdouble {

struct DoublePrivilege {
    long code = 0;
    std::string name;
    std::string description;
};

struct DoublePrivilegeSet {
    long code = 0;
    std::string name;
    std::string description;
    std::vector<long> privileges;
    std::vector<long> domains;
};

struct DoublePrivilegeGroup {
    long code = 0;
    std::string name;
    std::string description;
    std::vector<long> privileges;
};

struct DoubleRule {
    std::string name;   // as stored: the connector sends it upper-cased
    short patronType = 0;
    long privilegeSet = 0;
};

struct DoubleACL {
    long code = 0;
    std::string name;
    std::string description;
    short type = 0;
    std::vector<DoubleRule> rules;
    std::vector<long> domains;
};

struct DoubleDomain {
    long code = 0;
    std::string name;
    std::string description;
};

struct DoubleUser {
    std::string id;
    std::string description;
    long domain = 1;
    long privilegeSet = -1;
    long grantSet = -1;
    long defaultACL = -1;
    short rm = 0;
    short collection = 0;
    std::string expiry;           // "YYYY-MM-DD", or "" for NULL
    std::string passwordMarker;   // what the server keeps: never the password
    std::string dn;
    bool active = true;
};

struct DoubleUserGroup {
    std::string name;
    std::string description;
    long domain = 2;
    std::vector<std::string> members;
};

// A procedure's scripted answer: return code, reason code, SQL code.
struct Scripted {
    long returnCode = 0;
    long reasonCode = 0;
    long sqlCode = 0;
};

struct AccessCatalogue {
    std::vector<DoublePrivilege> privileges;
    std::vector<DoublePrivilegeSet> sets;
    std::vector<DoublePrivilegeGroup> groups;
    std::vector<DoubleACL> acls;
    std::vector<DoubleDomain> domains;
    std::vector<DoubleUser> users;
    std::vector<DoubleUserGroup> userGroups;
    short passwordDuration = 0;
    // Compiled-ACL rows come ACL by ACL, or round robin across ACLs.
    bool compiledRowsInterleaved = false;
    std::map<std::string, Scripted> scripted;   // procedure name -> answer
    // What the access-control definition procedures received, one line per
    // call, kept across rollbacks: the procedure, its action, then what it
    // names (see each procedure), e.g. "KYTDEFINEUSERACL 6 7001 ALICE=10 BOB=11".
    std::vector<std::string> defineLog;
    // What KYTDEFINEUSER last received, decoded: the password.
    std::string lastPassword;
    std::string lastExpiry;
};

// Registers every procedure over `catalogue` and returns it.
std::shared_ptr<AccessCatalogue> addAccessControl(AccessCatalogue catalogue = {});

// Makes the NLS keywords of privileges (class 10) and ACLs (class 13)
// follow the catalogue: each KYTLISTNLSKEYWRD first rewrites them from it,
// then the NLS double (registered before) answers.
void keywordsFollow(std::shared_ptr<AccessCatalogue> catalogue);

// The double's own Base64 reading of a 48-byte password parameter.
std::string decodePasswordParameter(const std::string& bytes);

}  // namespace lsdouble
