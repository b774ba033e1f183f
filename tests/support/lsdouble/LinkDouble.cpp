#include "LinkDouble.h"

#include <sqlite3.h>

#include "LSBlock.h"
#include "LibraryServerDouble.h"
#include "TabraDataSources.h"

namespace lsdouble {

namespace {

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS lsd_links(source TEXT, target TEXT, linkitem TEXT, code INTEGER)";

void run(sqlite3* db, const std::string& sql) { sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

std::string untilZero(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

void bindText(sqlite3_stmt* s, int i, const std::string& v) { sqlite3_bind_text(s, i, v.c_str(), -1, SQLITE_TRANSIENT); }

std::string column(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t != nullptr ? reinterpret_cast<const char*>(t) : "";
}

std::vector<StoredLink> select(sqlite3* db, const std::string& where, const std::vector<std::string>& texts, long code) {
    std::vector<StoredLink> out;
    sqlite3_stmt* s = nullptr;
    std::string sql = "SELECT source, target, linkitem, code FROM lsd_links" + where + " ORDER BY rowid";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return out;
    int i = 1;
    for (const std::string& t : texts) bindText(s, i++, t);
    if (code != -1) sqlite3_bind_int64(s, i, code);
    while (sqlite3_step(s) == SQLITE_ROW)
        out.push_back({column(s, 0), column(s, 1), column(s, 2), static_cast<long>(sqlite3_column_int64(s, 3))});
    sqlite3_finalize(s);
    return out;
}

// Five elements per entry, in the order 15, 97, 95, 61, 63.
bool decode(const std::vector<Element>& elements, std::vector<LinkChange>& changes, std::string& why) {
    static const int16_t ids[] = {15, 97, 95, 61, 63};
    static const uint16_t types[] = {2, 1, 1, 1, 3};
    if (elements.size() % 5 != 0) {
        why = "element count " + std::to_string(elements.size());
        return false;
    }
    for (size_t i = 0; i < elements.size(); i += 5) {
        for (size_t k = 0; k < 5; ++k)
            if (elements[i + k].id != ids[k] || elements[i + k].type != types[k]) {
                why = "element " + std::to_string(i + k) + " is " + std::to_string(elements[i + k].id);
                return false;
            }
        LinkChange c;
        c.action = elements[i].asShort();
        c.link.target = elements[i + 1].value;
        c.link.source = elements[i + 2].value;
        c.link.linkItem = elements[i + 3].value;
        c.link.code = elements[i + 4].asLong();
        changes.push_back(c);
    }
    return true;
}

void linkItems(LinkServer& server, tabracli::ProcedureCall& call) {
    std::pair<long, long> code{0, 0};
    if (!server.linkItemsCodes.empty()) {
        code = server.linkItemsCodes.front();
        server.linkItemsCodes.erase(server.linkItemsCodes.begin());
    }
    Parts parts = receivedBlock(call, 10);
    std::vector<Element> elements;
    std::string why;
    std::vector<LinkChange> changes;
    if (!readBlock(parts.clob, parts.blob, elements, why) || !decode(elements, changes, why)) {
        server.problems.push_back(why);
        answerCodes(call, 7999);
        return;
    }
    const long count = static_cast<long>(call.param(12).integer());
    server.calls.push_back(changes);
    if (count != static_cast<long>(changes.size()) || count > 3000) {
        server.problems.push_back("count " + std::to_string(count) + " for " + std::to_string(changes.size()));
        answerCodes(call, 7999);
        return;
    }
    if (code.first != 0) {
        answerCodes(call, code.first, 0, code.second);
        return;
    }
    run(call.db, kCreate);
    // A removal names the link by its ends and type; the link item does
    // not take part. One prepared statement of each kind per call.
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_prepare_v2(call.db, "INSERT INTO lsd_links VALUES(?1, ?2, ?3, ?4)", -1, &insert, nullptr);
    sqlite3_prepare_v2(call.db, "DELETE FROM lsd_links WHERE source = ?1 AND target = ?2 AND code = ?3", -1, &remove,
                       nullptr);
    for (const LinkChange& c : changes) {
        sqlite3_stmt* s = c.action == 1 ? insert : remove;
        bindText(s, 1, c.link.source);
        bindText(s, 2, c.link.target);
        if (c.action == 1) bindText(s, 3, c.link.linkItem);
        sqlite3_bind_int64(s, c.action == 1 ? 4 : 3, c.link.code);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(remove);
    answerCodes(call, 0);
}

void getLinkedItems(LinkServer& server, tabracli::ProcedureCall& call) {
    long rc = 0;
    if (!server.getLinkedCodes.empty()) {
        rc = server.getLinkedCodes.front();
        server.getLinkedCodes.erase(server.getLinkedCodes.begin());
    }
    const std::string id = untilZero(call.param(10).bytes());
    const long code = static_cast<long>(call.param(11).integer());
    const long sense = static_cast<long>(call.param(12).integer());
    const long choice = static_cast<long>(call.param(13).integer());
    server.reads.push_back(id + "/" + std::to_string(code) + "/" + std::to_string(sense) + "/" + std::to_string(choice));
    answerCodes(call, rc);
    if (rc != 0) return;
    run(call.db, kCreate);
    const std::string where = std::string(sense == 0 ? " WHERE target = ?" : " WHERE source = ?") +
                              (code != -1 ? " AND code = ?" : "");
    std::vector<StoredLink> links = select(call.db, where, {id}, code);
    using V = tabracli::ResultValue;
    tabracli::ResultRows rows;
    const tabracli::ResultColumn itemId{"ITEMID", SQL_CHAR, 26, 0, SQL_NO_NULLS};
    const tabracli::ResultColumn linkItem{"LINKITEMID", SQL_CHAR, 26, 0, SQL_NULLABLE};
    const tabracli::ResultColumn compId{"COMPID", SQL_CHAR, 18, 0, SQL_NO_NULLS};
    const tabracli::ResultColumn stamp{"CHANGED", SQL_TYPE_TIMESTAMP, 26, 6, SQL_NO_NULLS};
    auto integer = [](const char* name) { return tabracli::ResultColumn{name, SQL_INTEGER, 10, 0, SQL_NO_NULLS}; };
    const tabracli::ResultColumn version{"VERSIONID", SQL_SMALLINT, 5, 0, SQL_NO_NULLS};
    if (choice == 0)
        rows.columns = {itemId, integer("ITEMTYPEID"), stamp, integer("LINKTYPECODE"), linkItem, integer("COMPTYPEID"),
                        version, compId};
    else
        rows.columns = {integer("LINKTYPECODE"), integer("OPTIONS"), itemId, integer("ITEMTYPEID"), compId,
                        integer("COMPTYPEID"), version, stamp, integer("SUBLINKS"), linkItem};
    for (const StoredLink& l : links) {
        const std::string other = sense == 0 ? l.source : l.target;
        LinkedItem info;
        auto found = server.items.find(other);
        if (found != server.items.end()) info = found->second;
        V item = V::ofText(other), type = V::ofInteger(info.itemTypeId), when = V::ofText("2026-01-02 03:04:05.000000");
        V lcode = V::ofInteger(l.code), litem = l.linkItem.empty() ? V() : V::ofText(l.linkItem);
        V ctype = V::ofInteger(info.compTypeId), ver = V::ofInteger(info.version), comp = V::ofText(info.compId);
        if (choice == 0)
            rows.rows.push_back({item, type, when, lcode, litem, ctype, ver, comp});
        else
            rows.rows.push_back({lcode, V::ofInteger(0), item, type, comp, ctype, ver, when, V::ofInteger(info.subLinks), litem});
    }
    call.addResultSet(rows);
}

}  // namespace

void addLinkProcedures(LinkServer& server) {
    tabracli::Procedures::add("KYTLINKITEMS", [&server](tabracli::ProcedureCall& call) { linkItems(server, call); });
    tabracli::Procedures::add("KYTGETLINKEDITEMS",
                              [&server](tabracli::ProcedureCall& call) { getLinkedItems(server, call); });
}

std::vector<StoredLink> committedLinks(const std::string& alias) {
    tabracli::DataSourceInfo info;
    if (!tabracli::DataSources::find(alias, info)) return {};
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(info.file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {};
    }
    std::vector<StoredLink> out = select(db, "", {}, -1);
    sqlite3_close(db);
    return out;
}

}  // namespace lsdouble
