#include "ItemWriteDouble.h"

#include <cstdio>
#include <functional>
#include <set>

#include "ItemDouble.h"
#include "LibraryServerDouble.h"

namespace lsdouble {

namespace {

struct Reader {
    const std::vector<Element>& e;
    size_t at = 0;
    std::string& error;
    bool peek(int16_t id) const { return at < e.size() && e[at].id == id; }
    bool done() const { return at >= e.size(); }
    const Element* take(int16_t id) {
        if (at >= e.size()) {
            error = "element " + std::to_string(id) + " missing";
            return nullptr;
        }
        if (e[at].id != id) {
            error = "element " + std::to_string(id) + " expected, " + std::to_string(e[at].id) + " found at " +
                    std::to_string(at);
            return nullptr;
        }
        return &e[at++];
    }
    bool shortOf(int16_t id, int16_t& out) {
        const Element* el = take(id);
        if (el == nullptr) return false;
        out = el->asShort();
        return true;
    }
    bool longOf(int16_t id, int32_t& out) {
        const Element* el = take(id);
        if (el == nullptr) return false;
        out = el->asLong();
        return true;
    }
    bool textOf(int16_t id, std::string& out) {
        const Element* el = take(id);
        if (el == nullptr) return false;
        out = el->value;
        return true;
    }
};

bool decodeComponent(Reader& r, WrittenComponent& c, int depth) {
    if (depth > 32) {
        r.error = "component tree too deep";
        return false;
    }
    int16_t count = 0;
    if (!r.shortOf(15, c.action) || !r.textOf(33, c.compId) || !r.textOf(77, c.parentCompId) || !r.shortOf(69, count))
        return false;
    for (int16_t i = 0; i < count; ++i) {
        WrittenAttr a;
        if (!r.longOf(16, a.attrId) || !r.longOf(36, a.compositeId) || !r.longOf(18, a.length) ||
            !r.shortOf(19, a.sqlType))
            return false;
        if (a.length == -1) {
            a.isNull = true;
        } else {
            const Element* v = r.take(20);
            if (v == nullptr) return false;
            a.value = *v;
        }
        c.attrs.push_back(a);
    }
    if (!r.shortOf(68, count)) return false;
    if (c.action == 3 && (!c.attrs.empty() || count != 0)) {
        r.error = "a deleted component carries attributes or children";
        return false;
    }
    for (int16_t i = 0; i < count; ++i) {
        WrittenChildType t;
        int16_t children = 0;
        if (!r.longOf(38, t.compTypeId) || !r.longOf(38, t.parentCompTypeId) || !r.shortOf(70, children)) return false;
        for (int16_t k = 0; k < children; ++k) {
            WrittenComponent child;
            if (!decodeComponent(r, child, depth + 1)) return false;
            t.children.push_back(std::move(child));
        }
        c.childTypes.push_back(std::move(t));
    }
    return true;
}

bool decodeItem(Reader& r, bool updateForm, WrittenItem& item) {
    if (!r.textOf(180, item.release) || !r.longOf(93, item.semanticType) || !r.longOf(55, item.itemTypeId) ||
        !r.longOf(138, item.itemTypeViewId) || !r.longOf(38, item.compViewId) || !r.shortOf(177, item.checkInOut) ||
        !r.longOf(136, item.aclCode))
        return false;
    if (r.peek(212)) {
        item.hasDestroy = true;
        if (!r.shortOf(212, item.destroy)) return false;
    }
    if (!r.textOf(53, item.itemId) || !r.textOf(33, item.compId) || !r.shortOf(107, item.version) ||
        !r.shortOf(176, item.componentFlag))
        return false;
    if (item.componentFlag == 1 && !decodeComponent(r, item.root, 0)) return false;
    if (r.peek(173)) {
        item.hasResource = true;
        int16_t replicas = 0;
        if (!r.shortOf(173, item.retObjToken) || !r.shortOf(174, item.actualRM) || !r.shortOf(175, item.actualColl) ||
            !r.shortOf(181, replicas))
            return false;
        for (int16_t i = 0; i < replicas; ++i) {
            int16_t rm = 0, coll = 0, priority = 0;
            if (!r.shortOf(161, rm) || !r.shortOf(162, coll) || !r.shortOf(182, priority)) return false;
            item.replicas.push_back({rm, coll, priority});
        }
        if (!r.shortOf(100, item.nuvRefFlag)) return false;
        if (item.nuvRefFlag > 0) {
            std::string t;
            const Element* el = nullptr;
            if (!r.textOf(53, t)) return false;
            item.nuvTexts.push_back(t);
            if (!r.shortOf(107, item.nuvVersion)) return false;
            for (int16_t id : {105, 51, 26, 44, 92, 10, 43}) {
                if (!r.textOf(id, t)) return false;
                item.nuvTexts.push_back(t);
            }
            if ((el = r.take(87)) == nullptr) return false;
            item.nuvLength = el->asDouble();
            if (!r.longOf(83, item.nuvPort) || !r.shortOf(14, item.nuvTokenType) || !r.textOf(84, t)) return false;
            item.nuvTexts.push_back(t);
        }
    }
    if (updateForm) {
        item.hasVersionTail = true;
        if (!r.shortOf(107, item.newVersion)) return false;
        if (r.peek(106)) {
            item.hasVersionFlag = true;
            if (!r.shortOf(106, item.versionFlag)) return false;
        }
    }
    return true;
}

// `lead` and the number, zero-padded to `width` characters.
std::string padded(char lead, long number, size_t width) {
    std::string digits = std::to_string(number);
    if (digits.size() + 1 > width) digits = digits.substr(digits.size() + 1 - width);
    return std::string(1, lead) + std::string(width - 1 - digits.size(), '0') + digits;
}

// The column type and value of an attribute as the retrieval reads them.
tabracli::ResultColumn columnFor(const std::string& name, int16_t sqlType) {
    switch (sqlType) {
        case 452: return {name, SQL_CHAR, 254, 0, SQL_NULLABLE};
        case 456: return {name, SQL_VARCHAR, 4000, 0, SQL_NULLABLE};
        case 408: return {name, SQL_CLOB, 100000, 0, SQL_NULLABLE};
        case 404: return {name, SQL_BLOB, 100000, 0, SQL_NULLABLE};
        case 500: return {name, SQL_SMALLINT, 0, 0, SQL_NULLABLE};
        case 496: return {name, SQL_INTEGER, 0, 0, SQL_NULLABLE};
        case 484: return {name, SQL_DECIMAL, 15, 2, SQL_NULLABLE};
        case 480: return {name, SQL_DOUBLE, 0, 0, SQL_NULLABLE};
        case 384: return {name, SQL_TYPE_DATE, 0, 0, SQL_NULLABLE};
        case 388: return {name, SQL_TYPE_TIME, 0, 0, SQL_NULLABLE};
        case 392: return {name, SQL_TYPE_TIMESTAMP, 26, 6, SQL_NULLABLE};
        default: return {name, SQL_VARCHAR, 254, 0, SQL_NULLABLE};
    }
}

tabracli::ResultValue valueFor(const WrittenAttr& a) {
    if (a.isNull) return tabracli::ResultValue{};
    std::string text = a.value.value;
    switch (a.sqlType) {
        case 500: return tabracli::ResultValue::ofInteger(a.value.asShort());
        case 496: return tabracli::ResultValue::ofInteger(a.value.asLong());
        case 484:
        case 480: return tabracli::ResultValue::ofReal(a.value.asDouble());
        case 404: return tabracli::ResultValue::ofBytes(text);
        case 388:
            for (char& c : text)
                if (c == '.') c = ':';
            return tabracli::ResultValue::ofText(text);
        case 392:
            // "YYYY-MM-DD-HH.MM.SS.ffffff" as the database shows it.
            if (text.size() >= 19) {
                text[10] = ' ';
                text[13] = ':';
                text[16] = ':';
            }
            return tabracli::ResultValue::ofText(text);
        default: return tabracli::ResultValue::ofText(text);
    }
}

class Writer {
public:
    explicit Writer(ItemStore& store) : reply(), _store(store), _w(store.writes) {}

