#include "ItemTypeWriteDouble.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "DefinitionDouble.h"
#include "LSBlock.h"
#include "LibraryServerDouble.h"
#include "RecordedCalls.h"

namespace lsdouble {

namespace {

using Value = tabracli::ResultValue;

std::string untilZero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

long nextId(const std::vector<ItemTypeRow>& rows, size_t idColumn, long floor) {
    long next = floor;
    for (const ItemTypeRow& r : rows)
        if (r.values.size() > idColumn && r.values[idColumn].i >= next) next = static_cast<long>(r.values[idColumn].i) + 1;
    return next;
}

bool elementsOf(tabracli::ProcedureCall& call, int clobParam, std::vector<Element>& elements) {
    Parts parts = receivedBlock(call, clobParam);
    std::string error;
    return readBlock(parts.clob, parts.blob, elements, error);
}

const ItemTypeRow* componentRow(const ItemTypeCatalog& c, long compTypeId) {
    for (const ItemTypeRow& r : c.sets[1])
        if (r.values[2].i == compTypeId) return &r;
    return nullptr;
}

ItemTypeRow* viewRow(ItemTypeCatalog& c, long viewId) {
    for (ItemTypeRow& r : c.sets[3])
        if (r.values[2].i == viewId) return &r;
    return nullptr;
}

void keepName(tabracli::ProcedureCall& call, int keywordClass, long code, const std::string& name) {
    runSql(call,
           "CREATE TABLE IF NOT EXISTS NLSKEYWORD(LANG TEXT, KWCLASS INTEGER, CODE INTEGER, NAME TEXT,"
           " DESCRIPTION TEXT)");
    runSql(call, "INSERT INTO NLSKEYWORD VALUES('ENU', ?, ?, ?, ?)",
           {Value::ofInteger(keywordClass), Value::ofInteger(code), Value::ofText(name), Value::ofText(name)});
}

void dropName(tabracli::ProcedureCall& call, int keywordClass, long code) {
    runSql(call,
           "CREATE TABLE IF NOT EXISTS NLSKEYWORD(LANG TEXT, KWCLASS INTEGER, CODE INTEGER, NAME TEXT,"
           " DESCRIPTION TEXT)");
    runSql(call, "DELETE FROM NLSKEYWORD WHERE KWCLASS = ? AND CODE = ?",
           {Value::ofInteger(keywordClass), Value::ofInteger(code)});
}

// Each listed view's parent: the listed view of its component type's
// parent, 0 for the root.
void linkTree(ItemTypeCatalog& c, const std::vector<long>& views) {
    for (long id : views) {
        ItemTypeRow* row = viewRow(c, id);
        if (row == nullptr) continue;
        const ItemTypeRow* comp = componentRow(c, static_cast<long>(row->values[3].i));
        const long parentComp = comp != nullptr ? static_cast<long>(comp->values[4].i) : 0;
        long parentView = 0;
        for (long other : views) {
            ItemTypeRow* o = viewRow(c, other);
            if (o != nullptr && parentComp != 0 && o->values[3].i == parentComp) parentView = other;
        }
        row->values[14] = num(parentView);
    }
}

// A component type's attributes, as many as the call says it sends.
void addComponentAttrWrite(const std::shared_ptr<ItemTypeCatalog>& shared) {
    tabracli::Procedures::add("KYTMODIFYCOMPATTR", [shared](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        std::vector<Element> elements;
        if (!elementsOf(call, 13, elements)) {
            answerCodes(call, 7015);
            return;
        }
        const long comp = static_cast<long>(call.param(11).integer());
        const ItemTypeRow* compRow = componentRow(*shared, comp);
        const long owner = compRow != nullptr ? compRow->owner : 0;
        std::vector<ItemTypeRow> rows;
        for (size_t i = 0; i < elements.size(); ++i) {
            if (elements[i].id != 16) continue;
            const long attr = elements[i].asLong();
            const long group = i + 1 < elements.size() && elements[i + 1].id == 36 ? elements[i + 1].asLong() : 0;
            const short flags = i + 2 < elements.size() && elements[i + 2].id == 17 ? elements[i + 2].asShort() : 0;
            rows.push_back({owner,
                            {num(owner), num(comp), num(attr), num(group), num(0), num(flags), num(0), num(0), num(0),
                             txt(""), num(3)}});
        }
        if (static_cast<long>(rows.size()) != static_cast<long>(call.param(12).integer())) {
            answerCodes(call, 7015);
            return;
        }
        for (ItemTypeRow& r : rows) shared->sets[2].push_back(std::move(r));
        answerCodes(call, 0);
    });
}

// A component view with its attributes, added, renamed or deleted; ids are
// never given twice, also after a delete.
void addComponentViewWrite(const std::shared_ptr<ItemTypeCatalog>& shared) {
    auto nextView = std::make_shared<long>(0);
    tabracli::Procedures::add("KYTDEFINECOMPVIEW", [shared, nextView](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        std::vector<Element> elements;
        if (!elementsOf(call, 17, elements)) {
            answerCodes(call, 7015);
            return;
        }
        const long action = static_cast<long>(call.param(10).integer());
        long id = static_cast<long>(call.param(12).integer());
        const std::string name = untilZero(call.param(13).bytes());
        ItemTypeCatalog& c = *shared;
        if (action == 1) {
            for (const ItemTypeRow& r : c.sets[3])
                if (untilZero(r.values[0].s) == name) {
                    answerCodes(call, 7010);
                    return;
                }
            const long comp = static_cast<long>(call.param(15).integer());
            const ItemTypeRow* compRow = componentRow(c, comp);
            const long owner = compRow != nullptr ? compRow->owner : 0;
            id = std::max(*nextView, nextId(c.sets[3], 2, 6000));
            *nextView = id + 1;
            c.sets[3].push_back({owner,
                                 {txt(name), txt(untilZero(call.param(14).bytes())), num(id), num(comp), num(0),
                                  num(owner), txt(""), txt("AM"), num(0), num(0), num(1), txt(""), txt("alice"), nul(),
                                  num(0)}});
            for (size_t i = 0; i < elements.size(); ++i) {
                if (elements[i].id != 16 || i + 4 >= elements.size()) continue;
                c.sets[4].push_back({owner,
                                     {num(owner), num(id), num(elements[i].asLong()), num(elements[i + 1].asLong()),
                                      num(elements[i + 2].asShort()), num(1), num(elements[i + 3].asShort()),
                                      txt(elements[i + 4].value), num(0), num(0), num(0), num(0), txt("")}});
            }
            keepName(call, 3, id, name);
        } else if (action == 2) {
            if (ItemTypeRow* row = viewRow(c, id)) {
                row->values[0] = txt(name);
                row->values[1] = txt(untilZero(call.param(14).bytes()));
            }
        } else if (action == 3) {
            if (viewRow(c, id) == nullptr) {
                answerCodes(call, 7010);
                return;
            }
            std::erase_if(c.sets[3], [id](const ItemTypeRow& r) { return r.values[2].i == id; });
            std::erase_if(c.sets[4], [id](const ItemTypeRow& r) { return r.values[1].i == id; });
            dropName(call, 3, id);
        }
        call.param(12).setInteger(id);
        answerCodes(call, 0);
    });
}

// An item-type view over the tree of its component views, ids never given
// twice; and the build step after it.
void addItemTypeViewWrite(const std::shared_ptr<ItemTypeCatalog>& shared) {
    auto nextItemTypeView = std::make_shared<long>(0);
    tabracli::Procedures::add("KYTDEFITEMTYPEVIEW", [shared, nextItemTypeView](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        std::vector<Element> elements;
        if (!elementsOf(call, 18, elements)) {
            answerCodes(call, 7015);
            return;
        }
        const long action = static_cast<long>(call.param(10).integer());
        long id = static_cast<long>(call.param(12).integer());
        const long itemType = static_cast<long>(call.param(15).integer());
        ItemTypeCatalog& c = *shared;
        std::vector<long> views;
        for (const Element& e : elements)
            if (e.id == 38) views.push_back(e.asLong());
        if (action == 1 || action == 2) linkTree(c, views);
        // One row per component view of the tree, the root's first.
        auto rowsFor = [&](long itemTypeViewId) {
            std::vector<long> ordered;
            for (long v : views)
                if (ItemTypeRow* row = viewRow(c, v); row != nullptr && row->values[14].i == 0) ordered.push_back(v);
            for (long v : views)
                if (std::find(ordered.begin(), ordered.end(), v) == ordered.end()) ordered.push_back(v);
            for (long v : ordered)
                c.sets[5].push_back({itemType,
                                     {num(itemType), num(itemTypeViewId), num(v), num(call.param(16).integer()),
                                      txt("alice"), nul()}});
        };
        if (action == 1) {
            id = std::max(*nextItemTypeView, nextId(c.sets[5], 1, 5000));
            *nextItemTypeView = id + 1;
            rowsFor(id);
            keepName(call, 18, id, untilZero(call.param(13).bytes()));
        } else if (action == 2) {
            std::erase_if(c.sets[5], [id](const ItemTypeRow& r) { return r.values[1].i == id; });
            rowsFor(id);
        } else if (action == 3) {
            std::erase_if(c.sets[5], [id](const ItemTypeRow& r) { return r.values[1].i == id; });
            dropName(call, 18, id);
        }
        call.param(12).setInteger(id);
        answerCodes(call, 0);
    });
    tabracli::Procedures::add("KYTBUILDCOMPVIEW", [](tabracli::ProcedureCall& call) {
        if (scripted(call)) return;
        answerCodes(call, 0);
    });
}

}  // namespace

void addItemTypeWrites(const std::shared_ptr<ItemTypeCatalog>& shared) {
    addComponentAttrWrite(shared);
    addComponentViewWrite(shared);
    addItemTypeViewWrite(shared);
}

std::string callTrail(const std::vector<std::string>& procedures) {
    static const std::map<std::string, int> idParam = {{"KYTDEFINECOMPTYPE", 26},  {"KYTDEFINEITEMTYPE", 29},
                                                       {"KYTDEFINECOMPVIEW", 12},  {"KYTDEFITEMTYPEVIEW", 12},
                                                       {"KYTBUILDCOMPVIEW", 10},   {"KYTGENACCESSMODULE", 10},
                                                       {"KYTBUILDCOMPTYPE", 10},   {"KYTMODIFYCOMPATTR", 11},
                                                       {"KYTDEFITEMTYPEREL", 11}};
    static const std::map<std::string, int> hasAction = {{"KYTDEFINECOMPTYPE", 1},
                                                         {"KYTDEFINEITEMTYPE", 1},
                                                         {"KYTDEFINECOMPVIEW", 1},
                                                         {"KYTDEFITEMTYPEVIEW", 1},
                                                         {"KYTDEFITEMTYPEREL", 1}};
    std::ostringstream out;
    for (const tabracli::CallRecord& c : tabracli::Procedures::calls()) {
        bool wanted = false;
        for (const std::string& p : procedures) wanted = wanted || p == c.name;
        if (!wanted) continue;
        std::string action = "-", id = "?";
        for (const tabracli::RecordedParam& p : c.params) {
            if (hasAction.count(c.name) != 0 && p.number == 10) action = untilZero(p.input);
            auto found = idParam.find(c.name);
            if (found != idParam.end() && p.number == found->second) id = untilZero(p.input);
        }
        out << c.name << ' ' << action << ' ' << id << ';';
    }
    return out.str();
}

}  // namespace lsdouble
