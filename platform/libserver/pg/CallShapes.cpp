/*
 * Parses the rows of CallShapes.inc, one text of numbers per procedure, into the shapes that tell
 * how each call is bound. callShapes() does this once, on first use, and callShape() builds a map
 * by name over the same vector. Neither is changed afterwards, so the pointers handed out stay
 * valid.
 */
#include "CallShapes.h"

#include <cstdlib>
#include <map>
#include <stdexcept>

#include "tabracli.h"

namespace libserver::pg {

bool ParamShape::input() const { return direction == SQL_PARAM_INPUT || direction == SQL_PARAM_INPUT_OUTPUT; }
bool ParamShape::output() const { return direction == SQL_PARAM_OUTPUT || direction == SQL_PARAM_INPUT_OUTPUT; }

const char* ParamShape::pgType(bool argument) const {
    switch (cType) {
        case SQL_C_SHORT: case SQL_C_SSHORT: case SQL_C_USHORT: case SQL_C_TINYINT: case SQL_C_STINYINT:
        case SQL_C_UTINYINT: case SQL_C_BIT:
            return argument ? "bigint" : "smallint";
        case SQL_C_LONG: case SQL_C_SLONG: return argument ? "bigint" : "integer";
        // An unsigned 32-bit value may reach 4294967295, past integer's 2147483647, so a result
        // needs the bigint too.
        case SQL_C_ULONG: case SQL_C_SBIGINT: case SQL_C_UBIGINT: return "bigint";
        case SQL_C_DOUBLE: case SQL_C_FLOAT: return "double precision";
        case SQL_C_BINARY: return "bytea";
        // A CLOB of a call holds zero bytes (each text of a block ends in
        // four), which no text value holds: the connector sends it as bytes.
        case SQL_C_CHAR: return sqlType == SQL_CLOB ? "bytea" : "text";
        default: return "text";
    }
}

// An in/out parameter counts here and in outputs(), so the two can add up to more than
// params.size().
int CallShape::inputs() const {
    int n = 0;
    for (const ParamShape& p : params) n += p.input() ? 1 : 0;
    return n;
}

int CallShape::outputs() const {
    int n = 0;
    for (const ParamShape& p : params) n += p.output() ? 1 : 0;
    return n;
}

namespace {

struct Row {
    const char* name;
    // One "direction:cType:sqlType:size" a parameter, blank-separated.
    const char* params;
    int resultSets;
};

// As the connector binds them (its call registry's parameter counts, each
// parameter as the call that binds it does).
const Row kRows[] = {
#include "CallShapes.inc"
};

// Each number ends at a colon, which end + 1 steps over: "1:5:5:0 4:1:12:254" gives 1, 5, 5, 0 and
// leaves p on the 4. Blanks are skipped so that the caller's loop meets the final zero.
ParamShape parse(const char*& p) {
    ParamShape s;
    char* end = nullptr;
    s.direction = static_cast<int>(std::strtol(p, &end, 10));
    s.cType = static_cast<int>(std::strtol(end + 1, &end, 10));
    s.sqlType = static_cast<int>(std::strtol(end + 1, &end, 10));
    s.size = std::strtoul(end + 1, &end, 10);
    p = end;
    while (*p == ' ') ++p;
    return s;
}

}  // namespace

const std::vector<CallShape>& callShapes() {
    static const std::vector<CallShape> shapes = [] {
        std::vector<CallShape> made;
        for (const Row& row : kRows) {
            CallShape shape;
            shape.name = row.name;
            shape.resultSets = row.resultSets;
            for (const char* p = row.params; *p;) shape.params.push_back(parse(p));
            made.push_back(std::move(shape));
        }
        return made;
    }();
    return shapes;
}

const CallShape* callShape(std::string_view name) {
    static const std::map<std::string, const CallShape*, std::less<>> byName = [] {
        std::map<std::string, const CallShape*, std::less<>> made;
        // Of two rows with the same name, emplace keeps the first.
        for (const CallShape& s : callShapes()) made.emplace(s.name, &s);
        return made;
    }();
    std::string key(name);
    // Only the ASCII letters are raised, whatever the locale; a row whose name isn't in upper case
    // would never be found.
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    auto found = byName.find(key);
    return found == byName.end() ? nullptr : found->second;
}

}  // namespace libserver::pg
