// The federated entities of the catalogue as the datastore definition
// reads and writes them.
#include <cstdio>
#include <memory>
#include <vector>

#include "PCacheFed.h"
#include "PCatalogSqlFed.h"
#include "PCliStatementFed.h"
#include "PClsEnvFed.h"
#include "PThrow.h"
#include "PTabraClient.h"
#include "TQAny.h"
#include "TQAttrDefFed.h"
#include "TQDDO.h"
#include "TQDatastoreDefFed.h"
#include "TQEntityDefFed.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"

namespace {

// Size of the column and parameter buffers: 254 characters and the terminating null.
constexpr long TEXT_BUFFER = 255;

// A name argument: present, not empty, and short enough to read back.
TQString checkedName(const char* name, const char* function) {
    // Tested before the text is built from the pointer, so a null name never reaches the TQString
    // constructor.
    if (name == nullptr || *name == '\0') throwUsageError(303, function);
    const TQString text(name);
    PCatalogSqlFed::checkName(text, "name", function);
    return text;
}

// The gate in front of add, del, update and retrieve. It refuses a null definition, a missing
// name, and a name or description that is too long, before the cache or the catalogue is touched,
// so a refused call leaves both as they were.
TQString checkedEntity(tqEntityDef* def, const char* function) {
    if (def == nullptr) throwUsageError(303, function);
    const TQString name = checkedName(def->getName(), function);
    PCatalogSqlFed::checkName(def->getDescription(), "description", function);
    return name;
}

// The word type, as SQL text, under which an entity's name is stored: 14 for entities of type 2,
// otherwise 1. add writes it and del searches by it, so both must take it from here.
const char* nameWordType(short entityType) { return entityType == 2 ? "14" : "1"; }


}  // namespace

// Marks an active cache invalid. When caching is not active the check itself has already deleted
// any cache left over, so in both cases no outdated copy stays in use.
void TQDatastoreDefFed::_invalidateCache() {
    if (_checkCacheFlag() == 1) fedCache->invalidate();
}

tqEntityDef* TQDatastoreDefFed::createEntity() { return new TQEntityDefFed(getDatastore()); }

// The caller owns the result. When the catalogue is read directly, an unknown name is no error:
// retrieve leaves the new definition with id 0, and listEntityAttrs relies on that to recognise
// it.
tqEntityDef* TQDatastoreDefFed::getEntity(const char* entityName) {
    auto def = std::make_unique<TQEntityDefFed>(getDatastore());
    def->setName(entityName);
    if (_checkCacheFlag() == 1)
        fedCache->fillEntityDef(def.get());
    else
        retrieve(def.get());
    return def.release();
}

// Searches word types 1 and 14 together, so a text entity and an ordinary entity cannot share a
// name. add and update read 0 as "name is free". It does not commit, because both call it inside
// their transaction, which has to stay open for the writes that follow.
long TQDatastoreDefFed::_entityIdByName(const TQString& name) {
    PCatalogSqlFed sql(getDatastore(), "TQDatastoreDefFed::_entityIdByName");
    return sql.number(TQString("SELECT fentityid from fafedentity where namenlsid in (SELECT ") +
                      "nlsid from fanlsword where type IN (" + "1" + ", " + "14" + ") " + " and name = " +
                      PCatalogSqlFed::literal(name) + ")");
}

