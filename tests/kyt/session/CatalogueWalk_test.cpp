// Every message the libraries raise has a text in the catalogue it is looked
// up in: the ids written at the raise sites of the core library and of the
// main, relational and federated connectors, in every form they take there
// (a raise helper's argument, an id chosen by action, a table of return
// codes and their messages, a helper or record that carries ids for a
// later raise), and the ids the main connector's tables map library-server
// return codes and socket and file codes onto. A missing text reaches an
// application as the catalogue's "not found" line instead.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PClsEnvKYT.h"
#include "pXDOErrorKYT.h"
#include "tqAbstractItemCRUDKYT.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = VLO_SOURCE_DIR;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The ids of a catalogue source: a number, a tab, then the text.
std::set<int> catalogue(const char* file) {
    std::set<int> ids;
    std::istringstream in(readFile(kRoot / "msg" / file));
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab == 0 || tab == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
        ids.insert(std::stoi(line.substr(0, tab)));
    }
    return ids;
}

enum class Catalogue { core, kyt, fed, tabra, ls, coreOrFed, none };

struct Token {
    enum Kind { word, number, punct, text } kind;
    std::string s;
};

// The tokens of a source without its comments; string and character
// literals become one token each, so no number inside them is read.
std::vector<Token> tokensOf(const std::string& src) {
    std::vector<Token> out;
    size_t i = 0;
    const size_t n = src.size();
    while (i < n) {
        const char c = src[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (src.compare(i, 2, "//") == 0) {
            i = src.find('\n', i);
            if (i == std::string::npos) i = n;
        } else if (src.compare(i, 2, "/*") == 0) {
            i = src.find("*/", i + 2);
            i = i == std::string::npos ? n : i + 2;
        } else if (src.compare(i, 2, "R\"") == 0) {
            const size_t open = src.find('(', i);
            const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
            const size_t end = src.find(close, open);
            i = end == std::string::npos ? n : end + close.size();
            out.push_back({Token::text, "\"\""});
        } else if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < n && src[j] != c && src[j] != '\n') j += src[j] == '\\' ? 2 : 1;
            i = j + 1;
            out.push_back({Token::text, "\"\""});
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t j = i;
            while (j < n && (std::isalnum(static_cast<unsigned char>(src[j])) || src[j] == '_' ||
                             (src.compare(j, 2, "::") == 0 && j + 2 < n &&
                              (std::isalpha(static_cast<unsigned char>(src[j + 2])) || src[j + 2] == '_'))))
                j += src[j] == ':' ? 2 : 1;
            out.push_back({Token::word, src.substr(i, j - i)});
            i = j;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t j = i;
            while (j < n && (std::isalnum(static_cast<unsigned char>(src[j])) || src[j] == '.' || src[j] == '\'')) ++j;
            out.push_back({Token::number, src.substr(i, j - i)});
            i = j;
        } else {
            static const char* const pairs[] = {"::", "==", "!=", "<=", ">=", "&&", "||", "->", "<<", ">>"};
            std::string p(1, c);
            for (const char* two : pairs)
                if (src.compare(i, 2, two) == 0) p = two;
            out.push_back({Token::punct, p});
            i += p.size();
        }
    }
    return out;
}

bool isPlainNumber(const Token& t) {
    return t.kind == Token::number && t.s.find_first_not_of("0123456789") == std::string::npos && t.s.size() < 7;
}

// The index of the bracket that closes the one at `open`.
size_t closing(const std::vector<Token>& t, size_t open) {
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        const std::string& s = t[i].s;
        if (t[i].kind != Token::punct) continue;
        if (s == "(" || s == "[" || s == "{") ++depth;
        if (s == ")" || s == "]" || s == "}") {
            if (--depth == 0) return i;
        }
    }
    return t.size() - 1;
}

bool isOperator(const std::string& s) {
    static const std::set<std::string> ops = {"==", "!=", "<", ">", "<=", ">=", "+", "-", "*", "/", "%", "&", "|",
                                              "<<", ">>", "[", "]"};
    return ops.count(s) != 0;
}

// A library-server return code or a negative SQL code leading a row.
bool leadsReturnCodeRow(const std::vector<Token>& t, size_t first, size_t end) {
    if (first >= end) return false;
    if (t[first].s == "-" && first + 1 < end && isPlainNumber(t[first + 1])) return true;
    if (!isPlainNumber(t[first])) return false;
    const int value = std::stoi(t[first].s);
    return value >= 7000 && value <= 7999;
}

