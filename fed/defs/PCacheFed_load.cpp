// The loaders of the catalogue cache: each reads one catalogue query
// straight through the SQL/CLI client on the cache's connection and files
// what it reads. Every loader but the native attributes' one prepares a
// statement of its own with local bind buffers, so a load started inside
// another's row (related entities, qualified names) cannot overwrite the
// outer row; the native-attribute statement is prepared once per cache and
// bound to the cache's own bind area.
#include <cstdio>
#include <memory>

#include "PCacheFed.h"
#include "PCliDiagnostic.h"
#include "PClsEnvFed.h"
#include "PThrow.h"
#include "PTabraClient.h"
#include "TQException.h"

namespace {

constexpr long TEXT_BUFFER = 255;

// One statement of a loader, freed on every path.
class LoadStatement {
public:
    LoadStatement(PCacheFed& cache, const char* function) : _cache(cache), _function(function) {
        SQLHSTMT stmt = nullptr;
        check(PTabraClient::get().SQLAllocHandle(SQL_HANDLE_STMT, cache.connHandle, &stmt), "[SQLAllocHandle]");
        _hstmt = stmt;
    }
    ~LoadStatement() {
        if (_hstmt != nullptr) PTabraClient::get().SQLFreeHandle(SQL_HANDLE_STMT, _hstmt);
    }
    LoadStatement(const LoadStatement&) = delete;
    LoadStatement& operator=(const LoadStatement&) = delete;

    void prepare(const TQString& text) {
        check(PTabraClient::get().SQLPrepare(_hstmt, reinterpret_cast<SQLCHAR*>(static_cast<char*>(const_cast<TQString&>(text))),
                                             SQL_NTS),
              "[SQLPrepare]");
    }
    void bindId(int32_t* value) {
        check(PTabraClient::get().SQLBindParameter(_hstmt, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, value,
                                                   0, nullptr),
              "[SQLBindParameter]");
    }
    // A text given to the first marker; the buffer outlives the execute.
    void bindText(char* buffer) {
        _textLength = SQL_NTS;
        check(PTabraClient::get().SQLBindParameter(_hstmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, buffer,
                                                   0, &_textLength),
              "[SQLBindParameter]");
    }
    void column(int number, int32_t* value, SQLLEN* indicator) { _column(number, SQL_C_LONG, value, 0, indicator); }
    void column(int number, int16_t* value, SQLLEN* indicator) { _column(number, SQL_C_SHORT, value, 0, indicator); }
    void column(int number, char* buffer, SQLLEN* indicator) {
        _column(number, SQL_C_CHAR, buffer, TEXT_BUFFER, indicator);
    }
    // Columns 1, 2, ... into `values`, each bound as its type says; the
    // i-th one's indicator is indicators[i] (none where `indicators` is null).
    template <class... Values>
    void columns(SQLLEN* indicators, Values*... values) {
        int number = 1;
        ((column(number, values, indicators != nullptr ? &indicators[number - 1] : nullptr), ++number), ...);
    }
    // A loader's whole statement: `text` prepared, `id` (where given) bound
    // to its marker, the columns bound as `columns` binds them, and run.
    template <class... Values>
    void run(const TQString& text, int32_t* id, SQLLEN* indicators, Values*... values) {
        prepare(text);
        if (id != nullptr) bindId(id);
        columns(indicators, values...);
        execute();
    }
    void execute() { check(PTabraClient::get().SQLExecute(_hstmt), "[SQLExecute]"); }
    bool fetch() {
        const SQLRETURN rc = PTabraClient::get().SQLFetch(_hstmt);
        if (rc == SQL_NO_DATA) return false;
        check(rc, "[SQLFetch]");
        return true;
    }
    void _column(int number, SQLSMALLINT cType, void* buffer, SQLLEN length, SQLLEN* indicator) {
        check(PTabraClient::get().SQLBindCol(_hstmt, static_cast<SQLUSMALLINT>(number), cType, buffer, length,
                                             indicator),
              "[SQLBindCol]");
    }
    void check(SQLRETURN rc, const char* tag) {
        if (rc == SQL_SUCCESS) return;
        const TQString text = _cache.sqlErrorText(_cache.connHandle, _hstmt, tag, "");
        vloRaise<TQDatastoreAccessError>(text, 394, PThrowSite{_function},
                                         PCoreStatics::emptyInserts(), _cache.sqlCode, _cache.sqlState);
    }

private:
    PCacheFed& _cache;
    const char* _function;
    SQLHSTMT _hstmt = nullptr;
    SQLLEN _textLength = SQL_NTS;
};

// A text column's value, empty when the column was null.
TQString textOf(const char* buffer, SQLLEN indicator) { return indicator == SQL_NULL_DATA ? TQString() : TQString(buffer); }

// Runs `load`; on a failure the cache is marked invalid before the
// exception goes on, so the next lookup starts again from nothing.
template <class F>
auto guarded(PCacheFed& cache, F&& load) -> decltype(load()) {
    try {
        return load();
    } catch (...) {
        cache.invalidate();
        throw;
    }
}


// The catalogue keeps the string type of a character attribute inside its
// data type: hundreds for fixed (1) or variable (2) text.
void decodeFederated(int16_t stored, int16_t& type, int32_t& stringType) {
    if (stored >= 100 && stored <= 199) {
        type = 1;
        stringType = stored % 100;
    } else if (stored >= 200 && stored <= 299) {
        type = 2;
        stringType = stored % 100;
    } else {
        type = stored;
        stringType = 0;
    }
}

void decodeNative(int16_t stored, int16_t& type, int16_t& stringType) {
    if (stored >= 200) {
        type = 2;
        stringType = stored;
    } else if (stored >= 100) {
        type = 1;
        stringType = stored;
    } else {
        type = stored;
        stringType = 0;
    }
}

// A map of heap server ids; its cursor goes before the map.
void deleteServerIds(PKeyLongCollection* ids) {
    {
        PKeyLongCollection::Cursor each(*ids);
        for (each.setToFirst(); each.isValid(); each.setToNext()) delete static_cast<int32_t*>(each.element());
    }
    delete ids;
}

}  // namespace

