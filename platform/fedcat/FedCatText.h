#pragma once
// Texts of the catalogue stand-in: names as the library server keeps them,
// the Base64 form the connector's configuration files and password
// parameters use, and secrets cleared before their storage goes.
#include <string>

#include "LibraryServer.h"

namespace fedcat {

// ASCII letters upper-cased.
inline std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Overwrites a secret's storage (stores the optimiser may not drop), then
// empties it.
inline void wipe(std::string& s) {
    volatile char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
    s.clear();
}

// The Base64 form is the library server's own.
using libserver::decodeBase64;

}  // namespace fedcat
