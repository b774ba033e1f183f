/*
 * Turns a simple search text into the search expression of the target database. Generate splits
 * the text into required, excluded and unsigned terms, has ReplaceWildcardsInString rewrite each
 * one, and joins them with the fragments of the database kind. In phrase form it also keeps the
 * non-excluded terms in their input order and adds a group of alternatives ending in the whole
 * phrase. The wildcard setting taken from the tokenizer must be stored before the rewriting, which
 * depends on it.
 */
#include "PSimpleTextGenerateKYT.h"

#include <memory>
#include <string>
#include <vector>

#include "MBStringWrapper.h"
#include "PClsEnvKYT.h"
#include "PQuerySyntaxExceptionKYT.h"
#include "PSimpleTextTokenizerKYT.h"
#include "PThrow.h"
#include "TQLogMessageInserts.h"

namespace {
std::string plain(const TQString& t) { return std::string(static_cast<const char*>(t), t.length()); }

// The pieces of syntax that differ by database kind; the rest of the expression is built the same
// way for both.
struct Fragments {
    const char* fuzzy;
    const char* escape;
    const char* notJoiner;
    const char* onlyExcluded;
};
constexpr Fragments TABRA{" FUZZY FORM OF 70 ", " ESCAPE \"\\\" ", " & ", "NOT "};
constexpr Fragments ORACLE{" ?", " ", " ", " % NOT "};

// Three lists with one index. The flags have no entries until rewrite sizes them, so they must not
// be read before that.
struct Terms {
    std::vector<std::string> text;
    std::vector<int> wildcard;
    std::vector<int> escape;
};

// The positive terms as one phrase: joined by blanks, enclosing double
// quotes dropped, doubled ones kept.
std::string phraseOf(const Terms& terms) {
    std::string joined;
    for (size_t i = 0; i < terms.text.size(); ++i) joined += (i ? " " : "") + terms.text[i];
    std::string out;
    for (size_t i = 0; i < joined.size(); ++i) {
        // Terms "big" and "car" join to "big" "car" and come out as big car, ready for one new
        // pair of quotes. A doubled quote is copied as a pair and skipped as a pair.
        if (joined[i] != '"') out += joined[i];
        else if (i + 1 < joined.size() && joined[i + 1] == '"') {
            out += "\"\"";
            ++i;
        }
    }
    return out;
}
}  // namespace

// A null kind becomes type 0, and whatever is not Tabra is handled with the Oracle forms.
PSimpleTextGenerateKYT::PSimpleTextGenerateKYT(KYTDBType* kind)
    : phraseForm(0), hasSqlWildcards(0), dbType(kind ? *kind : KYTDBType(0)) {}

// Rewrites one term in place: ca* becomes ca% and 50% becomes 50\% with its escape flag set. The
// term is assigned only at the end, so a refused one keeps its text. Either flag array may be null
// when the caller does not need it.
void PSimpleTextGenerateKYT::ReplaceWildcardsInString(TQString* term, int* wildcardFlags, int* escapeFlags,
                                                      unsigned index) {
    const bool oracle = dbType.getType() != KYTDBType::Tabra;
    std::string source = plain(*term);
    std::string out;
    int wildcard = 0, escape = 0;
    MBStringWrapper walker(source.data());
    char mb[50];
    while (walker.containsMoreChars()) {
        walker.setToNextChar();
        // Multibyte characters are copied whole, so a byte inside one that equals a backslash or a
        // percent sign is not taken for a special character.
        if (!walker.currentIsSBChar()) {
            const int n = walker.getCurrentMBChar(mb, sizeof mb);
            out.append(mb, static_cast<size_t>(n));
            continue;
        }
        const char c = walker.getCurrentSBChar();
        if (c == '*') {
            out += '%';
            wildcard = 1;
        } else if (c == '?') {
            out += '_';
            wildcard = 1;
        } else if (c == '%' || c == '_') {
            out += '\\';
            out += c;
            escape = 1;
        } else if (c == '\\') {
            // A backslash is accepted only before another backslash, a star or a question mark.
            // Otherwise it is reported together with the character after it; a term text ending in
            // a single backslash meets its own closing quote and is refused.
            std::string offending = "\\";
            bool refused = true;
            if (walker.containsMoreChars()) {
                walker.setToNextChar();
                if (walker.currentIsSBChar()) {
                    const char d = walker.getCurrentSBChar();
                    if (d == '\\') {
                        out += '\\';
                        // The escape flag adds an ESCAPE clause on Tabra, under which a backslash
                        // is special, so a literal one has to be written twice.
                        if (hasSqlWildcards == 1) {
                            out += '\\';
                            escape = 1;
                        }
                        refused = false;
                    } else if (d == '*' || d == '?') {
                        // An escaped star or question mark stays an ordinary character: \* becomes
                        // * for Tabra and keeps its backslash for other kinds.
                        if (oracle) out += '\\';
                        out += d;
                        refused = false;
                    } else {
                        offending += d;
                    }
                } else {
                    const int n = walker.getCurrentMBChar(mb, sizeof mb);
                    offending.append(mb, static_cast<size_t>(n));
                }
            }
            if (refused) {
                TQLogMessageInserts inserts;
                inserts.insert(TQString(offending.c_str()));
                const TQString message = PClsEnvKYT::gantryMsg(7142);
                PQuerySyntaxExceptionKYT e(static_cast<const char*>(message), 7142, inserts);
                vloPrepareThrow(e, PThrowSite{"kyt/PSimpleTextGenerateKYT",
                                              "PSimpleTextGenerateKYT::ReplaceWildcardsInString", 0});
                throw e;
            }
        } else {
            out += c;
        }
    }
    *term = TQString(out.data(), out.size());
    if (wildcardFlags) wildcardFlags[index] = wildcard;
    if (escapeFlags) escapeFlags[index] = escape;
}