tqCollection* TQDatastoreDefFed::listEntities() {
    auto collection = std::make_unique<TQSequentialCollection>();
    PCliStatementFed s(nullptr, _catalogueConnection());
    int32_t id = 0;
    int16_t type = 0, control = 0;
    char description[TEXT_BUFFER] = {}, name[TEXT_BUFFER] = {};
    long descInd = 0, nameInd = 0;
    // Both tables have a type column, so the entity's is qualified. The language condition keeps
    // words in other languages from repeating an entity.
    s.prepare("select fentityid, fafedentity.type, control, description, name from fafedentity, fanlsword where "
              "languagecode='ENU' and nlsid=namenlsid ");
    // The variables are bound once and each fetch overwrites them, so a row has to be turned into
    // a definition before the next fetch.
    s.bindColumn(1, SQL_C_LONG, &id, 0, nullptr);
    s.bindColumn(2, SQL_C_SHORT, &type, 0, nullptr);
    s.bindColumn(3, SQL_C_SHORT, &control, 0, nullptr);
    s.bindColumn(4, SQL_C_CHAR, description, TEXT_BUFFER, &descInd);
    s.bindColumn(5, SQL_C_CHAR, name, TEXT_BUFFER, &nameInd);
    s.execute();
    // A failed read raises: a part of the entities is no answer.
    while (s.fetch()) {
        auto* def = new TQEntityDefFed(getDatastore());
        def->setIntId(id);
        def->setType(type);
        // Only a control value of exactly 1 means text searchable; add stores 1 or 0 in this
        // column.
        def->setTextSearchable(control == 1 ? 1 : 0);
        // For a null column the fetch sets only the indicator and leaves the buffer alone. Without
        // this test the definition would get the text of an earlier row.
        if (descInd != SQL_NULL_DATA) def->setDescription(description);
        if (nameInd != SQL_NULL_DATA) def->setName(name);
        // The collection holds an untyped pointer, so whoever takes the element out has to cast it
        // back.
        collection->addElement(TQAny(static_cast<void*>(def)));
    }
    return collection.release();
}

namespace {

// Common path of the name listings: runs a select of one text column and turns the result into the
// array and count the caller receives. The statement must yield names in its first column; quoting
// of values is the caller's part, done with PCatalogSqlFed::literal.
TQString* listed(tqDatastore* datastore, const char* function, const TQString& statement, long& count) {
    PCatalogSqlFed sql(datastore, function);
    const std::vector<TQString> names = sql.texts(statement);
    // The names are already held in the vector, so the read can end its transaction before the
    // array is built.
    sql.commit();
    return nameArray(names, count);
}

}  // namespace

TQString* TQDatastoreDefFed::listEntityNames(long& count) {
    return listed(getDatastore(), "TQDatastoreDefFed::listEntityNames",
                  "select name from FANLSWORD where languagecode='ENU' and FANLSWORD.nlsid in (select namenlsid from "
                  "fafedentity)",
                  count);
}

TQString* TQDatastoreDefFed::listTextEntityNames(long& count) {
    return listed(getDatastore(), "TQDatastoreDefFed::listTextEntityNames",
                  "select name from FANLSWORD where languagecode='ENU' and FANLSWORD.nlsid in (select namenlsid from "
                  "fafedentity where type = 2)",
                  count);
}

// Types 1 and 5 are both listed here; type 2 has its own listing in listTextEntityNames.
TQString* TQDatastoreDefFed::listParmEntityNames(long& count) {
    return listed(getDatastore(), "TQDatastoreDefFed::listParmEntityNames",
                  "select name from FANLSWORD where languagecode='ENU' and FANLSWORD.nlsid in (select namenlsid from "
                  "fafedentity where type = 1 or type = 5)",
                  count);
}

// The nested selects run from the inside out: server name to server id, to the server's native
// attributes, to the maps on them, to the federated attributes, to their entities and finally to
// the entities' name words. Only attribute maps are followed; listSchemaMappingInfoByServer covers
// text indexes too.
TQString* TQDatastoreDefFed::listEntityNames(const char* serverName, long& count) {
    static const char* const FUNCTION = "TQDatastoreDefFed::listEntityNames";
    // Set before the name is checked, so the caller finds 0 even when the check raises.
    count = 0;
    const TQString server = checkedName(serverName, FUNCTION);
    return listed(getDatastore(), FUNCTION,
                  TQString("select name from FANLSWORD where nlsid in (select namenlsid from fafedentity where "
                           "fentityid in (select distinct fentityid from fafedattribute where fattrid in (select "
                           "distinct fattrid from fafedattrmap where entityattrid in (select entityattrid from "
                           "fanativeentityattr where serverid in (select serverid from faservers where servername = ") +
                      PCatalogSqlFed::literal(server) + ")))))",
                  count);
}

