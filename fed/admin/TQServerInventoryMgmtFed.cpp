/*
 * Keeps the catalogue's record of which attributes and text indexes the member servers hold, and
 * checks the mappings of the federation against it. A read runs a select through a PCatalogSqlFed,
 * turns its rows into definitions held by a local owner, commits, and then hands them to the
 * caller, so a failure midway frees what was built. Changes go through write(), which names the
 * tables concerned and runs the statements as one transaction. Attribute rows are found by server,
 * entity and attribute name, text indexes by server and index name in the default language taken
 * at construction. The check first gathers the mappings, then looks each one up and logs those
 * without an inventory row.
 */
#include "TQServerInventoryMgmtFed.h"

#include <cctype>
#include <functional>
#include <memory>
#include <vector>

#include "PCatalogSqlFed.h"
#include "PClsEnvFed.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQDatastoreAdminFed.h"
#include "TQErrorLogMgmtFed.h"
#include "TQException.h"
#include "TQInventoryDefFed.h"
#include "TQSequentialCollection.h"
#include "TQTimestamp.h"
#include "appendNumber.h"
#include "tqDatastore.h"
#include "tqDatastoreDef.h"

namespace {

// Items of a row are read in place rather than copied out: listings read
// thousands of rows.
long numberAt(const TQDDO& row, short item) {
    // A type code of 0 marks a null item, which becomes 0, so a caller of this helper cannot tell
    // a null column from a stored zero. Where the difference matters the item must be tested
    // itself, as the check does for a missing attribute word. Items count from 1 in the order of
    // the select list.
    const TQAny& v = row.dataValue(item);
    return v.typeCode() == 0 ? 0 : static_cast<long>(v);
}

TQString textAt(const TQDDO& row, short item) {
    const TQAny& v = row.dataValue(item);
    return v.typeCode() == 0 ? TQString() : anyToString(v);
}

// A definition's text field set from the string an item holds, without a
// copy of it first (the empty text for null or any other kind, as textAt
// gives).
template <class Setter>
void setText(const TQDDO& row, short item, Setter set) {
    // The pointer given to the setter leads into the row itself, so a setter must take over the
    // text before the row callback ends and may not keep the pointer.
    const TQAny& v = row.dataValue(item);
    const auto* held = v.typeCode() == TQAny::tc_string ? static_cast<const TQString*>(v.value()) : nullptr;
    set(held != nullptr ? held->GetString() : "");
}

// A null name becomes the empty text here, so a null server, entity or index argument compares as
// an empty name instead of being dereferenced.
TQString lit(const char* text) { return PCatalogSqlFed::literal(text != nullptr ? text : ""); }

// A scalar subselect, resolved by the database inside the statement that uses it. For an unknown
// server name it yields null, and a comparison with null matches no row: a select built on it
// comes back empty, and an update or delete changes nothing, without an error. Methods that must
// report an unknown server look it up themselves and raise 2406.
TQString serverId(const char* server) {
    return TQString("(SELECT SERVERID FROM FASERVERS WHERE SERVERNAME = ") + lit(server) + ")";
}

TQString* names(const std::vector<TQString>& list, long& count) {
    count = static_cast<long>(list.size());
    // An empty list still gives an array, of length zero and not null, so the caller can release
    // the result with delete[] in either case.
    auto* out = new TQString[list.size()];
    for (size_t i = 0; i < list.size(); ++i) out[i] = list[i];
    return out;
}

// A collection of new definitions of type T, freed when a read fails.
template <class T>
struct Owned {
    std::vector<T*> items;
    // Frees what is still in the list, which is the case only when an exception leaves the reading
    // method before release() has run.
    ~Owned() {
        for (T* item : items) delete item;
    }
    tqCollection* release() {
        auto* collection = new TQSequentialCollection;
        // The element travels as a void pointer made from a T*, so whoever takes it out must cast
        // it back to exactly T* before going to a base class. The inventory definitions of
        // attributes and entities have two bases, and a cast straight to one of them could give a
        // wrong address.
        for (T* item : items) collection->addElement(TQAny(static_cast<void*>(item)));
        // Without this the destructor would delete the very objects the collection now points to.
        items.clear();
        return collection;
    }
};

// A write of the catalogue as one unit of work: usage errors pass as they
// are, catalogue failures as a TQException located here.
void write(tqDatastore* datastore, std::initializer_list<const char*> tables, const std::function<void(PCatalogSqlFed&)>& work) {
    PCatalogSqlFed sql(datastore, "TQServerInventoryMgmtFed::_updateDB");
    try {
        // The work is called before write() returns, so the lambdas of the callers may capture
        // their locals by reference.
        sql.inTransaction(tables, [&] { work(sql); });
    } catch (const TQUsageError&) {
        // Rethrows the caught object itself, so an error raised inside the work, such as 2403 for
        // a duplicate, reaches the caller with its own type and code. This handler has to stay
        // ahead of the general one.
        throw;
    } catch (TQException& e) {
        // The copy is a plain TQException whatever more special type was caught, so callers of the
        // writing methods can rely on just two kinds: usage errors and this one.
        TQException copy(e);
        vloPrepareThrow(copy, PThrowSite{"TQServerInventoryMgmtFed::_updateDB"});
        throw copy;
    }
}

// The order is a contract with attrFrom, which reads the items by position from 1 (INVID) to 12
// (ATTRNAME). A column put in the middle shifts the numbers there, and one put at the end shifts
// the server name that the listing of all servers reads as item 13. The prefix i must be the alias
// of FAINVENTORY in each select; in the join it also tells the two SERVERID columns apart.
const char* const ATTR_COLUMNS =
    "i.INVID, i.SERVERID, i.DATATYPE, i.SCALE, i.PRECISION, i.STATUS, i.LOWERLIMIT, i.UPPERLIMIT, i.CONTROL, "
    "i.LENGTH, i.ENTITYNAME, i.ATTRNAME";

// Builds a definition without a datastore from one row of ATTR_COLUMNS. The server name is not
// among these columns, so each caller sets it afterwards. The new object is held by a unique_ptr
// until the end, so a conversion that throws does not leak it; the caller owns the result.
TQAttrInventoryDefFed* attrFrom(TQDDO& row) {
    auto def = std::make_unique<TQAttrInventoryDefFed>();
    def->setInventoryID(static_cast<int>(numberAt(row, 1)));
    def->setServerID(static_cast<int>(numberAt(row, 2)));
    def->setType(static_cast<unsigned short>(numberAt(row, 3)));
    def->setScale(numberAt(row, 4));
    def->setPrecision(numberAt(row, 5));
    def->setStatus(static_cast<short>(numberAt(row, 6)));
    def->setMin(numberAt(row, 7));
    def->setMax(numberAt(row, 8));
    def->setControl(static_cast<short>(numberAt(row, 9)));
    def->setSize(numberAt(row, 10));
    setText(row, 11, [&](const char* text) { def->setEntityName(text); });
    setText(row, 12, [&](const char* text) { def->setName(text); });
    return def.release();
}

}  // namespace