TQString PSimpleTextGenerateKYT::Generate(TQString text, int phrase) {
    phraseForm = phrase;
    const Fragments& f = dbType.getType() == KYTDBType::Tabra ? TABRA : ORACLE;
    PSimpleTextTokenizerKYT tokenizer(static_cast<const char*>(text));
    Terms required, excluded, unsigned_, positive;
    for (;;) {
        std::unique_ptr<PSimpleTextTokenKYT> token(tokenizer.NextToken());
        if (token->type == PSimpleTextTokenKYT::SIMPLE_TEXT_END) break;
        const std::string quoted = "\"" + plain(token->text) + "\"";
        if (token->type == PSimpleTextTokenKYT::SIMPLE_TEXT_REQUIRED) required.text.push_back(quoted);
        else if (token->type == PSimpleTextTokenKYT::SIMPLE_TEXT_EXCLUDED) excluded.text.push_back(quoted);
        else unsigned_.text.push_back(quoted);
        // The phrase needs the terms in input order, which the separate required and unsigned
        // lists lose. The copy is taken before rewriting, so no term is rewritten twice.
        if (phraseForm && token->type != PSimpleTextTokenKYT::SIMPLE_TEXT_EXCLUDED) positive.text.push_back(quoted);
    }
    hasSqlWildcards = tokenizer.HasSqlWildcards();
    auto rewrite = [&](Terms& terms, bool wildcards) {
        // Both flag lists are sized before their data pointers are handed out, because the rewrite
        // stores by index.
        terms.escape.assign(terms.text.size(), 0);
        terms.wildcard.assign(terms.text.size(), 0);
        for (unsigned i = 0; i < terms.text.size(); ++i) {
            TQString term(terms.text[i].data(), terms.text[i].size());
            ReplaceWildcardsInString(&term, wildcards ? terms.wildcard.data() : nullptr, terms.escape.data(), i);
            terms.text[i] = plain(term);
        }
    };
    rewrite(required, false);
    rewrite(excluded, false);
    rewrite(unsigned_, true);
    if (phraseForm && !positive.text.empty()) rewrite(positive, true);
    auto esc = [&](const Terms& terms, size_t i) { return std::string(terms.escape[i] ? f.escape : ""); };
    std::string r;
    for (size_t i = 0; i < required.text.size(); ++i) r += (i ? " & " : "") + required.text[i] + esc(required, i);
    if (!unsigned_.text.empty()) {
        if (!r.empty()) r += " & ";
        // A term with a wildcard is matched as a pattern and gets no fuzzy prefix. For Tabra,
        // unsigned car and bik* give FUZZY FORM OF 70 "car" & "bik%".
        for (size_t i = 0; i < unsigned_.text.size(); ++i)
            r += std::string(i ? " & " : "") + (unsigned_.wildcard[i] ? "" : f.fuzzy) + unsigned_.text[i] +
                 esc(unsigned_, i);
    }
    if (!excluded.text.empty()) {
        // Required car with excluded red gives "car" & NOT "red" for Tabra and "car" NOT "red" for
        // Oracle. With nothing before it, the negation starts from onlyExcluded instead.
        if (!r.empty()) r += std::string(f.notJoiner) + "NOT ";
        else r = f.onlyExcluded;
        for (size_t i = 0; i < excluded.text.size(); ++i)
            r += (i ? std::string(f.notJoiner) + "NOT " : std::string()) + excluded.text[i] + esc(excluded, i);
    }
    // A phrase needs at least two terms. For Oracle, big and car add, apart from spacing, &
    // (?"big" | ?"car" | ?"big car") to the expression.
    if (phraseForm && positive.text.size() > 1) {
        auto alternatives = [&](const Terms& terms, bool withFlags) {
            std::string out;
            for (size_t i = 0; i < terms.text.size(); ++i)
                out += std::string(i ? " | " : "") + (withFlags && !terms.wildcard[i] ? f.fuzzy : "") +
                       terms.text[i] + esc(terms, i);
            return out;
        };
        bool opened = false;
        if (!required.text.empty()) {
            r += " & (" + alternatives(required, false);
            opened = true;
        }
        if (!unsigned_.text.empty()) {
            // Two positive terms mean that the required or the unsigned list is filled, so the
            // bracket closed below has been opened by one of the two branches.
            r += opened ? " | " : " & (";
            r += alternatives(unsigned_, true);
        }
        r += " | ";
        bool anyWildcard = false, anyEscape = false;
        for (size_t i = 0; i < positive.text.size(); ++i) {
            anyWildcard = anyWildcard || positive.wildcard[i];
            anyEscape = anyEscape || positive.escape[i];
        }
        // The phrase is one operand, so a wildcard in one term removes the fuzzy form from the
        // whole of it, and an escape in one term calls for the clause after it.
        if (!anyWildcard) r += f.fuzzy;
        r += "\"" + phraseOf(positive) + "\"";
        if (anyEscape) r += f.escape;
        r += ")";
    }
    return TQString(r.data(), r.size());
}