// A native entity is listed when at least one of its attributes lies on the server and is also
// mapped to an attribute of the federated entity. Both conditions test the same native attribute
// row, so a mapping to another server does not count.
TQString* TQDatastoreDefFed::listNativeEntityNames(const char* entityName, const char* serverName, long& count) {
    static const char* const FUNCTION = "TQDatastoreDefFed::listNativeEntityNames";
    count = 0;
    const TQString entity = checkedName(entityName, FUNCTION);
    const TQString server = checkedName(serverName, FUNCTION);
    return listed(getDatastore(), FUNCTION,
                  TQString("select name from FANLSWORD where nlsid in (select distinct entitynlsid from "
                           "fanativeentityattr where serverid in (select serverid from faservers where servername = ") +
                      PCatalogSqlFed::literal(server) +
                      ") and entityattrid in (select entityattrid from fafedattrmap where fattrid in (select fattrid "
                      "from fafedattribute where fentityid in (select fentityid from fafedentity where namenlsid in "
                      "(select nlsid from fanlsword where name = " +
                      PCatalogSqlFed::literal(entity) + ")))))",
                  count);
}

// An entity name the catalogue lacks makes the inner select empty, which gives no names and no
// error.
TQString* TQDatastoreDefFed::listEntityAttrNames(const char* entityName, long& count) {
    static const char* const FUNCTION = "TQDatastoreDefFed::listEntityAttrNames";
    count = 0;
    const TQString entity = checkedName(entityName, FUNCTION);
    return listed(getDatastore(), FUNCTION,
                  TQString("select name from FANLSWORD where nlsid in ") +
                      "(select namenlsid from fafedattribute where fentityid in " +
                      "(select fentityid from fafedentity where namenlsid " +
                      "in (select nlsid from fanlsword where name = " + PCatalogSqlFed::literal(entity) + ")) " + ")",
                  count);
}

tqCollection* TQDatastoreDefFed::listEntityAttrs(const char* entityName) {
    // Serves only to look the attributes up and is deleted on return. The attributes outlive it,
    // because getAttr gives them its name and the datastore but no pointer to it.
    std::unique_ptr<tqEntityDef> def(getEntity(entityName));
    long count = 0;
    std::unique_ptr<TQString[]> names(listEntityAttrNames(entityName, count));
    auto collection = std::make_unique<TQSequentialCollection>();
    auto* entity = static_cast<TQEntityDefFed*>(def.get());
    // Id 0 means the catalogue has no such entity. getAttr would raise 303 for it, so the empty
    // collection is returned first.
    if (entity->getIntId() == 0) return collection.release();
    for (long i = 0; i < count; ++i) {
        tqAttrDef* attr = entity->getAttr(names[i]);
        // The names and the attributes are read by separate statements; an attribute deleted in
        // between is left out.
        if (attr == nullptr) continue;
        attr->setEntityName(entityName);
        collection->addElement(TQAny(static_cast<void*>(attr)));
    }
    return collection.release();
}