TQString PCacheFed::sqlErrorText(void* hdbc, void* hstmt, const char* tag, const char* extra) {
    long code = sqlCode;
    sqlErrorMsg = PCliDiagnostic::errorText(nullptr, hdbc, hstmt, tag, extra, code, sqlState);
    sqlCode = static_cast<int32_t>(code);
    return sqlErrorMsg;
}

short PCacheFed::ensureEntityLoadedByName(TQString name) {
    if (valid == 0) clear();
    _loadEntityNames();
    return ensureEntityLoaded(getFedEntityId(name), 1);
}

short PCacheFed::ensureEntityLoaded(long fedEntityId, int withMappings) {
    if (valid == 0) clear();
    PCachedEntityFed* record = findEntity(fedEntityId);
    const bool fresh = record == nullptr;
    if (fresh) record = loadFedEntity(fedEntityId);
    if (record == nullptr) return 0;
    const short type = record->type;
    if (type == 2) {
        if (fresh) loadTextMappingInfo(record);
        return type;
    }
    if (type != 1 && type != 5) return type;
    if (fresh) {
        loadFedAttributes(record);
    } else if (withMappings == 1 && record->mappingsLoaded == 0) {
        // Loaded before as somebody's related entity: its native attributes
        // are read again together with its own related mappings.
        record->clearNativeAttrs();
    } else {
        return type;
    }
    if (withMappings == 0) {
        loadNativeAttributes(record, 0, nullptr, nullptr);
        return type;
    }
    PKeyLongCollection* servers = nullptr;
    PKeyLongCollection::Cursor* cursor = nullptr;
    auto release = [&] {
        delete cursor;
        if (servers != nullptr) deleteServerIds(servers);
    };
    try {
        loadNativeAttributes(record, 1, &servers, &cursor);
        loadRelatedFedEntitiesAndGetMapping(cursor);
    } catch (...) {
        release();
        throw;
    }
    record->mappingsLoaded = 1;
    release();
    return type;
}