// Whether the arguments of a call hold a table of return codes and ids.
bool holdsReturnCodeTable(const std::vector<Token>& t, size_t open, size_t close) {
    for (size_t i = open + 1; i < close; ++i) {
        if (t[i].s == "(") i = closing(t, i);
        else if (t[i].s == "{" && (leadsReturnCodeRow(t, i + 1, close) ||
                                   (t[i + 1].s == "{" && leadsReturnCodeRow(t, i + 2, close))))
            return true;
    }
    return false;
}

struct Walk {
    std::map<std::pair<Catalogue, int>, std::string> ids;   // id -> a place that raises it
    std::string where;

    void add(Catalogue c, int id) {
        if (c == Catalogue::none || id < 10) return;
        ids.emplace(std::make_pair(c, id), where);
    }

    // The rows of a table {code, id, ...}: every plain number after the
    // first of a row; nested rows are read one by one.
    void table(const std::vector<Token>& t, size_t open, size_t close, Catalogue c) {
        bool nested = false;
        for (size_t i = open + 1; i < close; ++i)
            if (t[i].s == "{") {
                nested = true;
                const size_t end = closing(t, i);
                table(t, i, end, c);
                i = end;
            }
        if (nested || !leadsReturnCodeRow(t, open + 1, close)) return;
        size_t i = open + 1;
        while (i < close && t[i].s != ",") ++i;
        for (; i < close; ++i)
            if (isPlainNumber(t[i]) && !isOperator(t[i - 1].s) && !isOperator(t[i + 1].s)) add(c, std::stoi(t[i].s));
    }

    // The ids among the arguments of a call: plain numbers of at least
    // `least` outside any nested call and not an operand of a comparison or
    // of arithmetic (an id chosen by a conditional is read in each branch);
    // `only` >= 0 reads that argument alone.
    void arguments(const std::vector<Token>& t, size_t open, size_t close, Catalogue c, int least, int only) {
        int argument = 0;
        for (size_t i = open + 1; i < close; ++i) {
            const std::string& s = t[i].s;
            if (s == ",") {
                ++argument;
            } else if (s == "(" || s == "[") {
                i = closing(t, i);
            } else if (s == "{") {
                const size_t end = closing(t, i);
                table(t, i, end, c);
                i = end;
            } else if (isPlainNumber(t[i]) && (only < 0 || argument == only) && !isOperator(t[i - 1].s) &&
                       !isOperator(t[i + 1].s)) {
                const int value = std::stoi(s);
                if (value >= least) add(c, value);
            }
        }
    }

    // The ids of a conditional that chooses by action: the values of
    // `action == 1 ? A : action == 2 ? B : C`.
    void byAction(const std::vector<Token>& t, size_t i, Catalogue c) {
        for (size_t j = i; j + 2 < t.size() && t[j].s != ";" && t[j].s != ")"; ++j)
            if ((t[j].s == "?" || t[j].s == ":") && isPlainNumber(t[j + 1]) &&
                (t[j + 2].s == ":" || t[j + 2].s == ";" || t[j + 2].s == ")" || t[j + 2].s == ",") &&
                std::stoi(t[j + 1].s) >= 300)
                add(c, std::stoi(t[j + 1].s));
    }
};