void TQDatastoreDefFed::listSchemaMappingInfoByServer(TQString serverName, TQString** names, short** kinds,
                                                      long& count) {
    static const char* const FUNCTION = "TQDatastoreDefFed::listSchemaMappingInfoByServer";
    count = 0;
    // Either output pointer may be null when the caller does not want that array. The outputs are
    // cleared before the first check, so a raised error or an empty result leaves null arrays and
    // count 0.
    if (names != nullptr) *names = nullptr;
    if (kinds != nullptr) *kinds = nullptr;
    PCatalogSqlFed::checkName(serverName, "server name", FUNCTION);
    char server[TEXT_BUFFER] = {}, name[TEXT_BUFFER] = {}, text[TEXT_BUFFER] = {};
    // The bound parameter needs a plain buffer that lives until the statement runs. The length
    // check above guarantees that the copy is not cut off.
    std::snprintf(server, sizeof server, "%s", static_cast<char*>(serverName));
    long serverLength = SQL_NTS;
    int16_t type = 0;
    std::vector<TQString> found;
    std::vector<short> types;
    {
        PCliStatementFed s(nullptr, _catalogueConnection());
        // The first half finds text index mappings, the second attribute mappings. Both return
        // entity name, text index or native entity name, and entity type in that order, since
        // UNION matches columns by position; it also removes repeated rows.
        s.prepare("SELECT w.name, tn.textindex, fe.type FROM FATEXTMAP tm, FATEXTNATIVEENT tn, FASERVERS s, "
                  "FAFEDENTITY fe, FANLSWORD w WHERE tm.txtnatentid = tn.txtnatentid AND tn.serverid = s.serverid "
                  "AND s.servername = ? AND tm.txtfedentid = fe.fentityid AND fe.namenlsid = w.nlsid UNION SELECT "
                  "DISTINCT fw.name, nw.name, fe.type FROM FAFEDATTRIBUTE fa, FAFEDATTRMAP m, FANATIVEENTITYATTR na, "
                  "FASERVERS s, FAFEDENTITY fe, FANLSWORD fw, FANLSWORD nw WHERE fa.fattrid = m.fattrid AND "
                  "m.entityattrid = na.entityattrid AND na.serverid = s.serverid AND s.servername = ? AND "
                  "fa.fentityid = fe.fentityid AND fe.namenlsid = fw.nlsid AND fw.languagecode = 'ENU' AND fw.type = 1 "
                  "AND na.entitynlsid = nw.nlsid AND nw.languagecode = 'ENU'");
        // Each half of the UNION compares the server name with its own marker, so the one buffer
        // is bound twice.
        for (int marker : {1, 2})
            s.bindParameter(marker, 1, SQL_C_CHAR, SQL_CHAR, TEXT_BUFFER - 1, server, TEXT_BUFFER, &serverLength);
        s.bindColumn(1, SQL_C_CHAR, name, TEXT_BUFFER, nullptr);
        s.bindColumn(2, SQL_C_CHAR, text, TEXT_BUFFER, nullptr);
        s.bindColumn(3, SQL_C_SHORT, &type, 0, nullptr);
        s.execute();
        // A failed read raises: dropped rows would be mappings the query
        // never registers.
        while (s.fetch()) {
            // Entity ORDERS on server SRV1 with native entity ORD gives "ORDERS;SRV1;ORD", the
            // form that TQEntityDefFed::_parseSchemaMappingName splits. The type is pushed in step
            // with it, so index i of both arrays describes the same mapping.
            found.push_back(TQString(name) + ";" + serverName + ";" + text);
            types.push_back(type);
        }
    }
    count = static_cast<long>(found.size());
    if (count == 0) return;
    if (names != nullptr) {
        *names = new TQString[found.size()];
        for (size_t i = 0; i < found.size(); ++i) (*names)[i] = found[i];
    }
    if (kinds != nullptr) {
        *kinds = new short[types.size()];
        for (size_t i = 0; i < types.size(); ++i) (*kinds)[i] = types[i];
    }
}

// Writes two rows: the word with the name and description, then the entity that refers to it by
// nlsid. Both run in one transaction, so an entity cannot be stored without its word.
void TQDatastoreDefFed::add(tqEntityDef* entityDef) {
    static const char* const FUNCTION = "TQDatastoreDefFed::add";
    const TQString name = checkedEntity(entityDef, FUNCTION);
    _invalidateCache();
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    long id = 0;
    sql.inTransaction({"FANLSWORD", "FAFEDENTITY"}, [&] {
        // The name is looked up under the table locks. Checked earlier, two writers could both
        // find it free and both insert it.
        if (_entityIdByName(name) != 0) vloRaiseFed(2415, {FUNCTION, __LINE__});
        // New ids are the highest stored value plus one, so 120 leads to 121. That is only unique
        // while the table stays locked up to the insert; the same holds for fentityid below.
        const long nlsId = sql.maxValue("nlsid", "fanlsword") + 1;
        sql.run(TQString("INSERT INTO FANLSWORD VALUES (") + nameWordType(entityDef->getType()) + ", " +
                TQString(nlsId) + ", " + PCatalogSqlFed::literal(name) + ", " +
                PCatalogSqlFed::literal(entityDef->getDescription()) + ", 'ENU')");
        id = sql.maxValue("fentityid", "fafedentity") + 1;
        sql.run(TQString("INSERT into fafedentity values (") + TQString(id) + ", " + TQString(nlsId) + ", " +
                TQString(static_cast<long>(entityDef->getType())) + ", " +
                TQString(entityDef->isTextSearchable() == 1 ? 1L : 0L) + ") ");
    });
    // Done after the transaction has returned, so a failed add leaves the definition with its old
    // id.
    if (auto* fed = dynamic_cast<TQEntityDefFed*>(entityDef)) fed->setIntId(id);
}