// Needs a datastore whose definition gives a TQDatastoreAdminFed as its administration object,
// since the cast below is not checked at run time. The administrator check comes before the
// language is fetched, so a refused user gets no further.
TQServerInventoryMgmtFed::TQServerInventoryMgmtFed(tqDatastore* datastore, int value)
    : _datastore(datastore), _value(value) {
    if (datastore == nullptr)
        throwUsageError(458, "TQServerInventoryMgmtFed::TQServerInventoryMgmtFed", "");
    _admin = static_cast<TQDatastoreAdminFed*>(datastore->datastoreDef()->datastoreAdmin());
    // Made directly, it must not pass by the check of its hand-out.
    _admin->adminOnly();
    // Taken once and used for this object's whole life: inventory words are written in this
    // language, and text indexes and mappings are looked up in it.
    _defLanguage = _admin->getDefLanguage();
}

tqCollection* TQServerInventoryMgmtFed::listServers() { return _admin->listServers(); }

TQString* TQServerInventoryMgmtFed::listServerNames(long& count) {
    TQString* list = _admin->listServerNames(count);
    // Turns a null list into an empty array, so that a caller can treat the result like those of
    // the other name listings.
    return list != nullptr ? list : new TQString[0];
}

// Finds the kind in two steps, server to type number and type number to type name. Gives 2 for the
// type name TS in upper or lower case, so "ts" counts too, and 1 for every other type. Raises 2406
// for an unknown server and 2414 for a type number without a row, so methods that start with this
// call refuse an unknown server instead of returning an empty result.
short TQServerInventoryMgmtFed::getEntityType(const char* server) {
    static const char* const FUNCTION = "TQServerInventoryMgmtFed::getEntityType";
    PCatalogSqlFed sql(_datastore, FUNCTION);
    bool found = false;
    long type = 0;
    sql.rows(TQString("SELECT TYPE FROM FASERVERS WHERE SERVERNAME = ") + lit(server), [&](TQDDO& row) {
        // Only the first row counts. The flag is kept apart from the value because a null type
        // reads as 0 and could not be told from no row at all.
        if (!found) type = numberAt(row, 1);
        found = true;
    });
    // Ends the read before the test below, so that raising 2406 does not leave it open.
    sql.commit();
    if (!found) vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2406), 2406, PThrowSite{FUNCTION});
    found = false;
    TQString typeName;
    sql.rows(TQString("SELECT DATASTTYPE FROM FASERVERTYPES WHERE SERVERTYPE = ") + TQString(type), [&](TQDDO& row) {
        if (!found) typeName = textAt(row, 1);
        found = true;
    });
    sql.commit();
    if (!found)
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2414), 2414,
                               PThrowSite{"TQServerInventoryMgmtFed::_convertServerType"});
    const std::string upper = [&] {
        std::string s = static_cast<const char*>(typeName);
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold for letters beyond ASCII.
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }();
    return upper == "TS" ? 2 : 1;
}