std::string lastPart(const std::string& name) {
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Helpers whose ids go to a catalogue other than their library's, and
// helpers whose id is one argument among numbers of other kinds.
struct Helper {
    const char* library;
    const char* name;
    Catalogue catalogue;
    int argument;   // -1: every argument
};
const Helper kHelpers[] = {
    {"tabra", "raiseXdo", Catalogue::core, -1},
    {"fed", "refuse", Catalogue::core, 0},  // the query text's refusals
    {"fed", "raiseFile", Catalogue::core, 0},
    {"fed", "raise", Catalogue::core, 0},             // the catalogue database's failures
    {"fed", "raiseEngine", Catalogue::coreOrFed, 0},  // core below 2401, else federated
    {"fed", "PWorkflowUtil::raiseEngine", Catalogue::coreOrFed, 0},
    {"fed", "PWorkflowUtil::engineFailureText", Catalogue::coreOrFed, 0},
    {"fed", "PWorkflowUtil::raiseCore", Catalogue::core, 1},  // (id, core text, ...)
    {"fed", "raiseCore", Catalogue::core, -1},
    {"fed", "executeOrRaise", Catalogue::fed, 2},  // (procedure, count, message)
    {"fed", "refuseLonger", Catalogue::none, -1},  // (text, limit, ...): refused with 303
    {"kyt", "throwKYTException", Catalogue::kyt, -1},
    {"kyt", "raiseUsage", Catalogue::none, -1},  // (text, id, ...): the text's lookup is walked
};

// Calls and records that carry ids for a raise made later, beside numbers
// of other kinds below 300 (keyword classes, element ids, counts).
const char* const kCarriers[] = {"codeToSend", "_defineDomain", "_PrivilegeList", "_addHeld", "_listSimple"};

Catalogue catalogueOf(const std::string& library, const std::string& name, int& argument) {
    argument = -1;
    for (const Helper& h : kHelpers)
        if (library == h.library && name == h.name) {
            argument = h.argument;
            return h.catalogue;
        }
    const std::string last = lastPart(name);
    if (name == "vloRaise" || name == "vloPrepareThrow" || name == "vloRethrowAs" || last == "setThrown")
        return Catalogue::none;   // the text is given: its own lookup is walked
    if (name == "PClsEnvLS::gantryMsg") return Catalogue::ls;
    if (name == "PClsEnvKYT::gantryMsg") return Catalogue::kyt;
    if (name == "PClsEnvFed::gantryMsg") return Catalogue::fed;
    if (name == "PClsEnvTabra::gantryMsg") return Catalogue::tabra;
    if (name == "PClsEnv::gantryMsg" || last == "coreMessage" || name == "throwUsageError" ||
        name == "throwSystemError" || last.rfind("vloRaiseCore", 0) == 0 || last.rfind("raiseCore", 0) == 0 ||
        last == "VLO_POOL_RAISE")
        return Catalogue::core;
    if (library == "core") return Catalogue::core;
    if (library == "kyt") return Catalogue::kyt;
    if (library == "fed") return Catalogue::fed;
    return Catalogue::tabra;
}

bool isRaiseName(const std::string& name) {
    static const std::regex family("(raise|Raise|RAISE|refuse|Refuse|throw|Throw|fail|Fail|gantryMsg|coreMessage|Error$)");
    return std::regex_search(lastPart(name), family);
}

// The walk over one library's folder.
void walkLibrary(Walk& walk, const std::string& library) {
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / library)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".y" && ext != ".l")) continue;
        const std::vector<Token> t = tokensOf(readFile(entry.path()));
        walk.where = fs::relative(entry.path(), kRoot).string();
        int unused = -1;
        const Catalogue own = catalogueOf(library, "", unused);
        for (size_t i = 0; i + 1 < t.size(); ++i) {
            if (t[i].kind == Token::word && (t[i].s == "action" || t[i].s == "Action") && t[i + 1].s == "==")
                walk.byAction(t, i, own);
            if (t[i].s == "{" && leadsReturnCodeRow(t, i + 1, t.size())) {
                const size_t end = closing(t, i);
                walk.table(t, i, end, own);
            }
            if (t[i].kind != Token::word) continue;
            size_t j = i + 1;
            if (t[j].s == "<") {   // template arguments
                int depth = 0;
                for (; j < t.size(); ++j) {
                    if (t[j].s == "<") ++depth;
                    if (t[j].s == ">") --depth;
                    if (t[j].s == ">>") depth -= 2;
                    if (depth <= 0 || t[j].s == ";") break;
                }
                ++j;
            }
            if (j >= t.size()) break;
            bool carrier = false;
            for (const char* c : kCarriers) carrier = carrier || lastPart(t[i].s) == c;
            if (carrier && t[j].kind == Token::word && j + 1 < t.size() && t[j + 1].s == "{") ++j;   // a record
            if (t[j].s != "(" && !(carrier && t[j].s == "{")) continue;
            const size_t close = closing(t, j);
            if (carrier || (!isRaiseName(t[i].s) && holdsReturnCodeTable(t, j, close))) {
                // a table helper's other ids, such as its default, are read too
                walk.arguments(t, j, close, own, 300, -1);
            } else if (isRaiseName(t[i].s)) {
                int argument = -1;
                const Catalogue c = catalogueOf(library, t[i].s, argument);
                walk.arguments(t, j, close, c, 10, argument);
            }
        }
    }
}

