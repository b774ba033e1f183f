/*
 * Reads and writes one federated entity's attributes and lists its schema mappings and member
 * servers. The entity's own row goes through the federated datastore definition, while attributes
 * are handled here with direct SQL. Both attributes and mappings hang on the catalogue id, which
 * _fetchIntId looks up from name and type and then remembers, so those two must be set first.
 * Mappings travel as "entity;server;native entity" names: the listings build them, and
 * _parseSchemaMappingName splits them to fill a mapping object, which then retrieves or deletes
 * itself.
 */
#include "TQEntityDefFed.h"

#include <memory>
#include <vector>

#include "PAdministrationFed.h"
#include "PCacheFed.h"
#include "PCatalogSqlFed.h"
#include "PClsEnvFed.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQAttrDefFed.h"
#include "TQDDO.h"
#include "TQDatastoreDefFed.h"
#include "TQException.h"
#include "TQSchemaMappingFed.h"
#include "TQSequentialCollection.h"
#include "appendNumber.h"
#include "tqDatastore.h"
#include "tqDatastoreDef.h"

namespace {

// The word type of a federated entity's name.
const char* nameWordType(short entityType) { return entityType == 2 ? "14" : "1"; }

// Data types whose size is stored in the lobsize column instead of length. add chooses the column
// with this test and _ImpRetrieveEntityAttr reads it back with the same one, so a type added here
// changes both.
bool isLob(long dataType) { return dataType == 18 || dataType == 19 || dataType == 25; }

// The mappings of an entity with its catalogue id: its text indexes (type 2) or its attributes' native
// attributes, with their words when `words`; `columns` are selected for the one kind or the other.
TQString mappingQuery(short type, long id, const char* textColumns, const char* attrColumns, bool words,
                      const TQString& tail) {
    // A text entity is mapped as a whole to text indexes, so no attributes are involved. `tail` is
    // appended directly to the id, so a condition in it must begin with a space.
    if (type == 2)
        return TQString("SELECT DISTINCT ") + textColumns +
               " FROM FASERVERS, FATEXTNATIVEENT, FATEXTMAP WHERE FATEXTNATIVEENT.txtnatentid = "
               "FATEXTMAP.txtnatentid AND FATEXTNATIVEENT.serverid = FASERVERS.serverid AND FATEXTMAP.TxtFedEntId = " +
               TQString(id) + tail;
    // The join yields one row per mapped attribute pair; DISTINCT reduces ten attributes mapped to
    // the same native entity to one row. Without `words` the word table is left out together with
    // its join, so `attrColumns` must not name FANLSWORD then.
    return TQString("SELECT DISTINCT ") + attrColumns + " FROM FAFEDATTRIBUTE, FANATIVEENTITYATTR, FAFEDATTRMAP, " +
           (words ? "FANLSWORD, " : "") +
           "FASERVERS WHERE FAFEDATTRIBUTE.fattrid = FAFEDATTRMAP.fattrid AND FAFEDATTRMAP.entityattrid = "
           "FANATIVEENTITYATTR.entityattrid AND FANATIVEENTITYATTR.serverid = FASERVERS.serverid AND " +
           (words ? "FANATIVEENTITYATTR.entitynlsid = FANLSWORD.nlsid AND " : "") + "FAFEDATTRIBUTE.fentityid = " +
           TQString(id) + tail;
}

}  // namespace

// datastoreDef stays null when there is no datastore or its definition is not a federated one.
// Adding or deleting the entity and listing its attributes then raise 2410.
TQEntityDefFed::TQEntityDefFed(tqDatastore* datastore) : tqEntityDef(datastore), datastoreDef(nullptr), intId(0) {
    if (datastore != nullptr) datastoreDef = dynamic_cast<TQDatastoreDefFed*>(datastore->datastoreDef());
    setType(1);
}

TQEntityDefFed::~TQEntityDefFed() = default;

// Narrows the id to a short: on the usual platforms 70000 comes back as 4464. Code that needs the
// catalogue id must use getIntId.
short TQEntityDefFed::getId() { return static_cast<short>(intId); }
void TQEntityDefFed::setId(short id) { intId = id; }
long TQEntityDefFed::getIntId() { return intId; }
void TQEntityDefFed::setIntId(long id) { intId = id; }

// The definition writes the rows and then sets the new catalogue id on this object.
void TQEntityDefFed::add() {
    if (datastoreDef == nullptr) vloRaiseFed(2410, {"TQEntityDefFed::add", __LINE__});
    datastoreDef->add(this);
}