TQString* TQServerInventoryMgmtFed::listServerEntityNames(const char* server, long& count) {
    // Decides which tables are asked, and raises 2406 for an unknown server before any of them is
    // read. On an ordinary server DISTINCT folds the one row per attribute into one name per
    // entity: three attributes of one entity give one name. On a text-search server the index
    // names take the place of entities, and an index without a name in the default language does
    // not appear.
    const short kind = getEntityType(server);
    PCatalogSqlFed sql(_datastore, "TQServerInventoryMgmtFed::listServerEntityNames");
    std::vector<TQString> list;
    if (kind == 1)
        list = sql.texts(TQString("SELECT DISTINCT ENTITYNAME FROM FAINVENTORY WHERE SERVERID = ") + serverId(server));
    else
        list = sql.texts(TQString("SELECT DISTINCT n.INDEXNAME FROM FATEXTINVENTORYNLS n, FATEXTINVENTORY t WHERE "
                                  "n.TINVID = t.TINVID AND t.TSRVID = ") +
                         serverId(server) + " AND n.LANGCODE = " + lit(_defLanguage));
    sql.commit();
    return names(list, count);
}

// Builds one entity per name from listServerEntityNames. Only server name, name and kind are
// filled in; the attributes are not loaded and have to be asked for separately.
tqCollection* TQServerInventoryMgmtFed::listServerEntities(const char* server) {
    long count = 0;
    std::unique_ptr<TQString[]> list(listServerEntityNames(server, count));
    Owned<TQEntityInventoryDefFed> out;
    for (long i = 0; i < count; ++i) {
        auto entity = std::make_unique<TQEntityInventoryDefFed>(_datastore);
        entity->setServerName(server);
        entity->setName(list[i]);
        // The kind, 1 or 2, is what the entity's own add and del go by when they choose between
        // attributes and a text index.
        entity->setType(getEntityType(server));
        out.items.push_back(entity.release());
    }
    return out.release();
}

tqCollection* TQServerInventoryMgmtFed::listServerEntityAttrs(const char* server, const char* entity) {
    if (getEntityType(server) == 1) return listInventory(server, entity);
    // A text index has no attributes in the inventory, so the answer is an empty collection rather
    // than null, and the entity name is not looked at.
    return new TQSequentialCollection;
}

TQString* TQServerInventoryMgmtFed::listServerEntityAttrNames(const char* server, const char* entity, long& count) {
    std::vector<TQString> list;
    // For a text-search server the list stays empty, which gives a count of 0 and an array of
    // length zero.
    if (getEntityType(server) == 1) {
        PCatalogSqlFed sql(_datastore, "TQServerInventoryMgmtFed::listServerEntityAttrNames");
        list = sql.texts(TQString("SELECT ATTRNAME FROM FAINVENTORY WHERE SERVERID = ") + serverId(server) +
                         " AND ENTITYNAME = " + lit(entity));
        sql.commit();
    }
    return names(list, count);
}