std::map<std::pair<Catalogue, int>, std::string> raisedIds() {
    Walk walk;
    for (const char* library : {"core", "kyt", "fed", "tabra"}) walkLibrary(walk, library);
    return walk.ids;
}

TEST(CatalogueWalk, EveryIdRaisedHasATextInItsCatalogue) {
    const std::map<Catalogue, std::set<int>> texts = {
        {Catalogue::core, catalogue("vlomsg8171d.txt")},       {Catalogue::kyt, catalogue("vlomsgkyt8171d.txt")},
        {Catalogue::fed, catalogue("vlomsgfed8171d.txt")},     {Catalogue::tabra, catalogue("vlomsgtabra8171.txt")},
        {Catalogue::ls, catalogue("vlomsgls8171d.txt")},
    };
    const auto has = [&](Catalogue c, int id) {
        if (c == Catalogue::coreOrFed) c = id < 2401 ? Catalogue::core : Catalogue::fed;
        // Looked up where no text is kept, by design: the federated
        // catalogue keeps none below its fallback 2401, and a content
        // object's refusals of a document part read the core catalogue's
        // fallback.
        if (c == Catalogue::fed && id < 2401) return true;
        if (c == Catalogue::core && (id == 7180 || id == 7181)) return true;
        return texts.at(c).count(id) != 0;
    };
    const auto ids = raisedIds();
    ASSERT_GT(ids.size(), 700u) << "the walk found too few raise sites to be reading the sources";
    for (const auto& [key, where] : ids)
        EXPECT_TRUE(has(key.first, key.second)) << key.second << " raised in " << where << " has no text";

    // Each form is read: a helper's id before its site, an id chosen by
    // action, a return-code table, a record of ids, and a core raise.
    const std::pair<Catalogue, int> forms[] = {
        {Catalogue::kyt, 3793},    // vloRaiseLSKYT<E>(3793, site(method), ...)
        {Catalogue::kyt, 3757},    // action == 1 ? 3756 : action == 2 ? 3758 : 3757
        {Catalogue::kyt, 3804},    // an id chosen by action into a variable
        {Catalogue::kyt, 5204},    // Map{7108, 5204}
        {Catalogue::kyt, 3730},    // the default of a return-code table
        {Catalogue::kyt, 3749},    // a record of a define's ids
        {Catalogue::kyt, 3766},    // an id handed to a helper with its site
        {Catalogue::core, 594},    // throwUsageError(594, ...)
        {Catalogue::fed, 2593},    // a federated return-code table
        {Catalogue::fed, 2603},    // executeOrRaise(procedure, count, message)
        {Catalogue::ls, 7005},     // a library-server text
        {Catalogue::core, 487},    // the relational connector's core raises
    };
    for (const auto& form : forms) EXPECT_EQ(ids.count(form), 1u) << form.second;
    // An item type's define chooses its id by action (add, delete,
    // update), which the walk cannot read off the raise site.
    for (int id : {3887, 3888, 3889}) EXPECT_TRUE(has(Catalogue::kyt, id)) << id;
}

// The walk's tokens: numbers inside comments and literals are not read.
TEST(CatalogueWalk, CommentsAndLiteralsHoldNoIds) {
    const std::vector<Token> t = tokensOf("raise(12 /* 345 */, \"678\", '9'); // 1011\nR\"x(1213)x\" 1415");
    std::vector<std::string> numbers;
    for (const Token& token : t)
        if (token.kind == Token::number) numbers.push_back(token.s);
    EXPECT_EQ(numbers, (std::vector<std::string>{"12", "1415"}));
}

TEST(CatalogueWalk, EveryIdTheTablesMapOntoHasAText) {
    const auto hasText = [](int id) {
        const std::string text = static_cast<const char*>(PClsEnvKYT::gantryMsg(id));
        return text.find("[ID =") == std::string::npos;
    };
    std::set<int> ids;
    for (int rc = 0; rc < 20000; ++rc) ids.insert(tqAbstractItemCRUDKYT::getErrorMessageIdKYT(rc));
    for (int code = -1; code < 12000; ++code)
        if (const int message = pXDOErrorKYT::messageOf(code)) ids.insert(message);
    ids.insert(pXDOErrorKYT::kNoOwnMessage);
    for (int id : ids) EXPECT_TRUE(hasText(id)) << id;
}

}  // namespace
