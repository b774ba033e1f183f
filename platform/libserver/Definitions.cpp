
// Attributes, resource managers with their collections, and the control
// parameters, each in a table of the data source.
#include <sqlite3.h>

#include <map>
#include <mutex>

#include "LSBlock.h"
#include "LibraryServer.h"

namespace libserver {

namespace {

using Value = tabracli::ResultValue;

std::function<void(tabracli::ProcedureCall&)> groupListing;

}  // namespace








void addAttributes() {
    auto ensure = [](tabracli::ProcedureCall& call) {
        if (!query(call, "SELECT name FROM sqlite_master WHERE name = 'ATTRDEF'").empty()) return;
        query(call,
               "CREATE TABLE ATTRDEF(ID INTEGER, SQLTYPE INTEGER, LEN INTEGER, SCALE INTEGER, STRTYPE INTEGER,"
               " NAME TEXT, DESCRIPTION TEXT, USERFLAG INTEGER)");
    };
    serve("KYTGETATTRTYPE", [ensure](tabracli::ProcedureCall& call) {
        ensure(call);
        const long id = static_cast<long>(call.param(11).integer());
        if (id == 0) {
            if (groupListing) {
                groupListing(call);
                return;
            }
        }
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
        tabracli::ResultRows groups;
        groups.columns = {{"ID", SQL_INTEGER, 10, 0, SQL_NO_NULLS}};
        call.addResultSet(groups);
    });
    serveWrite("KYTDEFINEATTRIBUTE", [ensure](tabracli::ProcedureCall& call) {
        if (!allowed(call, kPrivAdmin)) return;
        ensure(call);
        const long action = static_cast<long>(call.param(10).integer());
        long id = static_cast<long>(call.param(11).integer());
        const std::string name = untilZero(call.param(13).bytes());
        const std::string description = untilZero(call.param(14).bytes());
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
            id = max.empty() || max[0][0].kind != Value::integer || max[0][0].i < 1000 ? 1000 : max[0][0].i + 1;
            std::vector<Value> args = {Value::ofInteger(id)};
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
        if (action == 3) dropName(call, 1, id);
        else keepName(call, 1, id, name);
        call.param(11).setInteger(id);
        answerCodes(call, 0);
    });
}

void addResourceManagers() {
    auto ensure = [](tabracli::ProcedureCall& call) {
        query(call, "CREATE TABLE IF NOT EXISTS RMDEF(CODE INTEGER, NAME TEXT, PLATFORM INTEGER, INET TEXT,"
                     " FLAGS INTEGER, TOKENDUR INTEGER, DOMAIN INTEGER, RMUSER TEXT, PASSWORD TEXT, VERSION TEXT,"
                     " MAXSIZE INTEGER)");
        query(call, "CREATE TABLE IF NOT EXISTS RMACCESS(CODE INTEGER, TYPEID INTEGER, NAME TEXT, PORT INTEGER,"
                     " DATA TEXT)");
        query(call, "CREATE TABLE IF NOT EXISTS COLL(RMCODE INTEGER, CODE INTEGER, NAME TEXT, DOMAIN INTEGER,"
                     " PREFETCH INTEGER)");
    };
    serve("KYTLISTRESOURCEMGR", [ensure](tabracli::ProcedureCall& call) {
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
        ensure(call);
        const long code = static_cast<long>(call.param(11).integer());
        const std::string select =
            "SELECT R.CODE, R.PLATFORM, A.PORT, 'admin', NULL, R.FLAGS, R.NAME, R.INET, R.TOKENDUR, R.DOMAIN, R.RMUSER,"
            " R.PASSWORD, A.TYPEID, A.NAME, '', A.DATA, R.VERSION, R.MAXSIZE FROM RMDEF R JOIN RMACCESS A"
            " ON A.CODE = R.CODE ";
        rows.rows = code == -1 ? query(call, select + "ORDER BY R.CODE, A.NAME, A.PORT")
                               : query(call, select + "WHERE R.CODE = ? ORDER BY A.NAME, A.PORT", {Value::ofInteger(code)});
        for (auto& r : rows.rows) {
            r[11] = Value::ofBytes(r[11].s);
            r[17] = Value::ofReal(static_cast<double>(r[17].i));
        }
        answerCodes(call, 0);
        call.addResultSet(rows);
    });
    serveWrite("KYTDEFINERMS", [ensure](tabracli::ProcedureCall& call) {
        ensure(call);
        std::vector<Element> elements;
        std::string error;
        const Parts parts = receivedBlock(call, 11);
        if (!readBlock(parts.clob, parts.blob, elements, error)) {
            answerCodes(call, 7015);
            return;
        }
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
        for (const Element& e : elements)
            if (e.id == 180) version = e.value;
        const long action = number[15];
        long code = static_cast<long>(call.param(10).integer());
        const std::string password = untilZero(text[188]);
        if (action == 1) {
            auto max = query(call, "SELECT MAX(CODE) FROM RMDEF");
            code = max.empty() || max[0][0].kind != Value::integer ? 1 : max[0][0].i + 1;
            query(call, "INSERT INTO RMDEF VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {Value::ofInteger(code), Value::ofText(text[185]), Value::ofInteger(number[184]),
                    Value::ofText(text[51]), Value::ofInteger(number[158]), Value::ofInteger(number[186]),
                    Value::ofInteger(number[187]), Value::ofText(text[105]), Value::ofText(password),
                    Value::ofText(version), Value::ofInteger(number[87])});
        } else if (query(call, "SELECT 1 FROM RMDEF WHERE CODE = ?", {Value::ofInteger(code)}).empty()) {
            answerCodes(call, 7010);
            return;
        }
        if (action == 3 && number[14] == 0) {
            query(call, "DELETE FROM RMACCESS WHERE CODE = ?", {Value::ofInteger(code)});
            query(call, "DELETE FROM RMDEF WHERE CODE = ?", {Value::ofInteger(code)});
        } else if (action == 3) {
            query(call, "DELETE FROM RMACCESS WHERE CODE = ? AND TYPEID = ? AND PORT = ?",
                   {Value::ofInteger(code), Value::ofInteger(number[14]), Value::ofInteger(number[83])});
        } else if (action == 2) {
            query(call, "UPDATE RMDEF SET PASSWORD = ?, RMUSER = ? WHERE CODE = ?",
                   {Value::ofText(password), Value::ofText(text[105]), Value::ofInteger(code)});
            query(call, "DELETE FROM RMACCESS WHERE CODE = ? AND TYPEID = ? AND PORT = ?",
                   {Value::ofInteger(code), Value::ofInteger(number[14]), Value::ofInteger(number[83])});
        }
        if (action == 1 || action == 2)
            query(call, "INSERT INTO RMACCESS VALUES(?, ?, ?, ?, ?)",
                   {Value::ofInteger(code), Value::ofInteger(number[14]), Value::ofText(number[14] == 1 ? "http" : "type" + std::to_string(number[14])),
                    Value::ofInteger(number[83]), Value::ofText(text[10])});
        call.param(10).setInteger(code);
        answerCodes(call, 0);
    });
    serve("KYTLISTCOLL", [ensure](tabracli::ProcedureCall& call) {
        tabracli::ResultRows rows;
        rows.columns = {{"RMCODE", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},   {"CODE", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},
                        {"USERID", SQL_CHAR, 32, 0, SQL_NO_NULLS},      {"CREATED", SQL_TYPE_TIMESTAMP, 26, 6, SQL_NULLABLE},
                        {"PREFETCH", SQL_SMALLINT, 5, 0, SQL_NO_NULLS}, {"DOMAIN", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                        {"NAME", SQL_VARCHAR, 44, 0, SQL_NO_NULLS}};
        ensure(call);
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
    });
    serveWrite("KYTDEFINEREPLRULES", [ensure](tabracli::ProcedureCall& call) {
        ensure(call);
        query(call, "CREATE TABLE IF NOT EXISTS REPL(RMCODE INTEGER, CODE INTEGER, TORM INTEGER, TOCODE INTEGER)");
        std::vector<Element> elements;
        std::string error;
        const Parts parts = receivedBlock(call, 14);
        if (!readBlock(parts.clob, parts.blob, elements, error)) {
            answerCodes(call, 7015);
            return;
        }
        const long rmCode = static_cast<long>(call.param(11).integer());
        const long code = static_cast<long>(call.param(12).integer());
        if (call.param(10).integer() == 2)
            query(call, "DELETE FROM REPL WHERE RMCODE = ? AND CODE = ?", {Value::ofInteger(rmCode), Value::ofInteger(code)});
        for (size_t i = 0; i + 1 < elements.size(); i += 2)
            query(call, "INSERT INTO REPL VALUES(?, ?, ?, ?)",
                   {Value::ofInteger(rmCode), Value::ofInteger(code), Value::ofInteger(elements[i].asShort()),
                    Value::ofInteger(elements[i + 1].asShort())});
        answerCodes(call, 0);
    });
    serveWrite("KYTDEFINECOLL", [ensure](tabracli::ProcedureCall& call) {
        ensure(call);
        const long rmCode = static_cast<long>(call.param(11).integer());
        const long action = static_cast<long>(call.param(10).integer());
        if (action == 3) {
            query(call, "DELETE FROM COLL WHERE RMCODE = ? AND CODE = ?",
                   {Value::ofInteger(rmCode), Value::ofInteger(call.param(12).integer())});
            answerCodes(call, 0);
            return;
        }
        auto max = query(call, "SELECT MAX(CODE) FROM COLL WHERE RMCODE = ?", {Value::ofInteger(rmCode)});
        const long code = max.empty() || max[0][0].kind != Value::integer ? 1 : max[0][0].i + 1;
        query(call, "INSERT INTO COLL VALUES(?, ?, ?, ?, ?)",
               {Value::ofInteger(rmCode), Value::ofInteger(code), Value::ofText(untilZero(call.param(15).bytes())),
                Value::ofInteger(call.param(14).integer()), Value::ofInteger(call.param(13).integer())});
        call.param(12).setInteger(code);
        answerCodes(call, 0);
    });
}

void addControlParameters() {
    const int columns = 36, keyBytes = 0;
    auto ensure = [](tabracli::ProcedureCall& call) {
        query(call, "CREATE TABLE IF NOT EXISTS CNTRL(ID INTEGER, NAME TEXT, DESCR TEXT, LANG TEXT, ACLCODE INTEGER,"
                     " MAXUSERS INTEGER, NUVUSER TEXT, PASSWORD TEXT, ENCKEY TEXT, TRACEUSER TEXT, EXTFLAGS INTEGER)");
    };
    serveWrite("KYTDEFCNTRLPARMS", [ensure](tabracli::ProcedureCall& call) {
        ensure(call);
        std::vector<Element> elements;
        std::string error;
        const Parts parts = receivedBlock(call, 10);
        if (!readBlock(parts.clob, parts.blob, elements, error)) {
            answerCodes(call, 7015);
            return;
        }
        // Ids repeat (15, 197, 204): the first of each is kept.
        std::map<int, const Element*> first;
        for (const Element& e : elements) first.emplace(e.id, &e);
        auto text = [&](int id) { return first.count(id) ? untilZero(first[id]->value) : std::string(); };
        auto number = [&](int id) -> long long { return first.count(id) ? first[id]->asLong() : 0; };
        query(call, "DELETE FROM CNTRL");
        query(call, "INSERT INTO CNTRL VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {Value::ofInteger(number(59)), Value::ofText(text(189)), Value::ofText(text(190)), Value::ofText(text(57)),
                Value::ofInteger(number(136)), Value::ofInteger(number(197)), Value::ofText(text(105)),
                Value::ofText(text(188)), Value::ofText(text(43)), Value::ofText(text(214)),
                Value::ofInteger(first.count(223) ? number(223) : 0)});
        answerCodes(call, 0);
    });
    serve("KYTLISTCNTRLPARM", [ensure](tabracli::ProcedureCall& call) {
        tabracli::ResultRows rows;
        for (int c = 1; c <= columns; ++c) {
            const bool text = c == 2 || c == 3 || c == 4 || c == 20 || c == 21 || c == 22 || c == 23 || c == 33;
            const bool isLong = c == 1 || c == 6 || c == 8 || c == 13 || c == 15 || c == 25 || c == 35 || c == 36;
            if (c == 24) rows.columns.push_back({"C24", SQL_VARBINARY, 257, 0, SQL_NULLABLE});
            else if (text) rows.columns.push_back({"C" + std::to_string(c), SQL_VARCHAR, 128, 0, SQL_NULLABLE});
            else rows.columns.push_back({"C" + std::to_string(c), static_cast<SQLSMALLINT>(isLong ? SQL_INTEGER : SQL_SMALLINT), 10, 0, SQL_NULLABLE});
        }
        ensure(call);
        for (auto& r : query(call, "SELECT ID, NAME, DESCR, LANG, ACLCODE, MAXUSERS, NUVUSER, ENCKEY, TRACEUSER,"
                                    " EXTFLAGS FROM CNTRL")) {
            std::vector<Value> row(static_cast<size_t>(columns), Value::ofInteger(7));
            row[0] = r[0];
            row[1] = r[1];
            row[2] = r[2];
            row[3] = r[3];
            row[7] = r[4];
            row[12] = r[5];
            row[19] = r[6];
            row[20] = Value::ofText("VLODB");
            row[21] = Value::ofText("VLOSCHEMA");
            row[22] = Value::ofText("trace.log");
            std::string key = r[7].s;
            if (keyBytes > 0) key = std::string(static_cast<size_t>(keyBytes), 'k');
            row[23] = Value::ofBytes(key);
            if (columns > 32) {
                row[32] = r[8];
                row[35] = r[9];
            }
            rows.rows.push_back(row);
        }
        answerCodes(call, 0);
        call.addResultSet(rows);
    });
    serve("KYTKEYMGMT", [](tabracli::ProcedureCall& call) {
        answerCodes(call, call.param(10).integer() == 2 ? 0 : 7015);
    });
}

}  // namespace libserver

namespace libserver {

void addDefinitions() {
    addAttributes();
    addResourceManagers();
    addControlParameters();
}

}  // namespace libserver