// Lists the attributes of one entity. Unlike the listings that first ask for the kind of the
// server, it does not raise 2406: an unknown server or entity gives an empty collection.
tqCollection* TQServerInventoryMgmtFed::listInventory(const char* server, const char* entity) {
    PCatalogSqlFed sql(_datastore, "TQServerInventoryMgmtFed::listInventory");
    Owned<TQAttrInventoryDefFed> out;
    sql.rows(TQString("SELECT ") + ATTR_COLUMNS + " FROM FAINVENTORY i WHERE i.SERVERID = " + serverId(server) +
                 " AND i.ENTITYNAME = " + lit(entity),
             [&](TQDDO& row) {
                 // Put under the owner before anything else is done with it, so that a failure in
                 // this row or a later one frees it with the rest.
                 out.items.push_back(attrFrom(row));
                 out.items.back()->setServerName(server);
             });
    sql.commit();
    return out.release();
}

tqCollection* TQServerInventoryMgmtFed::listInventory(const char* server) {
    PCatalogSqlFed sql(_datastore, "TQServerInventoryMgmtFed::listInventory");
    Owned<TQAttrInventoryDefFed> out;
    sql.rows(TQString("SELECT ") + ATTR_COLUMNS + " FROM FAINVENTORY i WHERE i.SERVERID = " + serverId(server),
             [&](TQDDO& row) {
                 out.items.push_back(attrFrom(row));
                 out.items.back()->setServerName(server);
             });
    sql.commit();
    return out.release();
}

// Lists all servers at once, so the server name has to come from the join instead of an argument.
// An inventory row whose SERVERID has no row in FASERVERS drops out of the result.
tqCollection* TQServerInventoryMgmtFed::listInventory() {
    PCatalogSqlFed sql(_datastore, "TQServerInventoryMgmtFed::listInventory");
    Owned<TQAttrInventoryDefFed> out;
    sql.rows(TQString("SELECT ") + ATTR_COLUMNS +
                 ", s.SERVERNAME FROM FAINVENTORY i, FASERVERS s WHERE i.SERVERID = s.SERVERID ORDER BY "
                 "s.SERVERNAME, i.ENTITYNAME, i.ATTRNAME",
             [&](TQDDO& row) {
                 out.items.push_back(attrFrom(row));
                 TQAttrInventoryDefFed* def = out.items.back();
                 // Item 13 is the first one after the twelve of ATTR_COLUMNS.
                 setText(row, 13, [&](const char* text) { def->setServerName(text); });
             });
    sql.commit();
    return out.release();
}

// Gives the caller a new definition to own, or null when server, entity or attribute is not found.
TQAttrInventoryDefFed* TQServerInventoryMgmtFed::getInventory(const char* server, const char* entity,
                                                              const char* attribute) {
    PCatalogSqlFed sql(_datastore, "TQServerInventoryMgmtFed::getInventory");
    std::unique_ptr<TQAttrInventoryDefFed> def;
    sql.rows(TQString("SELECT ") + ATTR_COLUMNS + " FROM FAINVENTORY i WHERE i.SERVERID = " + serverId(server) +
                 " AND i.ENTITYNAME = " + lit(entity) + " AND i.ATTRNAME = " + lit(attribute),
             [&](TQDDO& row) {
                 // Keeps the first row should there be more than one; later rows are passed over
                 // without building an object.
                 if (def != nullptr) return;
                 def.reset(attrFrom(row));
                 def->setServerName(server);
             });
    sql.commit();
    return def.release();
}

