/*
 * Builds a list of named checks that a runner goes through, handing each one an open connection. A
 * check typically makes its table through table(), prepares statements, binds, steps and resets
 * them, and compares what comes back with what it expects. Most of the comparing goes through
 * spelled(), which turns rows into strings and resets the statement, so that it can be bound again
 * at once. The checks share nothing but the connection and the database, where their SEAM_ tables
 * stay until the next run drops them. The last check opens and closes transactions itself and is
 * marked so that a runner can treat it apart.
 */
#pragma once
// What every backend of the library server's database seam promises
// (Database.h), as a table of cases over one connection. Each case makes
// what it needs in a table of its own and answers "" when the promise holds,
// otherwise what broke. No test framework here: the SQLite backend's test
// runs the table under GoogleTest, another backend's build runs the same
// table over its own connection.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Database.h"

namespace seamcases {

using libserver::Connection;
using libserver::Dialect;
using libserver::Statement;
using libserver::Step;
using libserver::Value;

// The name labels the case for whoever reports a failure. The check returns its message instead of
// raising anything, so a runner has to look at the string.
struct Case {
    const char* name;
    std::function<std::string(Connection&)> check;
    // A runner that wraps cases in a transaction of its own has to leave such a case unwrapped,
    // since its begin and rollback would meet the outer one. The default lets the other entries
    // leave the field out.
    bool needsOwnTransactions = false;   // begins and ends transactions of its own
};

// The words are part of the expected strings in the cases below, such as "integer:5", so changing
// one here means changing those too.
inline std::string kindName(Value::Kind k) {
    switch (k) {
        case Value::null: return "null";
        case Value::integer: return "integer";
        case Value::real: return "real";
        case Value::text: return "text";
        case Value::bytes: return "bytes";
    }
    // Reached only by a value outside the listed kinds; the switch has no default, so a compiler
    // can warn when a new kind is not handled.
    return "?";
}

// A table of the case's own, made again empty.
inline std::string table(Connection& c, const std::string& name, const std::string& columns) {
    // The result is not looked at: if the old table could not be dropped, the CREATE that follows
    // fails on the existing name and reports it.
    c.execute("DROP TABLE IF EXISTS " + name);
    // A caller has to return a non-empty answer at once, since its statements would otherwise run
    // against a table that is not there.
    if (!c.execute("CREATE TABLE " + name + "(" + columns + ")")) return "cannot make " + name + ": " + c.lastError();
    return "";
}

// Every dialect other than SQLite gets the PostgreSQL type names, here and in realType; a third
// dialect with other names needs a branch in both.
inline const char* bytesType(Connection& c) { return c.dialect() == Dialect::sqlite ? "BLOB" : "BYTEA"; }
inline const char* realType(Connection& c) { return c.dialect() == Dialect::sqlite ? "REAL" : "DOUBLE PRECISION"; }

// The rows of a prepared statement, each value as kind:text.
inline std::vector<std::string> spelled(Statement& st) {
    // A null column and an integer column of 1 give "null:|integer:1". The loop ends on a failed
    // step just as on the last row, so an error shows only as missing rows; callers therefore
    // compare the whole list.
    std::vector<std::string> rows;
    while (st.step() == Step::row) {
        std::string row;
        for (int i = 0; i < st.columnCount(); ++i) {
            const Value v = st.column(i);
            row += (i ? "|" : "") + kindName(v.kind) + ":";
            // Reals are written with six decimals, 2.5 as "2.500000". Text, bytes and null fall
            // through to the string field, which is expected to be empty for a null.
            if (v.kind == Value::integer) row += std::to_string(v.i);
            else if (v.kind == Value::real) row += std::to_string(v.d);
            else row += v.s;
        }
        rows.push_back(row);
    }
    // Callers that loop over one statement rely on this reset: the next bind starts on a statement
    // that is rewound and holds no values.
    st.reset();
    return rows;
}

// Each call builds a new list, so a runner may filter or reorder its copy. The order matters
// little, because a case makes the tables it reads.
inline std::vector<Case> cases() {
    return {
        {"every kind binds and reads back as itself",
         [](Connection& c) -> std::string {
             std::string made = table(c, "SEAM_KINDS", std::string("N INTEGER, I INTEGER, R ") + realType(c) +
                                                           ", S TEXT, B " + bytesType(c));
             if (!made.empty()) return made;
             auto insert = c.prepare("INSERT INTO SEAM_KINDS VALUES (?, ?, ?, ?, ?)");
             if (!insert) return "insert not prepared: " + c.lastError();
             // The values are picked to expose lossy paths. The integer is -(2^53 + 1), which a
             // double would round to -9007199254740992. 2.5 is exact in binary, so it can be
             // compared with !=. The text has a quote and a two-byte UTF-8 character. The bytes
             // begin with a zero, hence the explicit length 3, and end in 0xff, which is not valid
             // UTF-8.
             const Value null{}, big = Value::ofInteger(-9007199254740993LL), real = Value::ofReal(2.5),
                         text = Value::ofText("it's \xc3\xa9"), bytes = Value::ofBytes(std::string("\0\1\xff", 3));
             insert->bind(1, null);
             insert->bind(2, big);
             insert->bind(3, real);
             insert->bind(4, text);
             insert->bind(5, bytes);
             if (insert->step() != Step::done) return "insert: " + c.lastError();
             insert->reset();
             auto select = c.prepare("SELECT N, I, R, S, B FROM SEAM_KINDS");
             if (!select) return "select not prepared: " + c.lastError();
             // Asked before the first step: the number of columns has to be known from the
             // prepared text alone.
             if (select->columnCount() != 5) return "columns " + std::to_string(select->columnCount());
             if (select->step() != Step::row) return "no row: " + c.lastError();
             // Copies taken while the statement stands on its row; they are what the whole-row
             // read is measured against further down.
             const Value n = select->column(0), i = select->column(1), r = select->column(2), s = select->column(3),
                         b = select->column(4);
             if (n.kind != Value::null) return "null came back as " + kindName(n.kind);
             if (i.kind != Value::integer || i.i != big.i) return "integer came back as " + kindName(i.kind);
             if (r.kind != Value::real || r.d != 2.5) return "real came back as " + kindName(r.kind);
             if (s.kind != Value::text || s.s != text.s) return "text came back as " + kindName(s.kind) + " " + s.s;
             if (b.kind != Value::bytes || b.s != bytes.s) return "bytes came back as " + kindName(b.kind);
             // The row read whole answers what its columns answer.
             Value row[5];
             // Reads the same current row a second time, without a step between. The count has to
             // match the size of the array.
             select->readRow(row, 5);
             const Value* one[] = {&n, &i, &r, &s, &b};
             // All four fields are compared, not only the one the kind uses, so both ways of
             // reading must leave the unused fields alike.
             for (int k = 0; k < 5; ++k)
                 if (row[k].kind != one[k]->kind || row[k].i != one[k]->i || row[k].d != one[k]->d || row[k].s != one[k]->s)
                     return "column " + std::to_string(k) + " read with its row came back as " + kindName(row[k].kind);
             if (select->step() != Step::done) return "a second row";
             return "";
         }},
        {"a marker bound again holds what it was bound to last, whatever it held before",
         [](Connection& c) -> std::string {
             // COALESCE turns a null into -1, so a marker that is null or unbound shows up as a
             // plain number and cannot be mistaken for an old 5 or 7.
             auto select = c.prepare("SELECT COALESCE(?, -1), COALESCE(?, -1)");
             if (!select) return c.lastError();
             // Each use: the values bound to the two markers (nullptr: left
             // unbound), and what the row answers.
             const Value five = Value::ofInteger(5), seven = Value::ofInteger(7), null{}, text = Value::ofText("5");
             struct Use {
                 // A nullptr skips the bind altogether, while a pointer to the null value binds a
                 // null explicitly. Both have to answer -1, though they take different ways
                 // through the backend.
                 const Value *first, *second;
                 const char* want;
             } uses[] = {
                 {&five, &five, "integer:5|integer:5"},   {&five, &seven, "integer:5|integer:7"},
                 {&five, nullptr, "integer:5|integer:-1"}, {nullptr, &seven, "integer:-1|integer:7"},
                 {&null, &seven, "integer:-1|integer:7"},  {&five, &null, "integer:5|integer:-1"},
                 {&text, &five, "text:5|integer:5"},       {&five, &five, "integer:5|integer:5"},
             };
             // The order of the uses is the test, since each one follows on what the last left
             // behind. After 5 and 7, the third use binds only the first marker and must answer -1
             // for the second, not the 7. The text "5" before the last use checks that a marker
             // can change its kind and change back.
             for (const Use& u : uses) {
                 if (u.first != nullptr) select->bind(1, *u.first);
                 if (u.second != nullptr) select->bind(2, *u.second);
                 const auto rows = spelled(*select);
                 // Comparing with a list of one also refuses a second row or none at all.
                 if (rows != std::vector<std::string>{u.want})
                     return std::string("wanted ") + u.want + ", got " + (rows.empty() ? "no row" : rows[0]);
             }
             return "";
         }},
        {"an insert's marker bound again from one text holds what the text holds at the step",
         [](Connection& c) -> std::string {
             std::string made = table(c, "SEAM_INPLACE", "N INTEGER, V TEXT");
             if (!made.empty()) return made;
             auto insert = c.prepare("INSERT INTO SEAM_INPLACE VALUES (?, ?)");
             if (!insert) return "insert not prepared: " + c.lastError();
             // One text written over in its room between the uses, as a
             // write's values are; nullptr: a null bound in its place.
             Value room = Value::ofText("aa");
             const Value null{};
             // The steps cover the same bytes again ("aa"), other bytes of the same length ("bb"),
             // a longer text ("ddd"), a shorter one after it ("ee"), and nulls singly and in a
             // pair with a text after them.
             const char* const uses[] = {"aa", "bb", nullptr, "dd", "ddd", "ee", nullptr, nullptr, "ff"};
             std::vector<std::string> want;
             long long n = 0;
             for (const char* bytes : uses) {
                 // Overwrites the string inside the same Value object. A backend that knew the
                 // text by its address alone would take "bb" for the "aa" it already has and store
                 // the wrong row. For a null the room keeps its old text, which must not reach the
                 // table.
                 if (bytes != nullptr) room.s.assign(bytes);
                 insert->bind(1, Value::ofInteger(++n));
                 // Both arms are lvalues, so the choice yields a reference to room itself and not
                 // a copy; bind sees the same object on every use that has a text.
                 insert->bind(2, bytes != nullptr ? room : null);
                 if (insert->step() != Step::done) return "insert: " + c.lastError();
                 insert->reset();
                 // Spelled out now, because the next use overwrites the room. The second use gives
                 // "integer:2|text:bb", the third "integer:3|null:".
                 want.push_back("integer:" + std::to_string(n) + (bytes != nullptr ? "|text:" + room.s : "|null:"));
             }
             auto select = c.prepare("SELECT N, V FROM SEAM_INPLACE ORDER BY N");
             if (!select) return "select not prepared: " + c.lastError();
             const auto rows = spelled(*select);
             for (size_t i = 0; i < want.size(); ++i)
                 if (i >= rows.size() || rows[i] != want[i])
                     return "wanted " + want[i] + ", got " + (i < rows.size() ? rows[i] : std::string("no row"));
             // The loop has checked every wanted row; this catches rows beyond them.
             return rows.size() == want.size() ? "" : "rows " + std::to_string(rows.size());
         }},
        {"a marker left unbound is null, and a reset unbinds",
         [](Connection& c) -> std::string {
             std::string made = table(c, "SEAM_UNBOUND", "K INTEGER, V TEXT");
             if (!made.empty()) return made;
             auto insert = c.prepare("INSERT INTO SEAM_UNBOUND VALUES (?, ?)");
             if (!insert) return c.lastError();
             const Value one = Value::ofInteger(1), two = Value::ofInteger(2), v = Value::ofText("v");
             insert->bind(1, one);
             insert->bind(2, v);
             if (insert->step() != Step::done) return c.lastError();
             insert->reset();
             insert->bind(1, two);   // the text of the first run is not kept
             if (insert->step() != Step::done) return c.lastError();
             insert->reset();
             auto select = c.prepare("SELECT K, V FROM SEAM_UNBOUND ORDER BY K");
             if (!select) return c.lastError();
             const auto rows = spelled(*select);
             if (rows != std::vector<std::string>{"integer:1|text:v", "integer:2|null:"})
                 return "rows " + std::to_string(rows.size()) + (rows.size() > 1 ? " second " + rows[1] : "");
             return "";
         }},
        {"a reset unbinds every marker of a statement, however many it has",
         [](Connection& c) -> std::string {
             // 64 flags just fill one 64-bit word, 65 and 70 go past it, so a backend that notes
             // bound markers in such a word is tried on both sides of its limit.
             for (int markers : {64, 65, 70}) {
                 std::string text = "SELECT ";
                 for (int m = 0; m < markers; ++m) text += m == 0 ? "COALESCE(?, -1)" : ", COALESCE(?, -1)";
                 auto select = c.prepare(text);
                 if (!select) return c.lastError();
                 std::vector<Value> values;
                 for (int m = 0; m < markers; ++m) values.push_back(Value::ofInteger(m + 1));
                 // Markers count from 1 and columns from 0, here and in every case: marker m + 1
                 // answers in column m.
                 for (int m = 0; m < markers; ++m) select->bind(m + 1, values[static_cast<size_t>(m)]);
                 if (select->step() != Step::row) return c.lastError();
                 // With 65 markers, column 64 must hold 65. This proves the high markers were
                 // bound at all; without it, the -1 expected after the reset would prove nothing.
                 if (select->column(markers - 1).i != markers) return "the last marker not bound, of " + std::to_string(markers);
                 select->reset();
                 const Value first = Value::ofInteger(100);
                 select->bind(1, first);
                 if (select->step() != Step::row) return c.lastError();
                 // Only marker 1 was bound since the reset, so column 0 answers 100 and each later
                 // one -1. An old value that survived, such as 65 in column 64, is named in the
                 // message.
                 for (int m = 0; m < markers; ++m)
                     if (select->column(m).i != (m == 0 ? 100 : -1))
                         return "marker " + std::to_string(m + 1) + " of " + std::to_string(markers) + " came back as " +
                                std::to_string(select->column(m).i);
                 select->reset();
             }
             return "";
         }},
        {"a statement runs again from its start after a reset",
         [](Connection& c) -> std::string {
             std::string made = table(c, "SEAM_AGAIN", "K INTEGER");
             if (!made.empty()) return made;
             // execute() has to take several statements in one text, whereas prepare() has to
             // refuse them, as a later case checks.
             if (!c.execute("INSERT INTO SEAM_AGAIN VALUES (1); INSERT INTO SEAM_AGAIN VALUES (2)"))
                 return "two statements in one text: " + c.lastError();
             auto select = c.prepare("SELECT K FROM SEAM_AGAIN WHERE K >= ? ORDER BY K");
             if (!select) return c.lastError();
             const Value one = Value::ofInteger(1), two = Value::ofInteger(2);
             select->bind(1, one);
             if (select->step() != Step::row) return "no first row";
             select->reset();   // in the middle of its rows
             select->bind(1, two);
             // With the bound now 2, only the second row qualifies; had the old bound of 1
             // survived, both rows would come back.
             const auto rows = spelled(*select);
             if (rows != std::vector<std::string>{"integer:2"}) return "rows after the reset: " + std::to_string(rows.size());
             return "";
         }},
        {"rows changed are counted, and the total moves with every write",
         [](Connection& c) -> std::string {
             std::string made = table(c, "SEAM_CHANGES", "K INTEGER");
             if (!made.empty()) return made;
             if (!c.execute("INSERT INTO SEAM_CHANGES VALUES (1); INSERT INTO SEAM_CHANGES VALUES (2);"
                            " INSERT INTO SEAM_CHANGES VALUES (3)"))
                 return c.lastError();
             // The total already contains earlier writes, the three inserts among them, so only
             // its difference across the update says anything.
             const long long before = c.totalChanges();
             // Of 1, 2 and 3 the first two match and become 11 and 12, so both counts must be 2.
             auto update = c.prepare("UPDATE SEAM_CHANGES SET K = K + 10 WHERE K < ?");
             if (!update) return c.lastError();
             const Value three = Value::ofInteger(3);
             update->bind(1, three);
             if (update->step() != Step::done) return c.lastError();
             update->reset();
             // Asked after the reset on purpose: the count has to outlive the run that made it.
             if (c.changes() != 2) return "changes " + std::to_string(c.changes());
             if (c.totalChanges() - before != 2) return "total moved by " + std::to_string(c.totalChanges() - before);
             if (update->columnCount() != 0) return "an update answers columns";
             return "";
         }},
        {"a refused text gives no statement and says why",
         [](Connection& c) -> std::string {
             if (c.prepare("SELECT FROM WHERE")) return "a statement of a text that is not SQL";
             if (c.lastError().empty()) return "no text for the failure";
             if (c.prepare("SELECT 1; SELECT 2")) return "a statement of two statements";
             // The missing table has to be noticed while preparing, not at the first step, so a
             // backend cannot put off checking the text.
             if (c.prepare("SELECT 1 FROM SEAM_NO_SUCH_TABLE")) return "a statement over a table that is not there";
             return "";
         }},
        {"a failing step is failed, and the statement serves again after a reset",
         [](Connection& c) -> std::string {
             std::string made = table(c, "SEAM_UNIQUE", "K INTEGER PRIMARY KEY");
             if (!made.empty()) return made;
             auto insert = c.prepare("INSERT INTO SEAM_UNIQUE VALUES (?)");
             if (!insert) return c.lastError();
             const Value one = Value::ofInteger(1), two = Value::ofInteger(2);
             insert->bind(1, one);
             if (insert->step() != Step::done) return c.lastError();
             insert->reset();
             insert->bind(1, one);
             // The refusal must come back as a failed step, distinct from done and from row; the
             // statement object stays usable.
             if (insert->step() != Step::failed) return "a second key 1 was not refused";
             if (c.lastError().empty()) return "no text for the failure";
             // Clears the failed run; key 2 then has to go in through the same statement.
             insert->reset();
             insert->bind(1, two);
             if (insert->step() != Step::done) return "not again after the failure: " + c.lastError();
             insert->reset();
             return "";
         }},
        {"a text of several statements stops at the one that fails",
         [](Connection& c) -> std::string {
             std::string made = table(c, "SEAM_SCRIPT", "K INTEGER PRIMARY KEY");
             if (!made.empty()) return made;
             // The second insert repeats key 1, so the script fails there and the third must not
             // run.
             if (c.execute("INSERT INTO SEAM_SCRIPT VALUES (1); INSERT INTO SEAM_SCRIPT VALUES (1);"
                           " INSERT INTO SEAM_SCRIPT VALUES (3)"))
                 return "a failing script ran";
             if (c.lastError().empty()) return "no text for the failure";
             auto count = c.prepare("SELECT K FROM SEAM_SCRIPT ORDER BY K");
             if (!count) return c.lastError();
             const auto rows = spelled(*count);
             // Row 1 has to stay: a backend that sent the whole text as a single transaction would
             // lose it and give no rows.
             if (rows != std::vector<std::string>{"integer:1"}) return "rows " + std::to_string(rows.size());
             return "";
         }},
        {"a query is read-only and a write is not; columns have names and declared types",
         [](Connection& c) -> std::string {
             std::string made = table(c, "SEAM_NAMES", "K INTEGER, V TEXT");
             if (!made.empty()) return made;
             // The alias is quoted because PostgreSQL folds unquoted names to lower case, which
             // would give "key".
             auto select = c.prepare("SELECT K AS \"KEY\", V FROM SEAM_NAMES");
             auto insert = c.prepare("INSERT INTO SEAM_NAMES VALUES (1, 'x')");
             if (!select || !insert) return c.lastError();
             // Neither statement is stepped, so the answer must come from preparing alone, and the
             // insert adds no row.
             if (!select->readOnly()) return "a query that writes";
             if (insert->readOnly()) return "an insert that changes nothing";
             if (select->columnName(0) != "KEY") return "name " + select->columnName(0);
             std::string type = select->declaredType(0);
             // Backends may spell the type differently, in case or as a longer or shorter word, so
             // only INT is looked for. The cast to unsigned char is needed because toupper is
             // undefined for negative values.
             for (char& ch : type) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
             if (type.find("INT") == std::string::npos) return "declared type " + type;
             return "";
         }},
        {"a rolled-back transaction leaves nothing, a committed one stays for another connection",
         [](Connection& c) -> std::string {
             std::string made = table(c, "SEAM_TX", "K INTEGER");
             if (!made.empty()) return made;
             // Row 1 goes in under begin() and is rolled back, row 2 under beginWrite() and is
             // committed, so both ways of starting a transaction are used. The chain stops at the
             // first call that fails.
             if (!c.begin() || !c.execute("INSERT INTO SEAM_TX VALUES (1)") || !c.rollback()) return c.lastError();
             if (!c.beginWrite() || !c.execute("INSERT INTO SEAM_TX VALUES (2)") || !c.commit()) return c.lastError();
             auto select = c.prepare("SELECT K FROM SEAM_TX");
             if (!select) return c.lastError();
             if (spelled(*select) != std::vector<std::string>{"integer:2"}) return "not the committed row alone";
             // Needs a database that a second connection can open; the identity is what shows that
             // both look at the same one.
             if (c.identity().empty()) return "a shared database without a name";
             std::unique_ptr<Connection> other = c.openAnother();
             if (!other) return "no other connection";
             if (other->identity() != c.identity()) return "another database: " + other->identity();
             // Declared after the other connection, so the statement is destroyed before the
             // connection it came from.
             auto seen = other->prepare("SELECT K FROM SEAM_TX");
             if (!seen) return other->lastError();
             if (spelled(*seen) != std::vector<std::string>{"integer:2"}) return "the other connection sees otherwise";
             return "";
         },
         true},
    };
}

}  // namespace seamcases
