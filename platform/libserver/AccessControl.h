#pragma once
// Access control as the library server applies it. A user holds the
// privileges of his own privilege set; on an item he holds those of them
// that the item's ACL grants him: the rule naming him, else the rules of his
// groups and the public rule together. An item's ACL is its own when its
// item type keeps ACLs per item and one was given, else its item type's.
#include <set>
#include <string>

#include "LibraryServer.h"

namespace libserver {

// ACL rule patrons and the public patron's name.
constexpr short kPatronUser = 0;
constexpr short kPatronGroup = 1;
constexpr short kPatronPublic = 2;
extern const char* const kPublicPatron;

// Administration domains every server has.
constexpr long kSuperDomain = 1;
constexpr long kPublicDomain = 2;
constexpr long kDefaultDomain = 1000;

// Return codes of the access-control, user, group and domain procedures,
// as the connector maps them for these calls (the other definitions answer
// kAlreadyExists and kInUse).
constexpr long kExists = 7010;           // a definition of that name (or that member) exists
constexpr long kSystemEntry = 7051;      // the server's own definitions are kept
constexpr long kStillReferenced = 7052;  // something still refers to it

// A definition kept in `table` (CODE, NAME, DESCRIPTION, then columns of
// its own) whose name is a keyword of `kwClass`; new codes come from
// `counter`, at least `firstCode`.
struct Definition {
    const char* table;
    long kwClass;
    const char* counter;
    long firstCode;
};
// Adds one (an empty or over-long name 7015, a name it has 7010); answers
// the return code and, on success, the new code in `code`.
long addDefinition(Call& call, const Definition& kind, const std::string& name, const std::string& description,
                   const std::vector<Value>& more, long& code);
// Renames one and gives it a new description.
long renameDefinition(Call& call, const Definition& kind, long code, const std::string& name,
                      const std::string& description);

// The tables of access control, users, groups and domains.
void ensureAccessSchema(Connection& db);

// The privileges `user` holds on the ACL `aclCode`.
std::set<long> privilegesOn(Call& call, const std::string& user, long aclCode);
// The ACL that decides on an item; -1 for an item that does not exist.
long itemACL(Call& call, const std::string& itemId);
// True when the session's user holds `privilege` on the ACL `aclCode`.
bool aclHolds(Call& call, long aclCode, long privilege);
// True when the session's user holds `privilege` on the item (or the item
// does not exist: the caller answers that).
bool itemHolds(Call& call, const std::string& itemId, long privilege);
// The same; otherwise answers 7215 with the privilege as reason code.
bool itemAllowed(Call& call, const std::string& itemId, long privilege);
// itemAllowed for each of `itemIds` in turn, up to the first refused. Items
// that the connection's last check found allowed, while that still stands,
// are not read again (Kept.h).
bool itemsAllowed(Call& call, const std::vector<std::string>& itemIds, long privilege);
// A read of LS_ITEM (as `item`) for queryItems: the item id, the ACL that
// decides on the item, then the columns of `more` (", item.VERSIONID" ...).
// A call that reads the items' rows anyway takes their ACLs with them.
std::string itemACLRead(Dialect dialect, const std::string& more);
// itemsAllowed for items whose deciding ACLs the caller has read, those of
// the items there in the order of `itemIds`.
bool aclsAllowed(Call& call, const std::vector<std::string>& itemIds, const std::vector<long>& acls, long privilege);
// True when the session's user holds `privilege` on the ACL a new item of
// `itemTypeId` gets, `sentACL` (> 0) when the item names one.
bool newItemAllowed(Call& call, long itemTypeId, long sentACL, long privilege);
// Records the ACL an item names (a create without one on a type that keeps
// ACLs per item takes the default the type chooses).
void keepItemACL(Call& call, const std::string& itemId, long itemTypeId, long sentACL, bool create);
// What keepItemACL leaves for a new item of `itemTypeId`, known before it is
// written: the ACL its row of LS_ITEM names (when `named`) and the one that
// decides on it, which its root component's row shows.
struct NewItemACL {
    bool named = false;
    long rowACL = 0;
    long deciding = 1;
    bool typed = false;   // the item type is there
};
NewItemACL newItemACL(Call& call, long itemTypeId, long sentACL);
// newItemAllowed for the ACL a new item gets, read once for both.
bool newItemAllowed(Call& call, const NewItemACL& acl, long privilege);
// The search condition of one access-control marker: the row of `alias`
// (its item id in `itemIdColumn`) is one the session's user may read.
// Throws for a name that is not a plain identifier.
std::string readCondition(Call& call, const std::string& alias, const std::string& itemIdColumn);
// The ACL codes on which the session's user holds VLOITEMREAD, as a list
// for "IN (...)"; "" for none.
std::string readableACLs(Call& call);
// The condition that the item whose id the SQL expression `itemId` gives is
// one a holder of `codes` (readableACLs) may read, the items and their
// types read from `schema` ("" or "main.").
std::string readableItem(Dialect dialect, const std::string& codes, const std::string& itemId,
                         const std::string& schema = "");
// The rows of LS_ITEM (read from `schema`) of the items a holder of
// `codes` (a list for "IN (...)", or a query that answers them) may read,
// all their columns.
std::string readableItemsSelect(Dialect dialect, const std::string& codes, const std::string& schema = "");
// readCondition for a statement whose LS_ITEM shows only the items the user
// may read (the search's): that the row's item is one of them.
std::string shownItemCondition(Dialect dialect, const std::string& codes, const std::string& alias, const std::string& itemIdColumn);

// Whether the server was made with administration domains; the domain of
// a user (the default domain for one without).
bool domainsEnabled(Call& call);
long domainOf(Call& call, const std::string& user);
// True when objects of `domain` are visible to the session's user: his own
// domain, the public one, or any for a user of the super domain and on a
// server without domains.
bool domainVisible(Call& call, long domain);

// Takes a user away: his row, his group memberships, the rules naming him
// and his login of the data source.
void removeUser(Connection& db, const std::string& alias, const std::string& user);

void addUsers();
void addDomains();

}  // namespace libserver