void TQEntityDefFed::del() {
    if (datastoreDef == nullptr) vloRaiseFed(2410, {"TQEntityDefFed::del", __LINE__});
    datastoreDef->del(this);
}

// An entity contains attributes, not other entities, so the overloads that take an entity refuse
// with 341.
void TQEntityDefFed::add(tqEntityDef*) { throwUsageError(341, "TQEntityDefFed::add", ""); }
void TQEntityDefFed::del(tqEntityDef*) { throwUsageError(341, "TQEntityDefFed::del", ""); }

// Called by the attribute writers before they change the catalogue. Without a federated definition
// there is no cache to mark.
void TQEntityDefFed::_invalidateCache() {
    if (datastoreDef != nullptr && datastoreDef->_checkCacheFlag() == 1)
        static_cast<PCacheFed*>(datastoreDef->_getFedCache())->invalidate();
}

// A nonzero id is kept, so changing the name or type afterwards does not cause a new lookup. While
// it is 0 each call asks again, which finds an entity that was added in the meantime.
long TQEntityDefFed::_fetchIntId() {
    if (intId != 0) return intId;
    PCatalogSqlFed sql(getDatastore(), "TQEntityDefFed::_fetchIntId");
    intId = sql.number(TQString("SELECT fentityid FROM FAFEDENTITY WHERE namenlsid IN (SELECT nlsid FROM FANLSWORD "
                                "WHERE type = ") +
                       nameWordType(getType()) + " AND name = " + PCatalogSqlFed::literal(getName()) + ")");
    // Ends the transaction of this read. For that reason add and del call this method before they
    // open their own transaction.
    sql.commit();
    return intId;
}

// Attribute names are words of type 2 and are searched within one entity, so two entities may each
// have an attribute of the same name. Unlike _fetchIntId it does not commit, because add calls it
// in the middle of its transaction.
long TQEntityDefFed::_fetchAttrId(long entityId, const TQString& name) {
    PCatalogSqlFed sql(getDatastore(), "TQEntityDefFed::_fetchAttrId");
    return sql.number(TQString("SELECT fattrid FROM FAFEDATTRIBUTE WHERE fentityid = ") + TQString(entityId) +
                      " AND namenlsid IN (SELECT nlsid FROM FANLSWORD WHERE type = 2 AND name = " +
                      PCatalogSqlFed::literal(name) + ")");
}

void TQEntityDefFed::add(tqAttrDef* attrDef) {
    static const char* const FUNCTION = "TQEntityDefFed::add";
    _invalidateCache();
    if (attrDef == nullptr) throwUsageError(303, FUNCTION);
    const TQString name = attrDef->getName();
    if (name.length() == 0) throwUsageError(303, FUNCTION);
    PCatalogSqlFed::checkName(name, "name", FUNCTION);
    PCatalogSqlFed::checkName(attrDef->getDescription(), "description", FUNCTION);
    const long entityId = _fetchIntId();
    // Without its entity the attribute would belong to none.
    if (entityId == 0) vloRaiseFed(2411, {FUNCTION, __LINE__});
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    long attrId = 0;
    sql.inTransaction({"FANLSWORD", "FAFEDATTRIBUTE"}, [&] {
        // Checked under the locks, so that no other writer can insert the same attribute between
        // this test and the inserts below. The ids, highest plus one, depend on the locks in the
        // same way.
        if (_fetchAttrId(entityId, name) != 0) vloRaiseFed(2416, {FUNCTION, __LINE__});
        const long nlsId = sql.maxValue("nlsid", "fanlsword") + 1;
        sql.run(TQString("INSERT INTO FANLSWORD VALUES (2, ") + TQString(nlsId) + ", " + PCatalogSqlFed::literal(name) +
                ", " + PCatalogSqlFed::literal(attrDef->getDescription()) + ", 'ENU')");
        // Four switches in one number: a nullable and queryable attribute that is neither
        // updatable nor text searchable gives 1 + 4 = 5. _ImpRetrieveEntityAttr tests the same
        // bits.
        const long control = (attrDef->isNullable() ? 1 : 0) + (attrDef->isUpdatable() ? 2 : 0) +
                             (attrDef->isQueryable() ? 4 : 0) + (attrDef->isTextSearchable() ? 8 : 0);
        attrId = sql.maxValue("fattrid", "fafedattribute") + 1;
        long dataType = attrDef->getType();
        // Types 1 and 2 carry their string type in the last two digits: type 1 with string type 3
        // is stored as 103, type 2 with string type 0 as 200. The string type must stay below 100,
        // or the reader would take the number for another type.
        if (dataType == 1 || dataType == 2) dataType = dataType * 100 + attrDef->getStringType();
        const TQString size(attrDef->getSize());
        const bool lob = isLob(dataType);
        // The insert names no columns, so the values must keep the table's column order. Exactly
        // one of length, the fifth value, and lobsize, the last, holds the size; the other is
        // NULL.
        sql.run(TQString("INSERT INTO FAFEDATTRIBUTE VALUES (") + TQString(attrId) + ", " + TQString(nlsId) + ", " +
                TQString(entityId) + ", " + TQString(dataType) + ", " + (lob ? TQString("NULL") : size) + ", " +
                TQString(attrDef->getPrecision()) + ", " + TQString(attrDef->getMin()) + ", " +
                TQString(attrDef->getMax()) + ", " + TQString(control) + ", " + TQString(attrDef->getScale()) + ", " +
                (lob ? size : TQString("NULL")) + ")");
    });
    // Reached only when the transaction succeeded, so a failed add leaves the attribute's ids
    // alone.
    if (auto* fed = dynamic_cast<TQAttrDefFed*>(attrDef)) {
        fed->setIntId(attrId);
        fed->setEntityIntId(entityId);
    }
}