PCachedEntityFed* PCacheFed::loadFedEntity(long fedEntityId) {
    static const char* const FUNCTION = "PCacheFed::loadFedEntity";
    return guarded(*this, [&]() -> PCachedEntityFed* {
        int32_t id = static_cast<int32_t>(fedEntityId), nameNlsId = 0;
        int16_t type = 0, control = 0;
        char name[TEXT_BUFFER] = {}, description[TEXT_BUFFER] = {};
        SQLLEN ind[5] = {};
        {
            LoadStatement s(*this, FUNCTION);
            s.run("SELECT FAFEDENTITY.namenlsid, FANLSWORD.name, FANLSWORD.description, FAFEDENTITY.type,  "
                  "FAFEDENTITY.control FROM FANLSWORD, FAFEDENTITY WHERE FAFEDENTITY.fentityid = ? AND "
                  "FANLSWORD.nlsid = FAFEDENTITY.namenlsid ",
                  &id, ind, &nameNlsId, name, description, &type, &control);
            // No row: no entity, and no record built from unset columns.
            if (!s.fetch()) return nullptr;
        }
        auto record = std::make_unique<PCachedEntityFed>(type);
        record->nameNlsId = nameNlsId;
        record->name = textOf(name, ind[1]);
        record->description = textOf(description, ind[2]);
        record->id = static_cast<int32_t>(fedEntityId);
        record->textSearchable = ind[4] != SQL_NULL_DATA && control == 1 ? 1 : 0;
        entities.add(record.get(), fedEntityId);
        return record.release();
    });
}

void PCacheFed::loadFedAttributes(PCachedEntityFed* entity) {
    static const char* const FUNCTION = "PCacheFed::loadFedAttributes";
    guarded(*this, [&] {
        int32_t id = entity->id, attrId = 0, nameNlsId = 0, min = 0, max = 0;
        int16_t dataType = 0, length = 0, precision = 0, control = 0, scale = 0;
        char name[TEXT_BUFFER] = {};
        SQLLEN ind[10] = {};
        LoadStatement s(*this, FUNCTION);
        s.run("SELECT w.name, a.fattrid, a.namenlsid, a.datatype, a.length, a.precision, a.min, a.max, "
              "a.control, a.scale FROM FAFEDATTRIBUTE a, FANLSWORD w WHERE a.fentityid = ? AND a.namenlsid = "
              "w.nlsid ",
              &id, ind, name, &attrId, &nameNlsId, &dataType, &length, &precision, &min, &max, &control, &scale);
        while (s.fetch()) {
            auto attr = std::make_unique<PCachedAttrFed>();
            if (ind[0] != SQL_NULL_DATA) attr->name = name;
            if (ind[1] != SQL_NULL_DATA) attr->id = attrId;
            if (ind[2] != SQL_NULL_DATA) attr->nameNlsId = nameNlsId;
            if (ind[3] != SQL_NULL_DATA) decodeFederated(dataType, attr->type, attr->stringType);
            if (ind[4] != SQL_NULL_DATA) attr->length = length;
            if (ind[5] != SQL_NULL_DATA) attr->precision = precision;
            if (ind[6] != SQL_NULL_DATA) attr->min = min;
            if (ind[7] != SQL_NULL_DATA) attr->max = max;
            if (ind[8] != SQL_NULL_DATA) attr->control = control;
            if (ind[9] != SQL_NULL_DATA) attr->scale = scale;
            entity->attrs->add(attr.get(), attrId);
            attr.release();
        }
    });
}