// Takes the server by the id in the definition, not by its name as the update does, so setServerID
// must have been called with the right id beforehand. The new INVID is not written back into the
// definition; a caller who needs it reads the item again with getInventory.
void TQServerInventoryMgmtFed::addInventory(TQAttrInventoryDefFed* def) {
    static const char* const FUNCTION = "TQServerInventoryMgmtFed::addInventory";
    if (def == nullptr) throwUsageError(303, FUNCTION);
    const TQString entity = lit(def->getEntityName());
    const TQString name = lit(def->getName());
    const TQString server = TQString(static_cast<long>(def->getServerID()));
    write(_datastore, {"FAINVENTORY", "FAINVENTORYNLS"}, [&](PCatalogSqlFed& sql) {
        // Counts inside the same transaction as the inserts and raises 2403 when the three-part
        // key is already there, before anything is written.
        if (sql.number(TQString("SELECT COUNT(*) FROM FAINVENTORY WHERE SERVERID = ") + server +
                       " AND ENTITYNAME = " + entity + " AND ATTRNAME = " + name) != 0)
            vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2403), 2403, PThrowSite{FUNCTION});
        // The new id follows the highest one in use: with 41 as the largest INVID the new row gets
        // 42. Both inserts use this one value, which ties the word row to its item.
        const TQString id = TQString(sql.maxValue("INVID", "FAINVENTORY") + 1);
        // No column list is given, so the values must follow the column order of the table, the
        // same order as in ATTR_COLUMNS.
        sql.run(TQString("INSERT INTO FAINVENTORY VALUES (") + id + ", " + server + ", " +
                TQString(static_cast<long>(def->getType())) + ", " + TQString(def->getScale()) + ", " +
                TQString(def->getPrecision()) + ", " + TQString(static_cast<long>(def->getStatus())) + ", " +
                TQString(def->getMin()) + ", " + TQString(def->getMax()) + ", " +
                TQString(static_cast<long>(def->getControl())) + ", " + TQString(def->getSize()) + ", " + entity +
                ", " + name + ")");
        // The names are stored a second time under the default language. The mapping check
        // searches these rows, so an item without one would be reported as missing. Here the
        // language is the second value, whereas the text index table takes it last.
        sql.run(TQString("INSERT INTO FAINVENTORYNLS VALUES (") + id + ", " + lit(_defLanguage) + ", " + entity +
                ", " + name + ")");
    });
}

// Changes the type, status, limits and sizes of the row found by server, entity and attribute
// name. The names are the key and so cannot be changed through this method. Nothing is reported
// when no row matches, so success does not prove that the item exists.
void TQServerInventoryMgmtFed::updateInventory(TQAttrInventoryDefFed* def) {
    if (def == nullptr) throwUsageError(303, "TQServerInventoryMgmtFed::updateInventory");
    write(_datastore, {"FAINVENTORY"}, [&](PCatalogSqlFed& sql) {
        sql.run(TQString("UPDATE FAINVENTORY SET DATATYPE = ") + TQString(static_cast<long>(def->getType())) +
                ", STATUS = " + TQString(static_cast<long>(def->getStatus())) + ", SCALE = " +
                TQString(def->getScale()) + ", PRECISION = " + TQString(def->getPrecision()) +
                ", LOWERLIMIT = " + TQString(def->getMin()) + ", UPPERLIMIT = " + TQString(def->getMax()) +
                ", CONTROL = " + TQString(static_cast<long>(def->getControl())) + ", LENGTH = " +
                TQString(def->getSize()) + " WHERE SERVERID = " + serverId(def->getServerName()) +
                " AND ENTITYNAME = " + lit(def->getEntityName()) + " AND ATTRNAME = " + lit(def->getName()));
    });
}

// The three overloads differ only in how much of the key they name; each argument left out widens
// the deletion, from one attribute to an entity to a whole server. Removing what is not there is
// no error.
void TQServerInventoryMgmtFed::removeInventory(const char* server, const char* entity, const char* attribute) {
    write(_datastore, {"FAINVENTORY"}, [&](PCatalogSqlFed& sql) {
        sql.run(TQString("DELETE FROM FAINVENTORY WHERE SERVERID = ") + serverId(server) + " AND ENTITYNAME = " +
                lit(entity) + " AND ATTRNAME = " + lit(attribute));
    });
}

void TQServerInventoryMgmtFed::removeInventory(const char* server, const char* entity) {
    write(_datastore, {"FAINVENTORY"}, [&](PCatalogSqlFed& sql) {
        sql.run(TQString("DELETE FROM FAINVENTORY WHERE SERVERID = ") + serverId(server) + " AND ENTITYNAME = " +
                lit(entity));
    });
}

void TQServerInventoryMgmtFed::removeInventory(const char* server) {
    write(_datastore, {"FAINVENTORY"}, [&](PCatalogSqlFed& sql) {
        sql.run(TQString("DELETE FROM FAINVENTORY WHERE SERVERID = ") + serverId(server));
    });
}

void TQServerInventoryMgmtFed::removeAllInventory() {
    write(_datastore, {"FAINVENTORY"}, [&](PCatalogSqlFed& sql) { sql.run("DELETE FROM FAINVENTORY"); });
}

// ---------------------------------------------------------------- text indexes

