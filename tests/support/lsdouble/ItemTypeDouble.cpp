#include "ItemTypeDouble.h"

#include <algorithm>

#include "DataModelDouble.h"
#include "DefinitionDouble.h"
#include "LSBlock.h"
#include "LibraryServerDouble.h"

namespace lsdouble {

namespace {

using Value = tabracli::ResultValue;

// Column kinds: i integer, s smallint, t<n> char of n, d timestamp.
struct Col {
    char kind;
    int size;
};

const std::vector<Col> kLayouts[10] = {
    {{'t', 32}, {'t', 254}, {'i', 0}, {'s', 0}, {'s', 0}, {'i', 0}, {'s', 0}, {'s', 0}, {'s', 0}, {'s', 0},
     {'i', 0}, {'i', 0}, {'s', 0}, {'s', 0}, {'s', 0}, {'s', 0}, {'s', 0}, {'s', 0}, {'s', 0}, {'s', 0},
     {'s', 0}, {'s', 0}, {'s', 0}, {'t', 32}, {'i', 0}},
    {{'t', 32}, {'t', 254}, {'i', 0}, {'i', 0}, {'i', 0}, {'s', 0}, {'s', 0}, {'s', 0}, {'s', 0}},
    {{'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'s', 0}, {'s', 0}, {'s', 0}, {'i', 0}, {'i', 0}, {'t', 256}, {'s', 0}},
    {{'t', 32}, {'t', 254}, {'i', 0}, {'i', 0}, {'s', 0}, {'i', 0}, {'t', 32}, {'t', 8}, {'s', 0}, {'i', 0},
     {'s', 0}, {'t', 8}, {'t', 32}, {'d', 0}, {'i', 0}},
    {{'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'s', 0}, {'s', 0}, {'s', 0}, {'t', 254}, {'s', 0}, {'i', 0}, {'i', 0},
     {'s', 0}, {'t', 256}},
    {{'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'t', 32}, {'d', 0}},
    {{'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'t', 5}, {'t', 30}, {'t', 18}, {'t', 18},
     {'t', 18}, {'t', 300}, {'t', 254}, {'t', 254}, {'t', 254}, {'t', 254}, {'t', 18}, {'t', 18}},
    {{'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'s', 0}},
    {{'i', 0}, {'i', 0}, {'i', 0}, {'s', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'t', 18}, {'s', 0}, {'s', 0}, {'t', 18},
     {'t', 128}, {'t', 18}, {'s', 0}},
    {{'i', 0}, {'i', 0}, {'s', 0}, {'s', 0}, {'i', 0}, {'s', 0}, {'s', 0}},
};

// The text-index rows of an Oracle server: one row per index option.
const std::vector<Col> kOracleTextIndexLayout = {{'i', 0},  {'s', 0},   {'i', 0},   {'t', 19},
                                                 {'t', 19}, {'t', 100}, {'t', 100}, {'s', 0}};

// The option bit of each set; 0: only with option 1.
const int kBits[10] = {2, 4, 0, 16, 32, 64, 128, 256, 0, 0};

tabracli::ResultRows emptySet(const std::vector<Col>& layout) {
    tabracli::ResultRows rows;
    int n = 0;
    for (const Col& c : layout) {
        const std::string name = "C" + std::to_string(++n);
        if (c.kind == 'i') rows.columns.push_back({name, SQL_INTEGER, 10, 0, SQL_NULLABLE});
        else if (c.kind == 's') rows.columns.push_back({name, SQL_SMALLINT, 5, 0, SQL_NULLABLE});
        else if (c.kind == 'd') rows.columns.push_back({name, SQL_TYPE_TIMESTAMP, 26, 6, SQL_NULLABLE});
        else rows.columns.push_back({name, SQL_CHAR, static_cast<SQLULEN>(c.size), 0, SQL_NULLABLE});
    }
    return rows;
}

}  // namespace

Value num(long long n) { return Value::ofInteger(n); }
Value txt(const std::string& s) { return Value::ofText(s); }
Value nul() { return Value{}; }

void addGetItemType(const ItemTypeCatalog& catalog) { addItemTypeProcedures(catalog); }

namespace {

std::string untilZero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

bool readable(tabracli::ProcedureCall& call, int clobParam) {
    Parts parts = receivedBlock(call, clobParam);
    std::vector<Element> elements;
    std::string error;
    return readBlock(parts.clob, parts.blob, elements, error);
}

long nextId(const std::vector<ItemTypeRow>& rows, size_t idColumn, long floor) {
    long next = floor;
    for (const ItemTypeRow& r : rows)
        if (r.values.size() > idColumn && r.values[idColumn].i >= next) next = static_cast<long>(r.values[idColumn].i) + 1;
    return next;
}

// Item types and component types, added and deleted.
void addItemTypeDefinitions(const std::shared_ptr<ItemTypeCatalog>& shared) {
    tabracli::Procedures::add("KYTDEFINEITEMTYPE", [shared](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        const long action = static_cast<long>(call.param(10).integer());
        const std::string name = untilZero(call.param(12).bytes());
        long id = static_cast<long>(call.param(29).integer());
        auto& items = shared->sets[0];
        if (action == 1) {
            for (const ItemTypeRow& r : items)
                if (untilZero(r.values[0].s) == name) {
                    answerCodes(call, 7010);
                    return;
                }
            id = nextId(items, 2, 2000);
            std::vector<tabracli::ResultValue> v = {txt(name), txt(untilZero(call.param(13).bytes())), num(id),
                                                    num(call.param(14).integer())};
            while (v.size() < 23) v.push_back(num(0));
            v.push_back(txt(untilZero(call.param(31).bytes())));
            v.push_back(num(call.param(32).integer()));
            items.push_back({id, v});
        } else if (action == 3) {
            for (auto& set : shared->sets)
                std::erase_if(set, [id](const ItemTypeRow& r) { return r.owner == id; });
        }
        call.param(29).setInteger(id);
        answerCodes(call, 0);
    });
    tabracli::Procedures::add("KYTDEFINECOMPTYPE", [shared](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        if (!readable(call, 21) || !readable(call, 24)) {
            answerCodes(call, 7015);
            return;
        }
        const long action = static_cast<long>(call.param(10).integer());
        long id = static_cast<long>(call.param(26).integer());
        auto& comps = shared->sets[1];
        if (action == 1) {
            id = nextId(comps, 2, 3000);
            const long owner = static_cast<long>(call.param(14).integer());
            comps.push_back({owner,
                             {txt(untilZero(call.param(12).bytes())), txt(untilZero(call.param(13).bytes())), num(id),
                              num(owner), num(call.param(15).integer()), num(call.param(16).integer()),
                              num(call.param(17).integer()), num(call.param(18).integer()),
                              num(call.param(19).integer())}});
        } else if (action == 3) {
            std::erase_if(comps, [id](const ItemTypeRow& r) { return r.values[2].i == id; });
        }
        call.param(26).setInteger(id);
        answerCodes(call, 0);
    });
}

// The text index of a known component type, and the build steps that
// follow a definition.
void addIndexAndBuildSteps(const std::shared_ptr<ItemTypeCatalog>& shared) {
    tabracli::Procedures::add("KYTDEFINENUVINDEX", [shared](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        const long comp = static_cast<long>(call.param(10).integer());
        bool known = false;
        for (const ItemTypeRow& r : shared->sets[1]) known = known || r.values[2].i == comp;
        if (!known) {
            answerCodes(call, 7015);
            return;
        }
        shared->textIndexActions.emplace_back(comp, static_cast<short>(call.param(11).integer()));
        answerCodes(call, 0);
    });
    for (const char* name : {"KYTBUILDCOMPTYPE", "KYTGENACCESSMODULE"})
        tabracli::Procedures::add(name, [](tabracli::ProcedureCall& call) {
            if (scripted(call)) return;
            answerCodes(call, 0);
        });
}

// The catalogue's sets the option asks for, of one item type or of all,
// filtered by the privileges the caller holds.
void addItemTypeReader(const std::shared_ptr<ItemTypeCatalog>& shared) {
    tabracli::Procedures::add("KYTGETITEMTYPE", [shared](tabracli::ProcedureCall& call) {
        const ItemTypeCatalog& catalog = *shared;
        if (scripted(call)) return;
        const short option = static_cast<short>(call.param(14).integer());
        long id = -1;
        if (call.param(11).integer() == 1) {
            Parts parts = receivedBlock(call, 12);
            std::vector<Element> elements;
            std::string error;
            if (!readBlock(parts.clob, parts.blob, elements, error)) {
                answerCodes(call, 7015);
                return;
            }
            for (const Element& e : elements)
                if (e.id == 55) id = e.asLong();
        }
        // Element 85 of 0 with a count of 0 is no filter.
        std::vector<long> codes;
        if (call.param(15).integer() > 0) {
            Parts parts = receivedBlock(call, 16);
            std::vector<Element> elements;
            std::string error;
            if (!readBlock(parts.clob, parts.blob, elements, error)) {
                answerCodes(call, 7015);
                return;
            }
            for (const Element& e : elements)
                if (e.id == 85) codes.push_back(e.asLong());
        }
        auto admitted = [&](long owner) {
            if (codes.empty()) return true;
            auto held = catalog.granted.find(owner);
            if (held == catalog.granted.end()) return false;
            for (long code : codes)
                if (std::find(held->second.begin(), held->second.end(), code) == held->second.end()) return false;
            return true;
        };
        if (id != -1) {
            bool known = false;
            for (const ItemTypeRow& r : catalog.sets[0]) known = known || r.owner == id;
            if (!known) {
                answerCodes(call, 7917);
                return;
            }
        }
        answerCodes(call, 0);
        long answered = 0;
        for (int set = 0; set < 10; ++set) {
            if (option != 1 && (kBits[set] & option) == 0) continue;
            const bool oracle = set == 6 && call.kind == tabracli::DatabaseKind::oracle;
            tabracli::ResultRows rows = emptySet(oracle ? kOracleTextIndexLayout : kLayouts[set]);
            for (const ItemTypeRow& r : oracle ? catalog.oracleTextIndexes : catalog.sets[set])
                if ((id == -1 || r.owner == id) && admitted(r.owner)) rows.rows.push_back(r.values);
            call.addResultSet(rows);
            ++answered;
        }
        // An Oracle server opens one cursor per set and says how many in
        // the parameter after its own (22).
        if (call.kind == tabracli::DatabaseKind::oracle) call.param(22).setInteger(answered);
    });
}

}  // namespace

std::shared_ptr<ItemTypeCatalog> addItemTypeProcedures(ItemTypeCatalog seed) {
    auto shared = std::make_shared<ItemTypeCatalog>(std::move(seed));
    addItemTypeDefinitions(shared);
    addIndexAndBuildSteps(shared);
    addItemTypeReader(shared);
    return shared;
}

}  // namespace lsdouble
