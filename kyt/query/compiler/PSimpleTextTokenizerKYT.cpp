/*
 * Reads a search string from left to right, one signed term for each call of NextToken. The
 * constructor trims the text and refuses a blank one; after that, remaining holds what has not
 * been read yet, and both NextToken and _readTerm cut from its front and store the rest back. The
 * wildcard flag builds up as terms are read, so its answer covers the whole text only after the
 * last term.
 */
#include "PSimpleTextTokenizerKYT.h"

#include <string>

#include "PLogManagerKYT.h"
#include "PQuerySyntaxExceptionKYT.h"
#include "PQueryUtilKYT.h"
#include "PThrow.h"
#include "XQPELog.h"

namespace {
bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
std::string stripped(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}
std::string plain(const TQString& t) { return std::string(static_cast<const char*>(t), t.length()); }
TQString text(const std::string& s) { return TQString(s.data(), s.size()); }
}  // namespace

PSimpleTextTokenizerKYT::PSimpleTextTokenizerKYT(const char* input) : hasSqlWildcards(0) {
    // A null input counts as an empty text and so ends in the exception below.
    remaining = text(stripped(input ? input : ""));
    if (remaining.length() == 0) {
        PQuerySyntaxExceptionKYT e("Tokenizer constructor, query string is empty");
        vloPrepareThrow(e, PThrowSite{"kyt/PSimpleTextTokenizerKYT",
                                      "PSimpleTextTokenizerKYT::PSimpleTextTokenizerKYT", 0});
        throw e;
    }
}

TQString PSimpleTextTokenizerKYT::_readTerm() {
    std::string rest = stripped(plain(remaining));
    std::string term;
    size_t end = std::string::npos;  // 0-based position of the end mark
    if (!rest.empty() && rest[0] == '\'') {
        for (size_t i = 1; i < rest.size(); ++i) {
            if (rest[i] != '\'') continue;
            // Two quotes in a row are one quote inside the phrase, so both are skipped: in 'it''s'
            // the phrase ends at position 6, not at 3.
            if (i + 1 < rest.size() && rest[i + 1] == '\'') {
                ++i;
                continue;
            }
            end = i;
            break;
        }
        term = end == std::string::npos ? rest.substr(1) : rest.substr(1, end - 1);
    } else {
        end = rest.find(' ');
        term = end == std::string::npos ? rest : rest.substr(0, end);
    }
    rest = end == std::string::npos ? std::string() : stripped(rest.substr(end + 1));
    remaining = text(rest);
    TQString out = text(term);
    PQueryUtilKYT::TQStringReplace(out, "''", "'");
    PQueryUtilKYT::TQStringReplace(out, "\"", "\"\"");
    out.strip();
    const std::string done = plain(out);
    if (!hasSqlWildcards && done.find_first_of("%_") != std::string::npos) hasSqlWildcards = 1;
    return out;
}

PSimpleTextTokenKYT* PSimpleTextTokenizerKYT::NextToken() {
    std::string rest = stripped(plain(remaining));
    remaining = text(rest);
    if (rest.empty()) return new PSimpleTextTokenKYT(PSimpleTextTokenKYT::SIMPLE_TEXT_END, TQString());
    int32_t type = PSimpleTextTokenKYT::SIMPLE_TEXT_TERM;
    if (rest[0] == '+' || rest[0] == '-') {
        type = rest[0] == '+' ? PSimpleTextTokenKYT::SIMPLE_TEXT_REQUIRED : PSimpleTextTokenKYT::SIMPLE_TEXT_EXCLUDED;
        rest = stripped(rest.substr(1));
        remaining = text(rest);
        // A sign straight after a sign gives an empty term and stays unread: +-a yields a required
        // token without text, then an excluded a.
        if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) return new PSimpleTextTokenKYT(type, TQString());
    }
    return new PSimpleTextTokenKYT(type, _readTerm());
}
