#pragma once
// The client configuration tree that vlolsadmin and vlofedadmin lay out for
// ORVANELUROOT: lugmt/vloluenv.properties naming the configuration folder,
// and in that folder the connectors' server lists and environment files.
// One tree may name several servers: writing one server's line keeps every
// other line of the file.
#include <sys/types.h>

#include <string>

namespace libserver {

// `s` with its ASCII letters upper-cased, as the server's names and user ids
// are kept.
std::string upperCased(std::string s);

// Makes `path` and the folders above it (mode 0700); throws
// std::runtime_error when one cannot be made.
void makeFolders(const std::string& path);

// Lays out the tree at `root` and answers its configuration folder.
std::string clientConfigFolder(const std::string& root);

// Puts `line` in place of the lines of `path` that begin with `key`
// (letters compared without case; `key` upper-cased), after the other
// lines, which stay as they were. The file is written with `mode` from its
// first byte on; what was read and written is wiped, since an environment
// file holds passwords.
void putConfigLine(const std::string& path, const std::string& key, const std::string& line, mode_t mode);

// Puts the section `[name]` with `body` (its lines, each ending in LF) in
// place of the section of that name in the INI file `path` (names compared
// without case), after the other sections, which stay as they were.
void putIniSection(const std::string& path, const std::string& name, const std::string& body, mode_t mode);

// The shared connect login of the server `alias`: a database login of its
// own (no library-server user) with a random password, which a connector
// opens the database with when a user's own credentials do not, so that
// the server's logon judges the user. Its entry goes into `envFile` as the
// connector reads it (Base64), readable by its owner only.
void putConnectLogin(const std::string& alias, const std::string& envFile);

}  // namespace libserver