    // A new item, or the prepared one the request names.
    std::string itemIdFor(const WrittenItem& item) {
        if (item.itemId != "0" && _store.preparedItems.count(item.itemId) != 0) return item.itemId;
        return padded('I', ++_w.nextItem, 26);
    }
    std::string newCompId() { return padded('C', ++_w.nextComponent, 18); }

    void writeComponent(long viewId, const std::string& itemId, int16_t version, const WrittenComponent& c,
                        const std::string& compId, const std::string& parentCompId, bool isRoot, int32_t semantic,
                        int32_t acl) {
        tabracli::ResultRows& table = _store.tables[viewId];
        auto column = [&](const tabracli::ResultColumn& col) {
            for (size_t i = 0; i < table.columns.size(); ++i)
                if (table.columns[i].name == col.name) return i;
            table.columns.push_back(col);
            for (auto& row : table.rows) row.emplace_back();
            return table.columns.size() - 1;
        };
        const size_t itemCol = column({"ITEMID", SQL_CHAR, 26, 0, SQL_NO_NULLS});
        const size_t compCol = column({"COMPONENTID", SQL_CHAR, 18, 0, SQL_NO_NULLS});
        const size_t versionCol = column({"VERSIONID", SQL_SMALLINT, 0, 0, SQL_NO_NULLS});
        size_t parentCol = 0, semanticCol = 0, aclCol = 0, changedCol = 0;
        if (isRoot) {
            semanticCol = column({"SEMANTICTYPE", SQL_INTEGER, 0, 0, SQL_NULLABLE});
            aclCol = column({"ACLCODE", SQL_INTEGER, 0, 0, SQL_NULLABLE});
            if (_w.stampChanges) changedCol = column({"LASTCHANGEDTS", SQL_TYPE_TIMESTAMP, 26, 6, SQL_NULLABLE});
        } else {
            parentCol = column({"PARENTCOMPID", SQL_CHAR, 18, 0, SQL_NULLABLE});
        }
        std::vector<tabracli::ResultValue>* row = nullptr;
        for (auto& r : table.rows)
            if (r[itemCol].s == itemId && r[compCol].s == compId) row = &r;
        if (row == nullptr) {
            table.rows.emplace_back(table.columns.size());
            row = &table.rows.back();
            (*row)[itemCol] = tabracli::ResultValue::ofText(itemId);
            (*row)[compCol] = tabracli::ResultValue::ofText(compId);
        }
        (*row)[versionCol] = tabracli::ResultValue::ofInteger(version);
        if (isRoot) {
            (*row)[semanticCol] = tabracli::ResultValue::ofInteger(semantic);
            if (acl != -1 || (*row)[aclCol].kind == tabracli::ResultValue::null)
                (*row)[aclCol] = tabracli::ResultValue::ofInteger(acl == -1 ? 1 : acl);
            if (_w.stampChanges) {
                // Every write a microsecond later than the last.
                char stamp[32];
                std::snprintf(stamp, sizeof stamp, "2026-01-01 00:00:00.%06ld", ++_w.changes % 1000000);
                (*row)[changedCol] = tabracli::ResultValue::ofText(stamp);
            }
        } else {
            (*row)[parentCol] = tabracli::ResultValue::ofText(parentCompId);
        }
        for (const WrittenAttr& a : c.attrs) {
            auto named = _w.columnOfAttr.find(a.attrId);
            char generated[24];
            std::snprintf(generated, sizeof generated, "ATTR00000%05d", static_cast<int>(a.attrId % 100000));
            const std::string columnName = named != _w.columnOfAttr.end() ? named->second : std::string(generated);
            if (columnName.empty()) continue;
            const size_t at = column(columnFor(columnName, a.sqlType));
            // `column` may have grown every row; find ours again.
            row = nullptr;
            for (auto& r : table.rows)
                if (r[itemCol].s == itemId && r[compCol].s == compId) row = &r;
            (*row)[at] = valueFor(a);
        }
    }