namespace {

// Can yield several ids, since indexes of the same name may exist on different servers. Users
// therefore compare with IN and add a condition on TSRVID to stay within one server.
TQString indexIds(const char* index, const TQString& language) {
    return TQString("(SELECT TINVID FROM FATEXTINVENTORYNLS WHERE INDEXNAME = ") + lit(index) +
           " AND LANGCODE = " + lit(language) + ")";
}

// Reads just the first three items, id, server id and status, which the text index selects have in
// common. Index and server name come from different places in each caller and are set there.
TQTextInventoryDefFed* textFrom(TQDDO& row) {
    auto def = std::make_unique<TQTextInventoryDefFed>();
    def->setInventoryID(static_cast<int>(numberAt(row, 1)));
    def->setServerID(static_cast<int>(numberAt(row, 2)));
    def->setStatus(static_cast<short>(numberAt(row, 3)));
    return def.release();
}

}  // namespace

// The join with the name table restricts the list to indexes that have a name in the default
// language.
tqCollection* TQServerInventoryMgmtFed::listTextInventory(const char* server) {
    PCatalogSqlFed sql(_datastore, "TQServerInventoryMgmtFed::listTextInventory");
    Owned<TQTextInventoryDefFed> out;
    sql.rows(TQString("SELECT t.TINVID, t.TSRVID, t.STATUS, n.INDEXNAME FROM FATEXTINVENTORY t, FATEXTINVENTORYNLS n "
                      "WHERE t.TINVID = n.TINVID AND n.LANGCODE = ") +
                 lit(_defLanguage) + " AND t.TSRVID = " + serverId(server),
             [&](TQDDO& row) {
                 out.items.push_back(textFrom(row));
                 out.items.back()->setIndexName(textAt(row, 4));
                 out.items.back()->setServerName(server);
             });
    sql.commit();
    return out.release();
}

tqCollection* TQServerInventoryMgmtFed::listTextInventory() {
    PCatalogSqlFed sql(_datastore, "TQServerInventoryMgmtFed::listTextInventory");
    Owned<TQTextInventoryDefFed> out;
    sql.rows(TQString("SELECT t.TINVID, t.TSRVID, t.STATUS, n.INDEXNAME, s.SERVERNAME FROM FATEXTINVENTORY t, "
                      "FATEXTINVENTORYNLS n, FASERVERS s WHERE t.TINVID = n.TINVID AND t.TSRVID = s.SERVERID AND "
                      "n.LANGCODE = ") +
                 lit(_defLanguage),
             [&](TQDDO& row) {
                 out.items.push_back(textFrom(row));
                 out.items.back()->setIndexName(textAt(row, 4));
                 out.items.back()->setServerName(textAt(row, 5));
             });
    sql.commit();
    return out.release();
}

TQTextInventoryDefFed* TQServerInventoryMgmtFed::getTextInventory(const char* server, const char* index) {
    PCatalogSqlFed sql(_datastore, "TQServerInventoryMgmtFed::getTextInventory");
    std::unique_ptr<TQTextInventoryDefFed> def;
    sql.rows(TQString("SELECT TINVID, TSRVID, STATUS FROM FATEXTINVENTORY WHERE TSRVID = ") + serverId(server) +
                 " AND TINVID IN " + indexIds(index, _defLanguage),
             [&](TQDDO& row) {
                 // A further row would replace the definition and free the earlier one. One row is
                 // the normal case, since addTextInventory refuses a name already present on the
                 // server.
                 def.reset(textFrom(row));
                 def->setIndexName(index);
                 def->setServerName(server);
             });
    sql.commit();
    return def.release();
}

