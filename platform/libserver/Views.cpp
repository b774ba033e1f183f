// Views of item types: a component view shows some of its component
// type's attributes (KYTDEFINECOMPVIEW, KYTBUILDCOMPVIEW), an item-type
// view joins component views into a tree (KYTDEFITEMTYPEVIEW). They are
// rows of the item-type catalogue that KYTGETITEMTYPE reads back beside the
// base views: the component view in set 3, its attributes in set 4, the
// item-type view's members in set 5; names are keywords (class 3 and 18).
// An item read through a view answers only the view's attributes, and a
// search through it only the rows its filters let through.
#include <map>

#include "ItemTypes.h"
#include "Items.h"

namespace libserver {

namespace {

constexpr long kClassCompView = 3;
constexpr long kClassItemTypeView = 18;
constexpr long kNameTaken = 7027;

// The comparison of a view filter's operator (the query operator codes):
// 1 equal, 2 not equal, 3 greater, 4 less, 5 like, 9 not like, 13 greater or
// equal, 14 less or equal.
const char* comparisonOf(long op) {
    switch (op) {
        case 1: return " = ";
        case 2: return " <> ";
        case 3: return " > ";
        case 4: return " < ";
        case 5: return " LIKE ";
        case 9: return " NOT LIKE ";
        case 13: return " >= ";
        case 14: return " <= ";
        default: return nullptr;
    }
}

struct ViewAttr {
    int32_t attrId = 0, groupId = 0;
    int16_t flag = 0, op = 0;
    std::string compareValue;
};

// Entries of five elements: 16 attribute, 36 group, 17 view flag, 139
// operator, 140 compare value.
std::vector<ViewAttr> viewAttrs(Call& call, int clobParam, long count) {
    const std::vector<Element> elements = requestElements(call, clobParam);
    std::string error;
    StreamReader r(elements, error);
    std::vector<ViewAttr> out;
    while (!r.finished()) {
        ViewAttr a;
        std::string value;
        if (!r.l(element::kAttributeId, a.attrId) || !r.l(element::kCompositeAttrId, a.groupId) || !r.s(element::kAttrFlag, a.flag) ||
            !r.s(element::kViewOperator, a.op) || !r.t(element::kCompareValue, value))
            throw tabracli::ProcedureError{-99999, "22000", "bad view request: " + error};
        a.compareValue = untilZero(value);
        out.push_back(a);
    }
    if (static_cast<long>(out.size()) != count)
        throw tabracli::ProcedureError{-99999, "22000", "the view's attribute count does not match its entries"};
    return out;
}

bool nameTaken(Call& call, long keywordClass, const std::string& name, long except) {
    return !query(call, "SELECT 1 FROM NLSKEYWORD WHERE KWCLASS = ? AND UPPER(NAME) = UPPER(?) AND CODE <> ?",
                  {num(keywordClass), txt(name), num(except)})
                .empty();
}

void defineCompView(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    const long action = static_cast<long>(call.param(10).integer());
    long id = static_cast<long>(call.param(12).integer());
    const std::string name = textParam(call, 13), description = textParam(call, 14);
    const long compType = static_cast<long>(call.param(15).integer());
    const std::vector<ViewAttr> attrs = viewAttrs(call, 17, static_cast<long>(call.param(16).integer()));
    if (action == 1) {
        const long itemType = itemTypeOfCompType(call, compType);
        if (itemType == 0) return answerCodes(call, kNotFound);
        if (nameTaken(call, kClassCompView, name, -1)) return answerCodes(call, kNameTaken);
        // Every attribute shown must be one of the component type's, and a
        // filter one of the comparisons the server makes.
        std::vector<std::vector<Value>> bases;
        for (const ViewAttr& a : attrs) {
            if (!a.compareValue.empty() && comparisonOf(a.op) == nullptr) return answerCodes(call, kBadRequest);
            auto base = catalogRows(call, 4, "C2 = ? AND C3 = ?", {num(compType), num(a.attrId)});
            if (base.empty()) return answerCodes(call, kBadRequest);
            bases.push_back(base[0]);
        }
        id = nextNumber(call, "COMPTYPE", 2000);
        addCatalogRow(call, 3, itemType,
                      {txt(name), txt(description), num(id), num(compType), num(0), num(itemType), txt(""), txt(""),
                       num(1), num(0), num(1), txt(""), txt(sessionUser(call)), txt(timestampNow()), num(0)});
        for (size_t i = 0; i < attrs.size(); ++i) {
            const ViewAttr& a = attrs[i];
            const auto& b = bases[i];
            addCatalogRow(call, 4, itemType,
                          {num(itemType), num(id), num(a.attrId), num(a.groupId), num(a.flag),
                           num(static_cast<long long>(i + 1)), num(a.op), txt(a.compareValue), b[8], b[9], b[10], b[11],
                           b[12]});
        }
        keepName(call, kClassCompView, id, name);
        call.param(12).setInteger(id);
        return answerCodes(call, kOk);
    }
    // A base view goes with its component type only.
    auto row = catalogRows(call, 3, "C3 = ? AND C3 <> C4", {num(id)});
    if (row.empty()) return answerCodes(call, kNotFound);
    if (action == 2) {
        if (nameTaken(call, kClassCompView, name, id)) return answerCodes(call, kNameTaken);
        query(call, "UPDATE LS_ITSET SET C1 = ?, C2 = ? WHERE SETNO = 3 AND C3 = ?", {txt(name), txt(description), num(id)});
        keepName(call, kClassCompView, id, name);
    } else if (action == 3) {
        if (!catalogRows(call, 5, "C3 = ? AND C2 <> C1", {num(id)}).empty()) return answerCodes(call, kBadRequest);
        query(call, "DELETE FROM LS_ITSET WHERE (SETNO = 3 AND C3 = ?) OR (SETNO = 4 AND C2 = ?)", {num(id), num(id)});
        dropName(call, kClassCompView, id);
    }
    answerCodes(call, kOk);
}

void buildCompView(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    const long id = static_cast<long>(call.param(10).integer());
    answerCodes(call, catalogRows(call, 3, "C3 = ?", {num(id)}).empty() ? kNotFound : kOk);
}

void defineItemTypeView(Call& call) {
    if (!allowed(call, kPrivAdmin)) return;
    const long action = static_cast<long>(call.param(10).integer());
    long id = static_cast<long>(call.param(12).integer());
    const std::string name = textParam(call, 13);
    const long itemType = static_cast<long>(call.param(15).integer());
    const long acl = static_cast<long>(call.param(16).integer());
    std::vector<long> members;
    for (const Element& e : requestElements(call, 18))
        if (e.id == element::kCompViewId) members.push_back(e.asLong());
    if (static_cast<long long>(members.size()) != call.param(17).integer()) return answerCodes(call, kBadRequest);
    if (action == 3) {
        if (id == itemType || catalogRows(call, 5, "C2 = ? AND C2 <> C1", {num(id)}).empty())
            return answerCodes(call, kNotFound);
        query(call, "DELETE FROM LS_ITSET WHERE SETNO = 5 AND C2 = ?", {num(id)});
        dropName(call, kClassItemTypeView, id);
        return answerCodes(call, kOk);
    }
    if (catalogRows(call, 0, "OWNER = ?", {num(itemType)}).empty()) return answerCodes(call, kNotFound);
    if (nameTaken(call, kClassItemTypeView, name, action == 1 ? -1 : id)) return answerCodes(call, kNameTaken);
    // Every member is a view of a component type of this item type; the
    // tree follows the types' tree.
    std::vector<std::pair<long, long>> typed;   // view, its component type
    for (long view : members) {
        auto row = catalogRows(call, 3, "C3 = ?", {num(view)});
        if (row.empty() || row[0][5].i != itemType) return answerCodes(call, kNotFound);
        typed.emplace_back(view, static_cast<long>(row[0][3].i));
    }
    // An item-type view has the id of its root's component view, as the
    // base view of an item type has the item type's: a search answers the
    // root's view id, which names the item-type view.
    long root = 0;
    for (const auto& [view, type] : typed)
        if (type == itemType) root = view;
    if (root == 0 || (action == 2 && root != id)) return answerCodes(call, kBadRequest);
    if (action == 1 && !catalogRows(call, 5, "C2 = ?", {num(root)}).empty()) return answerCodes(call, kNameTaken);
    id = root;
    query(call, "DELETE FROM LS_ITSET WHERE SETNO = 5 AND C2 = ?", {num(id)});
    for (const auto& [view, type] : typed) {
        auto parentType = catalogRows(call, 1, "C3 = ?", {num(type)});
        long parentView = 0;
        for (const auto& [other, otherType] : typed)
            if (!parentType.empty() && otherType == parentType[0][4].i) parentView = other;
        // Base views keep their place under their own parents.
        if (view != type) query(call, "UPDATE LS_ITSET SET C15 = ? WHERE SETNO = 3 AND C3 = ?", {num(parentView), num(view)});
        addCatalogRow(call, 5, itemType,
                      {num(itemType), num(id), num(view), num(acl), txt(sessionUser(call)), txt(timestampNow())});
    }
    keepName(call, kClassItemTypeView, id, name);
    call.param(12).setInteger(id);
    answerCodes(call, kOk);
}

}  // namespace

bool viewsFilterRows(Call& call) {
    return !catalogRows(call, 4, catalogueNumber(dialectOf(call), "C7") + " > 0 AND C8 IS NOT NULL AND C8 <> ''").empty();
}

std::vector<std::vector<Value>> filteredByViews(Call& call, std::vector<std::vector<Value>> rows) {
    // Per view: the condition its filters make, "" for none.
    std::map<long, std::pair<std::string, std::vector<Value>>> conditions;
    std::vector<std::vector<Value>> kept;
    for (auto& row : rows) {
        if (row.size() < 4 || row[3].kind != Value::integer) {
            kept.push_back(std::move(row));
            continue;
        }
        const long view = static_cast<long>(row[3].i);
        auto known = conditions.find(view);
        if (known == conditions.end()) {
            std::string where;
            std::vector<Value> args;
            for (auto& f : catalogRows(call, 4, "C2 = ? AND " + catalogueNumber(dialectOf(call), "C7") + " > 0 AND C8 IS NOT NULL AND C8 <> ''",
                                    {num(view)})) {
                const char* comparison = comparisonOf(static_cast<long>(f[6].i));
                if (comparison == nullptr) continue;
                where += " AND " + quotedColumn(dialectOf(call), attrColumn(static_cast<long>(f[2].i))) + comparison + "?";
                args.push_back(f[7]);
            }
            known = conditions.emplace(view, std::make_pair(where, args)).first;
        }
        if (known->second.first.empty()) {
            kept.push_back(std::move(row));
            continue;
        }
        std::vector<Value> args = {row[0], row[1], row[2]};
        args.insert(args.end(), known->second.second.begin(), known->second.second.end());
        const std::string table = tableOf(compTypeOfView(call, view));
        try {
            if (!query(call, "SELECT 1 FROM " + table + " WHERE ITEMID = ? AND COMPONENTID = ? AND VERSIONID = ?" +
                                 known->second.first,
                       args)
                     .empty())
                kept.push_back(std::move(row));
        } catch (const tabracli::ProcedureError&) {
            // A type without a table has no rows to show.
        }
    }
    return kept;
}

void addViews() {
    serveWrite("KYTDEFINECOMPVIEW", defineCompView);
    serveWrite("KYTBUILDCOMPVIEW", buildCompView);
    serveWrite("KYTDEFITEMTYPEVIEW", defineItemTypeView);
}

}  // namespace libserver
