#include "PParseSQLString.h"

#include <cstring>

#include "PDBCSTable.h"
#include "PParseSeparatedString.h"
#include "TQAny.h"
#include "TQSequentialCollection.h"

namespace {

// Characters that continue an identifier, so that a keyword next to one of
// them is part of a longer name. Bytes above 127 belong to names written in
// other scripts.
bool _isNameChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '$' || u == '#' || u == '@' || u >= 0x80;
}

bool _isBreak(char c) { return c == ' ' || c == '\r' || c == '\n'; }

}  // namespace

PParseSQLString::PParseSQLString(const char* sql)
    : _sqlString(sql), _countDone(0), _countString(), dbcsMode(initDBCSTable()) {}

PParseSQLString::~PParseSQLString() {}

int PParseSQLString::isdbcs(char c) { return dbcsIsLeadByte(c); }

long PParseSQLString::_findKeyword(const TQString& text, const char* keyword, unsigned long from) {
    const char* s = text.GetString();
    const unsigned long n = text.GetLength();
    const unsigned long k = strlen(keyword);
    char quote = '\0';
    for (unsigned long i = from; i < n; ++i) {
        const char c = s[i];
        if (dbcsMode == 1 && isdbcs(c)) {
            ++i;   // the trail byte is never a quote or a keyword letter
            continue;
        }
        if (quote) {
            // A doubled quote inside a quoted text closes and reopens it.
            if (c == quote) quote = '\0';
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if (i + k <= n && memcmp(s + i, keyword, k) == 0 && (i == 0 || !_isNameChar(s[i - 1])) &&
            (i + k == n || !_isNameChar(s[i + k])))
            return static_cast<long>(i);
        // Skip the rest of a name so that a keyword is only found at its start.
        if (_isNameChar(c))
            while (i + 1 < n && _isNameChar(s[i + 1]) && !(dbcsMode == 1 && isdbcs(s[i + 1]))) ++i;
    }
    return -1;
}

TQString PParseSQLString::countSelectString() {
    if (_countString.GetLength() != 0 || _countDone == 1) return _countString;
    _countDone = 1;

    const char* s = _sqlString.GetString();
    const unsigned long n = _sqlString.GetLength();
    unsigned long begin = 0;
    while (begin < n && _isBreak(s[begin])) ++begin;
    unsigned long end = begin;
    while (end < n && s[end] != '\0' && !_isBreak(s[end])) {
        if (dbcsMode == 1 && isdbcs(s[end]) && end + 1 < n) ++end;
        ++end;
    }
    TQString word(s + begin, end - begin);
    word.strip();
    word.upperCase();
    if (word != "SELECT") return _countString;

    TQString upper(_sqlString);
    upper.upperCase();
    const long from = _findKeyword(upper, "FROM");
    // Without a FROM clause there is nothing to count from.
    if (from < 0) return _countString;
    _countString = TQString("SELECT") + " count(*) " + TQString(s + from, n - from);
    return _countString;
}

tqCollection* PParseSQLString::listTables() {
    TQSequentialCollection* tables = new TQSequentialCollection();
    try {
        TQString upper(_sqlString);
        upper.upperCase();
        const long from = _findKeyword(upper, "FROM");
        if (from < 0) return tables;
        TQString text(upper.GetString() + from + 4, upper.GetLength() - from - 4);
        text.strip();
        // One cut only: WHERE, or else GROUP, or else HAVING.
        for (const char* keyword : {"WHERE", "GROUP", "HAVING"}) {
            const long at = _findKeyword(text, keyword);
            if (at >= 0) {
                text = TQString(text.GetString(), static_cast<unsigned long>(at));
                break;
            }
        }
        text.strip();
        if (text.GetLength() == 0) return tables;
        PParseSeparatedString names(text, ',', 1);
        for (unsigned long i = 1; i <= names.numberOfStrings(); ++i)
            tables->addElement(TQAny(static_cast<void*>(new TQString(names.string(i)))));
    } catch (...) {
        delete tables;
        throw;
    }
    return tables;
}

TQString PParseSQLString::unDoubleQuoteString(const char* text) {
    if (!text) return TQString();
    const size_t n = strlen(text);
    if (n > 1 && text[0] == '"' && text[n - 1] == '"' && !memchr(text + 1, '"', n - 2))
        return TQString(text + 1, n - 2);
    return TQString(text);
}
