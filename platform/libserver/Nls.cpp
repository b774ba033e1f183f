
// National-language names: the languages and the keywords that name every
// definition (item types, component types, views, attributes ...) by class
// and code.

#include <vector>

#include "LibraryServer.h"

namespace libserver {

namespace {

using Value = tabracli::ResultValue;

// Short form for the handlers below, which pass database(call) as the connection.
std::vector<std::vector<Value>> run(Connection& db, const std::string& sql, const std::vector<Value>& args) {
    return query(db, sql, args);
}

Value text(const std::string& s) { return Value::ofText(s); }
Value number(long long n) { return Value::ofInteger(n); }

// The five columns of the keyword listings; the code in 32 bits.
tabracli::ResultRows keywordRows(const std::vector<std::vector<Value>>& found) {
    // The columns are matched to the found rows by position, so their order has to stay that of
    // kKeywordColumns.
    tabracli::ResultRows rows;
    rows.columns = {{"LANG", SQL_CHAR, 3, 0, SQL_NO_NULLS},
                    {"KWCLASS", SQL_SMALLINT, 5, 0, SQL_NO_NULLS},
                    {"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                    {"NAME", SQL_VARCHAR, 32, 0, SQL_NO_NULLS},
                    {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
    rows.rows = found;
    return rows;
}

// Ends in a space: the listings append their WHERE directly to it.
const char* const kKeywordColumns = "SELECT LANG, KWCLASS, CODE, NAME, DESCRIPTION FROM NLSKEYWORD ";

}  // namespace

void addNLS() {
    // Action 1 adds a language, 2 renames it, and any other action deletes it.
    serveWrite("KYTDEFINENLSLANG", [](tabracli::ProcedureCall& call) {
        if (!allowed(call, kPrivAdmin)) return;
        const long action = static_cast<long>(call.param(10).integer());
        const std::string code = untilZero(call.param(11).bytes());
        const std::string name = untilZero(call.param(12).bytes());
        const bool exists = !run(database(call), "SELECT 1 FROM NLSLANG WHERE CODE = ?", {text(code)}).empty();
        long rc = 0;
        // Adding a code that is there answers 7123, and changing or deleting one that is not
        // answers 7124. The checks and the statements form one chain, so a refused call writes
        // nothing and rc stays 0 where a statement ran.
        if (action == 1 && exists) rc = 7123;
        else if (action != 1 && !exists) rc = 7124;
        else if (action == 1) run(database(call), "INSERT INTO NLSLANG VALUES(?, ?)", {text(code), text(name)});
        else if (action == 2) run(database(call), "UPDATE NLSLANG SET NAME = ? WHERE CODE = ?", {text(name), text(code)});
        else run(database(call), "DELETE FROM NLSLANG WHERE CODE = ?", {text(code)});
        answerCodes(call, rc);
    });
    serve("KYTLISTNLSLANG", [](tabracli::ProcedureCall& call) {
        answerCodes(call, 0);
        tabracli::ResultRows rows;
        // NAME comes before CODE here, while the table holds the code first; the SELECT below
        // names its columns in this same order.
        rows.columns = {{"NAME", SQL_VARCHAR, 32, 0, SQL_NO_NULLS}, {"CODE", SQL_CHAR, 3, 0, SQL_NO_NULLS}};
        rows.rows = run(database(call), "SELECT NAME, CODE FROM NLSLANG ORDER BY CODE", {});
        call.addResultSet(rows);
    });
    // Action 1 adds a keyword in one language, 2 changes its description, and any other action
    // deletes it. Unlike the languages above, nothing is looked up first: a change or delete that
    // matches no row still answers 0.
    serveWrite("KYTDEFINENLSKEYWRD", [](tabracli::ProcedureCall& call) {
        if (!allowed(call, kPrivAdmin)) return;
        const long action = static_cast<long>(call.param(10).integer());
        const long kwClass = static_cast<long>(call.param(11).integer());
        long code = static_cast<long>(call.param(12).integer());
        const std::string lang = untilZero(call.param(13).bytes());
        const std::string name = untilZero(call.param(14).bytes());
        const std::string description = untilZero(call.param(15).bytes());
        if (action == 1) {
            // Both -1 and 0 ask for a new code. Any other code is stored as sent, which is how a
            // keyword gets its row in a further language under the code it already has.
            if (code == -1 || code == 0) {
                auto max = run(database(call), "SELECT MAX(CODE) FROM NLSKEYWORD WHERE KWCLASS = ?", {number(kwClass)});
                // New codes start at 1000 within each class, whatever lower codes it holds. A
                // highest code of 1004 gives 1005, and one of 12 gives 1000. MAX over a class
                // without rows is NULL, not an integer, and gives 1000 too.
                code = max.empty() || max[0][0].kind != Value::integer || max[0][0].i < 1000 ? 1000 : max[0][0].i + 1;
            }
            run(database(call), "INSERT INTO NLSKEYWORD VALUES(?, ?, ?, ?, ?)",
                {text(lang), number(kwClass), number(code), text(name), text(description)});
            // Tells the caller which code was taken, if it bound the parameter for output.
            if (call.param(12).isOutput()) call.param(12).setInteger(code);
        } else if (action == 2) {
            // The language is part of the key here, so an empty one does not stand for every
            // language as it does in a delete.
            run(database(call), "UPDATE NLSKEYWORD SET DESCRIPTION = ? WHERE KWCLASS = ? AND CODE = ? AND LANG = ?",
                {text(description), number(kwClass), number(code), text(lang)});
        } else if (lang.empty()) {
            run(database(call), "DELETE FROM NLSKEYWORD WHERE KWCLASS = ? AND CODE = ?", {number(kwClass), number(code)});
        } else {
            run(database(call), "DELETE FROM NLSKEYWORD WHERE KWCLASS = ? AND CODE = ? AND LANG = ?",
                {number(kwClass), number(code), text(lang)});
        }
        answerCodes(call, 0);
    });
    serve("KYTLISTNLSKEYWRD", [](tabracli::ProcedureCall& call) {
        const long kwClass = static_cast<long>(call.param(10).integer());
        const long code = static_cast<long>(call.param(11).integer());
        const std::string lang = untilZero(call.param(12).bytes());
        answerCodes(call, 0);
        // An empty language lists the keyword in every language, as a delete
        // with an empty language removes it from every language: removing a
        // keyword by name looks it up that way.
        const std::string langFilter = "(? = '' OR LANG = ?)";
        // A code of -1 lists the whole class, ordered by code. Here 0 is looked up as a code like
        // any other, unlike in an add. The language is bound twice, once for the test on empty and
        // once for the comparison.
        call.addResultSet(keywordRows(
            code == -1 ? run(database(call),
                             std::string(kKeywordColumns) + "WHERE KWCLASS = ? AND " + langFilter + " ORDER BY CODE",
                             {number(kwClass), text(lang), text(lang)})
                       : run(database(call), std::string(kKeywordColumns) + "WHERE KWCLASS = ? AND CODE = ? AND " + langFilter,
                             {number(kwClass), number(code), text(lang), text(lang)})));
    });
    // Finds keywords of one class by their exact name. The rows carry the code, which a caller
    // needs for a change or a delete, as those go by class and code.
    serve("KYTLISTNLSKWNAME", [](tabracli::ProcedureCall& call) {
        const long kwClass = static_cast<long>(call.param(10).integer());
        const std::string name = untilZero(call.param(11).bytes());
        const std::string lang = untilZero(call.param(12).bytes());
        answerCodes(call, 0);
        call.addResultSet(keywordRows(run(database(call),
                                          std::string(kKeywordColumns) +
                                              "WHERE KWCLASS = ? AND NAME = ? AND (? = '' OR LANG = ?)",
                                          {number(kwClass), text(name), text(lang), text(lang)})));
    });
}

}  // namespace libserver

namespace libserver {

// Gives a definition the same name in every language: the SELECT yields one row for each row of
// NLSLANG, so two languages make two keyword rows, and none makes no row. The name also serves as
// the description. A language added later has no row for this code until the name is kept again.
void keepName(Call& call, long keywordClass, long code, const std::string& name) {
    // The old rows go first, so that a rename leaves no earlier name or description behind; after
    // the insert, this delete would take the new rows as well.
    query(call, "DELETE FROM NLSKEYWORD WHERE KWCLASS = ? AND CODE = ?", {num(keywordClass), num(code)});
    query(call, "INSERT INTO NLSKEYWORD SELECT CODE, ?, ?, ?, ? FROM NLSLANG",
          {num(keywordClass), num(code), txt(name), txt(name)});
}

// Removes the name in all languages at once, including rows added singly through
// KYTDEFINENLSKEYWRD under the same class and code.
void dropName(Call& call, long keywordClass, long code) {
    query(call, "DELETE FROM NLSKEYWORD WHERE KWCLASS = ? AND CODE = ?", {num(keywordClass), num(code)});
}

}  // namespace libserver