// Adds an index by server name, unlike addInventory, which needs the id. The name is resolved
// within the transaction; an unknown server raises 2406 and an index name already on that server
// raises 2403, both before the first insert.
void TQServerInventoryMgmtFed::addTextInventory(TQTextInventoryDefFed* def) {
    static const char* const FUNCTION = "TQServerInventoryMgmtFed::addTextInventory";
    if (def == nullptr) throwUsageError(303, FUNCTION);
    const TQString index = def->getIndexName();
    const TQString server = def->getServerName();
    write(_datastore, {"FATEXTINVENTORY", "FATEXTINVENTORYNLS"}, [&](PCatalogSqlFed& sql) {
        bool found = false;
        long id = 0;
        sql.rows(TQString("SELECT SERVERID FROM FASERVERS WHERE SERVERNAME = ") + lit(server), [&](TQDDO& row) {
            if (!found) id = numberAt(row, 1);
            found = true;
        });
        if (!found) vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2406), 2406, PThrowSite{FUNCTION});
        if (sql.number(TQString("SELECT COUNT(*) FROM FATEXTINVENTORY WHERE TSRVID = ") + TQString(id) +
                       " AND TINVID IN " + indexIds(index, _defLanguage)) != 0)
            vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2403), 2403, PThrowSite{FUNCTION});
        // One number serves both rows, so that the name row points to the index just added; with 7
        // as the highest TINVID both get 8.
        const TQString tinvid = TQString(sql.maxValue("TINVID", "FATEXTINVENTORY") + 1);
        sql.run(TQString("INSERT INTO FATEXTINVENTORY VALUES (") + tinvid + ", " + TQString(id) + ", " +
                TQString(static_cast<long>(def->getStatus())) + ")");
        // The order of values is id, index name, language.
        sql.run(TQString("INSERT INTO FATEXTINVENTORYNLS VALUES (") + tinvid + ", " + lit(index) + ", " +
                lit(_defLanguage) + ")");
    });
}

// The status is the only thing changed. Server and index name serve as the key, and when they
// match nothing the call ends quietly without a change.
void TQServerInventoryMgmtFed::updateTextInventory(TQTextInventoryDefFed* def) {
    if (def == nullptr) throwUsageError(303, "TQServerInventoryMgmtFed::updateTextInventory");
    write(_datastore, {"FATEXTINVENTORY"}, [&](PCatalogSqlFed& sql) {
        sql.run(TQString("UPDATE FATEXTINVENTORY SET STATUS = ") + TQString(static_cast<long>(def->getStatus())) +
                " WHERE TSRVID = " + serverId(def->getServerName()) + " AND TINVID IN " +
                indexIds(def->getIndexName(), _defLanguage));
    });
}

// The index name is looked up in the default language alone, so an index named differently there
// is not found and stays.
void TQServerInventoryMgmtFed::removeTextInventory(const char* server, const char* index) {
    write(_datastore, {"FATEXTINVENTORY"}, [&](PCatalogSqlFed& sql) {
        sql.run(TQString("DELETE FROM FATEXTINVENTORY WHERE TSRVID = ") + serverId(server) + " AND TINVID IN " +
                indexIds(index, _defLanguage));
    });
}

void TQServerInventoryMgmtFed::removeTextInventory(const char* server) {
    write(_datastore, {"FATEXTINVENTORY"}, [&](PCatalogSqlFed& sql) {
        sql.run(TQString("DELETE FROM FATEXTINVENTORY WHERE TSRVID = ") + serverId(server));
    });
}

void TQServerInventoryMgmtFed::removeAllTextInventory() {
    write(_datastore, {"FATEXTINVENTORY"}, [&](PCatalogSqlFed& sql) { sql.run("DELETE FROM FATEXTINVENTORY"); });
}

// ---------------------------------------------------------------- the check

namespace {

// The sentence of a catalogue message without its "PAVnnnnA:" prefix,
// ended by a carriage return as the report lines are.
TQString tailOf(int message) {
    // The prefix has nine characters, so the sentence begins at position 10 and length - 9
    // characters remain: a message of 30 characters gives its last 21. A message shorter than 10
    // has nothing after the prefix, and only the line end is returned.
    const TQString text = PClsEnvFed::gantryMsg(message);
    if (text.length() < 10) return TQString("\r");
    return text.subString(10, text.length() - 9) + "\r";
}

}  // namespace

// Writes one report line as a transaction of its own, so lines already logged stay even if the
// check fails later. The log definition is made here for its time stamp; the text is stored from
// the argument.
void TQServerInventoryMgmtFed::_addLog(const TQString& text) {
    TQLogDefFed line(text);
    write(_datastore, {"FALOG"}, [&](PCatalogSqlFed& sql) {
        sql.run(TQString("INSERT INTO FALOG VALUES (") + TQErrorLogMgmtFed::logTimeLiteral(*line.getLogTime()) + ", " +
                lit(text) + ")");
    });
}

