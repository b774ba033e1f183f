#pragma once
// Test-only driver of the parse half of a compile, in the order the query
// engine runs it, over a scripted catalogue.
//
// STAND-IN: the query engine and its catalogue do not exist yet; this
// catalogue knows a fixed list of names and throws the engine's errors for
// the others, so the parser's lookups, their order and their failures can be
// shown. Replace it with the engine's catalogue when the engine lands.
#include <map>
#include <string>
#include <vector>

#include "PVector.h"
#include "QEClassInstance.h"
#include "TQLogMessageInserts.h"
#include "TQString.h"
#include "XQPECatalogue.h"
#include "XQPEErrors.h"
#include "XQPELexer.h"
#include "XQPEParseResult.h"
#include "xqpe_tab.hpp"

class ScriptedCatalogue : public XQPECatalogue {
public:
    std::map<std::string, long> components{{"Doc", 1}, {"Foo", 2}, {"Target", 3}, {"*", -208}, {"..", -209}};
    std::map<std::string, long> attributes{{"a", 10}, {"b", 11}, {"x", 12}, {"y", 13}, {"title", 14},
                                           {"ref", 15}, {"x-1", 16}};
    std::vector<std::string> lookups;

    long getComponentID(const char* name, long left, long right) override {
        return _find(components, name, 7087, left, right);
    }
    long getAttrID(const char* name, int, long left, long right) override {
        return _find(attributes, name, 7089, left, right);
    }
    long getDereferenceAttrID(const char* name, long left, long right) override {
        if (std::string(name) != "ref") _raise(5014, name, left, right);
        return _find(attributes, name, 5014, left, right);
    }

private:
    long _find(const std::map<std::string, long>& names, const char* name, long error, long left, long right) {
        lookups.push_back(name);
        auto found = names.find(name);
        if (found == names.end()) _raise(error, name, left, right);
        return found->second;
    }
    [[noreturn]] void _raise(long error, const char* name, long left, long right) {
        TQLogMessageInserts inserts;
        inserts.insert(name);
        vloRaiseKYT(xqpe::queryError(error, inserts, left, right), {"kyt/PQueryEngineKYT", "ScriptedCatalogue", 0});
    }
};

// One parse: the root and the thread's node list, which the caller sweeps.
struct ParsedQuery {
    ExpressionWithOptionalSortBy* root = nullptr;
    PVector* nodes = nullptr;
    ParsedQuery() = default;
    ParsedQuery& operator=(const ParsedQuery&) = default;
    ~ParsedQuery() { QEClassInstance::deleteInstanceList(nodes); }
};

// Parses `query`; the recorded error is rethrown after the lexer is removed
// and the node list detached (and swept), as the engine does.
inline void parseQuery(const char* query, XQPECatalogue& catalogue, ParsedQuery& out) {
    QEClassInstance::deleteInstanceList(out.nodes);
    out = ParsedQuery();
    QEClassInstance::InitializeForCurrentThread();
    TQString text(query);
    xqpeInstallLexer(&text);
    XQPEParseResult result(&catalogue);
    yyparse(&result);
    xqpeRemoveLexer();
    out.nodes = QEClassInstance::DetachForCurrentThread();
    result.rethrowError();
    out.root = result.getRoot();
}
