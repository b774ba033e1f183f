#pragma once
// The routing-definition server of the federated library server for the
// federated connector's tests: work lists and the access-control lists that
// guard them, in tables of the catalogue's own data source, written inside
// the caller's transaction (a rollback of the catalogue undoes a define).
//
//   ACLs:        RTACL(CODE, NAME)
//   work lists:  RTWORKLIST(ID, NAME, ACLCODE, DESCRIPTION)
//
// KYTLISTNLSKEYWRD answers class 13 from RTACL and class 23 from
// RTWORKLIST (code, name as stored, description). A define that adds a
// name already held answers 7027; a new work list gets the next id from
// 5001 on. Any procedure can be given a one-shot return code instead.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lsdouble {

// A one-shot answer: the next call of the procedure sets these codes and
// changes nothing.
struct OneShot {
    long returnCode = 0;
    long reasonCode = 0;
    long sqlCode = 0;
};

struct SeedACL {
    long code = 0;
    std::string name;
};

struct SeedWorkList {
    long id = 0;
    std::string name;   // as stored, trailing blanks and all
    long aclCode = 0;
};

struct RoutingServer {
    // Rows the tables start with, written when a data source's tables are
    // first made (at the first call on it).
    std::vector<SeedACL> acls;
    std::vector<SeedWorkList> workLists;
    std::map<std::string, OneShot> oneShot;   // procedure name -> answer, consumed by its next call
};

// Registers KYTDEFINEWORKLIST, KYTLISTWORKLIST and KYTLISTNLSKEYWRD over
// `server`, and returns it.
std::shared_ptr<RoutingServer> addRouting(RoutingServer server = {});

}  // namespace lsdouble
