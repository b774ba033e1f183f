#include "ItemTypeRelDouble.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "DefinitionDouble.h"
#include "LSBlock.h"
#include "LibraryServerDouble.h"

namespace lsdouble {

namespace {

using Value = tabracli::ResultValue;

bool readElements(tabracli::ProcedureCall& call, std::vector<Element>& elements) {
    Parts parts = receivedBlock(call, 12);
    std::string error;
    return readBlock(parts.clob, parts.blob, elements, error);
}

long long number(const Element& e) { return e.type == 2 ? e.asShort() : e.asLong(); }

bool knownItemType(const ItemTypeCatalog& catalog, long id) {
    return std::any_of(catalog.sets[0].begin(), catalog.sets[0].end(), [&](const ItemTypeRow& r) { return r.owner == id; });
}

void defineRelations(ItemTypeCatalog& catalog, tabracli::ProcedureCall& call) {
    std::vector<Element> elements;
    if (!readElements(call, elements)) return answerCodes(call, 7015);
    const long action = static_cast<long>(call.param(10).integer());
    const size_t width = action == 3 ? 3 : 8;
    std::vector<std::vector<long long>> groups;
    for (size_t at = 0; at < elements.size();) {
        if (elements[at].id != 96 || number(elements[at]) != 1055 || at + width > elements.size())
            return answerCodes(call, 7015);
        std::vector<long long> g;
        for (size_t k = 1; k < width; ++k) g.push_back(number(elements[at + k]));
        groups.push_back(g);
        at += width;
    }
    if (static_cast<long long>(groups.size()) != call.param(11).integer()) return answerCodes(call, 7015);
    auto& rows = catalog.sets[9];
    auto find = [&](long long source, long long target) {
        return std::find_if(rows.begin(), rows.end(),
                            [&](const ItemTypeRow& r) { return r.values[0].i == source && r.values[1].i == target; });
    };
    // Checked before anything changes: the call is all or nothing.
    for (const auto& g : groups) {
        const bool exists = find(g[0], g[1]) != rows.end();
        if (action == 1 && (!knownItemType(catalog, static_cast<long>(g[0])) || !knownItemType(catalog, static_cast<long>(g[1]))))
            return answerCodes(call, 7913, 0, -530);
        if ((action == 1 && exists) || (action != 1 && !exists)) return answerCodes(call, 7010);
    }
    for (const auto& g : groups) {
        std::vector<Value> v;
        for (long long n : g) v.push_back(num(n));
        if (action == 1) rows.push_back({static_cast<long>(g[0]), v});
        else if (action == 2) find(g[0], g[1])->values = v;
        else rows.erase(find(g[0], g[1]));
    }
    answerCodes(call, 0);
}

void defineRules(ItemTypeCatalog& catalog, tabracli::ProcedureCall& call) {
    std::vector<Element> elements;
    if (!readElements(call, elements) || elements.size() % 8 != 0 ||
        static_cast<long long>(elements.size() / 8) != call.param(11).integer())
        return answerCodes(call, 7015);
    const long action = static_cast<long>(call.param(10).integer());
    std::vector<std::vector<long long>> rules;
    for (size_t at = 0; at < elements.size(); at += 8) {
        std::vector<long long> r;
        for (size_t k = 0; k < 8; ++k) r.push_back(number(elements[at + k]));
        rules.push_back(r);
    }
    auto& rows = catalog.sets[7];
    auto sameKey = [](const std::vector<Value>& row, const std::vector<long long>& r) {
        for (int k : {0, 1, 2, 3, 5, 6})
            if (row[k].i != r[k]) return false;
        return true;
    };
    auto samePair = [](const std::vector<Value>& row, const std::vector<long long>& r) {
        return row[0].i == r[0] && row[2].i == r[2];
    };
    if (action == 1)
        for (const auto& r : rules)
            for (const ItemTypeRow& row : rows)
                if (sameKey(row.values, r)) return answerCodes(call, 7123);
    if (action == 2 || action == 3)
        for (const auto& r : rules)
            std::erase_if(rows, [&](const ItemTypeRow& row) { return samePair(row.values, r); });
    if (action == 1 || action == 2)
        for (const auto& r : rules) {
            std::vector<Value> v;
            for (long long n : r) v.push_back(num(n));
            rows.push_back({static_cast<long>(r[2]), v});
        }
    answerCodes(call, 0);
}

tabracli::ResultRows relationRows(const ItemTypeCatalog& catalog) {
    tabracli::ResultRows out;
    const SQLSMALLINT types[7] = {SQL_INTEGER, SQL_INTEGER, SQL_SMALLINT, SQL_SMALLINT,
                                  SQL_INTEGER, SQL_SMALLINT, SQL_SMALLINT};
    for (int c = 0; c < 7; ++c)
        out.columns.push_back({"C" + std::to_string(c + 1), types[c], static_cast<SQLULEN>(types[c] == SQL_INTEGER ? 10 : 5),
                               0, SQL_NULLABLE});
    for (const ItemTypeRow& r : catalog.sets[9]) out.rows.push_back(r.values);
    return out;
}

}  // namespace

void addRelationProcedures(std::shared_ptr<ItemTypeCatalog> catalog) {
    tabracli::Procedures::add("KYTDEFITEMTYPEREL", [catalog](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        defineRelations(*catalog, call);
    });
    tabracli::Procedures::add("KYTLISTITEMTYPEREL", [catalog](tabracli::ProcedureCall& call) {
        const bool failed = scripted(call);
        call.addResultSet(failed ? relationRows(ItemTypeCatalog{}) : relationRows(*catalog));
        if (!failed) answerCodes(call, 0);
    });
    tabracli::Procedures::add("KYTDEFINEAUTOFLDR", [catalog](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        defineRules(*catalog, call);
    });
}

void failNthCall(const std::string& procedure, int n, long returnCode, long sqlCode) {
    tabracli::ProcedureHandler inner;
    tabracli::Procedures::find(procedure, inner);
    auto seen = std::make_shared<std::atomic<int>>(0);
    tabracli::Procedures::add(procedure, [inner, seen, n, returnCode, sqlCode](tabracli::ProcedureCall& call) {
        if (++*seen == n) return answerCodes(call, returnCode, 0, sqlCode);
        if (inner) inner(call);
    });
}

}  // namespace lsdouble
