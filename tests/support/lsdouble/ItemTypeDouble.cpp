#include "ItemTypeDouble.h"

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
    {{'i', 0}, {'t', 18}},
    {{'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'s', 0}},
    {{'i', 0}, {'i', 0}, {'i', 0}, {'s', 0}, {'i', 0}, {'i', 0}, {'i', 0}, {'t', 18}, {'s', 0}, {'s', 0}, {'t', 18},
     {'t', 128}, {'t', 18}, {'s', 0}},
    {{'i', 0}, {'i', 0}, {'s', 0}, {'s', 0}, {'i', 0}, {'s', 0}, {'s', 0}},
};

// The option bit of each set; 0: only with option 1.
const int kBits[10] = {2, 4, 0, 16, 32, 64, 128, 256, 0, 0};

tabracli::ResultRows emptySet(int set) {
    tabracli::ResultRows rows;
    int n = 0;
    for (const Col& c : kLayouts[set]) {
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

void addGetItemType(const ItemTypeCatalog& catalog) {
    tabracli::Procedures::add("KYTGETITEMTYPE", [catalog](tabracli::ProcedureCall& call) {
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
        if (id != -1) {
            bool known = false;
            for (const ItemTypeRow& r : catalog.sets[0]) known = known || r.owner == id;
            if (!known) {
                answerCodes(call, 7917);
                return;
            }
        }
        answerCodes(call, 0);
        for (int set = 0; set < 10; ++set) {
            if (option != 1 && (kBits[set] & option) == 0) continue;
            tabracli::ResultRows rows = emptySet(set);
            for (const ItemTypeRow& r : catalog.sets[set])
                if (id == -1 || r.owner == id) rows.rows.push_back(r.values);
            call.addResultSet(rows);
        }
    });
}

}  // namespace lsdouble
