// Privileges, privilege sets and groups, ACLs with their rules, the
// compiled ACL and the ACLs of domains. Every definition is a row of the
// data source's tables and its name a keyword of its class, so that the
// connector's names-to-codes look-ups find it; codes below 1000 are the
// server's own and stay.
#include "AccessControl.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "ItemTypes.h"
#include "Kept.h"

namespace libserver {

// This name is stored as the patron of a public rule. setACL puts it in place of whatever patron
// was sent, so the key of ACL, patron and type can find an ACL's public rule again. The privilege
// look-ups go by the patron type alone and do not read the name.
const char* const kPublicPatron = "KYTPUBLC";

namespace {

// Keyword classes of the names kept.
constexpr long kClassPrivilege = 10;
constexpr long kClassPrivSet = 11;
constexpr long kClassPrivGroup = 12;
constexpr long kClassACL = 13;
constexpr long kClassDomain = 17;

bool tableExists(Connection& db, const char* name) {
    return !query(db, sql(db.dialect(), Sql::tableExists), {txt(name)}).empty();
}

bool hasColumn(Connection& db, const char* table, const char* column) {
    return !query(db, sql(db.dialect(), Sql::columnExists), {txt(table), txt(column)}).empty();
}

// ADD COLUMN fails on a column that is already there, so the catalogue is asked first. Table,
// column and type go into the text of the statement, since identifiers cannot be bound as
// parameters; pass constants here.
void addColumn(Connection& db, const char* table, const char* column, const char* type) {
    if (!hasColumn(db, table, column))
        query(db, std::string("ALTER TABLE ") + table + " ADD COLUMN " + column + " " + type);
}

// The size given with each type is its decimal precision, 10 digits for INTEGER and 5 for
// SMALLINT; for a text column it is the length the caller names.
tabracli::ResultColumn intCol(const char* name) { return {name, SQL_INTEGER, 10, 0, SQL_NULLABLE}; }
tabracli::ResultColumn shortCol(const char* name) { return {name, SQL_SMALLINT, 5, 0, SQL_NULLABLE}; }
tabracli::ResultColumn textCol(const char* name, SQLULEN size) { return {name, SQL_VARCHAR, size, 0, SQL_NULLABLE}; }

long intParam(Call& call, int number) { return static_cast<long>(call.param(number).integer()); }

// The length is counted in bytes, so a name with multi-byte characters reaches the limit with
// fewer characters than kNameLimit.
bool badName(const std::string& name) { return name.empty() || name.size() > kNameLimit; }

// The codes a request block lists under `element`.
std::vector<long> codesIn(Call& call, int clobParam, int16_t element) {
    std::vector<long> codes;
    // Elements of type 2 and 502 are read as shorts, others as longs. A null element is left out,
    // so a request that counted it no longer matches its own count, and the callers that compare
    // the two answer kBadRequest.
    for (const Element& e : requestElements(call, clobParam))
        if (e.id == element && !e.isNull) codes.push_back(e.type == 2 || e.type == 502 ? e.asShort() : e.asLong());
    return codes;
}

bool exists(Call& call, const std::string& sql, const std::vector<Value>& args) { return !query(call, sql, args).empty(); }

}  // namespace

// The INSERT names no columns: code, name and description come first and the values of `more`
// follow in the table's column order, so together they must fill the row. One extra value, as the
// type of an ACL, turns the marks into "?, ?, ?, ?". `code` is set just when the name is accepted;
// on kBadName or kExists it keeps what the caller passed.
long addDefinition(Call& call, const Definition& kind, const std::string& name, const std::string& description,
                   const std::vector<Value>& more, long& code) {
    if (badName(name)) return kBadName;
    if (exists(call, std::string("SELECT 1 FROM ") + kind.table + " WHERE NAME = ?", {txt(name)})) return kExists;
    // The number is drawn after the name checks, so a refused name uses none up. The definitions
    // in this file begin at 1000, which keeps new codes clear of the server's own.
    code = nextNumber(call, kind.counter, kind.firstCode);
    std::vector<Value> args = {num(code), txt(name), txt(description)};
    std::string marks = "?, ?, ?";
    for (const Value& v : more) {
        args.push_back(v);
        marks += ", ?";
    }
    query(call, std::string("INSERT INTO ") + kind.table + " VALUES (" + marks + ")", args);
    keepName(call, kind.kwClass, code, name);
    return kOk;
}

// The row's own code is left out of the duplicate test, so a new description under the old name
// passes. An UPDATE of a code that is not there changes nothing and would still end in kOk with a
// keyword kept, so callers must check first that the code exists.
long renameDefinition(Call& call, const Definition& kind, long code, const std::string& name,
                      const std::string& description) {
    if (badName(name)) return kBadName;
    if (exists(call, std::string("SELECT 1 FROM ") + kind.table + " WHERE NAME = ? AND CODE <> ?", {txt(name), num(code)}))
        return kExists;
    query(call, std::string("UPDATE ") + kind.table + " SET NAME = ?, DESCRIPTION = ? WHERE CODE = ?",
          {txt(name), txt(description), num(code)});
    keepName(call, kind.kwClass, code, name);
    return kOk;
}

void ensureAccessSchema(Connection& db) {
    // LS_ACL stands as the mark for the whole schema: once it is there, nothing below runs. A
    // column or keyword class added to this function therefore reaches just those databases that
    // do not have the table yet. LS_USER, LS_ITEM and the NLS tables must exist before this call,
    // since they are altered and filled here.
    if (tableExists(db, "LS_ACL")) return;
    if (!db.execute(sql(db.dialect(), Sql::accessTables)))
        throw tabracli::ProcedureError{-204, "42704",
                                       "the library server's access-control tables cannot be made: " + db.lastError()};
    // Users already in the table take the defaults given here. The 1000 for DOMAIN and the 3 for
    // ACLCODE are the same values the look-ups of a user's domain and default ACL fall back on, so
    // a change to one needs a change to the other.
    addColumn(db, "LS_USER", "DESCRIPTION", "TEXT");
    addColumn(db, "LS_USER", "DOMAIN", "INTEGER DEFAULT 1000");
    addColumn(db, "LS_USER", "GRANTSETCODE", "INTEGER");
    addColumn(db, "LS_USER", "ACLCODE", "INTEGER DEFAULT 3");
    addColumn(db, "LS_USER", "RMCODE", "INTEGER DEFAULT 1");
    addColumn(db, "LS_USER", "COLLCODE", "INTEGER DEFAULT 1");
    addColumn(db, "LS_USER", "PWDEXPIRY", "TEXT");
    addColumn(db, "LS_USER", "USERDN", "TEXT");
    addColumn(db, "LS_USER", "HASPASSWORD", "INTEGER DEFAULT 1");
    // There is no default on purpose of meaning: a null ACLCODE says that the item has no ACL of
    // its own, and the ACL of its item type then decides.
    addColumn(db, "LS_ITEM", "ACLCODE", "INTEGER");
    // The names as keywords, in every language the server has.
    const struct {
        long kwClass;
        const char* table;
    } named[] = {{kClassPrivilege, "LS_PRIVILEGE"}, {kClassPrivSet, "LS_PRIVSET"}, {kClassPrivGroup, "LS_PRIVGROUP"},
                 {kClassACL, "LS_ACL"},             {kClassDomain, "LS_DOMAIN"}};
    for (const auto& n : named) {
        // The old keywords of these codes go first, so the insert that follows cannot double them.
        // That insert joins the languages with the table without a condition: three languages and
        // five ACLs give fifteen keyword rows.
        query(db, std::string("DELETE FROM NLSKEYWORD WHERE KWCLASS = ? AND CODE IN (SELECT CODE FROM ") + n.table + ")",
              {num(n.kwClass)});
        query(db, std::string("INSERT INTO NLSKEYWORD SELECT l.CODE, ?, t.CODE, t.NAME, t.DESCRIPTION FROM NLSLANG l, ") +
                      n.table + " t",
              {num(n.kwClass)});
    }
}

// ---------------------------------------------------------------- compiled ACL

namespace {

// The (ACL, privilege) pairs a user holds: the rule naming him decides an
// ACL alone; without one, the rules of his groups and the public rule
// together. Only privileges of his own set count.
std::vector<std::vector<Value>> compiled(Call& call, const std::string& user, long aclCode) {
    // An `aclCode` of -1 takes every ACL. Say the user's set holds privileges 1, 2 and 3, and an
    // ACL grants 1 by a rule naming him, 2 by the public rule: he holds 1 alone. Without his own
    // rule, a group rule granting 3 and 4 and the public rule together give him 2 and 3, as 4 is
    // not in his set. A user with no row in LS_USER has an empty set and so no pairs.
    return query(call,
                 "WITH own AS (SELECT m.PRIVCODE FROM LS_USER u JOIN LS_PRIVSETMEMBER m ON m.SETCODE = u.PRIVSETCODE"
                 "  WHERE u.USERID = ?1),"
                 " rules AS (SELECT r.ACLCODE, r.SETCODE, r.PATRONTYPE FROM LS_ACLRULE r"
                 "  WHERE (?2 = -1 OR r.ACLCODE = ?2) AND ((r.PATRONTYPE = 0 AND r.PATRON = ?1)"
                 "   OR (r.PATRONTYPE = 1 AND r.PATRON IN (SELECT GROUPNAME FROM LS_GROUPMEMBER WHERE USERID = ?1))"
                 "   OR r.PATRONTYPE = 2)),"
                 " chosen AS (SELECT * FROM rules x WHERE x.PATRONTYPE = 0"
                 "  OR NOT EXISTS (SELECT 1 FROM rules y WHERE y.ACLCODE = x.ACLCODE AND y.PATRONTYPE = 0))"
                 " SELECT DISTINCT c.ACLCODE, m.PRIVCODE FROM chosen c JOIN LS_PRIVSETMEMBER m ON m.SETCODE = c.SETCODE"
                 " WHERE m.PRIVCODE IN (SELECT PRIVCODE FROM own) ORDER BY 1, 2",
                 {txt(user), num(aclCode)});
}

// The ACL of the items of a row of LS_ITEM named `item`, joined with its
// item type's row `type` of LS_ITSET.
std::string itemACLOf(Dialect dialect) {
    // The expression needs the aliases `item` and `type` in the statement around it. With C5 = 3,
    // C6 = 5 and an item ACL of 1002, bit 0 is set and 1002 decides; with C5 = 2 the bit is clear
    // and 5 decides. When the LEFT JOIN finds no type row, C5 counts as 0 and the ACL is 1.
    return "CASE WHEN (COALESCE(" + catalogueNumber(dialect, "type.C5") +
           ", 0) & 1) = 1 AND item.ACLCODE IS NOT NULL THEN item.ACLCODE ELSE COALESCE(" +
           catalogueNumber(dialect, "type.C6") + ", 1) END";
}

}  // namespace

// With an `aclCode` of -1 the set is the union over all ACLs: it tells that the user holds a
// privilege somewhere, not on which ACL.
std::set<long> privilegesOn(Call& call, const std::string& user, long aclCode) {
    std::set<long> out;
    for (auto& row : compiled(call, user, aclCode)) out.insert(static_cast<long>(row[1].i));
    return out;
}

long itemACL(Call& call, const std::string& itemId) {
    auto rows = query(call,
                      "SELECT " + itemACLOf(dialectOf(call)) +
                          " FROM LS_ITEM item LEFT JOIN LS_ITSET type ON type.SETNO = 0 AND type.OWNER = item.ITEMTYPEID"
                          " WHERE item.ITEMID = ?",
                      {txt(itemId)});
    // The -1 here means that there is no such item, while the privilege look-ups read -1 as every
    // ACL. A caller must therefore test for it before passing the result on. An item whose type
    // has no row still gets an answer, ACL 1.
    return rows.empty() ? -1 : static_cast<long>(rows[0][0].i);
}

namespace {

// Whether `user` holds `privilege` on the ACL `aclCode`, by the same rule as
// compiled() but asked of the one pair: SQLite answers it through the
// tables' keys, without the temporary tables the whole list needs, which
// every read of an item would otherwise pay for.
bool holdsOn(Call& call, const std::string& user, long aclCode, long privilege) {
    // The statement below compares ACLCODE with the number as it stands and would find nothing for
    // -1, so this case goes through the whole list. The precedence of rules is written out twice,
    // here and in compiled(); a change to one must be made in the other, or single checks and
    // lists will disagree.
    if (aclCode == -1) return privilegesOn(call, user, aclCode).count(privilege) != 0;
    // Made once: every item read asks it.
    static const std::string kHoldsOn =
        "SELECT 1 FROM LS_USER u JOIN LS_PRIVSETMEMBER own ON own.SETCODE = u.PRIVSETCODE AND own.PRIVCODE = ?3"
        " WHERE u.USERID = ?1 AND EXISTS (SELECT 1 FROM LS_ACLRULE r JOIN LS_PRIVSETMEMBER m"
        "  ON m.SETCODE = r.SETCODE AND m.PRIVCODE = ?3 WHERE r.ACLCODE = ?2 AND"
        "  CASE WHEN EXISTS (SELECT 1 FROM LS_ACLRULE y WHERE y.ACLCODE = ?2 AND y.PATRONTYPE = 0"
        "   AND y.PATRON = ?1) THEN r.PATRONTYPE = 0 AND r.PATRON = ?1"
        "  ELSE (r.PATRONTYPE = 1 AND EXISTS (SELECT 1 FROM LS_GROUPMEMBER g WHERE g.USERID = ?1"
        "   AND g.GROUPNAME = r.PATRON)) OR r.PATRONTYPE = 2 END)"
        " LIMIT 1";
    return !catalogueQuery(call, kHoldsOn, {txt(user), num(aclCode), num(privilege)}).empty();
}

}  // namespace

// This asks without answering: no codes are set on the call when the privilege is missing, so it
// suits callers that want to choose between outcomes.
bool aclHolds(Call& call, long aclCode, long privilege) {
    return holdsOn(call, sessionUser(call), aclCode, privilege);
}

bool itemHolds(Call& call, const std::string& itemId, long privilege) {
    const long acl = itemACL(call, itemId);
    // An item that is not there counts as held, so that its absence is not reported as a missing
    // privilege. The caller has to find and answer the absence itself.
    return acl == -1 || aclHolds(call, acl, privilege);
}

// On false the answer codes are already on the call, naming the missing privilege, and the caller
// has just to return.
bool itemAllowed(Call& call, const std::string& itemId, long privilege) {
    if (itemHolds(call, itemId, privilege)) return true;
    answerCodes(call, kPrivilegeMissing, privilege);
    return false;
}

// The text ends inside the open parenthesis, where the list of item ids has to follow. `more` is
// joined straight after the ACL column, so it must be empty or start with a comma. itemsAllowed
// reads the ACL from the second column, which fixes the order of the first two.
std::string itemACLRead(Dialect dialect, const std::string& more) {
    return "SELECT item.ITEMID, " + itemACLOf(dialect) + more +
           " FROM LS_ITEM item LEFT JOIN LS_ITSET type ON type.SETNO = 0 AND type.OWNER = item.ITEMTYPEID"
           " WHERE item.ITEMID IN (";
}

// Privileges already noted for these items save the reading of their ACLs. Otherwise the ACLs are
// read in bulk; an id without a row in LS_ITEM yields no ACL and so does not lead to a refusal, as
// with a single item.
bool itemsAllowed(Call& call, const std::vector<std::string>& itemIds, long privilege) {
    const std::string user = sessionUser(call);
    if (grantedBefore(call, user, itemIds, privilege)) return true;
    std::vector<long> acls;
    for (auto& row : queryItems(call, itemACLRead(dialectOf(call), ""), itemIds))
        acls.push_back(static_cast<long>(row[1].i));
    return aclsAllowed(call, itemIds, acls, privilege);
}

// `acls` need not match `itemIds` in order or number; the ids serve for the note at the end. Fifty
// items under the ACLs 1 and 1002 cost two look-ups. The first ACL that lacks the privilege sets
// the answer and ends the loop.
bool aclsAllowed(Call& call, const std::vector<std::string>& itemIds, const std::vector<long>& acls, long privilege) {
    // Within one call the user's privileges stand still: each ACL the items
    // name is asked once.
    const std::string user = sessionUser(call);
    std::map<long, bool> held;
    for (const long acl : acls) {
        // -1 marks an item that is not there. Passed on to holdsOn it would be taken for every ACL
        // and could refuse the call for a wrong reason.
        if (acl == -1) continue;
        auto known = held.find(acl);
        if (known == held.end()) known = held.emplace(acl, holdsOn(call, user, acl, privilege)).first;
        if (known->second) continue;
        answerCodes(call, kPrivilegeMissing, privilege);
        return false;
    }
    // This line is reached when no ACL in the list has refused. A refusal returns earlier and
    // leaves nothing noted, so the next call asks again.
    noteGranted(call, user, itemIds, privilege);
    return true;
}

namespace {

// The ACL code and flags of an item type (flags bit 0: ACLs per item; the
// bits above: the default choice of a new item's ACL, 1 the creator's
// default ACL).
bool typeACL(Call& call, long itemTypeId, long& aclCode, long& flags) {
    // False means that the item type has no row, and then `aclCode` and `flags` stay as the caller
    // set them; the callers start them at 1 and 0 for that reason. Flags of 3 read as bit 0 set
    // and a default choice of 1: ACLs per item, a new item taking its creator's default ACL.
    const auto& rows = catalogueQuery(call, formOnce(dialectOf(call), [](Dialect d) {
                                          return "SELECT COALESCE(" + catalogueNumber(d, "C6") + ", 1), COALESCE(" +
                                                 catalogueNumber(d, "C5") + ", 0) FROM LS_ITSET WHERE SETNO = 0 AND OWNER = ?";
                                      }),
                      {num(itemTypeId)});
    if (rows.empty()) return false;
    aclCode = static_cast<long>(rows[0][0].i);
    flags = static_cast<long>(rows[0][1].i);
    return true;
}

// A user without a row and one whose column is null both get 3, the default that the column itself
// was made with.
long defaultACLOf(Call& call, const std::string& user) {
    auto rows = query(call, "SELECT COALESCE(ACLCODE, 3) FROM LS_USER WHERE USERID = ?", {txt(user)});
    return rows.empty() ? 3 : static_cast<long>(rows[0][0].i);
}

}  // namespace

bool newItemAllowed(Call& call, long itemTypeId, long sentACL, long privilege) {
    return newItemAllowed(call, newItemACL(call, itemTypeId, sentACL), privilege);
}

// The decision rests on the type and the ACL sent, with no row of LS_ITEM read, so it can be asked
// before the item is stored. On false the answer codes are set.
bool newItemAllowed(Call& call, const NewItemACL& acl, long privilege) {
    if (!acl.typed) return true;   // the type's absence is answered by the caller
    if (holdsOn(call, sessionUser(call), acl.deciding, privilege)) return true;
    answerCodes(call, kPrivilegeMissing, privilege);
    return false;
}

// The item must have its row in LS_ITEM before this call. typeACL fills `flags` before the same
// condition reads them, so the order of the tests matters. An ACL sent is stored even when the
// type keeps none per item; it then decides nothing. With none sent and `create` false the stored
// ACL stays, but the root's rows are still brought in line. Their comparison treats null as a
// value, so a row whose ACLCODE is null is written too, where a plain <> would pass it over.
void keepItemACL(Call& call, const std::string& itemId, long itemTypeId, long sentACL, bool create) {
    long acl = 1, flags = 0;
    if (sentACL > 0)
        query(call, "UPDATE LS_ITEM SET ACLCODE = ? WHERE ITEMID = ?", {num(sentACL), txt(itemId)});
    else if (create && typeACL(call, itemTypeId, acl, flags) && (flags & 1) != 0 && (flags >> 1) == 1)
        query(call, "UPDATE LS_ITEM SET ACLCODE = ? WHERE ITEMID = ?",
              {num(defaultACLOf(call, sessionUser(call))), txt(itemId)});
    // The item's row shows the ACL that decides on it, which a retrieve
    // names.
    auto root = query(call,
                      "SELECT item.COMPTYPEID, item.COMPONENTID, " + itemACLOf(dialectOf(call)) +
                          " FROM LS_ITEM item LEFT JOIN LS_ITSET type ON type.SETNO = 0 AND type.OWNER = item.ITEMTYPEID"
                          " WHERE item.ITEMID = ?",
                      {txt(itemId)});
    // Without a row in LS_ITEM there is no component type to name the table by, and the updates
    // above have touched nothing either.
    if (root.empty()) return;
    ensureItemTable(call, static_cast<long>(root[0][0].i));
    // Every version's row of the root holds it: only those that hold
    // another are written. Rewritten unchanged at every update, the rows
    // of an item of many versions left as many dead ones in the table,
    // which every search of the type then read through.
    query(call,
          "UPDATE " + tableOf(static_cast<long>(root[0][0].i)) +
              " SET ACLCODE = ? WHERE ITEMID = ? AND COMPONENTID = ? AND ACLCODE " +
              (dialectOf(call) == Dialect::postgres ? "IS DISTINCT FROM ?" : "IS NOT ?"),
          {num(root[0][2].i), txt(itemId), root[0][1], num(root[0][2].i)});
}

// This works out, without writing, what keepItemACL stores for a new item and which ACL then
// decides; the two conditions must stay in step. With type flags 3, type ACL 5 and a user default
// of 1004, nothing sent gives 1004 for both the row and the decision. With flags 0 and 1002 sent,
// the row gets 1002 but 5 decides.
NewItemACL newItemACL(Call& call, long itemTypeId, long sentACL) {
    NewItemACL out;
    long acl = 1, flags = 0;
    const bool typed = typeACL(call, itemTypeId, acl, flags);
    out.typed = typed;
    if (sentACL > 0) {
        out.named = true;
        out.rowACL = sentACL;
    } else if (typed && (flags & 1) != 0 && (flags >> 1) == 1) {
        out.named = true;
        out.rowACL = defaultACLOf(call, sessionUser(call));
    }
    // As kItemACL decides: the row's own ACL on a type that keeps ACLs per
    // item, else the type's (1 for a type that is not there).
    out.deciding = typed && (flags & 1) != 0 && out.named ? out.rowACL : acl;
    return out;
}

namespace {

// The column of an access-control marker, its names checked: they go into
// the statement.
std::string markedColumn(Dialect dialect, const std::string& alias, const std::string& itemIdColumn) {
    // The cast to unsigned char is needed because isalnum is undefined for negative values, which
    // bytes above 127 become where char is signed. An empty name is refused, and so is one with a
    // dot, space or quote, such as "a.ITEMID".
    auto plain = [](const std::string& name) {
        return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
            return std::isalnum(c) != 0 || c == '_';
        });
    };
    if (!plain(alias) || !plain(itemIdColumn))
        throw tabracli::ProcedureError{-104, "42601", "an access-control marker names no plain table alias and column"};
    return quotedColumn(dialect, alias) + "." + quotedColumn(dialect, itemIdColumn);
}

}  // namespace

