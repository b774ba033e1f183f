/*
 * Copies a text with each adjacent pair of quotes reduced to one, from its first non-white
 * character up to its first line break. A null text gives an empty result.
 */
#include "PParseQuoteString.h"

#include <cstring>

#include "PDBCSTable.h"
#include "PParseScan.h"

PParseQuoteString::PParseQuoteString() : dbcsMode(initDBCSTable()), _quote('\'') {}

PParseQuoteString::PParseQuoteString(char quote) : dbcsMode(initDBCSTable()), _quote(quote) {}

PParseQuoteString::~PParseQuoteString() {}

int PParseQuoteString::isdbcs(char c) { return dbcsIsLeadByte(c); }

TQString PParseQuoteString::parseString(const char* text) {
    TQString result;
    if (!text) return result;
    const unsigned long n = strlen(text);
    unsigned long i = pparse::skipWhite(text, n, 0);
    while (i < n) {
        const char c = text[i];
        if (pparse::isLead(dbcsMode, c)) {
            // Both bytes of a double-byte character, untested.
            result.AppendChar(c);
            if (i + 1 < n) result.AppendChar(text[i + 1]);
            i += 2;
            continue;
        }
        result.AppendChar(c);
        ++i;
        // The break is already copied, so of a CR LF pair only the carriage return is kept.
        if (c == '\r' || c == '\n') break;
        if (c == _quote) {
            if (i >= n) break;
            const char next = text[i];
            if (pparse::isLead(dbcsMode, next)) continue;
            if (next == _quote) {
                // The first quote is already in the result, so the second is only stepped over:
                // four in a row give two.
                ++i;
            } else if (next == '\r' || next == '\n') {
                result.AppendChar(next);
                break;
            }
        }
    }
    return result;
}
