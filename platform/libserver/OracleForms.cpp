// What a call looks like on a library server of the Oracle kind. The
// procedures are the same for both kinds; the Oracle client differs in how
// results come back. Result sets open the call's cursor parameters in their
// order (the OCI client does that); a call with the extra parameter also
// tells how many result sets it has, and a retrieval with more of them than
// cursors hands the rest out through KYTGETITEM2, page by page, from what
// the first call found (kept for the session, as a package keeps its state
// between calls). The text-index procedures of the Oracle kind have no
// common parameters.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

#include "ItemTypes.h"
#include "LibraryServer.h"
#include "OracleForms.h"

namespace libserver {

namespace {

// KYTGETITEM: 22 parameters, the total at 23, ten cursors from 24.
constexpr int kGetItemTotal = 23;
// KYTGETITEMTYPE: 21 parameters, the total at 22, ten cursors from 23.
constexpr int kGetItemTypeTotal = 22;
constexpr size_t kCursors = 10;

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::mutex pagesLock;
// The result sets of a session's last retrieval past its own cursors, by
// session token.
std::map<std::string, std::vector<tabracli::ResultRows>>& pending() {
    static std::map<std::string, std::vector<tabracli::ResultRows>> held;
    return held;
}

void answerTotal(Call& call, int position) {
    if (static_cast<int>(call.params.size()) < position) return;
    call.param(position).setInteger(static_cast<long long>(call.results.size()));
}

// KYTGETITEM2: the nine common parameters of the first call, the 1-based
// number of the first result set wanted, how many, and whether this is the
// last page.
void getItemPage(Call& call) {
    const long long first = call.param(10).integer(), count = call.param(11).integer();
    const bool last = call.param(12).integer() != 0;
    const std::string token = textParam(call, 8);
    std::vector<tabracli::ResultRows> page;
    {
        std::lock_guard<std::mutex> guard(pagesLock);
        auto found = pending().find(token);
        // The first page of the rest is result set kCursors + 1.
        if (found == pending().end() || first <= static_cast<long long>(kCursors) || count < 0 ||
            count > static_cast<long long>(kCursors) ||
            first - 1 - static_cast<long long>(kCursors) + count > static_cast<long long>(found->second.size())) {
            answerCodes(call, kBadRequest);
            return;
        }
        auto begin = found->second.begin() + (first - 1 - static_cast<long long>(kCursors));
        page.assign(begin, begin + count);
        if (last) pending().erase(found);
    }
    answerCodes(call, kOk);
    for (auto& rows : page) call.addResultSet(std::move(rows));
}

// GETDEFINEDPREFS: one cursor of (preference name, class). The text engine
// here is SQLite's FTS5: its tokenizers are the lexers, and the rest is
// what every index of this server has.
void definedPreferences(Call& call) {
    tabracli::ResultRows rows;
    rows.columns = {{"PREF_NAME", SQL_VARCHAR, 128, 0, SQL_NULLABLE}, {"PREF_CLASS", SQL_VARCHAR, 30, 0, SQL_NULLABLE}};
    const char* prefs[][2] = {{"VLO_COLUMN_DATASTORE", "DATASTORE"}, {"VLO_TEXT_FILTER", "FILTER"},
                              {"VLO_UNICODE61_LEXER", "LEXER"},     {"VLO_PORTER_LEXER", "LEXER"},
                              {"VLO_PREFIX_WORDLIST", "WORDLIST"},  {"VLO_FTS5_STORAGE", "STORAGE"},
                              {"VLO_EMPTY_STOPLIST", "STOPLIST"},   {"VLO_NO_SECTIONS", "SECTIONGROUP"}};
    for (auto& p : prefs) rows.rows.push_back({txt(p[0]), txt(p[1])});
    call.addResultSet(std::move(rows));
}

// Merges the segments of the text index listed under that name (any
// case); false when there is none. The name only selects among the
// server's own text indexes (set 6 of the item-type catalogue).
bool mergeTextIndex(Call& call, const std::string& name) {
    for (const auto& row : query(call, "SELECT " + catalogueNumber(dialectOf(call), "C2") + ", C9 FROM LS_ITSET WHERE SETNO = 6")) {
        if (row.size() < 2 || upper(oracleTextIndexName(static_cast<long>(row[0].i), row[1].s)) != upper(name)) continue;
        const std::string table = quoted("LS_TEXT_" + tableOf(static_cast<long>(row[0].i)) + "_" + row[1].s);
        if (query(call, sql(call, Sql::objectExists),
                  {txt("LS_TEXT_" + tableOf(static_cast<long>(row[0].i)) + "_" + row[1].s)})
                .empty())
            return false;
        exec(call, "INSERT INTO " + table + "(" + table + ") VALUES ('optimize')");
        return true;
    }
    return false;
}

// KYTCTXSYNC_WRAPPER: index name, memory, parallel degree. The indexes
// here follow every change as it is made, so a synchronisation has nothing
// to bring in; it merges the index's segments, and an index that does not
// exist is refused as the text engine refuses it.
void syncTextIndex(Call& call) {
    const std::string name = textParam(call, 1);
    if (name.empty() || !mergeTextIndex(call, name))
        throw tabracli::ProcedureError{-20000, "72000", "text index " + name + " does not exist"};
}

// The fields of a date-time text written in an Oracle format: YYYY, MM,
// DD, HH24, MI, SS and FF1 to FF9; any other character of the format is a
// separator, matched by any one non-digit of the text. False for a text
// that does not fit the format.
struct Fields {
    std::string year, month, day, hour, minute, second, fraction;
    bool hasTime = false;
};

bool readFields(const std::string& text, const std::string& format, Fields& f) {
    size_t t = 0, p = 0;
    auto digits = [&](size_t count, std::string& into, bool upTo) {
        size_t n = 0;
        while (n < count && t < text.size() && std::isdigit(static_cast<unsigned char>(text[t]))) into += text[t++], ++n;
        return upTo ? n > 0 : n == count;
    };
    auto at = [&](const char* token) { return format.compare(p, std::strlen(token), token) == 0; };
    // The fields of a fixed number of digits, by the token that stands for them.
    struct Fixed {
        const char* token;
        size_t digits;
        std::string Fields::*field;
    };
    static constexpr Fixed kFixed[] = {{"YYYY", 4, &Fields::year},  {"HH24", 2, &Fields::hour},
                                       {"MM", 2, &Fields::month},   {"DD", 2, &Fields::day},
                                       {"MI", 2, &Fields::minute},  {"SS", 2, &Fields::second}};
    while (p < format.size()) {
        const Fixed* fixed = nullptr;
        for (const Fixed& candidate : kFixed)
            if (fixed == nullptr && at(candidate.token)) fixed = &candidate;
        if (fixed != nullptr) {
            if (!digits(fixed->digits, f.*fixed->field, false)) return false;
            if (fixed->field == &Fields::hour) f.hasTime = true;
            p += std::strlen(fixed->token);
        } else if (at("FF") && p + 2 < format.size() && format[p + 2] >= '1' && format[p + 2] <= '9') {
            if (!digits(static_cast<size_t>(format[p + 2] - '0'), f.fraction, true)) return false;
            p += 3;
        } else {
            if (t >= text.size() || std::isdigit(static_cast<unsigned char>(text[t]))) return false;
            ++t;
            ++p;
        }
    }
    return t == text.size() && !f.year.empty() && !f.month.empty() && !f.day.empty();
}

// TO_DATE and TO_TIMESTAMP as the compiler prints them for the Oracle
// kind, giving the forms the server keeps: a date YYYY-MM-DD, a time
// HH.MM.SS (the compiler writes a time as a date on 1970-01-01), a
// timestamp YYYY-MM-DD-HH.MM.SS.ffffff.
void toDateTime(sqlite3_context* context, int argc, sqlite3_value** argv, bool timestamp) {
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const std::string text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string format =
        sqlite3_value_type(argv[1]) == SQLITE_NULL ? std::string() : reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    Fields f;
    if (!readFields(text, format, f)) {
        sqlite3_result_error(context, "ORA-01861: literal does not match format string", -1);
        return;
    }
    const std::string date = f.year + "-" + f.month + "-" + f.day;
    auto two = [](const std::string& v) { return v.empty() ? std::string("00") : v; };
    const std::string time = two(f.hour) + "." + two(f.minute) + "." + two(f.second);
    std::string out;
    if (timestamp) out = date + "-" + time + "." + (f.fraction + "000000").substr(0, 6);
    else if (!f.hasTime) out = date;
    else if (date == "1970-01-01") out = time;
    else out = date + "-" + time;
    sqlite3_result_text(context, out.c_str(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::string oracleTextIndexName(long compTypeId, const std::string& column) {
    // The column is ATTR and the attribute's digits: the number keeps it short.
    size_t digits = column.find_first_of("0123456789");
    std::string number = digits == std::string::npos ? column : column.substr(digits);
    number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
    return "LSTX_" + std::to_string(compTypeId) + "_" + number;
}

void addOracleFunctions(Connection& connection) {
    // Another engine has these functions of its own.
    sqlite3* db = connection.sqliteHandle();
    if (db == nullptr) return;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(
        db, "TO_DATE", 2, flags, nullptr,
        [](sqlite3_context* c, int n, sqlite3_value** v) { toDateTime(c, n, v, false); }, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        db, "TO_TIMESTAMP", 2, flags, nullptr,
        [](sqlite3_context* c, int n, sqlite3_value** v) { toDateTime(c, n, v, true); }, nullptr, nullptr, nullptr);
}

void answerOracleForm(const std::string& name, Call& call) {
    if (call.kind != tabracli::DatabaseKind::oracle) return;
    // Oracle keeps no empty texts: an empty value of a row is NULL there,
    // and the connector reads it so (a number column that holds nothing).
    for (tabracli::ResultRows& rows : call.results)
        for (auto& row : rows.rows)
            for (Value& v : row)
                if (v.kind == Value::text && v.s.empty()) v = nul();
    if (name == "KYTGETITEMTYPE") {
        answerTotal(call, kGetItemTypeTotal);
    } else if (name == "KYTGETITEM") {
        answerTotal(call, kGetItemTotal);
        const std::string token = textParam(call, 8);
        std::lock_guard<std::mutex> guard(pagesLock);
        pending().erase(token);
        if (call.results.size() > kCursors) {
            pending()[token].assign(call.results.begin() + kCursors, call.results.end());
            call.results.resize(kCursors);
        }
    }
}

void forgetOracleState(const std::string& token) {
    std::lock_guard<std::mutex> guard(pagesLock);
    pending().erase(token);
}

void addOracleForms() {
    serve("KYTGETITEM2", getItemPage);
    serveWithoutCommons("GETDEFINEDPREFS", definedPreferences);
    serveWithoutCommons("KYTCTXSYNC_WRAPPER", syncTextIndex);
}

}  // namespace libserver