void PCacheFed::createNativeAttrHStmt(PCachedEntityFed* entity) {
    static const char* const FUNCTION = "PCacheFed::createNativeAttrHStmt";
    intBuf[0] = entity->id;
    if (nativeAttrStmt != nullptr) return;
    const PTabraClient& cli = PTabraClient::get();
    auto check = [&](SQLRETURN rc, const char* tag) {
        if (rc == SQL_SUCCESS) return;
        const TQString text = sqlErrorText(connHandle, nativeAttrStmt, tag, "");
        // Released, so that the next use prepares it again.
        if (nativeAttrStmt != nullptr) cli.SQLFreeHandle(SQL_HANDLE_STMT, nativeAttrStmt);
        nativeAttrStmt = nullptr;
        invalidate();
        vloRaise<TQDatastoreAccessError>(text, 394, PThrowSite{FUNCTION},
                                         PCoreStatics::emptyInserts(), sqlCode, sqlState);
    };
    SQLHSTMT stmt = nullptr;
    check(cli.SQLAllocHandle(SQL_HANDLE_STMT, connHandle, &stmt), "[SQLAllocHandle]");
    nativeAttrStmt = stmt;
    static const char* const TEXT =
        "SELECT n.entityattrid, n.entitynlsid, n.attrnlsid, n.serverid, n.datatype, n.length, n.scale, n.precision, "
        "n.lowerlimit, n.upperlimit, n.control, n.qualnlsid, m.control, m.CPPTONATIVE, m.CPPFROMNATIVE, "
        "m.CTODLLNAME, m.CFROMDLLNAME, a.fattrid, nls.name FROM FANATIVEENTITYATTR n, FAFEDATTRIBUTE a, FAFEDATTRMAP "
        "m, FANLSWORD nls WHERE a.fentityid = ? AND a.fattrid = m.fattrid AND m.entityattrid = n.entityattrid AND "
        "n.attrnlsid = nls.nlsid";
    check(cli.SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(TEXT)), SQL_NTS), "[SQLPrepare]");
    check(cli.SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &intBuf[0], 0, nullptr),
          "[SQLBindParameter]");
    // Column -> slot: ints in intBuf[1..12], shorts in shortBuf, texts in
    // textBuf; every column its own indicator.
    struct Col { int number; short cType; void* buffer; };
    const Col cols[] = {{1, SQL_C_LONG, &intBuf[1]},   {2, SQL_C_LONG, &intBuf[2]},   {3, SQL_C_LONG, &intBuf[3]},
                        {4, SQL_C_LONG, &intBuf[4]},   {5, SQL_C_SHORT, &shortBuf[0]}, {6, SQL_C_LONG, &intBuf[5]},
                        {7, SQL_C_LONG, &intBuf[6]},   {8, SQL_C_LONG, &intBuf[7]},   {9, SQL_C_LONG, &intBuf[8]},
                        {10, SQL_C_LONG, &intBuf[9]},  {11, SQL_C_SHORT, &shortBuf[1]}, {12, SQL_C_LONG, &intBuf[10]},
                        {13, SQL_C_LONG, &intBuf[11]}, {14, SQL_C_CHAR, textBuf[0]},   {15, SQL_C_CHAR, textBuf[1]},
                        {16, SQL_C_CHAR, textBuf[2]},  {17, SQL_C_CHAR, textBuf[3]},   {18, SQL_C_LONG, &intBuf[12]},
                        {19, SQL_C_CHAR, textBuf[4]}};
    for (const Col& c : cols)
        check(cli.SQLBindCol(stmt, static_cast<SQLUSMALLINT>(c.number), c.cType, c.buffer,
                             c.cType == SQL_C_CHAR ? TEXT_BUFFER : 0, reinterpret_cast<SQLLEN*>(&colInd[c.number - 1])),
              "[SQLBindCol]");
}