void TQEntityDefFed::del(tqAttrDef* attrDef) {
    static const char* const FUNCTION = "TQEntityDefFed::del";
    _invalidateCache();
    if (attrDef == nullptr) throwUsageError(303, FUNCTION);
    const long entityId = _fetchIntId();
    if (entityId == 0) vloRaiseFed(2411, {FUNCTION, __LINE__});
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    sql.inTransaction({"FAFEDATTRIBUTE"}, [&] {
        // The entity id limits the delete to this entity; an attribute of the same name in another
        // entity stays.
        sql.run(TQString("DELETE FROM FAFEDATTRIBUTE WHERE fentityid = ") + TQString(entityId) +
                " AND namenlsid IN (SELECT nlsid FROM FANLSWORD WHERE type = 2 AND name = " +
                PCatalogSqlFed::literal(attrDef->getName()) + ")");
    });
}

// Nothing is stored yet; add writes the attribute. The new object is given a pointer to this
// entity, which one from getAttr does not get.
tqAttrDef* TQEntityDefFed::createAttr() {
    auto* attr = new TQAttrDefFed(getDatastore());
    attr->setEntityName(getName());
    attr->setEntity(this);
    return attr;
}

// Returns null when the entity has no such attribute, but raises 303 when the name is empty or the
// entity itself is not in the catalogue. The caller owns the result.
tqAttrDef* TQEntityDefFed::getAttr(const char* attrName) {
    tqAttrDef* attr = _ImpRetrieveEntityAttr(_fetchIntId(), attrName);
    if (attr != nullptr) {
        attr->setEntityName(getName());
        attr->setDatastore(getDatastore());
    }
    return attr;
}