// The pairs come without duplicates and in order of ACL, so each readable ACL appears once, for
// example "1, 3, 1002". The list consists of numbers from the tables and can be put into a
// statement as it is. It is empty when the user can read under no ACL, a case the functions that
// use it must handle.
std::string readableACLs(Call& call) {
    std::string codes;
    for (auto& row : compiled(call, sessionUser(call), -1))
        if (row[1].i == kPrivItemRead) codes += (codes.empty() ? "" : ", ") + std::to_string(row[0].i);
    return codes;
}

// `itemId` is an SQL expression, not a value, and goes into the text unchanged; `schema` must
// bring its own dot, as "main.". An empty list becomes a condition that is false for every row,
// because "IN ()" is not valid SQL in every dialect. An id without a row in LS_ITEM is not
// readable.
std::string readableItem(Dialect dialect, const std::string& codes, const std::string& itemId,
                         const std::string& schema) {
    if (codes.empty()) return "0 = 1";
    return "EXISTS (SELECT 1 FROM " + schema + "LS_ITEM item LEFT JOIN " + schema +
           "LS_ITSET type ON type.SETNO = 0 AND type.OWNER = item.ITEMTYPEID WHERE item.ITEMID = " + itemId + " AND " +
           itemACLOf(dialect) + " IN (" + codes + "))";
}

