/*
 * Answers access-control stored procedures from an in-memory catalogue of users, groups,
 * privileges, privilege sets, ACLs and domains. addAccessControl moves the catalogue into shared
 * storage and registers handlers that hold it, so a definition call changes what later list calls
 * return and the caller can read or script the same object. A handler reads its parameters by
 * number, stops early on a scripted failure, and otherwise answers codes and, for lists, a result
 * set. Handlers that change access data call journal first, so that an SQLite rollback also undoes
 * the change in memory. keywordsFollow wraps two keyword procedures that must be registered before
 * it runs.
 */
#include "AccessControlDouble.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>

#include <sqlite3.h>

#include "LibraryServerDouble.h"

namespace lsdouble {

namespace {

using Value = tabracli::ResultValue;
using Catalogue = std::shared_ptr<AccessCatalogue>;

// Cuts at the first zero byte, so "ABC\0\0" gives "ABC". Without a zero byte find gives npos, and
// substr then keeps the whole string.
std::string untilZero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }
// A null parameter reads as empty text, so handlers cannot tell the two apart; the list handlers
// take either as "no filter" or as "the session's user".
std::string textOf(tabracli::ProcedureCall& call, int n) {
    return call.param(n).isNull() ? std::string() : untilZero(call.param(n).bytes());
}
long numberOf(tabracli::ProcedureCall& call, int n) { return static_cast<long>(call.param(n).integer()); }

Value text(const std::string& s) { return Value::ofText(s); }
Value number(long long n) { return Value::ofInteger(n); }

// Sizes 10 and 5 are the decimal digits of a 32-bit and a 16-bit integer. Integer columns are
// declared not nullable, character columns nullable.
tabracli::ResultColumn integer(const char* name) { return {name, SQL_INTEGER, 10, 0, SQL_NO_NULLS}; }
tabracli::ResultColumn smallint(const char* name) { return {name, SQL_SMALLINT, 5, 0, SQL_NO_NULLS}; }
tabracli::ResultColumn chars(const char* name, SQLULEN size) { return {name, SQL_VARCHAR, size, 0, SQL_NULLABLE}; }

// Only the number of the CLOB parameter is passed; receivedBlock finds both parts from it. The
// error text stays here, so a handler works with whatever elements were filled in, and with none
// its loops simply do not run. The block is parsed anew on each call.
std::vector<Element> blockOf(tabracli::ProcedureCall& call, int clobParam) {
    const Parts parts = receivedBlock(call, clobParam);
    std::vector<Element> elements;
    std::string error;
    readBlock(parts.clob, parts.blob, elements, error);
    return elements;
}

// Answers a scripted return code; true when the procedure is to stop there.
bool scripted(const Catalogue& c, tabracli::ProcedureCall& call) {
    // Scripts are keyed by procedure name. One with return code 0 still answers its codes but lets
    // the handler go on, which then answers its own codes afterwards. What a handler does before
    // this call (journal, often record) also happens for a scripted failure; what follows it does
    // not.
    auto found = c->scripted.find(call.name);
    if (found == c->scripted.end()) return false;
    answerCodes(call, found->second.returnCode, found->second.reasonCode, found->second.sqlCode, 0);
    return found->second.returnCode != 0;
}

// Gives the first match as a pointer into the vector, or null. The pointer holds only until the
// vector grows or loses an element, so look up again after a push_back or erase. Callers also
// subtract data() from it to get the index to erase.
template <class T>
T* byCode(std::vector<T>& list, long code) {
    for (auto& t : list)
        if (t.code == code) return &t;
    return nullptr;
}

// Compares names exactly, case included; the definition handlers use it to refuse a second entry
// of the same name. The pointer has the same short life as byCode's.
template <class T>
T* byName(std::vector<T>& list, const std::string& name) {
    for (auto& t : list)
        if (t.name == name) return &t;
    return nullptr;
}

// New codes start at 1000 however low the preset ones are: codes {5, 7} give 1000, codes {5, 1003}
// give 1004, and an empty list gives 1000. Deleting the entry with the highest code frees that
// code for the next one created.
template <class T>
long nextCode(const std::vector<T>& list) {
    long code = 999;
    for (auto& t : list) code = std::max(code, t.code);
    return code + 1;
}

// Ids are compared exactly; a caller that wants upper case must convert first. The pointer goes
// stale when c->users grows or shrinks.
DoubleUser* userOf(const Catalogue& c, const std::string& id) {
    for (auto& u : c->users)
        if (u.id == id) return &u;
    return nullptr;
}

// User groups have no code in this catalogue, so the name is their key.
DoubleUserGroup* userGroupOf(const Catalogue& c, const std::string& name) {
    for (auto& g : c->userGroups)
        if (g.name == name) return &g;
    return nullptr;
}

// Keeps the list free of duplicates and in order of first insertion; adding a value twice has no
// further effect.
void add(std::vector<long>& list, long value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Removes all occurrences and keeps the order of the rest; an absent value changes nothing.
void drop(std::vector<long>& list, long value) { list.erase(std::remove(list.begin(), list.end(), value), list.end()); }

std::string decode64(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Bytes already emitted stay in the upper bits and are shifted out in time. Being unsigned,
    // the buffer may overflow without harm to the result, since the mask below takes just the 8
    // bits wanted.
    unsigned buffer = 0;
    int bits = 0;
    for (char ch : text) {
        if (ch == '=' || ch == '\0') break;
        const size_t v = alphabet.find(ch);
        // One foreign character replaces the whole result by this marker text, so no half-decoded
        // value is returned.
        if (v == std::string::npos) return "<not base64>";
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

// The catalogue as it stood when the session's open transaction first
// changed it: a rollback of that transaction puts it back, a commit drops
// it. A small write makes the transaction a writing one, so that SQLite
// reports its commit.
struct Journal {
    // Weak, because the journal map is static: a shared pointer here would keep a catalogue alive
    // after its test and its handlers are gone.
    std::weak_ptr<AccessCatalogue> catalogue;
    // Set while the open transaction has changed the catalogue, and null otherwise; journal uses
    // that to recognise the first change.
    std::unique_ptr<AccessCatalogue> before;
};

// Guards the map and the snapshots in it. The SQLite hooks take it too and it is not recursive, so
// do not hold it across a call that may run SQL.
std::mutex journalsMutex;
std::map<sqlite3*, Journal>& journals() {
    static std::map<sqlite3*, Journal> all;
    return all;
}

// Runs as SQLite commits. The changed catalogue simply stays and the snapshot goes, so that the
// next transaction takes a fresh one. Returning 0 matters: any other value makes SQLite turn the
// commit into a rollback.
int onCommit(void* db) {
    std::lock_guard<std::mutex> lock(journalsMutex);
    journals()[static_cast<sqlite3*>(db)].before.reset();
    return 0;
}

// Assigns the snapshot into the existing catalogue object instead of replacing the object, so the
// handlers and the test, which share its address, see the restored state. Does nothing when the
// catalogue is gone or the transaction did not change it.
void onRollback(void* db) {
    std::lock_guard<std::mutex> lock(journalsMutex);
    Journal& j = journals()[static_cast<sqlite3*>(db)];
    auto now = j.catalogue.lock();
    if (now && j.before) {
        AccessCatalogue restored = *j.before;
        // Scripts and the record of what was sent belong to the test, not to the server's data, so
        // they survive the rollback. The other fields go back to the snapshot, even if a test set
        // them during the transaction; a new field that tests control or read must be carried over
        // here as well.
        restored.scripted = now->scripted;
        restored.lastPassword = now->lastPassword;
        restored.lastExpiry = now->lastExpiry;
        restored.defineLog = now->defineLog;
        *now = restored;
    }
    j.before.reset();
}

// Must run before the handler changes anything, because the snapshot is a copy of the catalogue as
// it is now.
void journal(const Catalogue& c, tabracli::ProcedureCall& call) {
    // In autocommit mode no transaction is open that could be rolled back, so the change is final
    // at once and no snapshot is kept.
    if (call.db == nullptr || sqlite3_get_autocommit(call.db) != 0) return;
    {
        std::lock_guard<std::mutex> lock(journalsMutex);
        Journal& j = journals()[call.db];
        // The connection may have served another catalogue before, or one that has expired (lock
        // then gives null, which differs from c). Its snapshot is dropped, or a rollback would put
        // the old catalogue's contents into this one.
        if (j.catalogue.lock() != c) {
            j.catalogue = c;
            j.before.reset();
        }
        // Only the first change of a transaction takes a snapshot; a later one would already
        // contain the earlier changes, and a rollback would then undo just part of them.
        if (j.before) return;
        j.before = std::make_unique<AccessCatalogue>(*c);
    }
    // SQLite holds one commit hook and one rollback hook per connection, so these replace any set
    // before. They are set after the lock is released, because both callbacks take it.
    sqlite3_commit_hook(call.db, onCommit, call.db);
    sqlite3_rollback_hook(call.db, onRollback, call.db);
    // The table is made inside the open transaction: a rollback removes it again and a commit
    // keeps it. IF NOT EXISTS covers both cases at the next change.
    sqlite3_exec(call.db, "CREATE TABLE IF NOT EXISTS lsd_journal(n INTEGER); INSERT INTO lsd_journal VALUES(1)",
                 nullptr, nullptr, nullptr);
}

// Adds a line such as "KYTDEFINEACL 1 0 NAME". Tests compare such text with what was sent, so the
// order of the fields in each handler is part of its contract.
void record(const Catalogue& c, tabracli::ProcedureCall& call, const std::string& text) {
    c->defineLog.push_back(call.name + " " + text);
}

// ---------------------------------------------------------------- lists

void addUserACLList(const Catalogue& c) {
    // The ACLs whose rules name the user (the session's when none is
    // given) or a group he belongs to, one row per ACL and domain.
    tabracli::Procedures::add("KYTLISTUSERACL", [c](tabracli::ProcedureCall& call) {
        // A scripted failure ends here without a result set. The other list handlers open in the
        // same way.
        if (scripted(c, call)) return;
        answerCodes(call, 0);
        std::string user = textOf(call, 13);
        if (user.empty()) user = call.user;
        // Catalogue names are compared exactly, so they must be in upper case to match here. The
        // unsigned char parameter is needed because toupper is undefined for negative char values.
        std::transform(user.begin(), user.end(), user.begin(), [](unsigned char ch) { return std::toupper(ch); });
        // The user's id and his groups' names share one set, since the rules below are matched by
        // name.
        std::set<std::string> patrons = {user};
        for (auto& g : c->userGroups)
            if (std::find(g.members.begin(), g.members.end(), user) != g.members.end()) patrons.insert(g.name);
        tabracli::ResultRows rows;
        rows.columns = {integer("CODE"),       chars("NAME", 32),        chars("DESCRIPTION", 254),
                        chars("LANG", 4),      integer("DOMAINCODE"),    chars("DOMAINNAME", 128),
                        chars("DOMAINDESC", 254), smallint("ACLTYPE")};
        for (auto& a : c->acls) {
            bool named = false;
            // Several matching rules still count as one, so the number of rows depends on the
            // domains and not on the rules.
            for (auto& r : a.rules) named = named || patrons.count(r.name) != 0;
            if (!named) continue;
            // An ACL without domains still gets one row, with domain code 0; KYTLISTACL uses -1
            // for the same case. An ACL in domains 5 and 6 gets two rows.
            std::vector<long> domains = a.domains.empty() ? std::vector<long>{0} : a.domains;
            for (long d : domains) {
                DoubleDomain* dd = byCode(c->domains, d);
                rows.rows.push_back({number(a.code), text(a.name), text(a.description), text("ENU"), number(d),
                                     text(dd ? dd->name : ""), text(dd ? dd->description : ""), number(a.type)});
            }
        }
        call.addResultSet(rows);
    });
}

// The privileges, privilege groups and privilege sets, one or all.
void addPrivilegeLists(const Catalogue& c) {
    // Code -1 asks for all entries; any other value gives the one entry with that code, or an
    // empty result set with return code 0.
    tabracli::Procedures::add("KYTLISTPRIVILEGE", [c](tabracli::ProcedureCall& call) {
        if (scripted(c, call)) return;
        answerCodes(call, 0);
        const long code = numberOf(call, 11);
        tabracli::ResultRows rows;
        rows.columns = {integer("CODE"), chars("NAME", 32), chars("DESCRIPTION", 254)};
        for (auto& p : c->privileges)
            if (code == -1 || p.code == code) rows.rows.push_back({number(p.code), text(p.name), text(p.description)});
        call.addResultSet(rows);
    });
    tabracli::Procedures::add("KYTLISTPRIVGROUP", [c](tabracli::ProcedureCall& call) {
        if (scripted(c, call)) return;
        answerCodes(call, 0);
        // The code is parameter 10 here, while the privilege list above takes it from 11; the
        // positions differ from procedure to procedure.
        const long code = numberOf(call, 10);
        tabracli::ResultRows rows;
        rows.columns = {integer("CODE"), chars("NAME", 32), chars("DESCRIPTION", 254)};
        for (auto& g : c->groups)
            if (code == -1 || g.code == code) rows.rows.push_back({number(g.code), text(g.name), text(g.description)});
        call.addResultSet(rows);
    });
    tabracli::Procedures::add("KYTLISTPRIVSET", [c](tabracli::ProcedureCall& call) {
        if (scripted(c, call)) return;
        answerCodes(call, 0);
        const long domain = numberOf(call, 10);
        const long code = numberOf(call, 11);
        tabracli::ResultRows rows;
        // The domain decides the shape of the result as well as the filter. For a set in domains 1
        // and 2, domain -1 gives two rows with domain columns, domain 1 gives one such row, and
        // domain 0 gives one row of just three columns. A set without domains shows up only with
        // domain 0.
        if (domain != 0) {
            rows.columns = {integer("DOMAINCODE"), chars("DOMAINNAME", 32), chars("DOMAINDESC", 254),
                            integer("CODE"),       chars("NAME", 32),       chars("DESCRIPTION", 254)};
            for (auto& s : c->sets) {
                if (code != -1 && s.code != code) continue;
                for (long d : s.domains) {
                    if (domain > 0 && d != domain) continue;
                    DoubleDomain* dd = byCode(c->domains, d);
                    rows.rows.push_back({number(d), text(dd ? dd->name : ""), text(dd ? dd->description : ""),
                                         number(s.code), text(s.name), text(s.description)});
                }
            }
        } else {
            rows.columns = {integer("CODE"), chars("NAME", 32), chars("DESCRIPTION", 254)};
            for (auto& s : c->sets)
                if (code == -1 || s.code == code) rows.rows.push_back({number(s.code), text(s.name), text(s.description)});
        }
        call.addResultSet(rows);
    });
}

// The ACLs with their rules (one ACL of a domain), or the ACLs alone.
void addACLList(const Catalogue& c) {
    tabracli::Procedures::add("KYTLISTACL", [c](tabracli::ProcedureCall& call) {
        if (scripted(c, call)) return;
        answerCodes(call, 0);
        const long domain = numberOf(call, 10);
        const long code = numberOf(call, 11);
        tabracli::ResultRows rows;
        // One row per rule of the ACL asked for, so an ACL without rules gives none. Here the
        // domain only has to be non-zero; its value does not filter. A negative code or domain 0
        // leads to the list of ACLs without rules below.
        if (domain != 0 && code >= 0) {
            rows.columns = {integer("CODE"),       chars("NAME", 32),     chars("DESCRIPTION", 254),
                            integer("SETCODE"),    chars("SETNAME", 32),  chars("SETDESC", 254),
                            smallint("PATRON"),    chars("USERGROUP", 32), chars("UNUSED9", 128),
                            integer("DOMAINCODE"), chars("DOMAINNAME", 128), chars("DOMAINDESC", 254),
                            chars("UNUSED13", 4),  smallint("ACLTYPE")};
            for (auto& a : c->acls) {
                if (code != a.code) continue;
                for (size_t i = 0; i < a.rules.size(); ++i) {
                    const DoubleRule& r = a.rules[i];
                    DoublePrivilegeSet* s = byCode(c->sets, r.privilegeSet);
                    // Rules take the ACL's domains in turn: with domains {5, 6} and three rules
                    // the rows carry 5, 6 and 5. An ACL without domains gives -1, and testing for
                    // that first also keeps the modulo from dividing by zero.
                    const long d = a.domains.empty() ? -1 : a.domains[i % a.domains.size()];
                    // A code that is not in the catalogue, such as -1, leaves the domain's name
                    // and description empty instead of dropping the row. The privilege set is
                    // treated alike.
                    DoubleDomain* dd = byCode(c->domains, d);
                    rows.rows.push_back({number(a.code), text(a.name), text(a.description), number(r.privilegeSet),
                                         text(s ? s->name : ""), text(s ? s->description : ""), number(r.patronType),
                                         text(r.name), text(""), number(d), text(dd ? dd->name : ""),
                                         text(dd ? dd->description : ""), text(""), number(a.type)});
                }
            }
        } else {
            rows.columns = {integer("CODE"),       chars("NAME", 32),        chars("DESCRIPTION", 254),
                            chars("UNUSED4", 4),   integer("DOMAINCODE"),    chars("DOMAINNAME", 128),
                            chars("DOMAINDESC", 254), smallint("ACLTYPE")};
            for (auto& a : c->acls) {
                // Only a positive code filters; 0 and negative codes list the ACLs of whatever
                // code.
                if (code > 0 && a.code != code) continue;
                std::vector<long> domains = a.domains;
                if (domains.empty()) domains.push_back(-1);
                for (long d : domains) {
                    if (domain > 0 && d != domain) continue;   // the ACLs of one domain
                    DoubleDomain* dd = byCode(c->domains, d);
                    rows.rows.push_back({number(a.code), text(a.name), text(a.description), text(""), number(d),
                                         text(dd ? dd->name : ""), text(dd ? dd->description : ""), number(a.type)});
                }
            }
        }
        call.addResultSet(rows);
    });
}

// The privileges a user holds through each ACL, his own rules and his groups'.
void addCompiledACLList(const Catalogue& c) {
    tabracli::Procedures::add("KYTLISTCOMPILEDACL", [c](tabracli::ProcedureCall& call) {
        if (scripted(c, call)) return;
        answerCodes(call, 0);
        // User ids are the server's upper-case ones, whatever case the logon used.
        std::string user = textOf(call, 10);
        std::transform(user.begin(), user.end(), user.begin(), [](unsigned char ch) { return std::toupper(ch); });
        // Gathered per ACL first, because the rows may have to be dealt out across ACLs below.
        std::vector<std::vector<std::pair<long, long>>> perACL;
        for (auto& a : c->acls) {
            std::vector<long> held;
            for (auto& r : a.rules) {
                // Patron type 0 names a user and 1 a user group. A group that the catalogue does
                // not know leaves applies false, so its rule gives nothing.
                bool applies = r.patronType == 0 && r.name == user;
                if (r.patronType == 1)
                    if (DoubleUserGroup* g = userGroupOf(c, r.name))
                        applies = std::find(g->members.begin(), g->members.end(), user) != g->members.end();
                if (!applies) continue;
                // A privilege that reaches the user by two rules of the same ACL is held once, but
                // it is listed again under another ACL. A rule whose privilege set does not exist
                // adds nothing.
                if (DoublePrivilegeSet* s = byCode(c->sets, r.privilegeSet))
                    for (long p : s->privileges) add(held, p);
            }
            std::vector<std::pair<long, long>> pairs;
            for (long p : held) pairs.emplace_back(a.code, p);
            // ACLs that give the user nothing are left out, so the result has no row for them.
            if (!pairs.empty()) perACL.push_back(pairs);
        }
        tabracli::ResultRows rows;
        rows.columns = {chars("USERID", 32), integer("ACLCODE"), integer("PRIVCODE")};
        // Take ACL 1000 with privileges 1 and 2, and ACL 1001 with privilege 3. Interleaved, the
        // rows are (1000,1), (1001,3), (1000,2), so a reader cannot count on an ACL's rows being
        // adjacent; otherwise they are (1000,1), (1000,2), (1001,3).
        if (c->compiledRowsInterleaved) {
            // Round n takes the n-th pair of each ACL that still has one. The loop ends at the
            // first round without a row, which is round 0 when the user holds nothing.
            for (size_t round = 0;; ++round) {
                bool any = false;
                for (auto& pairs : perACL)
                    if (round < pairs.size()) {
                        rows.rows.push_back({text(user), number(pairs[round].first), number(pairs[round].second)});
                        any = true;
                    }
                if (!any) break;
            }
        } else {
            for (auto& pairs : perACL)
                for (auto& p : pairs) rows.rows.push_back({text(user), number(p.first), number(p.second)});
        }
        call.addResultSet(rows);
    });
}

// The privileges in a set or a group, and the administration domains.
void addMemberAndDomainLists(const Catalogue& c) {
    for (const char* name : {"KYTLISTPRIVINSET", "KYTLISTPRIVINGROUP"}) {
        // Worked out once at registration and captured by value, so the two procedures share a
        // body that differs only in the list it searches.
        const bool ofSet = std::string(name) == "KYTLISTPRIVINSET";
        tabracli::Procedures::add(name, [c, ofSet](tabracli::ProcedureCall& call) {
            if (scripted(c, call)) return;
            answerCodes(call, 0);
            const long code = numberOf(call, 10);
            tabracli::ResultRows rows;
            rows.columns = {integer("PRIVCODE")};
            // Stays null for an unknown code; the answer is then an empty result set with return
            // code 0, not an error.
            const std::vector<long>* held = nullptr;
            if (ofSet) {
                if (auto* s = byCode(c->sets, code)) held = &s->privileges;
            } else if (auto* g = byCode(c->groups, code)) {
                held = &g->privileges;
            }
            if (held != nullptr)
                for (long p : *held) rows.rows.push_back({number(p)});
            call.addResultSet(rows);
        });
    }
    tabracli::Procedures::add("KYTLISTDOMAIN", [c](tabracli::ProcedureCall& call) {
        if (scripted(c, call)) return;
        answerCodes(call, 0);
        // Code -1 lists the domains without a filter, as in the privilege lists.
        const long code = numberOf(call, 10);
        tabracli::ResultRows rows;
        rows.columns = {integer("CODE"), chars("NAME", 32), chars("DESCRIPTION", 254), chars("LANG", 3)};
        for (auto& d : c->domains)
            if (code == -1 || d.code == code)
                rows.rows.push_back({number(d.code), text(d.name), text(d.description), text("ENU")});
        call.addResultSet(rows);
    });
}

void addLists(const Catalogue& c) {
    addUserACLList(c);
    addPrivilegeLists(c);
    addACLList(c);
    addCompiledACLList(c);
    addMemberAndDomainLists(c);
}

// ---------------------------------------------------------------- definitions

void addDomainAndACLDefinitions(const Catalogue& c) {
    tabracli::Procedures::add("KYTDEFINEDOMAIN", [c](tabracli::ProcedureCall& call) {
        // The journal comes before the scripted answer; if that is a failure, the snapshot equals
        // the unchanged catalogue and a rollback alters nothing.
        journal(c, call);
        if (scripted(c, call)) return;
        const long action = numberOf(call, 10);
        const long code = numberOf(call, 12);
        const std::string name = textOf(call, 13);
        // Used only in the branches that do not create: push_back may move the vector's storage
        // and leave this pointer dangling.
        DoubleDomain* d = byCode(c->domains, code);
        long rc = 0;
        // Action 1 creates, 2 changes name and description, and any other value deletes. 7010
        // answers a name already taken, 7052 a code that is not found; the other definition
        // handlers use the same two codes.
        if (action == 1) {
            if (byName(c->domains, name) != nullptr) rc = 7010;
            else {
                c->domains.push_back({nextCode(c->domains), name, textOf(call, 14)});
                // Parameter 12 goes both ways: it brings the code for a change or deletion and
                // takes the new code back after a creation.
                call.param(12).setInteger(c->domains.back().code);
            }
        } else if (d == nullptr) {
            rc = 7052;
        } else if (action == 2) {
            d->name = name;
            d->description = textOf(call, 14);
        } else {
            c->domains.erase(c->domains.begin() + (d - c->domains.data()));
        }
        answerCodes(call, rc);
    });
    tabracli::Procedures::add("KYTDEFINEACL", [c](tabracli::ProcedureCall& call) {
        journal(c, call);
        // Logged before the scripted answer, so a refused call is recorded too. The action goes in
        // as sent, with its tens digit.
        record(c, call, std::to_string(numberOf(call, 10)) + " " + std::to_string(numberOf(call, 12)) + " " + textOf(call, 13));
        if (scripted(c, call)) return;
        // The last digit is the operation and the tens mark the ACL type. Action 11 becomes 1, a
        // creation, and since 11 is above 10 the new ACL gets type 1; plain action 1 creates one
        // of type 0. Action 12 changes name and description and leaves the type alone.
        const long action = numberOf(call, 10) % 10;
        const long code = numberOf(call, 12);
        const std::string name = textOf(call, 13);
        long rc = 0;
        if (action == 1) {
            if (byName(c->acls, name) != nullptr) rc = 7010;
            else {
                DoubleACL a;
                a.code = nextCode(c->acls);
                a.name = name;
                a.description = textOf(call, 14);
                a.type = numberOf(call, 10) > 10 ? 1 : 0;
                c->acls.push_back(a);
                call.param(12).setInteger(a.code);
            }
        } else if (DoubleACL* a = byCode(c->acls, code)) {
            if (action == 2) {
                a->name = name;
                a->description = textOf(call, 14);
            } else {
                c->acls.erase(c->acls.begin() + (a - c->acls.data()));
            }
        } else {
            rc = 7052;
        }
        answerCodes(call, rc);
    });
}

void addPrivilegeAndSetDefinitions(const Catalogue& c) {
    tabracli::Procedures::add("KYTDEFINEPRIVILEGE", [c](tabracli::ProcedureCall& call) {
        journal(c, call);
        // In this procedure the name is parameter 12 and the code 14, the reverse of the domain
        // and ACL definitions' 13 for the name and 12 for the code.
        record(c, call, std::to_string(numberOf(call, 10)) + " " + std::to_string(numberOf(call, 14)) + " " + textOf(call, 12));
        if (scripted(c, call)) return;
        const long action = numberOf(call, 10);
        const std::string name = textOf(call, 12);
        long rc = 0;
        if (action == 1) {
            if (byName(c->privileges, name) != nullptr) rc = 7010;
            else {
                c->privileges.push_back({nextCode(c->privileges), name, textOf(call, 13)});
                call.param(14).setInteger(c->privileges.back().code);
            }
        } else if (DoublePrivilege* p = byCode(c->privileges, numberOf(call, 14))) {
            if (action == 2) {
                p->name = name;
                p->description = textOf(call, 13);
            } else {
                c->privileges.erase(c->privileges.begin() + (p - c->privileges.data()));
            }
        } else {
            rc = 7052;
        }
        answerCodes(call, rc);
    });
    tabracli::Procedures::add("KYTDEFINEPRIVSET", [c](tabracli::ProcedureCall& call) {
        journal(c, call);
        if (scripted(c, call)) return;
        const long action = numberOf(call, 10);
        long code = numberOf(call, 12);
        const std::string name = textOf(call, 13);
        std::vector<long> privileges;
        // Privilege codes come as elements with id 85; elements with other ids are passed over.
        for (auto& e : blockOf(call, 16))
            if (e.id == 85) privileges.push_back(e.asLong());
        std::string line = std::to_string(action) + " " + std::to_string(code) + " " + name + " " +
                           std::to_string(numberOf(call, 15));
        for (long p : privileges) line += " " + std::to_string(p);
        // Comes after the scripted answer, so a call refused by a script leaves no line, unlike in
        // KYTDEFINEACL.
        record(c, call, line);
        long rc = 0;
        // Code 0 means that no set is named, so it is not looked up, and an action 1 with it goes
        // on to create.
        DoublePrivilegeSet* s = code != 0 ? byCode(c->sets, code) : nullptr;
        // Action 1 has two uses. With code 0 or an unknown code it creates a set under the next
        // free code, holding the privileges sent; with the code of an existing set, say 1000, it
        // adds the privileges to that set and leaves its name alone.
        if (action == 1 && s == nullptr) {
            if (byName(c->sets, name) != nullptr) rc = 7010;
            else {
                // The new set belongs to no domain yet; KYTDEFDOMPRIVSET puts it into one. Until
                // then KYTLISTPRIVSET shows it only when asked with domain 0.
                c->sets.push_back({nextCode(c->sets), name, textOf(call, 14), privileges, {}});
                call.param(12).setInteger(c->sets.back().code);
            }
        } else if (s == nullptr) {
            rc = 7052;
        } else if (action == 1) {
            for (long p : privileges) add(s->privileges, p);
        } else if (action == 2) {
            s->name = name;
            s->description = textOf(call, 14);
        } else if (!privileges.empty()) {
            for (long p : privileges) drop(s->privileges, p);
        } else {
            c->sets.erase(c->sets.begin() + (s - c->sets.data()));
        }
        answerCodes(call, rc);
    });
}

void addPrivilegeGroupDefinition(const Catalogue& c) {
    // Follows the same rules as KYTDEFINEPRIVSET, with the same parameter numbers, on the
    // catalogue's privilege groups. Groups have no domains, so nothing more is set up on creation.
    tabracli::Procedures::add("KYTDEFINEPRIVGROUP", [c](tabracli::ProcedureCall& call) {
        journal(c, call);
        if (scripted(c, call)) return;
        const long action = numberOf(call, 10);
        const long code = numberOf(call, 12);
        const std::string name = textOf(call, 13);
        std::vector<long> privileges;
        for (auto& e : blockOf(call, 16))
            if (e.id == 85) privileges.push_back(e.asLong());
        std::string line = std::to_string(action) + " " + std::to_string(code) + " " + name + " " +
                           std::to_string(numberOf(call, 15));
        for (long p : privileges) line += " " + std::to_string(p);
        record(c, call, line);
        long rc = 0;
        DoublePrivilegeGroup* g = code != 0 ? byCode(c->groups, code) : nullptr;
        // As for sets, action 1 creates when the code is 0 or unknown and adds privileges when the
        // group exists.
        if (action == 1 && g == nullptr) {
            if (byName(c->groups, name) != nullptr) rc = 7010;
            else {
                c->groups.push_back({nextCode(c->groups), name, textOf(call, 14), privileges});
                call.param(12).setInteger(c->groups.back().code);
            }
        } else if (g == nullptr) {
            rc = 7052;
        } else if (action == 1) {
            for (long p : privileges) add(g->privileges, p);
        } else if (action == 2) {
            g->name = name;
            g->description = textOf(call, 14);
        } else if (!privileges.empty()) {
            for (long p : privileges) drop(g->privileges, p);
        } else {
            c->groups.erase(c->groups.begin() + (g - c->groups.data()));
        }
        answerCodes(call, rc);
    });
}

// The ACLs or privilege sets that a domain is given or loses.
void addDomainMemberDefinitions(const Catalogue& c) {
    for (const char* name : {"KYTDEFINEDOMAINACL", "KYTDEFDOMPRIVSET"}) {
        // Decides which element id counts and which list is searched; the two procedures are
        // otherwise alike.
        const bool ofACL = std::string(name) == "KYTDEFINEDOMAINACL";
        tabracli::Procedures::add(name, [c, ofACL](tabracli::ProcedureCall& call) {
            journal(c, call);
            const long action = numberOf(call, 10);
            const long domain = numberOf(call, 11);
            std::string line = std::to_string(action) + " " + std::to_string(domain) + " " + std::to_string(numberOf(call, 12));
            for (auto& e : blockOf(call, 13)) line += " " + std::to_string(e.asLong());
            // Logged before the scripted answer, with the values of the whole block, so elements
            // that are skipped below appear in the line too.
            record(c, call, line);
            if (scripted(c, call)) return;
            for (auto& e : blockOf(call, 13)) {
                std::vector<long>* domains = nullptr;
                // ACL codes come under id 136 and privilege set codes under 156. An element with
                // another id, or a code that the catalogue does not hold, is skipped and the call
                // still answers 0.
                if (ofACL && e.id == 136) {
                    if (auto* a = byCode(c->acls, e.asLong())) domains = &a->domains;
                } else if (!ofACL && e.id == 156) {
                    if (auto* s = byCode(c->sets, e.asLong())) domains = &s->domains;
                }
                if (domains == nullptr) continue;
                // Action 1 gives the domain to the entry, once even if sent twice; any other
                // action takes it away. The domain code itself is not looked up.
                if (action == 1) add(*domains, domain);
                else drop(*domains, domain);
            }
            answerCodes(call, 0);
        });
    }
}

// The ACLs a user's rules fall under, and the rules of an ACL.
void addRuleDefinitions(const Catalogue& c) {
    // Changes nothing but the log, so it needs no journal.
    tabracli::Procedures::add("KYTDEFINEUSERACL", [c](tabracli::ProcedureCall& call) {
        std::vector<std::pair<std::string, long>> pairs;
        for (auto& e : blockOf(call, 18)) {
            // A name (id 105) opens a pair and a following set code (id 156) completes it. The
            // elements 105 "U1", 156 1000, 105 "U2" give U1=1000 and U2=-1. A set code before the
            // first name is ignored, and a second one for the same name replaces the first.
            if (e.id == 105) pairs.emplace_back(e.value, -1);
            else if (e.id == 156 && !pairs.empty()) pairs.back().second = e.asLong();
        }
        std::string line = std::to_string(numberOf(call, 10)) + " " + std::to_string(numberOf(call, 14)) + " " +
                           std::to_string(numberOf(call, 17));
        for (auto& p : pairs) line += " " + p.first + "=" + std::to_string(p.second);
        record(c, call, line);
        if (scripted(c, call)) return;
        answerCodes(call, 0);
        // One row for every ACL rule that matches a pair sent: an ACL that
        // matches twice comes twice.
        tabracli::ResultRows rows;
        rows.columns = {integer("CODE"), chars("NAME", 32), chars("DESCRIPTION", 254)};
        for (auto& a : c->acls)
            for (auto& r : a.rules)
                for (auto& p : pairs)
                    if (r.name == p.first && r.privilegeSet == p.second)
                        rows.rows.push_back({number(a.code), text(a.name), text(a.description)});
        call.addResultSet(rows);
    });
    tabracli::Procedures::add("KYTSETACL", [c](tabracli::ProcedureCall& call) {
        journal(c, call);
        if (scripted(c, call)) return;
        // As in KYTDEFINEACL only the last digit selects the operation, so 11 acts as 1; the log
        // line keeps the full number.
        const long action = numberOf(call, 10) % 10;
        DoubleACL* a = byCode(c->acls, numberOf(call, 11));
        const std::string name = textOf(call, 12);
        const short patron = static_cast<short>(numberOf(call, 13));
        const long set = numberOf(call, 14);
        record(c, call, std::to_string(numberOf(call, 10)) + " " + std::to_string(numberOf(call, 11)) + " " + name + " " +
                            std::to_string(patron) + " " + std::to_string(set));
        if (a == nullptr) return answerCodes(call, 7052);
        // A rule is identified by name and patron type together, so a user and a group of the same
        // name can each have a rule in one ACL. The iterator is invalid after the push_back below
        // and is not used again there.
        auto found = std::find_if(a->rules.begin(), a->rules.end(),
                                  [&](const DoubleRule& r) { return r.name == name && r.patronType == patron; });
        if (action == 1) {
            // A patron has at most one rule per ACL made through this call; a second one is
            // refused with SQL code -803, Db2's duplicate key error. To give him another privilege
            // set, action 2 replaces the set in the existing rule.
            if (found != a->rules.end()) return answerCodes(call, 7015, 0, -803);
            a->rules.push_back({name, patron, set});
        } else if (found == a->rules.end()) {
            return answerCodes(call, 7052);
        } else if (action == 2) {
            found->privilegeSet = set;
        } else {
            a->rules.erase(found);
        }
        answerCodes(call, 0);
    });
}

void addDefinitions(const Catalogue& c) {
    addDomainAndACLDefinitions(c);
    addPrivilegeAndSetDefinitions(c);
    addPrivilegeGroupDefinition(c);
    addDomainMemberDefinitions(c);
    addRuleDefinitions(c);
}

// ---------------------------------------------------------------- users and groups

void addUserDefinition(const Catalogue& c) {
    tabracli::Procedures::add("KYTDEFINEUSER", [c](tabracli::ProcedureCall& call) {
        journal(c, call);
        // The value the server keeps, sent back, leaves the password as it is.
        const std::string sent = untilZero(call.param(19).bytes());
        const DoubleUser* before = userOf(c, textOf(call, 11));
        // KYTLISTUSER sends passwordMarker in its PASSWORD column, so a client that reads a user
        // and writes him back returns the marker. The test for empty text is needed because a user
        // without a password has an empty marker, which would otherwise match.
        const bool keeps = before != nullptr && !sent.empty() && sent == before->passwordMarker;
        // Stored before the scripted answer, so that a test can read what was sent even when the
        // call is refused. Empty text here means "leave the password alone" further down.
        c->lastPassword = keeps ? std::string() : decodePasswordParameter(call.param(19).bytes());
        c->lastExpiry = textOf(call, 20);
        if (scripted(c, call)) return;
        const long action = numberOf(call, 10);
        const std::string id = textOf(call, 11);
        DoubleUser* u = userOf(c, id);
        long rc = 0;
        // Action 1 creates and refuses an id in use; the others need an existing user. 3 deletes,
        // 4 sets only the password, and the rest overwrite the user's fields.
        if (action == 1 && u != nullptr) rc = 7010;
        else if (action != 1 && u == nullptr) rc = 7052;
        else if (action == 3) c->users.erase(c->users.begin() + (u - c->users.data()));
        else {
            if (u == nullptr) {
                c->users.push_back({});
                // Taken from the vector again, because push_back may have moved its elements.
                u = &c->users.back();
                u->id = id;
            }
            // Action 4 skips these fields, so whatever its call carries in them is not stored.
            if (action != 4) {
                u->description = textOf(call, 12);
                u->domain = numberOf(call, 13);
                u->privilegeSet = numberOf(call, 14);
                u->grantSet = numberOf(call, 15);
                u->defaultACL = numberOf(call, 16);
                u->rm = static_cast<short>(numberOf(call, 17));
                u->collection = static_cast<short>(numberOf(call, 18));
                u->dn = textOf(call, 21);
            }
            // The marker changes only when a password was sent. It is "#" and at most five digits,
            // which fits the PASSWORD column's 17 characters. The digits come from std::hash and
            // depend on the standard library, so tests must read the marker rather than expect a
            // fixed one.
            if (!c->lastPassword.empty())
                u->passwordMarker = "#" + std::to_string(std::hash<std::string>()(c->lastPassword) % 100000);
        }
        answerCodes(call, rc);
    });
}

void addGroupDefinition(const Catalogue& c) {
    tabracli::Procedures::add("KYTDEFINEGROUP", [c](tabracli::ProcedureCall& call) {
        journal(c, call);
        if (scripted(c, call)) return;
        const long action = numberOf(call, 10);
        const std::string name = textOf(call, 11);
        std::vector<std::string> members;
        // Members come as elements with id 105.
        for (auto& e : blockOf(call, 15))
            if (e.id == 105) members.push_back(e.value);
        DoubleUserGroup* g = userGroupOf(c, name);
        long rc = 0;
        // An existing group is not an error for action 1: its members are extended by those not
        // yet in it, while description and domain stay as they are. A new group takes the members
        // as sent.
        if (action == 1 && g == nullptr) {
            c->userGroups.push_back({name, textOf(call, 12), numberOf(call, 13), members});
        } else if (g == nullptr) {
            rc = 7052;
        } else if (action == 1) {
            for (auto& m : members)
                if (std::find(g->members.begin(), g->members.end(), m) == g->members.end()) g->members.push_back(m);
        } else if (action == 2) {
            g->description = textOf(call, 12);
            g->domain = numberOf(call, 13);
        } else if (!members.empty()) {
            for (auto& m : members) g->members.erase(std::remove(g->members.begin(), g->members.end(), m), g->members.end());
        } else {
            c->userGroups.erase(c->userGroups.begin() + (g - c->userGroups.data()));
        }
        answerCodes(call, rc);
    });
}

void addUserAndGroupLists(const Catalogue& c) {
    tabracli::Procedures::add("KYTLISTUSER", [c](tabracli::ProcedureCall& call) {
        if (scripted(c, call)) return;
        answerCodes(call, 0);
        // Domain -1 and an empty id switch their filters off; when both are given, a user must
        // match both.
        const long domain = numberOf(call, 10);
        const bool activeOnly = numberOf(call, 11) == 1;
        const std::string id = textOf(call, 12);
        tabracli::ResultRows rows;
        // The active list has five columns, the last two filled with 0, and leaves out users who
        // are not active. The full list has eleven columns and includes both kinds, so rows and
        // columns must be changed together.
        if (activeOnly)
            rows.columns = {chars("USERID", 32), chars("DESCRIPTION", 128), integer("DOMAIN"), smallint("S"),
                            integer("L")};
        else
            rows.columns = {chars("USERID", 32),   chars("DESCRIPTION", 128), integer("DOMAIN"),
                            integer("PRIVSET"),    integer("GRANTSET"),       integer("ACL"),
                            smallint("RM"),        smallint("COLL"),          {"EXPIRY", SQL_TYPE_DATE, 10, 0, SQL_NULLABLE},
                            chars("PASSWORD", 17), chars("DN", 1025)};
        for (auto& u : c->users) {
            if (!id.empty() && u.id != id) continue;
            if (domain != -1 && u.domain != domain) continue;
            if (activeOnly) {
                if (u.active) rows.rows.push_back({text(u.id), text(u.description), number(u.domain), number(0), number(0)});
                continue;
            }
            // An empty expiry or DN goes out as a default Value instead of empty text; an empty
            // text would not be a date.
            rows.rows.push_back({text(u.id), text(u.description), number(u.domain), number(u.privilegeSet),
                                 number(u.grantSet), number(u.defaultACL), number(u.rm), number(u.collection),
                                 u.expiry.empty() ? Value() : text(u.expiry), text(u.passwordMarker),
                                 u.dn.empty() ? Value() : text(u.dn)});
        }
        call.addResultSet(rows);
    });
    tabracli::Procedures::add("KYTLISTGROUP", [c](tabracli::ProcedureCall& call) {
        if (scripted(c, call)) return;
        answerCodes(call, 0);
        const std::string name = textOf(call, 10);
        const long domain = numberOf(call, 12);
        tabracli::ResultRows rows;
        rows.columns = {chars("NAME", 32), integer("DOMAIN"), chars("DESCRIPTION", 128)};
        for (auto& g : c->userGroups) {
            // An empty name and domain -1 switch these filters off, as in the user list, although
            // the domain is parameter 12 here.
            if (!name.empty() && g.name != name) continue;
            if (domain != -1 && g.domain != domain) continue;
            rows.rows.push_back({text(g.name), number(g.domain), text(g.description)});
        }
        call.addResultSet(rows);
    });
}

// Who is in a group, the groups of a user, and the control parameters.
void addMembershipLists(const Catalogue& c) {
    tabracli::Procedures::add("KYTLISTUSERSINGRP", [c](tabracli::ProcedureCall& call) {
        if (scripted(c, call)) return;
        answerCodes(call, 0);
        tabracli::ResultRows rows;
        rows.columns = {chars("USERID", 32)};
        // An unknown group gives an empty result set with return code 0.
        if (DoubleUserGroup* g = userGroupOf(c, textOf(call, 10)))
            for (auto& m : g->members) rows.rows.push_back({text(m)});
        call.addResultSet(rows);
    });
    tabracli::Procedures::add("KYTLISTGRPFORUSER", [c](tabracli::ProcedureCall& call) {
        if (scripted(c, call)) return;
        answerCodes(call, 0);
        // The id is compared as sent, without the conversion to upper case that the ACL lists
        // make.
        const std::string id = textOf(call, 10);
        tabracli::ResultRows rows;
        rows.columns = {chars("NAME", 32)};
        for (auto& g : c->userGroups)
            if (std::find(g.members.begin(), g.members.end(), id) != g.members.end()) rows.rows.push_back({text(g.name)});
        call.addResultSet(rows);
    });
    tabracli::Procedures::add("KYTLISTCNTRLPARM", [c](tabracli::ProcedureCall& call) {
        if (scripted(c, call)) return;
        answerCodes(call, 0);
        tabracli::ResultRows rows;
        std::vector<Value> row;
        // Columns 1 to 16 hold their own position, so a reader that takes the wrong column gets a
        // number that shows which one it took; column 17 carries the password duration.
        for (int i = 1; i <= 17; ++i) {
            rows.columns.push_back(smallint(("C" + std::to_string(i)).c_str()));
            row.push_back(number(i == 17 ? c->passwordDuration : i));
        }
        rows.rows.push_back(row);
        call.addResultSet(rows);
    });
}

void addUsers(const Catalogue& c) {
    addUserDefinition(c);
    addGroupDefinition(c);
    addUserAndGroupLists(c);
    addMembershipLists(c);
}

}  // namespace

// The parameter may be padded with zero bytes, so it is cut at the first one before decoding. The
// result is the clear text, or "<not base64>" when a character is outside the alphabet.
std::string decodePasswordParameter(const std::string& bytes) { return decode64(untilZero(bytes)); }

// The argument is taken by value, so later changes show only in the object returned. The handlers
// share it and keep it alive as long as they are registered, even if the caller drops the pointer.
std::shared_ptr<AccessCatalogue> addAccessControl(AccessCatalogue catalogue) {
    auto c = std::make_shared<AccessCatalogue>(std::move(catalogue));
    addLists(c);
    addDefinitions(c);
    addUsers(c);
    return c;
}

void keywordsFollow(std::shared_ptr<AccessCatalogue> cat) {
    for (const char* procedure : {"KYTLISTNLSKEYWRD", "KYTLISTNLSKWNAME"}) {
    tabracli::ProcedureHandler original;
    // The procedure must be registered already; one that is not found is left out. The handler is
    // fetched before add, so that the wrapper can call it.
    if (!tabracli::Procedures::find(procedure, original)) continue;
    tabracli::Procedures::add(procedure, [cat, original](tabracli::ProcedureCall& call) {
        // The rows are written in the language that this call asks for.
        const std::string lang = untilZero(call.param(12).bytes());
        // Runs at each call, so that entries renamed or deleted since the last one do not linger.
        // Only the classes 10 and 13 are cleared; keywords of other classes in the table stay.
        sqlite3_exec(call.db,
                     "CREATE TABLE IF NOT EXISTS NLSKEYWORD(LANG TEXT, KWCLASS INTEGER, CODE INTEGER, NAME TEXT,"
                     " DESCRIPTION TEXT); DELETE FROM NLSKEYWORD WHERE KWCLASS IN (10, 13)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(call.db, "INSERT INTO NLSKEYWORD VALUES(?, ?, ?, ?, '')", -1, &insert, nullptr);
        // One prepared statement serves all rows: it is reset after each step and its four
        // parameters are bound anew. SQLITE_TRANSIENT makes SQLite copy the text, so the strings
        // need not outlive the bind.
        auto add = [&](int kwClass, long code, const std::string& name) {
            sqlite3_bind_text(insert, 1, lang.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 2, kwClass);
            sqlite3_bind_int64(insert, 3, code);
            sqlite3_bind_text(insert, 4, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        };
        // Privileges go in as keyword class 10 and ACLs as class 13, the same two that the DELETE
        // clears; a further class has to be added in both places.
        for (auto& p : cat->privileges) add(10, p.code, p.name);
        for (auto& a : cat->acls) add(13, a.code, a.name);
        // The insert statement is closed before the original handler queries the same connection,
        // which then finds the fresh rows.
        sqlite3_finalize(insert);
        original(call);
    });
    }
}

}  // namespace lsdouble