tqAttrDef* TQEntityDefFed::_ImpRetrieveEntityAttr(long entityId, const char* name) {
    static const char* const FUNCTION = "TQEntityDefFed::_ImpRetrieveEntityAttr";
    if (entityId == 0 || name == nullptr || *name == '\0') throwUsageError(303, FUNCTION);
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    std::unique_ptr<TQAttrDefFed> attr;
    long nameNlsId = 0;
    // The item numbers used below count these columns from 1, so a change to the select list must
    // be carried over to them.
    sql.rows(TQString("SELECT fattrid, namenlsid, datatype, length, precision, min, max, control, scale, lobsize "
                      "FROM FAFEDATTRIBUTE WHERE fentityid = ") +
                 TQString(entityId) + " AND namenlsid IN (SELECT nlsid FROM FANLSWORD WHERE type = 2 AND name = " +
                 PCatalogSqlFed::literal(name) + ")",
             [&](TQDDO& row) {
                 // Only the first row is used; later ones are passed over.
                 if (attr != nullptr) return;
                 auto item = [&](short i) -> long {
                     const TQAny v = row.getData(i);
                     // An item with type code 0 is not converted but read as 0. This matters for
                     // length and lobsize, of which add writes one as NULL.
                     return v.typeCode() == 0 ? 0 : static_cast<long>(v);
                 };
                 attr = std::make_unique<TQAttrDefFed>(getDatastore());
                 attr->setName(name);
                 attr->setEntityIntId(entityId);
                 attr->setIntId(item(1));
                 // Kept for the description, which is read in a second query below.
                 nameNlsId = item(2);
                 const long dataType = item(3);
                 // Undoes the packing done by add: 103 becomes type 1 with string type 3, and 200
                 // becomes type 2 with string type 0. Other numbers are the type itself.
                 if (dataType >= 100 && dataType <= 199) {
                     attr->setType(1);
                     attr->setStringType(dataType % 100);
                 } else if (dataType >= 200 && dataType <= 299) {
                     attr->setType(2);
                     attr->setStringType(dataType % 100);
                 } else {
                     attr->setType(static_cast<unsigned short>(dataType));
                     attr->setStringType(0);
                 }
                 // Takes lobsize for the large object types and length for the rest; the other
                 // column is NULL for rows written by add.
                 attr->setSize(isLob(dataType) ? item(10) : static_cast<short>(item(4)));
                 attr->setPrecision(static_cast<short>(item(5)));
                 attr->setMin(item(6));
                 attr->setMax(item(7));
                 const long control = item(8);
                 attr->setScale(static_cast<short>(item(9)));
                 attr->setNullable((control & 1) != 0 ? 1 : 0);
                 attr->setUpdatable((control & 2) != 0 ? 1 : 0);
                 attr->setQueryable((control & 4) != 0 ? 1 : 0);
                 attr->setTextSearchable((control & 8) != 0 ? 1 : 0);
             });
    // The description lives in the word row, not in the attribute row. It is read only after the
    // row callback has finished, and not at all when no attribute was found.
    if (attr != nullptr && nameNlsId >= 1)
        attr->setDescription(
            sql.text(TQString("SELECT description FROM FANLSWORD WHERE nlsid = ") + TQString(nameNlsId)));
    sql.commit();
    return attr.release();
}

tqCollection* TQEntityDefFed::listAttrs() {
    if (datastoreDef == nullptr) vloRaiseFed(2410, {"TQEntityDefFed::listAttrs", __LINE__});
    return datastoreDef->listEntityAttrs(getName());
}

TQString* TQEntityDefFed::listAttrNames(long& count) {
    if (datastoreDef == nullptr) vloRaiseFed(2410, {"TQEntityDefFed::listAttrNames", __LINE__});
    return datastoreDef->listEntityAttrNames(getName(), count);
}

// The mapping stores itself and receives nothing from this entity, so it must be completely filled
// in beforehand.
void TQEntityDefFed::addSchemaMapping(tqSchemaMapping* mapping) {
    if (mapping == nullptr) throwUsageError(303, "TQEntityDefFed::addSchemaMapping");
    mapping->add();
}

// "ORDERS;SRV1;SALES.ORD" has semicolons at 6 and 11 and gives the entity ORDERS, the server SRV1
// and the native entity SALES.ORD. A missing or empty part returns 0 and leaves the mapping
// untouched. Further semicolons belong to the native name. The entity type is taken from this
// object, since the name does not contain it.
int TQEntityDefFed::_parseSchemaMappingName(const TQString& name, tqSchemaMapping* mapping) {
    const std::string text(static_cast<char*>(const_cast<TQString&>(name)));
    const size_t a = text.find(';');
    if (a == std::string::npos || a == 0) return 0;
    const size_t b = text.find(';', a + 1);
    if (b == std::string::npos || b == a + 1 || b + 1 >= text.size()) return 0;
    mapping->setMappedEntityName(text.substr(0, a).c_str());
    mapping->setServerName(text.substr(a + 1, b - a - 1).c_str());
    mapping->setEntityName(text.substr(b + 1).c_str());
    mapping->setMappedEntityType(getType());
    return 1;
}

void TQEntityDefFed::removeSchemaMapping(const char* mappingName) {
    TQSchemaMappingFed mapping(getDatastore());
    // A name without its three parts names no mapping to delete.
    if (_parseSchemaMappingName(mappingName != nullptr ? mappingName : "", &mapping) == 0)
        throwUsageError(303, "TQEntityDefFed::removeSchemaMapping");
    mapping.del();
}

// A malformed name gives null here, while removeSchemaMapping raises 303 for it. The caller owns
// the result.
tqSchemaMapping* TQEntityDefFed::getSchemaMapping(const char* mappingName) {
    auto mapping = std::make_unique<TQSchemaMappingFed>(getDatastore());
    if (_parseSchemaMappingName(mappingName != nullptr ? mappingName : "", mapping.get()) == 0) return nullptr;
    mapping->retrieve();
    return mapping.release();
}

