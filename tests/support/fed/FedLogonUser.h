#pragma once
// The library server's access-control catalogue with the federated logon's
// user (fedtest::USER, upper-cased as the server keeps it) and a privilege
// set holding the codes a test picks: the federated administration asks
// that set whether the user is an administrator (800, or 900 to 908).
// Tests that include this link vlolsdouble.
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "AccessControlDouble.h"
#include "FedCatalog.h"

namespace fedtest {

inline std::shared_ptr<lsdouble::AccessCatalogue> addLogonUser(const std::vector<long>& codes) {
    lsdouble::AccessCatalogue c;
    c.domains = {{1, "PublicDomain", ""}, {2, "DefaultDomain", ""}};
    // The server knows privilege 800 whether the user holds it or not, so
    // that a test may grant it later through a set of its own.
    for (long code : codes)
        if (code != 800) c.privileges.push_back({code, "P" + std::to_string(code), ""});
    c.privileges.push_back({800, "P800", ""});
    c.sets = {{7, "LogonSet", "", codes, {1}}};
    lsdouble::DoubleUser user;
    for (const char* p = USER; *p != '\0'; ++p)
        user.id += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    user.privilegeSet = 7;
    c.users = {user};
    return lsdouble::addAccessControl(c);
}

}  // namespace fedtest
