// Attributes, resource managers with their collections, and the control
// parameters, each in a table of the data source.

#include <map>
#include <mutex>

#include "LSBlock.h"
#include "LibraryServer.h"

namespace libserver {

namespace {

using Value = tabracli::ResultValue;

}  // namespace

// Registers the reading and the defining of attributes. Both handlers begin with the same check
// that ATTRDEF is there, so either can be the first call on a data source that lacks the table.
// The check is captured by value because the handlers outlive this function.
void addAttributes() {
    auto ensure = [](tabracli::ProcedureCall& call) {
        // The look-up comes first so that the table is made only where it is missing: the CREATE
        // below has no IF NOT EXISTS and would fail on a table that is already there.
        if (!query(call, sql(call, Sql::objectExists), {txt("ATTRDEF")}).empty()) return;
        query(call,
               "CREATE TABLE ATTRDEF(ID INTEGER, SQLTYPE INTEGER, LEN INTEGER, SCALE INTEGER, STRTYPE INTEGER,"
               " NAME TEXT, DESCRIPTION TEXT, USERFLAG INTEGER)");
    };
    // Parameter 11 chooses the answer: 0 the groups, -1 every attribute in the order of the ids,
    // any other number the one attribute with that id. An id nobody has is no error: the code is 0
    // and the first result set has no rows.
    serve("KYTGETATTRTYPE", [ensure](tabracli::ProcedureCall& call) {
        ensure(call);
        const long id = static_cast<long>(call.param(11).integer());
        // Attribute id 0 asks for the attribute groups.
        if (id == 0) {
            listAttrGroups(call);
            return;
        }
        // The selected columns stand in the order of the descriptions below; the two lists are
        // matched by position, so a column added to one must be added at the same place in the
        // other.
        const char* columns = "SELECT ID, SQLTYPE, LEN, SCALE, STRTYPE, NAME, DESCRIPTION FROM ATTRDEF ";
        tabracli::ResultRows rows;
        rows.columns = {{"ID", SQL_INTEGER, 10, 0, SQL_NO_NULLS},          {"SQLTYPE", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},
                        {"LEN", SQL_INTEGER, 10, 0, SQL_NO_NULLS},         {"SCALE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                        {"STRTYPE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},     {"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                        {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
        rows.rows = id == -1 ? query(call, std::string(columns) + "ORDER BY ID")
                             : query(call, std::string(columns) + "WHERE ID = ?", {Value::ofInteger(id)});
        answerCodes(call, 0);
        call.addResultSet(rows);
        // A second result set always follows, with its one column described and no rows in it.
        tabracli::ResultRows groups;
        groups.columns = {{"ID", SQL_INTEGER, 10, 0, SQL_NO_NULLS}};
        call.addResultSet(groups);
    });
    // Action 1 adds an attribute under an id chosen here, action 2 changes the one whose id came
    // in parameter 11. The privilege is checked before the table is made, so a refused caller
    // leaves nothing behind.
    serveWrite("KYTDEFINEATTRIBUTE", [ensure](tabracli::ProcedureCall& call) {
        if (!allowed(call, kPrivAdmin)) return;
        ensure(call);
        const long action = static_cast<long>(call.param(10).integer());
        long id = static_cast<long>(call.param(11).integer());
        const std::string name = untilZero(call.param(13).bytes());
        const std::string description = untilZero(call.param(14).bytes());
        // These six values serve both statements below, so their order is that of SQLTYPE, LEN,
        // SCALE, NAME, DESCRIPTION and USERFLAG in each. STRTYPE is not among them: the insert
        // writes it as 0 and the update leaves it alone.
        const std::vector<Value> values = {Value::ofInteger(call.param(15).integer()),
                                           Value::ofInteger(call.param(16).integer()),
                                           Value::ofInteger(call.param(17).integer()),
                                           Value::ofText(name),
                                           Value::ofText(description),
                                           Value::ofInteger(call.param(18).integer())};
        if (action == 1) {
            if (!query(call, "SELECT 1 FROM ATTRDEF WHERE NAME = ?", {Value::ofText(name)}).empty()) {
                answerCodes(call, 7123);
                return;
            }
            auto max = query(call, "SELECT MAX(ID) FROM ATTRDEF");
            // Ids given here start at 1000. MAX answers one null row for an empty table, hence the
            // test of the kind; a highest id of 12 also gives 1000, and a highest id of 1004 gives
            // 1005.
            id = max.empty() || max[0][0].kind != Value::integer || max[0][0].i < 1000 ? 1000 : max[0][0].i + 1;
            std::vector<Value> args = {Value::ofInteger(id)};
            // The new id goes in front of the shared values, as ID heads the column list; for the
            // update it goes behind them, as its placeholder is in the WHERE.
            args.insert(args.end(), values.begin(), values.end());
            query(call, "INSERT INTO ATTRDEF(ID, SQLTYPE, LEN, SCALE, NAME, DESCRIPTION, USERFLAG, STRTYPE)"
                         " VALUES(?, ?, ?, ?, ?, ?, ?, 0)",
                   args);
        } else {
            if (query(call, "SELECT 1 FROM ATTRDEF WHERE ID = ?", {Value::ofInteger(id)}).empty()) {
                answerCodes(call, 7010);
                return;
            }
            if (action == 2) {
                std::vector<Value> args = values;
                args.push_back(Value::ofInteger(id));
                query(call, "UPDATE ATTRDEF SET SQLTYPE = ?, LEN = ?, SCALE = ?, NAME = ?, DESCRIPTION = ?,"
                             " USERFLAG = ? WHERE ID = ?",
                       args);
            } else {
                query(call, "DELETE FROM ATTRDEF WHERE ID = ?", {Value::ofInteger(id)});
            }
        }
        // The name is recorded or dropped only after the table was changed, because a new
        // attribute has its id only from the insert branch.
        if (action == 3) dropName(call, 1, id);
        else keepName(call, 1, id, name);
        // Parameter 11 is input and output: after an add the caller learns the new id here,
        // otherwise it gets back the id it sent.
        call.param(11).setInteger(id);
        answerCodes(call, 0);
    });
}

namespace {

// The tables of the managers, their access types and their collections.
void ensureManagerTables(tabracli::ProcedureCall& call) {
    // The inserts into these tables name no columns and so rely on the order written here. Where
    // the server's first tables were made already these statements do nothing, and a column added
    // only here would not reach such a data source.
    query(call, "CREATE TABLE IF NOT EXISTS RMDEF(CODE INTEGER, NAME TEXT, PLATFORM INTEGER, INET TEXT,"
                 " FLAGS INTEGER, TOKENDUR INTEGER, DOMAIN INTEGER, RMUSER TEXT, PASSWORD TEXT, VERSION TEXT,"
                 " MAXSIZE INTEGER)");
    query(call, "CREATE TABLE IF NOT EXISTS RMACCESS(CODE INTEGER, TYPEID INTEGER, NAME TEXT, PORT INTEGER,"
                 " DATA TEXT)");
    query(call, "CREATE TABLE IF NOT EXISTS COLL(RMCODE INTEGER, CODE INTEGER, NAME TEXT, DOMAIN INTEGER,"
                 " PREFETCH INTEGER)");
}

// Answers one row for each access type of a manager, not one for each manager: a manager reached
// in two ways comes twice, and one without a row in RMACCESS does not come at all. Parameter 11 is
// the manager's code, or -1 for all of them.
void listResourceManagers(tabracli::ProcedureCall& call) {
    tabracli::ResultRows rows;
    rows.columns = {{"CODE", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},      {"PLATFORM", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},
                    {"PORT", SQL_INTEGER, 10, 0, SQL_NO_NULLS},      {"USERID", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                    {"CHANGED", SQL_TYPE_TIMESTAMP, 26, 6, SQL_NULLABLE},
                    {"FLAGS", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},     {"NAME", SQL_CHAR, 128, 0, SQL_NO_NULLS},
                    {"INET", SQL_VARCHAR, 128, 0, SQL_NO_NULLS},     {"TOKENDUR", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                    {"DOMAIN", SQL_INTEGER, 10, 0, SQL_NO_NULLS},    {"RMUSER", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                    {"PASSWORD", SQL_VARBINARY, 50, 0, SQL_NULLABLE}, {"TYPEID", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                    {"TYPENAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},     {"TYPEDESC", SQL_VARCHAR, 254, 0, SQL_NULLABLE},
                    {"DATA", SQL_VARCHAR, 128, 0, SQL_NULLABLE},     {"VERSION", SQL_VARCHAR, 128, 0, SQL_NULLABLE},
                    {"MAXSIZE", SQL_REAL, 24, 0, SQL_NULLABLE}};
    ensureManagerTables(call);
    const long code = static_cast<long>(call.param(11).integer());
    // The user, the time of change and the type's description are not kept in the tables.
    // Constants hold their places, so that the eighteen values line up with the eighteen columns
    // described above.
    const std::string select =
        "SELECT R.CODE, R.PLATFORM, A.PORT, 'admin', NULL, R.FLAGS, R.NAME, R.INET, R.TOKENDUR, R.DOMAIN, R.RMUSER,"
        " R.PASSWORD, A.TYPEID, A.NAME, '', A.DATA, R.VERSION, R.MAXSIZE FROM RMDEF R JOIN RMACCESS A"
        " ON A.CODE = R.CODE ";
    rows.rows = code == -1 ? query(call, select + "ORDER BY R.CODE, A.NAME, A.PORT")
                           : query(call, select + "WHERE R.CODE = ? ORDER BY A.NAME, A.PORT", {Value::ofInteger(code)});
    // Positions 11 and 17 are PASSWORD and MAXSIZE. The tables keep them as text and as an integer
    // while the columns promise binary and real, so both are wrapped anew. A change in the
    // select's order must be followed here.
    for (auto& r : rows.rows) {
        r[11] = Value::ofBytes(r[11].s);
        r[17] = Value::ofReal(static_cast<double>(r[17].i));
    }
    answerCodes(call, 0);
    call.addResultSet(rows);
}

// The elements of the request block in parameter `clobParam`; false, with
// the request refused, for a block that does not hold together.
bool sentElements(Call& call, int clobParam, std::vector<Element>& elements) {
    std::string error;
    const Parts parts = receivedBlock(call, clobParam);
    // The reader's error text is not passed on; the caller of the procedure sees only the code.
    // Whoever calls this must return at once on false, as the answer is already set.
    if (readBlock(parts.clob, parts.blob, elements, error)) return true;
    answerCodes(call, kBadRequest);
    return false;
}

// The manager's code comes in parameter 10, everything else as numbered elements of the block.
// Action 1 adds a manager with its first access type, 2 changes one, 3 removes a manager or just
// one of its access types.
void defineResourceManagers(tabracli::ProcedureCall& call) {
    if (!allowed(call, kPrivAdmin)) return;
    ensureManagerTables(call);
    std::vector<Element> elements;
    if (!sentElements(call, 11, elements)) return;
    // Elements are sorted by type into texts and numbers under their ids. Reading an id that was
    // not sent yields an empty text or 0, so a missing element is not told apart from an empty
    // one, and of two elements with one id the later stands.
    std::map<int, std::string> text;
    std::map<int, long> number;
    for (const Element& e : elements) {
        if (e.type == 1 || e.type == 4) text[e.id] = e.value;
        else if (e.type == 2) number[e.id] = e.asShort();
        else if (e.type == 3) number[e.id] = e.asLong();
        else if (e.type == 5) number[e.id] = static_cast<long>(e.asDouble());
    }
    // Element 180 comes twice: the release first, the version last.
    std::string version;
    // There is no break, so each match overwrites the one before it and the last is what remains.
    for (const Element& e : elements)
        if (e.id == element::kRelease) version = e.value;
    const long action = number[15];
    long code = static_cast<long>(call.param(10).integer());
    const std::string password = untilZero(text[188]);
    if (action == 1) {
        auto max = query(call, "SELECT MAX(CODE) FROM RMDEF");
        // An empty table has a null maximum and gives code 1; with a highest code of 3 the new
        // manager gets 4.
        code = max.empty() || max[0][0].kind != Value::integer ? 1 : max[0][0].i + 1;
        // The values follow the column order of RMDEF: code, name (185), platform (184), address
        // (51), flags (158), token duration (186), domain (187), user (105), password, version,
        // maximum size (87).
        query(call, "INSERT INTO RMDEF VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {Value::ofInteger(code), Value::ofText(text[185]), Value::ofInteger(number[184]),
                Value::ofText(text[51]), Value::ofInteger(number[158]), Value::ofInteger(number[186]),
                Value::ofInteger(number[187]), Value::ofText(text[105]), Value::ofText(password),
                Value::ofText(version), Value::ofInteger(number[87])});
    } else if (query(call, "SELECT 1 FROM RMDEF WHERE CODE = ?", {Value::ofInteger(code)}).empty()) {
        answerCodes(call, 7010);
        return;
    }
    // Element 14 is the access type. When it is 0 or was not sent, action 3 means the whole
    // manager; otherwise only the access row with that type and the port of element 83 goes, and
    // the manager itself stays.
    if (action == 3 && number[14] == 0) {
        // Items keep their content there: the manager stays.
        if (!query(call, "SELECT 1 FROM LS_ITEM WHERE RMCODE = ? LIMIT 1", {num(code)}).empty()) {
            answerCodes(call, kInUse);
            return;
        }
        query(call, "DELETE FROM RMACCESS WHERE CODE = ?", {Value::ofInteger(code)});
        query(call, "DELETE FROM RMDEF WHERE CODE = ?", {Value::ofInteger(code)});
    } else if (action == 3) {
        query(call, "DELETE FROM RMACCESS WHERE CODE = ? AND TYPEID = ? AND PORT = ?",
               {Value::ofInteger(code), Value::ofInteger(number[14]), Value::ofInteger(number[83])});
    } else if (action == 2) {
        // Of the manager's own row only password and user change. The access row of the same type
        // and port is taken out so that the insert shared with action 1 can write it afresh;
        // RMACCESS has no key, and without the delete the row would be there twice.
        query(call, "UPDATE RMDEF SET PASSWORD = ?, RMUSER = ? WHERE CODE = ?",
               {Value::ofText(password), Value::ofText(text[105]), Value::ofInteger(code)});
        query(call, "DELETE FROM RMACCESS WHERE CODE = ? AND TYPEID = ? AND PORT = ?",
               {Value::ofInteger(code), Value::ofInteger(number[14]), Value::ofInteger(number[83])});
    }
    // Type 1 is named "http", any other by its number: type 7 becomes "type7".
    if (action == 1 || action == 2)
        query(call, "INSERT INTO RMACCESS VALUES(?, ?, ?, ?, ?)",
               {Value::ofInteger(code), Value::ofInteger(number[14]), Value::ofText(number[14] == 1 ? "http" : "type" + std::to_string(number[14])),
                Value::ofInteger(number[83]), Value::ofText(text[10])});
    call.param(10).setInteger(code);
    answerCodes(call, 0);
}

// Each of the three parameters narrows the list unless it is -1. Codes are counted separately for
// each manager, so asking for code 5 with manager 0 can bring several collections, one from each
// manager that has a 5.
void listCollections(tabracli::ProcedureCall& call) {
    tabracli::ResultRows rows;
    rows.columns = {{"RMCODE", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},   {"CODE", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},
                    {"USERID", SQL_CHAR, 32, 0, SQL_NO_NULLS},      {"CREATED", SQL_TYPE_TIMESTAMP, 26, 6, SQL_NULLABLE},
                    {"PREFETCH", SQL_SMALLINT, 5, 0, SQL_NO_NULLS}, {"DOMAIN", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                    {"NAME", SQL_VARCHAR, 44, 0, SQL_NO_NULLS}};
    ensureManagerTables(call);
    // Each of these values is bound twice in the query, once for the test whether it filters at
    // all and once for the comparison.
    const long domain = static_cast<long>(call.param(10).integer());
    const long rmCode = static_cast<long>(call.param(11).integer());
    const long code = static_cast<long>(call.param(12).integer());
    // A manager code of 0 asks for a collection by its code alone.
    rows.rows = query(call,
                       "SELECT RMCODE, CODE, 'admin', NULL, PREFETCH, DOMAIN, NAME FROM COLL"
                       " WHERE (? = -1 OR DOMAIN = ?) AND (? IN (-1, 0) OR RMCODE = ?) AND (? = -1 OR CODE = ?)"
                       " ORDER BY RMCODE, CODE",
                       {Value::ofInteger(domain), Value::ofInteger(domain), Value::ofInteger(rmCode),
                        Value::ofInteger(rmCode), Value::ofInteger(code), Value::ofInteger(code)});
    answerCodes(call, 0);
    call.addResultSet(rows);
}

// Parameters 11 and 12 name the source collection; the block lists the targets as pairs of
// elements, manager code first and collection code second. All of them are looked up before the
// first write, so a rule with an unknown end changes nothing.
void defineReplicationRules(tabracli::ProcedureCall& call) {
    if (!allowed(call, kPrivAdmin)) return;
    ensureManagerTables(call);
    query(call, "CREATE TABLE IF NOT EXISTS REPL(RMCODE INTEGER, CODE INTEGER, TORM INTEGER, TOCODE INTEGER)");
    std::vector<Element> elements;
    if (!sentElements(call, 14, elements)) return;
    const long rmCode = static_cast<long>(call.param(11).integer());
    const long code = static_cast<long>(call.param(12).integer());
    // Rules join collections the server has.
    auto held = [&](long manager, long collection) {
        return !query(call, "SELECT 1 FROM COLL WHERE RMCODE = ? AND CODE = ?", {num(manager), num(collection)})
                    .empty();
    };
    bool known = held(rmCode, code);
    // Steps through the pairs and stops at the first unknown one. The bound i + 1 keeps the second
    // element of a pair inside the list: four elements are read as the pairs (0, 1) and (2, 3).
    for (size_t i = 0; known && i + 1 < elements.size(); i += 2)
        known = held(elements[i].asShort(), elements[i + 1].asShort());
    if (!known) {
        answerCodes(call, kNotFound);
        return;
    }
    // Action 2 replaces the rules of the source, so the old ones go first, and with an empty block
    // none are left. Otherwise the new rules are added to those already there.
    if (call.param(10).integer() == 2)
        query(call, "DELETE FROM REPL WHERE RMCODE = ? AND CODE = ?", {Value::ofInteger(rmCode), Value::ofInteger(code)});
    for (size_t i = 0; i + 1 < elements.size(); i += 2)
        query(call, "INSERT INTO REPL VALUES(?, ?, ?, ?)",
               {Value::ofInteger(rmCode), Value::ofInteger(code), Value::ofInteger(elements[i].asShort()),
                Value::ofInteger(elements[i + 1].asShort())});
    answerCodes(call, 0);
}

// The checks run from the cheap to the specific: the action, the name, the manager or collection,
// then the clash of names. Nothing is written until all have passed, and the code goes back in
// parameter 12.
void defineCollection(tabracli::ProcedureCall& call) {
    if (!allowed(call, kPrivAdmin)) return;
    ensureManagerTables(call);
    const long action = static_cast<long>(call.param(10).integer());
    const long rmCode = static_cast<long>(call.param(11).integer());
    long code = static_cast<long>(call.param(12).integer());
    const std::string name = textParam(call, 15);
    const long prefetch = static_cast<long>(call.param(13).integer());
    const long domain = static_cast<long>(call.param(14).integer());
    // This range check carries the branches below, where whatever is neither 3 nor 2 is taken as
    // an add.
    if (action < 1 || action > 3) {
        answerCodes(call, kBadRequest);
        return;
    }
    if (action != 3 && name.empty()) {
        answerCodes(call, kBadRequest);
        return;
    }
    // Only an add has to look for the manager; a change or a delete looks for the collection
    // itself, by manager and code together.
    if (action == 1 && query(call, "SELECT 1 FROM RMDEF WHERE CODE = ?", {num(rmCode)}).empty()) {
        answerCodes(call, kNotFound);
        return;
    }
    // An add skips the look-up, since the code it sent is not used: a new one is given further
    // down.
    const bool held =
        action != 1 && !query(call, "SELECT 1 FROM COLL WHERE RMCODE = ? AND CODE = ?", {num(rmCode), num(code)}).empty();
    if (action != 1 && !held) {
        answerCodes(call, kNotFound);
        return;
    }
    // A collection's name is unique on its manager.
    if (action != 3 && !query(call, "SELECT 1 FROM COLL WHERE RMCODE = ? AND NAME = ? AND CODE <> ?",
                              {num(rmCode), txt(name), num(action == 1 ? -1 : code)})
                            .empty()) {
        // A change leaves its own row out of the comparison, so a collection may keep its name
        // while its domain changes. An add leaves out code -1, which no code counted from 1 can
        // be, and so is compared with all of them.
        answerCodes(call, kAlreadyExists);
        return;
    }
    if (action == 3) {
        // Items keep their content there: the collection stays.
        if (!query(call, "SELECT 1 FROM LS_ITEM WHERE RMCODE = ? AND COLLCODE = ? LIMIT 1", {num(rmCode), num(code)})
                 .empty()) {
            answerCodes(call, kInUse);
            return;
        }
        query(call, "DELETE FROM COLL WHERE RMCODE = ? AND CODE = ?", {num(rmCode), num(code)});
    } else if (action == 2) {
        query(call, "UPDATE COLL SET NAME = ?, DOMAIN = ?, PREFETCH = ? WHERE RMCODE = ? AND CODE = ?",
              {txt(name), num(domain), num(prefetch), num(rmCode), num(code)});
    } else {
        // The count runs within the manager: one that has collections 1 and 2 gives 3 next, and
        // one that has none starts at 1, whatever the other managers hold.
        auto max = query(call, "SELECT MAX(CODE) FROM COLL WHERE RMCODE = ?", {num(rmCode)});
        code = max.empty() || max[0][0].kind != Value::integer ? 1 : static_cast<long>(max[0][0].i) + 1;
        query(call, "INSERT INTO COLL VALUES(?, ?, ?, ?, ?)",
              {num(rmCode), num(code), txt(name), num(domain), num(prefetch)});
    }
    call.param(12).setInteger(code);
    answerCodes(call, kOk);
}

}  // namespace

// The three procedures that change definitions are registered with serveWrite, the two listings
// with serve, although a listing may also make missing tables.
void addResourceManagers() {
    serve("KYTLISTRESOURCEMGR", listResourceManagers);
    serveWrite("KYTDEFINERMS", defineResourceManagers);
    // The block carries the resource manager's password (element 188).
    tabracli::Procedures::withhold("KYTDEFINERMS", {11, 12});
    serve("KYTLISTCOLL", listCollections);
    serveWrite("KYTDEFINEREPLRULES", defineReplicationRules);
    serveWrite("KYTDEFINECOLL", defineCollection);
}

// The control parameters are kept as they were sent: every element of the
// last KYTDEFCNTRLPARMS block with its place among the elements of its id
// (15, 197 and 204 come twice, meaning other things each time). The
// listing answers the columns from them; the password of element 188 is
// not kept, nothing here reads it back.
namespace {

// Describes where one column of the listing gets its value. Element and occurrence together are
// the key under which the value was kept, so {197, 2} is the second element 197 of the block.
struct ControlColumn {
    int element;       // 0: the server's own value
    int occurrence;    // 1 for the first element of the id
    char kind;         // 'i' integer, 's' smallint, 't' text, 'b' bytes
};

// The order is that of the answered columns, and places 20 and 21 are also addressed by number in
// the listing: an entry put in before them would shift the database and schema names. The other
// entries with element 0 are answered as null, since kept occurrences start at 1 and never match
// theirs.
const ControlColumn kControlColumns[36] = {
    {59, 1, 'i'},  {189, 1, 't'}, {190, 1, 't'}, {57, 1, 't'},  {0, 0, 's'},   {191, 1, 'i'}, {192, 1, 's'},
    {136, 1, 'i'}, {193, 1, 's'}, {194, 1, 's'}, {195, 1, 's'}, {196, 1, 's'}, {197, 1, 'i'}, {15, 2, 's'},
    {197, 2, 'i'}, {198, 1, 's'}, {186, 1, 's'}, {199, 1, 's'}, {200, 1, 's'}, {105, 1, 't'}, {0, 0, 't'},
    {0, 0, 't'},   {201, 1, 't'}, {43, 1, 'b'},  {0, 0, 'i'},   {203, 1, 's'}, {184, 1, 's'}, {205, 1, 's'},
    {0, 0, 's'},   {204, 1, 's'}, {206, 1, 's'}, {204, 2, 's'}, {214, 1, 't'}, {215, 1, 's'}, {217, 1, 'i'},
    {223, 1, 'i'}};

constexpr int kPasswordElement = 188;


// The parameters' values share a column; where it is one of text
// (PostgreSQL's), which holds no zero byte, bytes are kept as Base64.
Value elementValue(Dialect dialect, const Element& e) {
    // Null is asked first, as a null element has no value to convert whatever its type says.
    if (e.isNull) return nul();
    // The remainder makes types that lie 500 apart count as one: 4 and 504 are both kept as bytes.
    switch (e.type % 500) {
        case 2: return num(e.asShort());
        case 3: return num(e.asLong());
        case 6: return num(e.asBigInt());
        case 5: return Value::ofReal(e.asDouble());
        case 4: return dialect == Dialect::sqlite ? Value::ofBytes(e.value) : txt(encodeBase64(e.value));
        default: return txt(untilZero(e.value));
    }
}

// A new block replaces the whole set. The table is emptied first, so a parameter the new block
// leaves out is gone and does not keep its former value.
void defineControlParameters(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    ensureDefinitionTables(database(call));
    const std::vector<Element> elements = requestElements(call, 10);
    query(call, "DELETE FROM LS_CNTRLPARM");
    // Counts the elements by id in the order sent: 59, 197, 197 are kept as (59, 1), (197, 1) and
    // (197, 2), the keys the listing looks for.
    std::map<int, int> seen;
    for (const Element& e : elements) {
        const int occurrence = ++seen[e.id];
        if (e.id == kPasswordElement) continue;
        query(call, "INSERT INTO LS_CNTRLPARM VALUES (?, ?, ?)", {num(e.id), num(occurrence), elementValue(dialectOf(call), e)});
    }
    answerCodes(call, kOk);
}

// Answers at most one row, put together from the kept elements. The column descriptions are built
// from the same table as the values, so both have 36 entries in one order.
void listControlParameters(Call& call) {
    tabracli::ResultRows rows;
    for (int c = 0; c < 36; ++c) {
        const ControlColumn& k = kControlColumns[c];
        const std::string name = "C" + std::to_string(c + 1);
        if (k.kind == 'b') rows.columns.push_back({name, SQL_VARBINARY, 257, 0, SQL_NULLABLE});
        else if (k.kind == 't') rows.columns.push_back({name, SQL_VARCHAR, 254, 0, SQL_NULLABLE});
        else rows.columns.push_back({name, static_cast<SQLSMALLINT>(k.kind == 'i' ? SQL_INTEGER : SQL_SMALLINT), 10, 0, SQL_NULLABLE});
    }
    ensureDefinitionTables(database(call));
    std::map<std::pair<long long, long long>, Value> kept;
    // Reads everything at once into a map by element and occurrence, so that the columns are
    // filled without a query for each.
    for (auto& r : query(call, "SELECT ELEMENT, OCCURRENCE, VALUE FROM LS_CNTRLPARM")) kept[{r[0].i, r[1].i}] = r[2];
    // The encryption key goes to administrators only: every user reads the
    // password duration here.
    const bool administrator = holds(call, kPrivAdmin);
    // As long as nothing was ever defined there is no row at all, which a caller can tell from a
    // row of nulls.
    if (!kept.empty()) {
        std::vector<Value> row;
        for (int c = 0; c < 36; ++c) {
            const ControlColumn& k = kControlColumns[c];
            auto found = kept.find({k.element, k.occurrence});
            // Places 20 and 21 are tested before the look-up because their entries have element 0
            // and would otherwise be answered as null. Bytes are turned back from Base64 on
            // PostgreSQL, the reverse of what elementValue does.
            if (c == 20) row.push_back(txt(call.alias));        // the database
            else if (c == 21) row.push_back(txt(call.schema));  // its schema
            else if (found == kept.end() || (k.kind == 'b' && !administrator)) row.push_back(nul());
            else if (k.kind == 'b')
                row.push_back(Value::ofBytes(dialectOf(call) == Dialect::sqlite ? found->second.s : decodeBase64(found->second.s)));
            else row.push_back(found->second);
        }
        rows.rows.push_back(row);
    }
    answerCodes(call, kOk);
    call.addResultSet(rows);
}

}  // namespace

void addControlParameters() {
    serveWrite("KYTDEFCNTRLPARMS", defineControlParameters);
    serve("KYTLISTCNTRLPARM", listControlParameters);
    // Request 2 flushes the server's cached keys; the stand-in caches none.
    serveWrite("KYTKEYMGMT", [](Call& call) {
        if (!allowed(call, kPrivAdmin)) return;
        // Nothing is changed by either outcome; any request other than 2 is refused.
        answerCodes(call, call.param(10).integer() == 2 ? kOk : kBadRequest);
    });
}

}  // namespace libserver

namespace libserver {

// Registers the procedures of all three groups; the handlers make the tables they need when they
// are called.
void addDefinitions() {
    addAttributes();
    addResourceManagers();
    addControlParameters();
}

}  // namespace libserver
