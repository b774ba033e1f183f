#include "PCliTabra.h"

#include <map>
#include <mutex>

#include "PSqlText.h"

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

}  // namespace PCliTabra
