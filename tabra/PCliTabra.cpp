#include "PCliTabra.h"

#include <map>
#include <mutex>

#include "PSqlText.h"
#include "TQDate.h"
#include "TQTime.h"
#include "TQTimestamp.h"

namespace PCliTabra {

TQString literalPattern(const char* name) {
    TQString out;
    if (!name) return out;
    for (const char* p = name; *p; ++p) {
        if (*p == '\\' || *p == '_' || *p == '%') out += "\\";
        char one[2] = {*p, 0};
        out += one;
    }
    return out;
}

bool readWhole(void* stmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLLEN known, std::string& bytes) {
    const size_t terminator = cType == SQL_C_CHAR ? 1 : 0;
    bytes.clear();
    size_t piece = known >= 0 ? static_cast<size_t>(known) + terminator : 64 * 1024;
    for (;;) {
        const size_t at = bytes.size();
        bytes.resize(at + piece);
        SQLLEN left = 0;
        SQLRETURN rc = cli().SQLGetData(stmt, column, cType, bytes.data() + at, static_cast<SQLLEN>(piece), &left);
        if (rc == SQL_NO_DATA || left == SQL_NULL_DATA) {
            bytes.resize(at);
            return true;
        }
        if (!ok(rc)) {
            bytes.resize(at);
            return false;
        }
        // `left` is what was left before this piece: all of it fits, or the
        // piece is full and the rest follows.
        if (left != SQL_NO_TOTAL && static_cast<size_t>(left) + terminator <= piece) {
            bytes.resize(at + static_cast<size_t>(left));
            return true;
        }
        bytes.resize(at + piece - terminator);
        if (rc == SQL_SUCCESS) return true;
        piece = left == SQL_NO_TOTAL ? 2 * piece : static_cast<size_t>(left) - (piece - terminator) + terminator;
    }
}

Failure failureOf(const PCliDialect& dialect, long nativeCode, const TQString& sqlState, const TQString& text) {
    const std::string state(static_cast<const char*>(sqlState), sqlState.length());
    if (dialect.product.empty()) {
        if (state == "23505") return Failure::duplicate;
        if (state == "08001" || state == "08003" || state == "08004" || state == "28000") return Failure::connection;
        return Failure::other;
    }
    if (dialect.isSQLite() && state == "HY000") {
        // SQLite's result codes: a constraint, busy and locked.
        const std::string message(static_cast<const char*>(text), text.length());
        if (nativeCode == 19)
            return message.find("UNIQUE constraint") != std::string::npos ||
                           message.find("PRIMARY KEY") != std::string::npos
                       ? Failure::duplicate
                       : Failure::constraint;
        if (nativeCode == 5 || nativeCode == 6) return Failure::deadlock;
        return Failure::other;
    }
    if (state == "23505") return Failure::duplicate;
    if (state.rfind("23", 0) == 0) return Failure::constraint;
    if (state == "40001" || state == "40P01") return Failure::deadlock;
    if (state.rfind("08", 0) == 0 || state == "28000") return Failure::connection;
    if (state.rfind("42", 0) == 0) return Failure::statement;
    return Failure::other;
}

namespace {

std::mutex dialectLock;
std::map<void*, PCliDialect>& dialects() {
    static std::map<void*, PCliDialect> known;
    return known;
}

}  // namespace

const PCliDialect& dialect(void* connection) {
    static const PCliDialect own;
    if (!cli().SQLGetInfo || !connection) return own;
    std::lock_guard<std::mutex> guard(dialectLock);
    auto found = dialects().find(connection);
    if (found == dialects().end()) found = dialects().emplace(connection, PCliDialect::of(connection)).first;
    return found->second;
}

void forgetDialect(void* connection) {
    std::lock_guard<std::mutex> guard(dialectLock);
    dialects().erase(connection);
}

void presentName(char* name, const PCliDialect& dialect) {
    if (!name || dialect.identifierCase != PCliDialect::Case::lower) return;
    if (!PSqlText::isPlainIdentifier(name, PSqlText::Kind::tabra)) return;
    for (char* p = name; *p; ++p)
        if (*p >= 'A' && *p <= 'Z') return;
    for (char* p = name; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
}

TQString presentedName(const char* name, const PCliDialect& dialect) {
    std::string copy = name ? name : "";
    presentName(copy.data(), dialect);
    return TQString(copy.c_str());
}

TQString sqlName(const TQString& name, const PCliDialect& dialect) {
    if (PSqlText::isPlainIdentifier(name, PSqlText::Kind::tabra)) {
        if (dialect.identifierCase == PCliDialect::Case::asWritten) return name;
        bool upper = true;
        for (const char* p = name; *p; ++p) upper = upper && !(*p >= 'a' && *p <= 'z');
        if (upper) return name;
    }
    return PSqlText::quoteIdentifier(name, PSqlText::Kind::tabra, dialect.quote);
}

TQString catalogueName(const TQString& part, const PCliDialect& dialect) {
    if (PSqlText::isDelimitedIdentifier(part) || dialect.identifierCase == PCliDialect::Case::upper)
        return PSqlText::catalogueName(part, PSqlText::Kind::tabra);
    if (!PSqlText::isPlainIdentifier(part, PSqlText::Kind::tabra)) return part;
    // A plain name with lower-case letters is one the connector handed out
    // as the catalogue holds it.
    for (const char* p = part; *p; ++p)
        if (*p >= 'a' && *p <= 'z') return part;
    std::string folded = dialect.folded(std::string(static_cast<const char*>(part), part.length()));
    return TQString(folded.data(), folded.size());
}

DATE_STRUCT dateOf(const TQDate& d) {
    return DATE_STRUCT{static_cast<SQLSMALLINT>(d.getYear()), static_cast<SQLUSMALLINT>(d.getMonth()),
                       static_cast<SQLUSMALLINT>(d.getDay())};
}

TIME_STRUCT timeOf(const TQTime& t) {
    return TIME_STRUCT{static_cast<SQLUSMALLINT>(t.getHours()), static_cast<SQLUSMALLINT>(t.getMinutes()),
                       static_cast<SQLUSMALLINT>(t.getSeconds())};
}

TIMESTAMP_STRUCT timestampOf(const TQTimestamp& t) {
    return TIMESTAMP_STRUCT{static_cast<SQLSMALLINT>(t.getYear()),     static_cast<SQLUSMALLINT>(t.getMonth()),
                            static_cast<SQLUSMALLINT>(t.getDay()),     static_cast<SQLUSMALLINT>(t.getHours()),
                            static_cast<SQLUSMALLINT>(t.getMinutes()), static_cast<SQLUSMALLINT>(t.getSeconds()),
                            static_cast<SQLUINTEGER>(t.getNanos())};
}

}  // namespace PCliTabra