void PCacheFed::loadNativeAttributes(PCachedEntityFed* entity, int collectServers, PKeyLongCollection** servers,
                                     PKeyLongCollection::Cursor** serverCursor) {
    static const char* const FUNCTION = "PCacheFed::loadNativeAttributes";
    PKeyLongCollection* ids = nullptr;
    PKeyLongCollection::Cursor* idCursor = nullptr;
    if (collectServers == 1) {
        ids = new PKeyLongCollection();
        idCursor = new PKeyLongCollection::Cursor(*ids);
    }
    // Handed out on every path: the caller frees them.
    auto handOut = [&] {
        if (servers != nullptr) *servers = ids;
        if (serverCursor != nullptr) *serverCursor = idCursor;
        if (servers == nullptr) {
            delete idCursor;
            if (ids != nullptr) deleteServerIds(ids);
        }
    };
    bool read = false;
    try {
        createNativeAttrHStmt(entity);
        guarded(*this, [&] {
            const PTabraClient& cli = PTabraClient::get();
            auto check = [&](SQLRETURN rc, const char* tag) {
                if (rc == SQL_SUCCESS) return;
                const TQString text = sqlErrorText(connHandle, nativeAttrStmt, tag, "");
                cli.SQLFreeStmt(nativeAttrStmt, SQL_CLOSE);
                vloRaise<TQDatastoreAccessError>(text, 394, PThrowSite{FUNCTION},
                                                 PCoreStatics::emptyInserts(), sqlCode, sqlState);
            };
            check(cli.SQLExecute(nativeAttrStmt), "[SQLExecute]");
            for (;;) {
                const SQLRETURN rc = cli.SQLFetch(nativeAttrStmt);
                if (rc == SQL_NO_DATA) break;
                check(rc, "[SQLFetch]");
                read = true;
                auto isSet = [&](int column) { return colInd[column - 1] != SQL_NULL_DATA; };
                auto native = std::make_unique<PCachedNativeAttrFed>();
                if (isSet(19)) native->name = textBuf[4];
                if (isSet(1)) native->entityAttrId = intBuf[1];
                if (isSet(2)) native->entityNlsId = intBuf[2];
                if (isSet(3)) native->attrNlsId = intBuf[3];
                if (isSet(6)) native->length = intBuf[5];
                if (isSet(7)) native->scale = intBuf[6];
                if (isSet(8)) native->precision = intBuf[7];
                if (isSet(9)) native->lowerLimit = intBuf[8];
                if (isSet(10)) native->upperLimit = intBuf[9];
                if (isSet(11)) native->control = shortBuf[1];
                if (isSet(13)) native->mapControl = static_cast<int16_t>(intBuf[11]);
                if (isSet(14)) native->toNative = textBuf[0];
                if (isSet(15)) native->fromNative = textBuf[1];
                if (isSet(16)) native->toDLLName = textBuf[2];
                if (isSet(17)) native->fromDLLName = textBuf[3];
                if (isSet(5)) decodeNative(shortBuf[0], native->type, native->stringType);
                const int32_t serverId = intBuf[4];
                const int32_t entityNlsId = intBuf[2];
                const int32_t fedAttrId = intBuf[12];
                const bool qualified = isSet(12) && intBuf[10] != 0;
                const int32_t qualNlsId = intBuf[10];
                // Its own statement and buffers: this row's values are taken.
                if (qualified) native->qualifiedName = getQualAttrName(qualNlsId);
                if (ids != nullptr && ids->elementWithKey(serverId) == nullptr) ids->add(new int32_t(serverId), serverId);
                // A map row of an attribute whose name word is gone has no
                // attribute to hang on: it is left out.
                auto* attr = static_cast<PCachedAttrFed*>(entity->attrs->elementWithKey(fedAttrId));
                if (attr == nullptr) continue;
                const TQString key = serverEntityKey(serverId, entityNlsId);
                if (attr->nativeAttrs.elementWithKey(key) != nullptr) continue;
                attr->nativeAttrs.add(native.get(), key);
                native.release();
            }
            check(cli.SQLFreeStmt(nativeAttrStmt, SQL_CLOSE), "[SQLFree]");
        });
    } catch (...) {
        handOut();
        throw;
    }
    handOut();
    if (!read) vloRaiseFed<TQDatastoreAccessError>(2408, {FUNCTION, __LINE__});
}

TQString PCacheFed::getQualAttrName(long nlsId) {
    static const char* const FUNCTION = "PCacheFed::getQualAttrName";
    return guarded(*this, [&] {
        int32_t id = static_cast<int32_t>(nlsId);
        char name[TEXT_BUFFER] = {};
        SQLLEN ind = 0;
        LoadStatement s(*this, FUNCTION);
        s.prepare("SELECT name FROM FANLSWORD WHERE nlsid= ? ");
        s.bindId(&id);
        s.column(1, name, &ind);
        s.execute();
        // A qualified name whose word is gone reads as none.
        if (!s.fetch()) return TQString();
        return textOf(name, ind);
    });
}