// Finds the row by name and word type, not by id. The definition must therefore carry the stored
// type: a type 2 entity passed with the default type 1 is searched under word type 1 and its row
// is not matched.
void TQDatastoreDefFed::del(tqEntityDef* entityDef) {
    static const char* const FUNCTION = "TQDatastoreDefFed::del";
    const TQString name = checkedEntity(entityDef, FUNCTION);
    _invalidateCache();
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    sql.inTransaction({"FAFEDENTITY"}, [&] {
        sql.run(TQString("DELETE FROM FAFEDENTITY where namenlsid in (SELECT nlsid from ") +
                "fanlsword where type = " + nameWordType(entityDef->getType()) + " and name = " +
                PCatalogSqlFed::literal(name) + ") ");
    });
}

void TQDatastoreDefFed::update(tqEntityDef* entityDef) {
    static const char* const FUNCTION = "TQDatastoreDefFed::update";
    const TQString name = checkedEntity(entityDef, FUNCTION);
    _invalidateCache();
    auto* fed = dynamic_cast<TQEntityDefFed*>(entityDef);
    // The full id comes from TQEntityDefFed where possible, because its getId narrows the value to
    // a short.
    const long id = fed != nullptr ? fed->getIntId() : entityDef->getId();
    PCatalogSqlFed sql(getDatastore(), FUNCTION);
    sql.inTransaction({"FANLSWORD", "FAFEDENTITY"}, [&] {
        const long found = _entityIdByName(name);
        // For an entity with id 7, finding 9 means the new name belongs to another entity and
        // raises 2415. Finding 7 means the name is unchanged, and finding 0 means it is free, so
        // only then is the word renamed.
        if (found != 0 && found != id) vloRaiseFed(2415, {FUNCTION, __LINE__});
        if (found == 0)
            sql.run(TQString("UPDATE fanlsword set name = ") + PCatalogSqlFed::literal(name) +
                    " where nlsid in (SELECT namenlsid FROM fafedentity WHERE fentityid = " + TQString(id) + ")");
        // Found through the entity's id and not its name, so it hits the right word whether or not
        // the name was just changed.
        sql.run(TQString("UPDATE FANLSWORD set description = ") + PCatalogSqlFed::literal(entityDef->getDescription()) +
                " where nlsid in (select namenlsid from fafedentity where fentityid = " + TQString(id) + ")");
    });
}

void TQDatastoreDefFed::retrieve(tqEntityDef* entityDef) {
    static const char* const FUNCTION = "TQDatastoreDefFed::retrieve";
    const TQString name = checkedEntity(entityDef, FUNCTION);
    char lookup[TEXT_BUFFER] = {}, description[TEXT_BUFFER] = {};
    std::snprintf(lookup, sizeof lookup, "%s", static_cast<char*>(const_cast<TQString&>(name)));
    long lookupLength = SQL_NTS, descInd = 0;
    int32_t id = 0;
    int16_t type = 0, control = 0;
    bool found = false;
    {
        // The block ends the statement before the definition is changed; the values wait in the
        // local variables.
        PCliStatementFed s(nullptr, _catalogueConnection());
        s.prepare("select fentityid, fafedentity.type, control, description from fafedentity, fanlsword where name= "
                  "? and nlsid=namenlsid");
        s.bindParameter(1, 1, SQL_C_CHAR, SQL_CHAR, TEXT_BUFFER, lookup, TEXT_BUFFER, &lookupLength);
        s.bindColumn(1, SQL_C_LONG, &id, 0, nullptr);
        s.bindColumn(2, SQL_C_SHORT, &type, 0, nullptr);
        s.bindColumn(3, SQL_C_SHORT, &control, 0, nullptr);
        s.bindColumn(4, SQL_C_CHAR, description, TEXT_BUFFER, &descInd);
        s.execute();
        // Only the first matching row is used.
        found = s.fetch();
    }
    // A name the catalogue lacks leaves the definition as the caller made
    // it, with id 0; a failed read has raised.
    if (!found) return;
    // A definition of another class keeps its id; the other values below are set for it as well.
    if (auto* fed = dynamic_cast<TQEntityDefFed*>(entityDef)) fed->setIntId(id);
    // A null description leaves the one the definition already has.
    if (descInd != SQL_NULL_DATA) entityDef->setDescription(description);
    entityDef->setType(type);
    entityDef->setTextSearchable(control == 1 ? 1 : 0);
}