    void removeComponent(const std::string& itemId, const std::string& compId) {
        std::vector<std::string> gone{compId};
        for (size_t g = 0; g < gone.size(); ++g)
            for (auto& [viewId, table] : _store.tables) {
                int itemCol = -1, compCol = -1, parentCol = -1;
                for (size_t i = 0; i < table.columns.size(); ++i) {
                    if (table.columns[i].name == "ITEMID") itemCol = static_cast<int>(i);
                    if (table.columns[i].name == "COMPONENTID") compCol = static_cast<int>(i);
                    if (table.columns[i].name == "PARENTCOMPID") parentCol = static_cast<int>(i);
                }
                if (itemCol < 0 || compCol < 0) continue;
                auto& rows = table.rows;
                for (size_t i = 0; i < rows.size();) {
                    const bool mine = rows[i][static_cast<size_t>(itemCol)].s == itemId;
                    if (mine && parentCol >= 0 && rows[i][static_cast<size_t>(parentCol)].s == gone[g])
                        gone.push_back(rows[i][static_cast<size_t>(compCol)].s);
                    if (mine && rows[i][static_cast<size_t>(compCol)].s == gone[g])
                        rows.erase(rows.begin() + static_cast<long>(i));
                    else
                        ++i;
                }
            }
    }

    // The child tree of a component: written to the store and answered.
    void children(const std::string& itemId, int16_t version, const WrittenComponent& c, const std::string& compId) {
        reply.shortValue(68, static_cast<int16_t>(c.childTypes.size()));
        for (const WrittenChildType& t : c.childTypes) {
            reply.longValue(38, t.compTypeId);
            reply.shortValue(70, static_cast<int16_t>(t.children.size()));
            auto view = _w.viewOfCompType.find(t.compTypeId);
            const long viewId = view != _w.viewOfCompType.end() ? view->second : t.compTypeId;
            for (const WrittenComponent& child : t.children) {
                std::string id = child.compId;
                if (child.action == 3) {
                    removeComponent(itemId, id);
                    reply.shortValue(15, 3).text(33, id).shortValue(68, 0);
                    continue;
                }
                if (child.action == 1 || id == "0") id = newCompId();
                if (child.action != 0) writeComponent(viewId, itemId, version, child, id, compId, false, 0, 0);
                reply.shortValue(15, child.action).text(33, id);
                this->children(itemId, version, child, id);
            }
        }
    }

