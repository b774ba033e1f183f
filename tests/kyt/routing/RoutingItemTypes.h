#pragma once
// The system item types that hold routing definitions, as a library server
// defines them: ROUTINGPROCESS (ROUTINGSTEPS, PROCESSDIAG), WORKNODE
// (COLLRESUMELIST, CONTDATADEF) and WORKLIST (WORKLISTNODES), each item
// type with one view of its own name, and the attributes each component
// carries. Attribute ids are 1000 and up, so that the query compiler's
// column names and the item store's are the same ("ATTR00000" and the
// five digits of the id).
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "DefStore.h"
#include "ItemDouble.h"

namespace routingitems {

struct Component {
    long compTypeId;
    long viewId;        // the item type's own view for a root
    const char* name;
    long parentTypeId;  // 0 for a root
};

struct AttrRow {
    const char* component;
    const char* name;
    unsigned short type;   // 1 text, 3 short, 4 long, 18 large binary
    long id;
};

inline const std::vector<Component>& components() {
    static const std::vector<Component> all = {
        {1600, 1600, "WORKNODE", 0},       {1601, 2601, "COLLRESUMELIST", 1600}, {1602, 2602, "CONTDATADEF", 1600},
        {1610, 1610, "ROUTINGPROCESS", 0}, {1611, 2611, "ROUTINGSTEPS", 1610},   {1612, 2612, "PROCESSDIAG", 1610},
        {1620, 1620, "WORKLIST", 0},       {1621, 2621, "WORKLISTNODES", 1620}};
    return all;
}

inline const std::vector<AttrRow>& attributes() {
    static const std::vector<AttrRow> all = {
        {"WORKNODE", "WORKNODENAME", 1, 1601},       {"WORKNODE", "WORKNODEDESC", 1, 1602},
        {"WORKNODE", "WORKNODETYPE", 3, 1603},       {"WORKNODE", "MAXNODETIME", 4, 1604},
        {"WORKNODE", "OVERLOADLIMIT", 4, 1605},      {"WORKNODE", "OVERLOADDLLPATH", 1, 1606},
        {"WORKNODE", "OVERLOADFUNC", 1, 1607},       {"WORKNODE", "ENTERDLLPATH", 1, 1608},
        {"WORKNODE", "ENTERFUNC", 1, 1609},          {"WORKNODE", "LEAVEDLLPATH", 1, 1610},
        {"WORKNODE", "LEAVEFUNC", 1, 1611},          {"WORKNODE", "KYTACTIONLISTCODE", 4, 1612},
        {"WORKNODE", "KYTWORKNODEDOC", 1, 1613},     {"COLLRESUMELIST", "FOLDERITID", 4, 1621},
        {"COLLRESUMELIST", "REQUIREDITID", 4, 1622}, {"COLLRESUMELIST", "QUANTITYNEEDED", 4, 1623},
        {"CONTDATADEF", "KYTREADONLY", 3, 1631},     {"CONTDATADEF", "KYTREQUIRED", 3, 1632},
        {"CONTDATADEF", "KYTSHOWTOUSER", 3, 1633},   {"CONTDATADEF", "KYTCONTDATALENGTH", 3, 1634},
        {"CONTDATADEF", "KYTCONTDATATYPE", 3, 1635}, {"CONTDATADEF", "KYTCONTDATANAME", 1, 1636},
        {"CONTDATADEF", "KYTPROMPT", 1, 1637},       {"CONTDATADEF", "KYTCONTDATAVALUE", 1, 1638},
        {"ROUTINGPROCESS", "PROCESSNAME", 1, 1641},  {"ROUTINGPROCESS", "PROCESSDESC", 1, 1642},
        {"ROUTINGPROCESS", "KYTPROCESSDOC", 1, 1643}, {"ROUTINGPROCESS", "KYTPRSTATE", 3, 1644},
        {"ROUTINGPROCESS", "KYTMAXPROCESSTIME", 4, 1645}, {"ROUTINGSTEPS", "FROMWNITEMID", 1, 1651},
        {"ROUTINGSTEPS", "TOWNITEMID", 1, 1652},     {"ROUTINGSTEPS", "MENUNAME", 1, 1653},
        {"ROUTINGSTEPS", "KYTEXTERNALSQL", 1, 1654}, {"ROUTINGSTEPS", "KYTINTERNALSQL", 1, 1655},
        {"ROUTINGSTEPS", "KYTPRECEDENCE", 3, 1656},  {"PROCESSDIAG", "KYTPROCESSDIAG", 18, 1661},
        {"WORKLIST", "WORKLISTNAME", 1, 1671},       {"WORKLIST", "WORKLISTDESC", 1, 1672},
        {"WORKLIST", "RETURNSIZE", 4, 1673},         {"WORKLIST", "SELECTIONORDER", 3, 1674},
        {"WORKLIST", "SUSPENDEDFILTER", 3, 1675},    {"WORKLIST", "NOTIFIEDFILTER", 3, 1676},
        {"WORKLIST", "ASSIGNEDFILTER", 3, 1677},     {"WORKLISTNODES", "WORKNODEITEMID", 1, 1681},
        {"WORKLISTNODES", "WORKNODEORDER", 3, 1682}};
    return all;
}

// Adds the three item types to a definition store, and the system columns
// an Oracle server reports as plain numbers, by which the reader of a
// result set learns their types.
inline void seed(defstore::DefStore& store) {
    for (auto [id, name, type] : {std::tuple<long, const char*, unsigned short>{601, "VERSIONID", 3},
                                  {602, "SEMANTICTYPE", 4}, {603, "ACLCODE", 4}}) {
        defstore::Attr attr{id, name};
        attr.type = type;
        store.attrs.push_back(attr);
    }
    for (const Component& c : components()) {
        if (c.parentTypeId == 0) {
            store.itemTypes.push_back({c.compTypeId, c.name, 0});
            store.views.push_back({c.viewId, c.compTypeId, c.name, 0});
            store.compTypes.push_back({c.compTypeId, c.compTypeId, c.name});
            continue;
        }
        store.compTypes.push_back({c.compTypeId, c.parentTypeId, c.name, c.parentTypeId});
        store.compViews.push_back({c.viewId, c.compTypeId, c.parentTypeId, c.name});
    }
    for (const AttrRow& a : attributes()) {
        defstore::Attr attr{a.id, a.name};
        attr.type = a.type;
        store.attrs.push_back(attr);
        store.compAttrs.push_back({a.component, a.id, a.name, -1, "", 0, static_cast<short>(a.type)});
        // Texts of up to 254 characters, diagrams of up to 1 MB.
        store.viewAttrs.push_back({a.component, a.id, a.name, -1, "", 0, static_cast<short>(a.type),
                                   a.type == 18 ? 1L << 20 : a.type == 1 ? 254L : 0L});
    }
}

// Lays the item store's tables out as the three item types' views: each
// component type's rows in its view's table, the children below the root,
// the roots stamped with their last change.
inline void layOut(lsdouble::ItemStore& items) {
    items.writes.stampChanges = true;
    for (const Component& c : components()) {
        items.writes.viewOfCompType[static_cast<int32_t>(c.compTypeId)] = c.viewId;
        // Every column is there before the first row, as the server's
        // tables are: a query may name an attribute never written.
        tabracli::ResultRows& table = items.tables[c.viewId];
        table.columns = {{"ITEMID", SQL_CHAR, 26, 0, SQL_NO_NULLS},
                         {"COMPONENTID", SQL_CHAR, 18, 0, SQL_NO_NULLS},
                         {"VERSIONID", SQL_SMALLINT, 0, 0, SQL_NO_NULLS}};
        if (c.parentTypeId == 0)
            table.columns.insert(table.columns.end(), {{"SEMANTICTYPE", SQL_INTEGER, 0, 0, SQL_NULLABLE},
                                                       {"ACLCODE", SQL_INTEGER, 0, 0, SQL_NULLABLE},
                                                       {"LASTCHANGEDTS", SQL_TYPE_TIMESTAMP, 26, 6, SQL_NULLABLE}});
        else
            table.columns.push_back({"PARENTCOMPID", SQL_CHAR, 18, 0, SQL_NULLABLE});
        for (const AttrRow& a : attributes()) {
            if (std::string(a.component) != c.name) continue;
            char name[24];
            std::snprintf(name, sizeof name, "ATTR00000%05ld", a.id);
            const SQLSMALLINT type = a.type == 3    ? SQL_SMALLINT
                                     : a.type == 4  ? SQL_INTEGER
                                     : a.type == 18 ? SQL_BLOB
                                                    : SQL_VARCHAR;
            table.columns.push_back({name, type, static_cast<SQLULEN>(a.type == 1 ? 4000 : a.type == 18 ? 100000 : 0),
                                     0, SQL_NULLABLE});
        }
        if (c.parentTypeId != 0) {
            auto& levels = items.below[c.parentTypeId];
            if (levels.empty()) levels.emplace_back();
            levels[0].push_back(c.viewId);
        }
    }
}

// The tables of the compiled queries ("KYTUT", the component type id in
// five digits, "001") and the item store's view of each.
inline std::map<std::string, long> queryTables() {
    std::map<std::string, long> out;
    for (const Component& c : components()) {
        std::string digits = std::to_string(c.compTypeId);
        out["KYTUT" + std::string(5 - digits.size(), '0') + digits + "001"] = c.viewId;
    }
    return out;
}

}  // namespace routingitems