void PCacheFed::loadRelatedFedEntitiesAndGetMapping(PKeyLongCollection::Cursor* serverCursor) {
    static const char* const FUNCTION = "PCacheFed::loadRelatedFedEntitiesAndGetMapping";
    if (serverCursor == nullptr) return;
    TQString text(
        "SELECT DISTINCT fa.fentityid, na.serverid, na.entitynlsid FROM FAFEDATTRIBUTE fa, FANATIVEENTITYATTR na, "
        "FAFEDATTRMAP m WHERE fa.fattrid = m.fattrid AND m.entityattrid = na.entityattrid AND na.serverid IN ( ");
    bool first = true;
    for (serverCursor->setToFirst(); serverCursor->isValid(); serverCursor->setToNext()) {
        if (!first) text += ", ";
        first = false;
        text += TQString(static_cast<long>(*static_cast<int32_t*>(serverCursor->element())));
    }
    // Always at least the entity's own server, read from its rows.
    if (first) return;
    text += ") ORDER BY fa.fentityid";
    guarded(*this, [&] {
        int32_t fedEntityId = 0, serverId = 0, entityNlsId = 0;
        LoadStatement s(*this, FUNCTION);
        s.run(text, nullptr, nullptr, &fedEntityId, &serverId, &entityNlsId);
        long previous = -1;
        PCollection* list = nullptr;
        while (s.fetch()) {
            const int32_t entity = fedEntityId, server = serverId, nls = entityNlsId;
            if (entity != previous) {
                previous = entity;
                auto* old = static_cast<PCollection*>(entityMaps.elementWithKey(entity));
                if (old != nullptr) {
                    entityMaps.removeElementWithKey(entity);
                    {
                        PCollection::Cursor item(old);
                        for (item.setToFirst(); item.isValid(); item.setToNext())
                            delete static_cast<PCachedEntityMapFed*>(item.element());
                    }
                    delete old;
                }
                list = new PCollection();
                entityMaps.add(list, entity);
                // A related entity without a mapping of its own is no
                // failure of this entity's load.
                try {
                    ensureEntityLoaded(entity, 0);
                } catch (const TQDatastoreAccessError& e) {
                    if (e.errorId() != 2408) throw;
                }
            }
            list->add(new PCachedEntityMapFed(entity, server, nls));
        }
    });
}

void PCacheFed::loadTextMappingInfo(PCachedEntityFed* entity) {
    static const char* const FUNCTION = "PCacheFed::loadTextMappingInfo";
    guarded(*this, [&] {
        int32_t id = entity->id, assocServerId = 0, natEntNlsId = 0, fedEntityId = 0, serverId = 0;
        char textIndex[TEXT_BUFFER] = {};
        SQLLEN ind[5] = {};
        LoadStatement s(*this, FUNCTION);
        s.run("SELECT aser.assocsrvid, tm.natentnlsid, tm.fentityid, tn.serverid, tn.textindex FROM "
              "FATEXTNATIVEENT tn, FATEXTMAP tm, FAASSOCSERV aser WHERE\ttm.txtnatentid = tn.txtnatentid AND "
              "tn.serverid = aser.serverid AND tm.txtfedentid = ? ORDER BY tn.serverid ",
              &id, ind, &assocServerId, &natEntNlsId, &fedEntityId, &serverId, textIndex);
        long previous = -1;
        PCollection* list = nullptr;
        while (s.fetch()) {
            if (list == nullptr || serverId != previous) {
                previous = serverId;
                list = new PCollection();
                entity->textMaps->add(list, serverId);
            }
            auto* map = new PCachedTextMapFed();
            map->assocServerId = assocServerId;
            map->assocNativeEntityNlsId = natEntNlsId;
            map->assocFedEntityId = fedEntityId;
            map->serverId = serverId;
            map->textIndex = textOf(textIndex, ind[4]);
            list->add(map);
        }
    });
}