    BlockWriter reply;

private:
    ItemStore& _store;
    ItemWrites& _w;
};

std::string newTranId(long n) {
    char text[32];
    std::snprintf(text, sizeof text, "2026-12-18-00.00.00.%06ld", n % 1000000);
    return text;
}

void answerWrite(ItemStore& store, tabracli::ProcedureCall& call, int operation) {
    ItemWrites& w = store.writes;
    WriteRequest request;
    request.procedure = call.name;
    request.itemCount = static_cast<long>(call.param(11).integer());
    request.tranFlag = static_cast<long>(call.param(15).integer());
    request.tranId = call.param(16).bytes();
    std::string error;
    const bool updateForm = operation == 2 || operation == 4 || operation == 11;
    if (!decodeWriteRequest(receivedBlock(call, 12), updateForm, request, error))
        throw tabracli::ProcedureError{-99999, "22000", "bad item request: " + error};
    if (request.itemCount != static_cast<long>(request.items.size()))
        throw tabracli::ProcedureError{-99999, "22000", "parameter 11 does not count the items"};
    w.requests.push_back(request);
    if (w.returnCode != 0) {
        answerCodes(call, w.returnCode, 0, w.sqlCode, w.sqlState);
        return;
    }
    answerCodes(call, 0);
    Writer writer(store);
    const size_t answered =
        w.replyItems < 0 ? request.items.size() : std::min(request.items.size(), static_cast<size_t>(w.replyItems));
    for (size_t i = 0; i < answered; ++i) {
        const WrittenItem& item = request.items[i];
        if (operation == 3 || operation == 4 || operation == 11) {
            const std::string itemId = operation == 3 ? writer.itemIdFor(item) : item.itemId;
            if (operation == 3) store.preparedItems.insert(itemId);
            const std::string compId = operation == 3 ? writer.newCompId() : item.compId;
            writer.reply.text(53, itemId).text(33, compId).shortValue(107, operation == 3 ? 1 : item.version);
            writer.reply.longValue(138, item.itemTypeViewId);
            std::vector<ItemWrites::TokenGroup> groups = w.tokenGroups;
            if (groups.empty()) groups.push_back({w.rmCode, w.collCode, {}});
            writer.reply.text(92, "objtoken-" + itemId).shortValue(76, static_cast<int16_t>(groups.size()));
            for (const ItemWrites::TokenGroup& g : groups) {
                writer.reply.shortValue(88, g.rm).shortValue(27, g.coll).shortValue(146, 0).shortValue(158, 0);
                writer.reply.text(207, "2026-12-18-00.00.00.000001").text(183, "2026-12-18-00.00.00.000002");
                writer.reply.shortValue(181, static_cast<int16_t>(g.replicas.size()));
                for (const std::vector<int16_t>& r : g.replicas) {
                    writer.reply.shortValue(161, r.at(0)).shortValue(162, r.at(1)).shortValue(158, 0);
                    writer.reply.shortValue(182, r.at(2));
                    // An update's replicas carry their state.
                    if (operation != 3)
                        writer.reply.shortValue(146, 1).text(207, "2026-12-18-00.00.00.000003").text(
                            183, "2026-12-18-00.00.00.000004");
                }
            }
            continue;
        }
        const bool create = operation == 1;
        const std::string itemId = create ? writer.itemIdFor(item) : item.itemId;
        const std::string compId = create ? (item.compId != "0" && store.preparedItems.count(itemId) ? item.compId
                                                                                                      : writer.newCompId())
                                          : item.compId;
        int16_t version = create ? 1 : item.version;
        if (version <= 0) version = 1;
        if (item.componentFlag == 1)
            writer.writeComponent(item.compViewId, itemId, version, item.root, compId, "", true, item.semanticType,
                                  item.aclCode);
        writer.reply.text(53, itemId).shortValue(107, version).text(33, compId).longValue(138, item.itemTypeViewId);
        if (item.componentFlag == 1)
            writer.children(itemId, version, item.root, compId);
        else
            writer.reply.shortValue(68, 0);
        writer.reply.shortValue(173, 0);
        if (item.checkInOut == 1 && w.checkedIn) w.checkedIn(itemId);
    }
    answerBlock(call, 12, writer.reply.parts());
    if (operation == 3 || operation == 4 || operation == 11) {
        const std::string sent = request.tranId.substr(0, 26);
        const bool none = sent.empty() || sent == "0000-00-00-00.00.00.000000";
        const std::string id = !w.tranId.empty() ? w.tranId : (none ? newTranId(++w.nextItem) : sent);
        call.param(16).setBytes(id);
        call.param(17).setBytes(w.txToken);
    }
}

}  // namespace

bool decodeWriteRequest(const Parts& block, bool updateForm, WriteRequest& request, std::string& error) {
    std::vector<Element> elements;
    if (!readBlock(block.clob, block.blob, elements, error)) return false;
    for (const Element& el : elements) request.order.push_back(el.id);
    Reader r{elements, 0, error};
    while (!r.done()) {
        WrittenItem item;
        if (!decodeItem(r, updateForm, item)) return false;
        request.items.push_back(std::move(item));
    }
    return true;
}

void addItemWriteProcedures(std::shared_ptr<ItemStore> store) {
    const std::pair<const char*, int> procedures[] = {{"KYTCREATEITEMS", 1},
                                                      {"KYTUPDATEITEMS", 2},
                                                      {"KYTPREPCRTRSITEM", 3},
                                                      {"KYTPREPUPDRSITEM", 4},
                                                      {"KYTPREPSMSTOKEN", 11}};
    for (const auto& [name, operation] : procedures) {
        const int op = operation;
        tabracli::Procedures::add(name, [store, op](tabracli::ProcedureCall& call) { answerWrite(*store, call, op); });
    }
}

}  // namespace lsdouble