// This selects the same items that readableItem lets through, as whole rows of LS_ITEM. The two
// share itemACLOf and the join, and must go on agreeing on which ACL decides.
std::string readableItemsSelect(Dialect dialect, const std::string& codes, const std::string& schema) {
    return "SELECT item.* FROM " + schema + "LS_ITEM item LEFT JOIN " + schema +
           "LS_ITSET type ON type.SETNO = 0 AND type.OWNER = item.ITEMTYPEID WHERE " +
           (codes.empty() ? std::string("0 = 1") : itemACLOf(dialect) + " IN (" + codes + ")");
}

std::string readCondition(Call& call, const std::string& alias, const std::string& itemIdColumn) {
    // The marker's names are checked before the user's ACLs are read, so a malformed marker throws
    // whatever the user may see.
    const std::string column = markedColumn(dialectOf(call), alias, itemIdColumn);
    return readableItem(dialectOf(call), readableACLs(call), column);
}

// `codes` serves here just to tell whether the user can read anything at all. The condition tests
// that the item has a row in LS_ITEM, not the ACL of that row, so it filters by ACL where LS_ITEM
// stands for rows already narrowed, such as those readableItemsSelect picks.
std::string shownItemCondition(Dialect dialect, const std::string& codes, const std::string& alias,
                               const std::string& itemIdColumn) {
    const std::string column = markedColumn(dialect, alias, itemIdColumn);
    if (codes.empty()) return "0 = 1";
    return "EXISTS (SELECT 1 FROM LS_ITEM shown WHERE shown.ITEMID = " + column + ")";
}