tqCollection* TQEntityDefFed::listSchemaMappings() {
    long count = 0;
    std::unique_ptr<TQString[]> names(listSchemaMappingNames(count));
    auto collection = std::make_unique<TQSequentialCollection>();
    for (long i = 0; i < count; ++i) {
        auto mapping = std::make_unique<TQSchemaMappingFed>(getDatastore());
        // A name with an empty part cannot be looked up and is left out of the collection.
        if (_parseSchemaMappingName(names[i], mapping.get()) == 0) continue;
        mapping->retrieve();
        collection->addElement(TQAny(static_cast<void*>(mapping.release())));
    }
    return collection.release();
}

TQString* TQEntityDefFed::listSchemaMappingNames(long& count) {
    count = 0;
    // An active cache answers instead of the catalogue. This test comes before the one for type 3,
    // so with a cache the type is not looked at here.
    if (datastoreDef != nullptr && datastoreDef->_checkCacheFlag() == 1)
        return static_cast<PCacheFed*>(datastoreDef->_getFedCache())->listSchemaMapsForEntity(getName(), count);
    const short type = getType();
    // An entity of type 3 has no mappings to list.
    if (type == 3) return nullptr;
    const long id = _fetchIntId();
    PCatalogSqlFed sql(getDatastore(), "TQEntityDefFed::listSchemaMappingNames");
    // Both column lists put the server first and the native side second, because the callback
    // below builds the name from items 1 and 2 in that order.
    const TQString statement = mappingQuery(type, id, "FASERVERS.servername, FATEXTNATIVEENT.TEXTINDEX",
                                            "FASERVERS.servername, FANLSWORD.name", true, "");
    std::vector<TQString> names;
    sql.rows(statement, [&](TQDDO& row) {
        names.push_back(getName() + ";" + anyToString(row.getData(1)) + ";" + anyToString(row.getData(2)));
    });
    sql.commit();
    return nameArray(names, count);
}

// Reads from the catalogue even when a cache is active. As in listSchemaMappingNames, an entity of
// type 3 gives null and count 0.
TQString* TQEntityDefFed::listSchemaMappingNamesByServer(const char* serverName, long& count) {
    count = 0;
    const short type = getType();
    if (type == 3) return nullptr;
    const TQString server(serverName != nullptr ? serverName : "");
    const long id = _fetchIntId();
    PCatalogSqlFed sql(getDatastore(), "TQEntityDefFed::listSchemaMappingNamesByServer");
    const TQString statement = mappingQuery(type, id, "FATEXTNATIVEENT.textindex", "FANLSWORD.name", true,
                                            TQString(" AND FASERVERS.servername = ") + PCatalogSqlFed::literal(server));
    std::vector<TQString> names = sql.texts(statement);
    sql.commit();
    // The select returns only the native part. Entity and server are already known, so they are
    // put in front to give a name that _parseSchemaMappingName accepts.
    for (TQString& n : names) n = getName() + ";" + server + ";" + n;
    return nameArray(names, count);
}

TQString* TQEntityDefFed::listDataSourceNames(long& count) {
    count = 0;
    const short type = getType();
    if (type == 3) return nullptr;
    const long id = _fetchIntId();
    PCatalogSqlFed sql(getDatastore(), "TQEntityDefFed::listDataSourceNames");
    // Only server names are wanted, so the word table is left out. DISTINCT lists a server once,
    // however many mappings lead to it.
    const TQString statement = mappingQuery(type, id, "FASERVERS.servername", "FASERVERS.servername", false, "");
    std::vector<TQString> names = sql.texts(statement);
    sql.commit();
    return nameArray(names, count);
}

// The member servers of a federated entity come from the administration.
tqServerDef* TQEntityDefFed::getDataSource(const char* serverName) {
    return fedAdministration().server(getDatastore()->datastoreDef()->datastoreAdmin(), serverName);
}

tqCollection* TQEntityDefFed::listDataSources() {
    long count = 0;
    std::unique_ptr<TQString[]> names(listDataSourceNames(count));
    auto collection = std::make_unique<TQSequentialCollection>();
    for (long i = 0; i < count; ++i) {
        tqServerDef* server = getDataSource(names[i]);
        // A server name for which the administration returns null is skipped, so the collection
        // can be shorter than the list of names.
        if (server != nullptr) collection->addElement(TQAny(static_cast<void*>(server)));
    }
    return collection.release();
}
