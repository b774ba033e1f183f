/*
 * Reads a federated query string by recursive descent. parse splits it at OR and AND into at most
 * two clause groups and sends each by its keyword to parametricExpr or textExpr, which cut their
 * clauses at semicolons and add a TQQSubExpr per search group or text index. Parametric conditions
 * go on through conditionTerm, which is called again on each smaller piece until comparison makes
 * a leaf. Unfinished nodes are held in unique_ptr until a parent takes them, so an error thrown
 * deep down frees what was built.
 */
#include "PQueryStringFed.h"

#include <memory>
#include <string>
#include <vector>

#include "PParseSeparatedExpr.h"
#include "PParseSeparatedString.h"
#include "PParseTokenString.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQNVPair.h"
#include "TQOpCode.h"
#include "TQQExpr.h"
#include "TQQSubExpr.h"
#include "TQQTerm.h"

namespace PQueryStringFed {

namespace {

const char* const FUNCTION = "TQDatastoreFed::execute";

TQString stripped(TQString text) {
    text.strip();
    return text;
}

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

void stripAll(std::string& s) {
    size_t b = 0;
    while (b < s.size() && isWhite(s[b])) ++b;
    size_t e = s.size();
    while (e > b && isWhite(s[e - 1])) --e;
    s = s.substr(b, e - b);
}

// The value of the first clause named `key`; `found` tells whether there
// was one.
TQString firstValue(PParseSeparatedString& clauses, const char* key, bool& found) {
    // Clause numbers start at 1, and 0 means there is none. A blank clause gives the same empty
    // text as a missing one, so callers with different errors for the two must look at found.
    const unsigned long i = clauses.tokenStringNumber(key);
    found = i != 0;
    return found ? stripped(clauses.tokenString(i).value()) : TQString();
}

// Refuses a clause under any other keyword with 303. A missing keyword passes here; the callers
// test for presence.
void requireKeywords(PParseSeparatedString& clauses, const char* first, const char* second) {
    for (unsigned long i = 1; i <= clauses.numberOfStrings(); ++i) {
        const TQString keyword = clauses.tokenString(i).name();
        if (keyword != first && keyword != second) throwUsageError(303, FUNCTION, TQString(" [") + keyword + "]");
    }
}

// Codes 6 and 7 are left out because they join terms as AND and OR, which conditionTerm has
// already split on; a leaf may not carry them.
bool isComparison(short code) {
    switch (code) {
        case 1: case 2: case 3: case 4: case 5: case 9: case 10: case 11: case 12: case 13: case 14: case 15:
        case 16: case 17:
            return true;
        default:
            return false;
    }
}

std::vector<TQString> pieces(const TQString& text, char separator) {
    PParseSeparatedString split(text, separator, 1);
    std::vector<TQString> out;
    for (unsigned long i = 1; i <= split.numberOfStrings(); ++i) out.push_back(split.string(i));
    return out;
}

// Builds a left-deep tree: parts a, b, c with code 7 become ((a 7 b) 7 c). parts must not be
// empty, since parts[0] is read unchecked; conditionTerm passes two or more.
TQQTerm* chain(std::vector<TQString> parts, short code) {
    std::unique_ptr<TQQTerm> term(conditionTerm(parts[0]));
    for (size_t i = 1; i < parts.size(); ++i) {
        std::unique_ptr<TQQTerm> right(conditionTerm(parts[i]));
        // release runs before reset, so the old tree moves into the new node instead of being
        // deleted.
        term.reset(new TQQTerm(term.release(), code, right.release()));
    }
    return term.release();
}

std::vector<TQString> splitWords(const TQString& text, const char* word) {
    const char* words[] = {word};
    PParseSeparatedExpr split(text, words, 1, 0);
    std::vector<TQString> out;
    for (unsigned long i = 1; i <= split.numberOfStrings(); ++i) out.push_back(split.string(i));
    return out;
}

TQQTerm* comparison(const TQString& text) {
    PParseTokenString clause(text);
    TQString attribute = clause.name();
    removeDelim(attribute, '\'', '\'', 1);
    const TQString op = stripped(clause.op());
    const short code = TQOpCode::toOpCode(TQString(" ") + op + " ");
    if (!isComparison(code)) throwUsageError(408, FUNCTION, TQString(" [") + op + "]");
    TQString value = stripped(clause.value());
    // These two codes need exactly two values parted by a space: 10 20 gives 10 and 20, while a
    // single value is refused with 408.
    if (code == 10 || code == 15) {
        const std::vector<TQString> values = pieces(value, ' ');
        if (values.size() != 2) throwUsageError(408, FUNCTION, TQString(" [") + op + "]");
        return new TQQTerm(attribute, code, values.data(), 2);
    }
    if (code == 11 || code == 12) {
        // The quotes come off first because they may enclose the parentheses: "(a,b)" becomes
        // (a,b), then a,b, and is cut into two values. In the other order the parentheses would
        // stay.
        removeDelim(value, '"', '"', 1);
        removeDelim(value, 1);
        if (value.length() == 0) throwUsageError(408, FUNCTION, TQString(" [") + op + "]");
        const std::vector<TQString> values = pieces(value, ',');
        return new TQQTerm(attribute, code, values.data(), static_cast<long>(values.size()));
    }
    return new TQQTerm(attribute, code, value);
}

void setTextOptions(TQQSubExpr& sub, const TQString& maxResults, const TQString& timeLimit) {
    std::vector<TQNVPair> options;
    if (maxResults.length() != 0) options.emplace_back("MAX_RESULTS", TQAny(maxResults));
    if (timeLimit.length() != 0) options.emplace_back("TIME_LIMIT", TQAny(timeLimit));
    if (!options.empty()) sub.setOptionList(options.data(), static_cast<long>(options.size()));
}

}  // namespace

void removeDelim(TQString& text, int mode) { removeDelim(text, '(', ')', mode); }

void removeDelim(TQString& text, char open, char close, int mode) {
    std::string s = static_cast<const char*>(text);
    stripAll(s);
    // Mode 0 takes off a single layer, so ((a)) gives (a), and does not use open and close.
    if (mode == 0) {
        if (s.size() < 2 || s.front() != '(' || s.back() != ')') throwUsageError(405, FUNCTION, "");
        s = s.substr(1, s.size() - 2);
        stripAll(s);
        text = s.c_str();
        return;
    }
    // Each round takes off one pair, and only if the first and last characters belong together. In
    // (a) AND (b) the scan of the inside meets a closing parenthesis at depth 0, count falls to -1
    // and the text stays whole; ((a)) ends both rounds at 0 and leaves a.
    while (s.size() >= 2 && s.front() == open && s.back() == close) {
        long count = 0;
        bool adding = true;
        for (size_t i = 1; i + 1 < s.size(); ++i) {
            if (open != close) {
                if (s[i] == open) ++count;
                else if (s[i] == close && --count < 0) break;
            } else if (s[i] == open) {
                // Equal delimiters cannot be told apart as opening or closing, so they count up
                // and down in turn; an odd number inside leaves 1 and raises 405.
                count += adding ? 1 : -1;
                adding = !adding;
            }
        }
        if (count > 0) throwUsageError(405, FUNCTION, "");
        if (count < 0) break;
        s = s.substr(1, s.size() - 2);
        stripAll(s);
    }
    text = s.c_str();
}

TQQTerm* conditionTerm(const TQString& condition) {
    TQString copy = condition;
    removeDelim(copy, 1);
    // OR is split first so that it ends up nearest the root and AND binds tighter: A=1 AND B=2 OR
    // C=3 becomes (A=1 AND B=2) OR C=3.
    std::vector<TQString> parts = splitWords(copy, "OR");
    if (parts.size() >= 2) return chain(parts, 7);
    parts = splitWords(copy, "AND");
    if (parts.size() >= 2) return chain(parts, 6);
    return comparison(copy);
}

// The search clause of a parametric or text query string: present, not empty, its parentheses taken off.
TQString searchClause(PParseSeparatedString& clauses, const char* keyword) {
    requireKeywords(clauses, keyword, "OPTION");
    bool found = false;
    TQString search = firstValue(clauses, keyword, found);
    if (!found) throwUsageError(406, FUNCTION, TQString(" [") + "SEARCH" + "]");
    if (search.length() == 0) throwUsageError(331, FUNCTION, "");
    removeDelim(search, 0);
    return search;
}

TQQExpr* parametricExpr(const TQString& text) {
    PParseSeparatedString clauses(text, ';', 1);
    const TQString search = searchClause(clauses, "PARAMETRIC_SEARCH");
    auto expr = std::make_unique<TQQExpr>();
    expr->setQLType(3);
    bool found = false;
    PParseSeparatedString groups(search, ';', 1);
    for (unsigned long g = 1; g <= groups.numberOfStrings(); ++g) {
        auto sub = std::make_unique<TQQSubExpr>();
        sub->setTranslation(1);
        PParseSeparatedString group(groups.string(g), ',', 1);
        const TQString entity = firstValue(group, "ENTITY", found);
        if (entity.length() != 0) sub->setEntityName(entity);
        const TQString maxResults = firstValue(group, "MAX_RESULTS", found);
        if (maxResults.length() != 0) {
            const TQNVPair options[2] = {TQNVPair("MAX_RESULTS", TQAny(maxResults)), TQNVPair("End", TQAny())};
            sub->setOptionList(options, 2);
        }
        TQString cond = firstValue(group, "COND", found);
        if (!found || cond.length() == 0) throwUsageError(331, FUNCTION, "");
        removeDelim(cond, 0);
        // COND=() is allowed and gives an empty term; conditionTerm would take the empty text for
        // a comparison.
        sub->setQueryTerm(cond.length() != 0 ? conditionTerm(cond) : new TQQTerm());
        expr->addSubQuery(sub.release());
    }
    // Every lookup in this function overwrites found, so it must be tested before the next
    // firstValue call.
    TQString option = firstValue(clauses, "OPTION", found);
    if (found) {
        if (option.length() == 0) throwUsageError(407, FUNCTION, "");
        removeDelim(option, 0);
        PParseSeparatedString options(option, ';', 1);
        const TQString content = firstValue(options, "CONTENT", found);
        if (found) {
            if (content != "YES" && content != "NO" && content != "IDONLY" && content != "ATTRONLY")
                throwUsageError(408, FUNCTION, TQString(" [") + content + "]");
            const TQNVPair pair("CONTENT", TQAny(content));
            expr->setOptionList(&pair, 1);
        }
    }
    return expr.release();
}

TQQExpr* textExpr(const TQString& text) {
    PParseSeparatedString clauses(text, ';', 1);
    const TQString search = searchClause(clauses, "TEXT_SEARCH");
    bool found = false;
    PParseSeparatedString textClauses(search, ';', 1);
    TQString condition = firstValue(textClauses, "COND", found);
    if (!found) throwUsageError(331, FUNCTION, "");
    // OPTION is required here, unlike in parametricExpr, because SEARCH_INDEX or ASSOCIATED_ENTITY
    // has to come from it.
    TQString option = firstValue(clauses, "OPTION", found);
    if (!found) throwUsageError(406, FUNCTION, TQString(" [") + "SEARCH_INDEX" + "]");
    if (option.length() == 0) throwUsageError(407, FUNCTION, "");
    removeDelim(option, 0);
    PParseSeparatedString options(option, ';', 1);
    const TQString maxResults = firstValue(options, "MAX_RESULTS", found);
    const TQString associated = firstValue(options, "ASSOCIATED_ENTITY", found);
    const TQString timeLimit = firstValue(options, "TIME_LIMIT", found);
    bool hasIndex = false;
    TQString indexes = firstValue(options, "SEARCH_INDEX", hasIndex);

    // The condition must stand in parentheses and then loses one pair of single quotes, so ('cat')
    // becomes cat. It goes into the term whole and is not split on AND and OR here.
    removeDelim(condition, 0);
    std::string prepared = static_cast<const char*>(condition);
    if (prepared.size() >= 2 && prepared.front() == '\'' && prepared.back() == '\'')
        prepared = prepared.substr(1, prepared.size() - 2);
    auto expr = std::make_unique<TQQExpr>();
    expr->setQLType(1);
    auto addSub = [&](const TQString* index) {
        auto sub = std::make_unique<TQQSubExpr>();
        sub->setTranslation(1);
        if (index != nullptr) sub->setEntityName(*index);
        if (associated.length() != 0) sub->setAssociatedEntityName(associated);
        sub->setQueryTerm(prepared.empty() ? new TQQTerm() : new TQQTerm(prepared.c_str()));
        setTextOptions(*sub, maxResults, timeLimit);
        expr->addSubQuery(sub.release());
    };
    // SEARCH_INDEX=(a,b) gives two sub-expressions that differ only in their entity name. Without
    // the clause there is one, with no entity name, and the associated entity must be given.
    if (hasIndex) {
        removeDelim(indexes, 1);
        if (indexes.length() != 0)
            for (const TQString& index : pieces(indexes, ',')) addSub(&index);
    } else {
        if (associated.length() == 0) throwUsageError(406, FUNCTION, TQString(" [") + "SEARCH_INDEX" + "]");
        addSub(nullptr);
    }
    return expr.release();
}

TQQExpr* parse(const char* queryString) {
    const char* words[] = {"OR", "AND"};
    PParseSeparatedExpr groups(queryString != nullptr ? queryString : "", words, 2, 1);
    const unsigned long count = groups.numberOfStrings();
    if (count > 2) throwUsageError(303, FUNCTION, TQString(" [") + "" + "]");
    unsigned long parametric = 0;
    unsigned long text = 0;
    for (unsigned long i = 1; i <= count; ++i) {
        const TQString keyword = groups.tokenString(i).name();
        // Each keyword may occur once, in either order. The positions are kept so that the
        // parametric expression becomes the left child even when the text group came first.
        if (keyword == "PARAMETRIC_SEARCH" && parametric == 0) parametric = i;
        else if (keyword == "TEXT_SEARCH" && text == 0) text = i;
        else throwUsageError(303, FUNCTION, TQString(" [") + keyword + "]");
    }
    std::unique_ptr<TQQExpr> left(parametric != 0 ? parametricExpr(groups.string(parametric)) : nullptr);
    std::unique_ptr<TQQExpr> right(text != 0 ? textExpr(groups.string(text)) : nullptr);
    if (left != nullptr && right != nullptr) {
        // Both being set means there were two groups and so one separator, number 1. Only OR and
        // AND were asked for, so what is not AND is OR.
        const short code = groups.seperator(1) == "AND" ? 6 : 7;
        return new TQQExpr(left.release(), code, right.release());
    }
    if (left != nullptr) return left.release();
    if (right != nullptr) return right.release();
    // Reached only when there were no groups, since the loop accepts or refuses each one it sees.
    throwUsageError(303, FUNCTION, TQString(" [") + "" + "]");
}

}  // namespace PQueryStringFed