// Returns 1 when at least one mapping has no inventory item, otherwise 0. The condition is a piece
// of SQL added to the WHERE clause of both selects, so it must be empty or begin with " AND ", and
// it may use only the alias s, which the two have in common. The administrator's report goes to
// FALOG, one line per missing item.
int TQServerInventoryMgmtFed::check(const TQString& serverCondition) {
    PCatalogSqlFed sql(_datastore, "TQServerInventoryMgmtFed::checkServerInventory");
    const TQString language = lit(_defLanguage);
    struct Mapping {
        long id;
        TQString server, entity, attribute;
        long control;
    };
    std::vector<Mapping> mappings;
    // Read every mapping before writing: the report lines and flags are
    // committed one by one, which would end a cursor still open.
    sql.rows(TQString("SELECT m.ENTITYATTRID, s.SERVERNAME, w.NAME, (SELECT MIN(a.NAME) FROM FANLSWORD a WHERE a.NLSID = "
                      "m.ATTRNLSID AND a.LANGUAGECODE = ") +
                 language + "), m.CONTROL FROM FANATIVEENTITYATTR m, FASERVERS s, FANLSWORD w WHERE m.SERVERID = "
                 "s.SERVERID AND w.NLSID = m.ENTITYNLSID AND w.LANGUAGECODE = " +
                 language + serverCondition + " ORDER BY m.ENTITYATTRID",
             [&](TQDDO& row) {
                 if (row.getData(4).typeCode() == 0) return;   // no attribute word in the language
                 mappings.push_back({numberAt(row, 1), textAt(row, 2), textAt(row, 3), textAt(row, 4), numberAt(row, 5)});
             });
    struct TextMapping {
        TQString server, index;
    };
    std::vector<TextMapping> texts;
    sql.rows(TQString("SELECT s.SERVERNAME, t.TEXTINDEX FROM FATEXTNATIVEENT t, FASERVERS s WHERE t.SERVERID = "
                      "s.SERVERID") +
                 serverCondition + " ORDER BY t.TXTNATENTID",
             [&](TQDDO& row) { texts.push_back({textAt(row, 1), textAt(row, 2)}); });
    // Closes the reading part; from here on the two lists in memory are worked through and no
    // cursor is open.
    sql.commit();

    int result = 0;
    for (const Mapping& m : mappings) {
        // Counts rows of FAINVENTORY and uses the word table only to find their ids, so a word row
        // without its inventory row does not make an attribute count as present.
        const long present = sql.number(
            TQString("SELECT COUNT(*) FROM FAINVENTORY WHERE SERVERID = ") + serverId(m.server) +
            " AND INVID IN (SELECT INVID FROM FAINVENTORYNLS WHERE ENTITYNAME = " + lit(m.entity) +
            " AND ATTRNAME = " + lit(m.attribute) + " AND LANGCODE = " + language + ")");
        // Ends this read before the log line and the flag are written, which happens through other
        // PCatalogSqlFed objects on the same datastore.
        sql.commit();
        if (present != 0) continue;
        _addLog(m.server + "," + m.entity + "," + m.attribute + " " + tailOf(2425));
        result = 1;
        // Bit 16 marks a mapping found without an inventory item. When it is already set the
        // update is spared, but the line above has been logged and the result set, so the mapping
        // is reported again on every run.
        if ((m.control & 16) != 0) continue;
        write(_datastore, {"FANATIVEENTITYATTR"}, [&](PCatalogSqlFed& w) {
            // Adds the bit and keeps the others: a control of 3 becomes 19. Nothing in this check
            // takes the bit away again once the item is present.
            w.run(TQString("UPDATE FANATIVEENTITYATTR SET CONTROL = ") + TQString(m.control | 16L) +
                  " WHERE ENTITYATTRID = " + TQString(m.id));
        });
    }
    // Text mappings are only reported; they get no mark in the catalogue.
    for (const TextMapping& t : texts) {
        const long present = sql.number(TQString("SELECT COUNT(*) FROM FATEXTINVENTORY WHERE TSRVID = ") +
                                        serverId(t.server) + " AND TINVID IN " + indexIds(t.index, _defLanguage));
        sql.commit();
        if (present != 0) continue;
        _addLog(t.server + "," + t.index + tailOf(2426));
        result = 1;
    }
    return result;
}

// Narrows the check to one server. For an unknown name the condition matches no mapping, so the
// result is 0, the same as for a server whose mappings are all in the inventory.
int TQServerInventoryMgmtFed::checkServerInventory(const char* server) {
    return check(TQString(" AND s.SERVERID = ") + serverId(server));
}

int TQServerInventoryMgmtFed::checkServerInventory() { return check(TQString()); }