void PCacheFed::loadFedEntityNames() {
    static const char* const FUNCTION = "PCacheFed::loadFedEntityNames";
    guarded(*this, [&] {
        int32_t id = 0;
        char name[TEXT_BUFFER] = {};
        LoadStatement s(*this, FUNCTION);
        s.run("SELECT w.name, fe.fentityid FROM FANLSWORD w, FAFEDENTITY fe WHERE w.nlsid = fe.namenlsid ",
              nullptr, nullptr, name, &id);
        while (s.fetch()) {
            const TQString text(name);
            // A name in a second language of an entity already filed.
            if (fedEntityIdByName.elementWithKey(text) == nullptr) fedEntityIdByName.add(new int32_t(id), text);
            if (fedEntityNames.elementWithKey(id) == nullptr) fedEntityNames.add(new TQString(text), id);
        }
    });
}

void PCacheFed::loadNativeEntityNames() {
    static const char* const FUNCTION = "PCacheFed::loadNativeEntityNames";
    guarded(*this, [&] {
        int32_t nlsId = 0;
        char name[TEXT_BUFFER] = {};
        SQLLEN ind = 0;
        LoadStatement s(*this, FUNCTION);
        char language[TEXT_BUFFER] = {};
        std::snprintf(language, sizeof language, "%s", static_cast<const char*>(languageCode));
        s.prepare("SELECT name, nlsid FROM fanlsword WHERE (type = 3 OR type = 15 ) AND languagecode = ? ");
        s.bindText(language);
        s.column(1, name, &ind);
        s.column(2, &nlsId, nullptr);
        s.execute();
        while (s.fetch()) {
            if (ind == SQL_NULL_DATA || nativeEntityNames.elementWithKey(nlsId) != nullptr) continue;
            nativeEntityNames.add(new TQString(name), nlsId);
        }
    });
}

void PCacheFed::loadServerInfo() {
    static const char* const FUNCTION = "PCacheFed::loadServerInfo";
    guarded(*this, [&] {
        int32_t id = 0;
        char name[TEXT_BUFFER] = {}, type[TEXT_BUFFER] = {};
        SQLLEN ind[3] = {};
        LoadStatement s(*this, FUNCTION);
        s.run("SELECT s.servername, s.serverid, st.datasttype FROM faservers s, faservertypes st WHERE s.type = "
              "st.servertype",
              nullptr, ind, name, &id, type);
        while (s.fetch()) {
            auto server = std::make_unique<PCachedServerFed>();
            server->id = id;
            server->datastoreType = textOf(type, ind[2]);
            server->name = textOf(name, ind[0]);
            serversByName.add(server.get(), server->name);
            PCachedServerFed* filed = server.release();
            serversById.add(filed, id);
        }
    });
}

void PCacheFed::loadNativeEntityServerInfo() {
    static const char* const FUNCTION = "PCacheFed::loadNativeEntityServerInfo";
    guarded(*this, [&] {
        int32_t serverId = 0, entityNlsId = 0;
        char server[TEXT_BUFFER] = {}, entity[TEXT_BUFFER] = {};
        LoadStatement s(*this, FUNCTION);
        char language[TEXT_BUFFER] = {};
        std::snprintf(language, sizeof language, "%s", static_cast<const char*>(languageCode));
        s.prepare("SELECT DISTINCT s.servername,  nls.name, s.serverid, na.entitynlsid FROM FASERVERS s, "
                  "FANATIVEENTITYATTR na, FANLSWORD nls WHERE s.serverid = na.serverid AND nls.nlsid = "
                  "na.entitynlsid AND nls.languagecode = ? ");
        s.bindText(language);
        s.columns(nullptr, server, entity, &serverId, &entityNlsId);
        s.execute();
        while (s.fetch()) {
            const TQString key = serverEntityKey(serverId, entityNlsId);
            if (nativeEntityServerInfo.elementWithKey(key) != nullptr) continue;
            nativeEntityServerInfo.add(new TQString(TQString(server) + ";" + entity), key);
        }
    });
}

void PCacheFed::_loadGlobals() {
    if (globalsLoaded != 0) return;
    loadNativeEntityNames();
    loadServerInfo();
    loadNativeEntityServerInfo();
    globalsLoaded = 1;
}

void PCacheFed::_loadEntityNames() {
    if (fedEntityNamesLoaded != 0) return;
    loadFedEntityNames();
    fedEntityNamesLoaded = 1;
}