// ---------------------------------------------------------------- domains

bool domainsEnabled(Call& call) {
    // A missing setting counts as off, and the domain checks below then let everything through.
    return exists(call, "SELECT 1 FROM LS_SETTING WHERE NAME = 'DOMAINS' AND VALUE = '1'", {});
}

long domainOf(Call& call, const std::string& user) {
    auto rows = query(call, "SELECT COALESCE(DOMAIN, 1000) FROM LS_USER WHERE USERID = ?", {txt(user)});
    return rows.empty() ? kDefaultDomain : static_cast<long>(rows[0][0].i);
}

// A user of domain 1001 sees 1001 and the public domain but not 1002; a user of the super domain
// sees them all. visibleDomains puts the same rule into SQL, so the two must change together.
bool domainVisible(Call& call, long domain) {
    if (!domainsEnabled(call)) return true;
    const long own = domainOf(call, sessionUser(call));
    return own == kSuperDomain || domain == own || domain == kPublicDomain;
}

namespace {

// The domains whose objects the session's user sees, as an SQL list.
std::string visibleDomains(Call& call) {
    // An empty string means no restriction, not an empty list: domains are off or the user is of
    // the super domain. Callers must test for it before they write "IN" in front of the result.
    if (!domainsEnabled(call)) return "";
    const long own = domainOf(call, sessionUser(call));
    if (own == kSuperDomain) return "";
    return "(" + std::to_string(own) + ", " + std::to_string(kPublicDomain) + ")";
}

// True when the ACL (or privilege set) `code` is in a domain the session's
// user sees, or in none yet (as one just added, before its domains).
bool visibleIn(Call& call, const std::string& table, const std::string& column, long code) {
    // The second half of the UNION covers a code with no domain row at all. With domains on, an
    // ACL listed for 1001 alone is hidden from a user of 1002, while one in no domain is visible
    // to both. A code that does not exist also has no domain row and passes, so callers check its
    // existence separately.
    const std::string visible = visibleDomains(call);
    return visible.empty() ||
           exists(call, "SELECT 1 FROM " + table + " WHERE " + column + " = ?1 AND DOMAIN IN " + visible +
                            " UNION SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM " + table + " WHERE " + column + " = ?1)",
                  {num(code)});
}

// A group that is not there answers false, so setACL can use this as its existence check too. A
// group without a domain is treated as one of domain 2.
bool groupVisible(Call& call, const std::string& name) {
    auto rows = query(call, "SELECT COALESCE(DOMAIN, 2) FROM LS_GROUP WHERE NAME = ?", {txt(name)});
    return !rows.empty() && domainVisible(call, static_cast<long>(rows[0][0].i));
}

bool visibleACL(Call& call, long code) { return visibleIn(call, "LS_DOMAINACL", "ACLCODE", code); }
bool visibleSet(Call& call, long code) { return visibleIn(call, "LS_DOMAINPRIVSET", "SETCODE", code); }

// ---------------------------------------------------------------- privileges

void listPrivilege(Call& call) {
    tabracli::ResultRows rows;
    rows.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                    {"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                    {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
    const long code = intParam(call, 11);
    // An unknown code is no error: the answer is kOk with an empty result set. -1 lists every
    // privilege.
    rows.rows = query(call, "SELECT CODE, NAME, DESCRIPTION FROM LS_PRIVILEGE WHERE ? = -1 OR CODE = ? ORDER BY CODE",
                      {num(code), num(code)});
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

// The values are the table, the keyword class of its names, the counter its codes come from and
// the first code. The 1000 matches the limit below which the delete branches answer kSystemEntry.
const Definition kPrivileges{"LS_PRIVILEGE", kClassPrivilege, "PRIVILEGE", 1000};
const Definition kACLs{"LS_ACL", kClassACL, "ACL", 1000};

void definePrivilege(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    const long action = intParam(call, 10);
    const std::string name = textParam(call, 12), description = textParam(call, 13);
    long code = intParam(call, 14);
    if (action == 1) {
        const long rc = addDefinition(call, kPrivileges, name, description, {}, code);
        // The new code goes back in parameter 14, the one that carries the code in for a rename or
        // a delete. After a refusal the parameter is left as it was sent.
        if (rc == kOk) call.param(14).setInteger(code);
        return answerCodes(call, rc);
    }
    // The check stands before the rename because renameDefinition does not notice a missing code.
    if (!exists(call, "SELECT 1 FROM LS_PRIVILEGE WHERE CODE = ?", {num(code)})) return answerCodes(call, kNoData);
    if (action == 2) return answerCodes(call, renameDefinition(call, kPrivileges, code, name, description));
    // The test comes after the rename branch, so the server's own privileges can be given another
    // name and description but cannot be deleted.
    if (code < 1000) return answerCodes(call, kSystemEntry);
    // A privilege that a set or group still lists is kept, since deleting it would leave member
    // rows pointing at a code without a definition.
    if (exists(call, "SELECT 1 FROM LS_PRIVSETMEMBER WHERE PRIVCODE = ? UNION SELECT 1 FROM LS_PRIVGROUPMEMBER"
                     " WHERE PRIVCODE = ?",
               {num(code), num(code)}))
        return answerCodes(call, kStillReferenced);
    query(call, "DELETE FROM LS_PRIVILEGE WHERE CODE = ?", {num(code)});
    dropName(call, kClassPrivilege, code);
    answerCodes(call, kOk);
}

// A privilege set or group: its table, its members' table and column, its
// keyword class and counter.
struct PrivilegeList {
    Definition kind;
    const char* members;
    const char* owner;
};

// Sets are told from groups by the address of this object (&list == &kSets), so a list has to be
// passed on by reference. A copy would be treated as a group and lose the checks on domains and
// references.
const PrivilegeList kSets{{"LS_PRIVSET", kClassPrivSet, "PRIVSET", 1000}, "LS_PRIVSETMEMBER", "SETCODE"};
const PrivilegeList kGroups{{"LS_PRIVGROUP", kClassPrivGroup, "PRIVGROUP", 1000}, "LS_PRIVGROUPMEMBER", "GROUPCODE"};

// Action 1 with a code of 0 adds the list with its privileges, with the
// code of a list adds the privileges to it; 2 renames it; 3 with
// privileges takes them out, without any deletes the list.
void definePrivilegeList(Call& call, const PrivilegeList& list) {
    if (!allowed(call, kPrivAdmin)) return;
    const long action = intParam(call, 10);
    long code = intParam(call, 12);
    const std::string name = textParam(call, 13), description = textParam(call, 14);
    const std::vector<long> privileges = codesIn(call, 16, 85);
    // The number of privileges read must equal the count in parameter 15, so a block that was cut
    // short or misread is refused before anything changes.
    if (static_cast<long>(privileges.size()) != intParam(call, 15)) return answerCodes(call, kBadRequest);
    const Definition& kind = list.kind;
    const std::string table = kind.table, members = list.members, owner = list.owner;
    // All codes are checked before the first write, so one unknown privilege leaves the list
    // untouched instead of half changed.
    for (long p : privileges)
        if (!exists(call, "SELECT 1 FROM LS_PRIVILEGE WHERE CODE = ?", {num(p)})) return answerCodes(call, kNoData);
    // A set in a domain the user does not see counts as unknown and answers like one that is not
    // there. Groups skip that test. A code of 0 is never known, which is what leads action 1 to
    // adding a new list.
    const bool known = code > 0 && exists(call, "SELECT 1 FROM " + table + " WHERE CODE = ?", {num(code)}) &&
                       (&list != &kSets || visibleSet(call, code));
    // The lambda takes `code` by reference: when a list is new, addDefinition fills in the code
    // before the members are written with it. A privilege the list already holds is passed over.
    auto addMembers = [&] {
        for (long p : privileges)
            query(call, insertIgnoring(dialectOf(call), "INTO " + members + " VALUES (?, ?)"), {num(code), num(p)});
    };
    if (action == 1 && !known) {
        // Adding to a code that is not there, say 1200, is an error and does not make a list under
        // that number; a new list needs a code of 0.
        if (code > 0) return answerCodes(call, kNoData);
        if (const long rc = addDefinition(call, kind, name, description, {}, code); rc != kOk) return answerCodes(call, rc);
        addMembers();
    } else if (!known) {
        return answerCodes(call, kNoData);
    } else if (action == 1) {
        if (code < 1000) return answerCodes(call, kSystemEntry);
        addMembers();
    } else if (action == 2) {
        if (const long rc = renameDefinition(call, kind, code, name, description); rc != kOk) return answerCodes(call, rc);
    } else if (code < 1000) {
        return answerCodes(call, kSystemEntry);
    } else if (!privileges.empty()) {
        for (long p : privileges)
            query(call, "DELETE FROM " + members + " WHERE " + owner + " = ? AND PRIVCODE = ?", {num(code), num(p)});
    } else {
        // A set is still in use when it is a user's own set, a user's grant set or named by an ACL
        // rule. Groups are not referenced from those tables, so they go without this check.
        if (&list == &kSets &&
            exists(call, "SELECT 1 FROM LS_USER WHERE PRIVSETCODE = ? OR GRANTSETCODE = ? UNION"
                         " SELECT 1 FROM LS_ACLRULE WHERE SETCODE = ?",
                   {num(code), num(code), num(code)}))
            return answerCodes(call, kStillReferenced);
        // The member rows go together with the definition, then the set's domain rows and its
        // keywords, so that no row is left with a code that has no definition.
        query(call, "DELETE FROM " + members + " WHERE " + owner + " = ?", {num(code)});
        query(call, "DELETE FROM " + table + " WHERE CODE = ?", {num(code)});
        if (&list == &kSets) query(call, "DELETE FROM LS_DOMAINPRIVSET WHERE SETCODE = ?", {num(code)});
        dropName(call, kind.kwClass, code);
    }
    // Some callers may bind the code for input alone, so it is written back just when the
    // parameter takes output. After a plain add it is the code newly drawn.
    if (call.param(12).isOutput()) call.param(12).setInteger(code);
    answerCodes(call, kOk);
}

// Parameter 10 the domain (0: none in the rows, -1: every domain), 11 the
// code (-1: every set); with a domain, one row per set and domain it is in.
void listPrivilegeSets(Call& call) {
    const long domain = intParam(call, 10), code = intParam(call, 11);
    tabracli::ResultRows rows;
    const std::string visible = visibleDomains(call);
    std::string sql;
    if (domain != 0) {
        rows.columns = {intCol("DOMAINCODE"), textCol("DOMAINNAME", 32), textCol("DOMAINDESC", 254),
                        intCol("CODE"),       textCol("NAME", 32),       textCol("DESCRIPTION", 254)};
        // The inner joins give a set in two domains two rows and a set in no domain none. Such a
        // set shows up in the short layout, if the user's domains do not restrict it.
        sql = "SELECT d.CODE, d.NAME, d.DESCRIPTION, s.CODE, s.NAME, s.DESCRIPTION FROM LS_PRIVSET s"
              " JOIN LS_DOMAINPRIVSET x ON x.SETCODE = s.CODE JOIN LS_DOMAIN d ON d.CODE = x.DOMAIN"
              " WHERE (?1 = -1 OR s.CODE = ?1) AND (?2 = -1 OR d.CODE = ?2)";
        if (!visible.empty()) sql += " AND d.CODE IN " + visible;
        sql += " ORDER BY s.CODE, d.CODE";
    } else {
        rows.columns = {intCol("CODE"), textCol("NAME", 32), textCol("DESCRIPTION", 254)};
        // "?2 = ?2" is true for the number bound and does nothing but use the second parameter, so
        // that both layouts can be run with the same two values.
        sql = "SELECT s.CODE, s.NAME, s.DESCRIPTION FROM LS_PRIVSET s WHERE (?1 = -1 OR s.CODE = ?1) AND ?2 = ?2";
        if (!visible.empty())
            sql += " AND EXISTS (SELECT 1 FROM LS_DOMAINPRIVSET x WHERE x.SETCODE = s.CODE AND x.DOMAIN IN " + visible + ")";
        sql += " ORDER BY s.CODE";
    }
    rows.rows = query(call, sql, {num(code), num(domain)});
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

void listPrivilegeGroups(Call& call) {
    const long code = intParam(call, 10);
    tabracli::ResultRows rows;
    rows.columns = {intCol("CODE"), textCol("NAME", 32), textCol("DESCRIPTION", 254)};
    rows.rows = query(call, "SELECT CODE, NAME, DESCRIPTION FROM LS_PRIVGROUP WHERE ?1 = -1 OR CODE = ?1 ORDER BY CODE",
                      {num(code)});
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

// A privilege set of a domain the user does not see is not there for him;
// privilege groups belong to no domain.
void listPrivilegesIn(Call& call, const PrivilegeList& list) {
    const long code = intParam(call, 10);
    // The existence test is needed beside visibleSet, which lets a code without domain rows pass.
    // Without it an unknown set would answer kOk with no rows instead of kNoData.
    if (!exists(call, std::string("SELECT 1 FROM ") + list.kind.table + " WHERE CODE = ?", {num(code)}) ||
        (&list == &kSets && !visibleSet(call, code)))
        return answerCodes(call, kNoData);
    tabracli::ResultRows rows;
    rows.columns = {intCol("PRIVCODE")};
    rows.rows = query(call, std::string("SELECT PRIVCODE FROM ") + list.members + " WHERE " + list.owner +
                                " = ? ORDER BY PRIVCODE",
                      {num(code)});
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

// ---------------------------------------------------------------- ACLs

bool aclInUse(Call& call, long code) {
    // An ACL is in use when an item names it as its own or a user has it as default. The item
    // types come after that, and the catalogue is asked for their table first, because a query on
    // a missing table would fail.
    if (exists(call, "SELECT 1 FROM LS_ITEM WHERE ACLCODE = ? UNION SELECT 1 FROM LS_USER WHERE ACLCODE = ?",
               {num(code), num(code)}))
        return true;
    return tableExists(database(call), "LS_ITSET") &&
           exists(call, "SELECT 1 FROM LS_ITSET WHERE SETNO = 0 AND C6 = ?", {num(code)});
}

// Actions 1 to 3, or 11 to 13 for an ACL of type 1 (a user's own).
void defineACL(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    const long sent = intParam(call, 10);
    // A value of 11 becomes action 1 on type 1, while 1 stays action 1 on type 0. The type matters
    // for the add alone; a rename or delete finds the ACL by its code, whatever its type.
    const long action = sent > 10 ? sent - 10 : sent;
    const long aclType = sent > 10 ? 1 : 0;
    long code = intParam(call, 12);
    const std::string name = textParam(call, 13), description = textParam(call, 14);
    if (action == 1) {
        const long rc = addDefinition(call, kACLs, name, description, {num(aclType)}, code);
        if (rc == kOk) call.param(12).setInteger(code);
        return answerCodes(call, rc);
    }
    // Both tests are needed: visibleACL answers true for a code with no domain rows, which
    // includes one that was never defined.
    if (!exists(call, "SELECT 1 FROM LS_ACL WHERE CODE = ?", {num(code)}) || !visibleACL(call, code))
        return answerCodes(call, kNoData);
    if (action == 2) return answerCodes(call, renameDefinition(call, kACLs, code, name, description));
    if (code < 1000) return answerCodes(call, kSystemEntry);
    // An item or type left with a deleted ACL would have no rules, and nobody would hold a
    // privilege on it, so an ACL in use stays.
    if (aclInUse(call, code)) return answerCodes(call, kStillReferenced);
    // Rules and domain rows are both keyed by ACLCODE and go before the ACL itself, so a code is
    // not left behind in either table.
    for (const char* table : {"LS_ACLRULE", "LS_DOMAINACL"})
        query(call, std::string("DELETE FROM ") + table + " WHERE ACLCODE = ?", {num(code)});
    query(call, "DELETE FROM LS_ACL WHERE CODE = ?", {num(code)});
    dropName(call, kClassACL, code);
    answerCodes(call, kOk);
}

// One rule: 10 the action (1 add, 2 update, 3 delete; 11 to 13 for ACLs of
// type 1), 11 the ACL, 12 the user or group, 13 the patron type, 14 the
// privilege set.
void setACL(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    const long sent = intParam(call, 10);
    const long action = sent > 10 ? sent - 10 : sent;
    const long code = intParam(call, 11);
    const long patronType = intParam(call, 13), setCode = intParam(call, 14);
    std::string patron = textParam(call, 12);
    // Patrons are compared exactly with the ids in LS_USER and the names in LS_GROUP, so "anna"
    // has to be stored as "ANNA". The cast keeps toupper defined for bytes above 127.
    for (char& c : patron) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (patronType == kPatronPublic) patron = kPublicPatron;
    if (!exists(call, "SELECT 1 FROM LS_ACL WHERE CODE = ?", {num(code)}) || !visibleACL(call, code))
        return answerCodes(call, kNoData);
    // The patron type is part of a rule's key, so a user and a group of the same name can each
    // have a rule on one ACL.
    const bool held = exists(call, "SELECT 1 FROM LS_ACLRULE WHERE ACLCODE = ? AND PATRON = ? AND PATRONTYPE = ?",
                             {num(code), txt(patron), num(patronType)});
    // Deleting comes before the patron is looked up, so the rule of a user or group that has since
    // gone can still be removed.
    if (action == 3) {
        if (!held) return answerCodes(call, kNoData);
        query(call, "DELETE FROM LS_ACLRULE WHERE ACLCODE = ? AND PATRON = ? AND PATRONTYPE = ?",
              {num(code), txt(patron), num(patronType)});
        return answerCodes(call, kOk);
    }
    // The patron and the set must be there.
    const bool patronKnown =
        patronType == kPatronPublic ||
        (patronType == kPatronUser && exists(call, "SELECT 1 FROM LS_USER WHERE USERID = ?", {txt(patron)}) &&
         domainVisible(call, domainOf(call, patron))) ||
        (patronType == kPatronGroup && groupVisible(call, patron));
    // An unknown patron, one in a domain the user does not see and an unknown privilege set all
    // get the same answer, kNoData.
    if (!patronKnown || !exists(call, "SELECT 1 FROM LS_PRIVSET WHERE CODE = ?", {num(setCode)}))
        return answerCodes(call, kNoData);
    if (action == 1) {
        // The duplicate a unique key refuses: the connector looks for its
        // SQL code.
        if (held) return answerCodes(call, kBadRequest, 0, -803);
        query(call, "INSERT INTO LS_ACLRULE VALUES (?, ?, ?, ?)", {num(code), txt(patron), num(patronType), num(setCode)});
    } else {
        // An update changes the privilege set of an existing rule and does not add one; a missing
        // rule answers kNoData.
        if (!held) return answerCodes(call, kNoData);
        query(call, "UPDATE LS_ACLRULE SET SETCODE = ? WHERE ACLCODE = ? AND PATRON = ? AND PATRONTYPE = ?",
              {num(setCode), num(code), txt(patron), num(patronType)});
    }
    answerCodes(call, kOk);
}

// Parameter 10 the domain (-1: any), 11 the ACL (-1: every ACL). With a
// domain other than 0 and a code, the long rows: one per rule, with one of
// the ACL's domains; else the short rows: one per ACL and domain.
void listACL(Call& call) {
    const long domain = intParam(call, 10), code = intParam(call, 11);
    const bool longLayout = domain != 0 && code >= 0;
    const std::string visible = visibleDomains(call);
    tabracli::ResultRows rows;
    std::string sql;
    if (longLayout) {
        rows.columns = {intCol("CODE"),        textCol("NAME", 32),          textCol("DESCRIPTION", 254),
                        intCol("SETCODE"),     textCol("SETNAME", 32),       textCol("SETDESC", 254),
                        shortCol("PATRONTYPE"), textCol("PATRON", 32),       textCol("RESERVED", 128),
                        intCol("DOMAINCODE"),  textCol("DOMAINNAME", 128),   textCol("DOMAINDESC", 254),
                        textCol("RESERVED2", 4), shortCol("ACLTYPE")};
        // The inner join on the rules means that an ACL without rules gives no rows here. The
        // subselect picks a single domain, the lowest, so an ACL in several domains does not
        // repeat its rules; one in no domain shows -1 and empty names.
        sql = "SELECT a.CODE, a.NAME, a.DESCRIPTION, r.SETCODE, s.NAME, s.DESCRIPTION, r.PATRONTYPE, r.PATRON, '',"
              " COALESCE(d.CODE, -1), COALESCE(d.NAME, ''), COALESCE(d.DESCRIPTION, ''), '', a.ACLTYPE"
              " FROM LS_ACL a JOIN LS_ACLRULE r ON r.ACLCODE = a.CODE LEFT JOIN LS_PRIVSET s ON s.CODE = r.SETCODE"
              " LEFT JOIN LS_DOMAIN d ON d.CODE = (SELECT MIN(x.DOMAIN) FROM LS_DOMAINACL x WHERE x.ACLCODE = a.CODE";
        // The lowest domain is taken from those the user sees, so the row does not name a domain
        // hidden from him.
        if (!visible.empty()) sql += " AND x.DOMAIN IN " + visible;
        sql += ") WHERE a.CODE = ?1 AND ?2 = ?2";
        if (!visible.empty())
            sql += " AND EXISTS (SELECT 1 FROM LS_DOMAINACL v WHERE v.ACLCODE = a.CODE AND v.DOMAIN IN " + visible + ")";
        sql += " ORDER BY r.PATRONTYPE, r.PATRON";
    } else {
        rows.columns = {intCol("CODE"),       textCol("NAME", 32),         textCol("DESCRIPTION", 254),
                        textCol("RESERVED", 4), intCol("DOMAINCODE"),      textCol("DOMAINNAME", 128),
                        textCol("DOMAINDESC", 254), shortCol("ACLTYPE")};
        // Here an ACL in two domains gives two rows, and one without rules is listed too. A
        // negative code takes every ACL, and a domain of 0 or below sets no filter: with code 1002
        // and domain 0, the rows are those of 1002 in each of its domains.
        sql = "SELECT a.CODE, a.NAME, a.DESCRIPTION, '', COALESCE(d.CODE, -1), COALESCE(d.NAME, ''),"
              " COALESCE(d.DESCRIPTION, ''), a.ACLTYPE FROM LS_ACL a LEFT JOIN LS_DOMAINACL x ON x.ACLCODE = a.CODE"
              " LEFT JOIN LS_DOMAIN d ON d.CODE = x.DOMAIN WHERE (?1 < 0 OR a.CODE = ?1)"
              " AND (?2 <= 0 OR x.DOMAIN = ?2)";
        // The domain of an ACL that is in none is null here and fails the IN, so with a restricted
        // view such an ACL is not listed.
        if (!visible.empty()) sql += " AND x.DOMAIN IN " + visible;
        sql += " ORDER BY a.CODE, d.CODE";
    }
    rows.rows = query(call, sql, {num(code), num(domain)});
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

// Parameter 11 the list type (1: ACLs of type 1, the users' own), 13 the
// user whose rules they must hold (empty: any).
void listUserACL(Call& call) {
    const long listType = intParam(call, 11);
    std::string user = textParam(call, 13);
    for (char& c : user) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    tabracli::ResultRows rows;
    rows.columns = {intCol("CODE"),       textCol("NAME", 32),         textCol("DESCRIPTION", 254),
                    textCol("RESERVED", 4), intCol("DOMAINCODE"),      textCol("DOMAINNAME", 128),
                    textCol("DOMAINDESC", 254), shortCol("ACLTYPE")};
    // With domains, the ACLs (and their rows of domains) the user sees, as
    // KYTLISTACL answers them.
    const std::string visible = visibleDomains(call);
    std::string sql =
        "SELECT a.CODE, a.NAME, a.DESCRIPTION, '', COALESCE(d.CODE, -1), COALESCE(d.NAME, ''),"
        " COALESCE(d.DESCRIPTION, ''), a.ACLTYPE FROM LS_ACL a LEFT JOIN LS_DOMAINACL x ON x.ACLCODE = a.CODE"
        " LEFT JOIN LS_DOMAIN d ON d.CODE = x.DOMAIN WHERE a.ACLTYPE = ?1 AND (?2 = '' OR EXISTS"
        " (SELECT 1 FROM LS_ACLRULE r WHERE r.ACLCODE = a.CODE AND r.PATRONTYPE = 0 AND r.PATRON = ?2))";
    if (!visible.empty()) sql += " AND x.DOMAIN IN " + visible;
    // A list type other than 1 is taken as 0, the ACLs that are not a user's own.
    rows.rows = query(call, sql + " ORDER BY a.CODE, d.CODE", {num(listType == 1 ? 1 : 0), txt(user)});
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

// Action 4 finds the ACLs of type 1 whose user rules are exactly those
// sent (elements 105 user, 156 privilege set); action 6 follows the
// definition of one and answers it; with domains, only ACLs the user sees.
// Result: code, name, description.
void defineUserACL(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    const long action = intParam(call, 10);
    const long code = intParam(call, 14);
    std::vector<std::pair<std::string, long>> wanted;
    std::string pendingUser;
    // The order of the elements carries the meaning: a user id is remembered and each privilege
    // set after it makes a pair with that user. User A, set 5, set 6, user B, set 5 gives (A,5),
    // (A,6) and (B,5).
    for (const Element& e : requestElements(call, 18)) {
        if (e.id == element::kUserId) pendingUser = untilZero(e.value);
        else if (e.id == element::kPrivSetCode) wanted.emplace_back(pendingUser, e.asLong());
    }
    if (static_cast<long>(wanted.size()) != intParam(call, 17)) return answerCodes(call, kBadRequest);
    // The ids sent are brought to the form in which setACL stores patrons, upper case, and lose
    // their trailing blanks; otherwise the exact comparison below would miss them.
    for (auto& w : wanted) {
        while (!w.first.empty() && w.first.back() == ' ') w.first.pop_back();
        for (char& c : w.first) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // The sent and the stored rules are both sorted, so their order does not matter. Number does:
    // a pair sent twice does not match an ACL that holds it once.
    std::sort(wanted.begin(), wanted.end());
    tabracli::ResultRows rows;
    rows.columns = {intCol("CODE"), textCol("NAME", 32), textCol("DESCRIPTION", 254)};
    if (action == 6) {
        if (visibleACL(call, code))
            rows.rows = query(call, "SELECT CODE, NAME, DESCRIPTION FROM LS_ACL WHERE CODE = ?", {num(code)});
    } else if (action == 4) {
        // The rules are read once per ACL of type 1. Those for groups or the public are not
        // compared, so an ACL that has some besides the matching user rules is found as well.
        for (auto& acl : query(call, "SELECT CODE, NAME, DESCRIPTION FROM LS_ACL WHERE ACLTYPE = 1 ORDER BY CODE")) {
            std::vector<std::pair<std::string, long>> held;
            for (auto& r : query(call, "SELECT PATRON, SETCODE FROM LS_ACLRULE WHERE ACLCODE = ? AND PATRONTYPE = 0",
                                 {acl[0]}))
                held.emplace_back(r[0].s, static_cast<long>(r[1].i));
            std::sort(held.begin(), held.end());
            if (held == wanted && visibleACL(call, static_cast<long>(acl[0].i))) rows.rows.push_back(acl);
        }
    } else {
        return answerCodes(call, kBadRequest);
    }
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

// Parameter 10 the user, 12 and 13 a block naming the ACL (element 136;
// -1 every ACL). Rows: user, ACL, privilege.
void listCompiledACL(Call& call) {
    std::string user = textParam(call, 10);
    for (char& c : user) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::vector<long> acls = codesIn(call, 12, 136);
    // The first code of the block counts; a block without element 136 asks for every ACL.
    const long acl = acls.empty() ? -1 : acls.front();
    // A user reads his own; another's needs the administration privilege.
    if (user != sessionUser(call) && !allowed(call, kPrivAdmin)) return;
    // A user with no row in LS_USER is taken to be in the default domain. Where that one is
    // visible, he gets an empty list rather than kNoData.
    if (!domainVisible(call, domainOf(call, user))) return answerCodes(call, kNoData);
    tabracli::ResultRows rows;
    rows.columns = {textCol("USERID", 32), intCol("ACLCODE"), intCol("PRIVCODE")};
    for (auto& row : compiled(call, user, acl)) rows.rows.push_back({txt(user), row[0], row[1]});
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

// The ACLs (element 136) or privilege sets (element 156) of a domain:
// 10 the action (1 add, 3 remove), 11 the domain, 12 the count.
void defineDomainMembers(Call& call, bool ofACLs) {
    if (!allowed(call, kPrivAdmin)) return;
    const long action = intParam(call, 10), domain = intParam(call, 11);
    const std::vector<long> codes = codesIn(call, 13, ofACLs ? 136 : 156);
    if (static_cast<long>(codes.size()) != intParam(call, 12)) return answerCodes(call, kBadRequest);
    if (!exists(call, "SELECT 1 FROM LS_DOMAIN WHERE CODE = ?", {num(domain)}) || !domainVisible(call, domain))
        return answerCodes(call, kNoData);
    const std::string table = ofACLs ? "LS_DOMAINACL" : "LS_DOMAINPRIVSET";
    const std::string column = ofACLs ? "ACLCODE" : "SETCODE";
    const std::string owners = ofACLs ? "LS_ACL" : "LS_PRIVSET";
    // The codes are all checked before the first change, so a bad one leaves the domain as it was.
    // An ACL or set that is in no domain yet passes the visibility test, which is how it can be
    // given its first.
    for (long c : codes)
        if (!exists(call, "SELECT 1 FROM " + owners + " WHERE CODE = ?", {num(c)}) ||
            !(ofACLs ? visibleACL(call, c) : visibleSet(call, c)))
            return answerCodes(call, kNoData);
    for (long c : codes) {
        // Adding a member the domain already has is passed over, and removing one it does not have
        // deletes nothing; both answer kOk.
        if (action == 1) query(call, insertIgnoring(dialectOf(call), "INTO " + table + " VALUES (?, ?)"), {num(domain), num(c)});
        else query(call, "DELETE FROM " + table + " WHERE DOMAIN = ? AND " + column + " = ?", {num(domain), num(c)});
    }
    answerCodes(call, kOk);
}

}  // namespace

// Procedures that change tables are registered with serveWrite, the others with serve.
// KYTDEFINEUSERACL is among the latter in spite of its name, because its two actions just read; an
// action that writes would need the other registration. The lambdas pass kSets and kGroups
// themselves, which the comparison by address relies on.
void addAccessControl() {
    serve("KYTLISTPRIVILEGE", listPrivilege);
    serveWrite("KYTDEFINEPRIVILEGE", definePrivilege);
    serveWrite("KYTDEFINEPRIVSET", [](Call& call) { definePrivilegeList(call, kSets); });
    serveWrite("KYTDEFINEPRIVGROUP", [](Call& call) { definePrivilegeList(call, kGroups); });
    serve("KYTLISTPRIVSET", listPrivilegeSets);
    serve("KYTLISTPRIVGROUP", listPrivilegeGroups);
    serve("KYTLISTPRIVINSET", [](Call& call) { listPrivilegesIn(call, kSets); });
    serve("KYTLISTPRIVINGROUP", [](Call& call) { listPrivilegesIn(call, kGroups); });
    serveWrite("KYTDEFINEACL", defineACL);
    serveWrite("KYTSETACL", setACL);
    serve("KYTLISTACL", listACL);
    serve("KYTLISTUSERACL", listUserACL);
    serve("KYTDEFINEUSERACL", defineUserACL);
    serve("KYTLISTCOMPILEDACL", listCompiledACL);
    serveWrite("KYTDEFINEDOMAINACL", [](Call& call) { defineDomainMembers(call, true); });
    serveWrite("KYTDEFDOMPRIVSET", [](Call& call) { defineDomainMembers(call, false); });
}

}  // namespace libserver
