/*
 * Finds and creates the catalogue rows behind a schema mapping, over two roads on one connection.
 * The datastore road runs SQL text and reads the first row of its cursor; the direct road prepares
 * statements on the SQL/CLI handle and binds them to buffers. New ids are computed from the
 * table's greatest one, so the tables have to be locked exclusively before rows are added, and
 * stay so until commit or rollback. An id of 0 means "not found" throughout.
 */
#include "PSchemaMappingFed.h"

#include <cstring>
#include <memory>

#include "PCliDiagnostic.h"
#include "PClsEnvFed.h"
#include "PDirectStatementFed.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQHandle.h"
#include "TQSequentialCollection.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqQueryBase.h"
#include "tqResultSetCursor.h"

namespace {

// Counts the terminating zero, so a text may hold 254 characters.
constexpr unsigned long TEXT_BUFFER = 255;
constexpr unsigned long LANGUAGE_BUFFER = 10;

}  // namespace

PSchemaMappingFed::PSchemaMappingFed(TQSchemaMappingFed* owner)
    : fedEntityType(1), fedEntityControl(0), owner(owner) {
    // The parentheses zero the buffers, so each one starts as an empty text.
    for (char*& buffer : textBuf) buffer = new char[TEXT_BUFFER]();
    langBuf = new char[LANGUAGE_BUFFER]();
}

// Differs from the other constructor in having no owner and in starting fedEntityControl at 1
// instead of 0.
PSchemaMappingFed::PSchemaMappingFed() : PSchemaMappingFed(nullptr) { fedEntityControl = 1; }

PSchemaMappingFed::~PSchemaMappingFed() {
    delete fedAttrIdList;
    delete nativeAttrIdList;
    for (char* buffer : textBuf) delete[] buffer;
    delete[] langBuf;
}

void PSchemaMappingFed::_checkText(const TQString& text, const char* what, const char* function) {
    // A length of 254 passes and 255 raises 303, since the text has to fit its buffer with the
    // terminator.
    if (text.length() > TEXT_BUFFER - 1)
        vloRaiseCore<TQUsageError>(303, function, (TQString(" [") + what + "]"));
}

void PSchemaMappingFed::_checkLanguage(const TQString& languageCode, const char* function) {
    // Exactly three characters are accepted, as in "ENU"; an empty code raises too.
    if (languageCode.length() != 3)
        vloRaiseCore<TQUsageError>(303, function, " [LANGUAGECODE]");
}

tqDatastore* PSchemaMappingFed::_catalogue(const char* function) {
    if (catalogDatastore == nullptr) vloRaiseFed(2410, {SCHEMA_MAPPING_FILE_FED, function, __LINE__});
    return catalogDatastore;
}

// The first call asks the datastore for the handle and keeps it; later calls return the kept one.
// No datastore, no connection object and an empty handle all raise 2410.
void* PSchemaMappingFed::_connection(const char* function) {
    if (connHandle == nullptr) {
        TQHandle* handle = _catalogue(function)->connection();
        if (handle != nullptr) connHandle = handle->handle();
        if (connHandle == nullptr) vloRaiseFed(2410, {SCHEMA_MAPPING_FILE_FED, function, __LINE__});
    }
    return connHandle;
}

// ---- the datastore road

void PSchemaMappingFed::_run(const TQString& statement, const char* function) {
    // The cursor is of no interest here, and deleting a null one is harmless.
    delete _catalogue(function)->execute(statement, TQ_LU_SQL_QL_TYPE, nullptr);
}

// False means there was no valid cursor and `use` did not run. Otherwise `use` runs once, with
// null when there is no row. The row is freed on return, before its cursor, so `use` must copy
// what it needs.
bool PSchemaMappingFed::_firstRow(const TQString& statement, const char* function,
                                  const std::function<void(TQDDO* row)>& use) {
    std::unique_ptr<tqResultSetCursor> cursor(_catalogue(function)->execute(statement, TQ_LU_SQL_QL_TYPE, nullptr));
    if (cursor == nullptr || cursor->isValid() == 0) return false;
    std::unique_ptr<TQDDO> row(cursor->fetchNext());
    use(row.get());
    return true;
}

bool PSchemaMappingFed::_firstValue(const TQString& statement, const char* function, long& value, long none) {
    return _firstRow(statement, function, [&](TQDDO* row) {
        if (row == nullptr) {
            value = none;
            return;
        }
        // A row without data items leaves `value` as the caller set it, unlike a missing row or an
        // item of type code 0, which both give `none`.
        if (row->dataCount() == 0) return;
        const TQAny item = row->getData(1);
        value = item.typeCode() == 0 ? none : static_cast<long>(item);
    });
}

// No cursor, no row and a null value all come back as 0, so this suits only queries where 0 can
// stand for "nothing".
long PSchemaMappingFed::_singleValue(const TQString& statement, const char* function) {
    long value = 0;
    _firstValue(statement, function, value, 0);
    return value;
}

// Only the presence of a row counts; its values are not looked at.
int PSchemaMappingFed::_hasRow(const TQString& statement, const char* function) {
    int found = 0;
    _firstRow(statement, function, [&](TQDDO* row) { found = row != nullptr ? 1 : 0; });
    return found;
}

TQString PSchemaMappingFed::_singleText(const TQString& statement, const char* function) {
    TQString text;
    _firstRow(statement, function, [&](TQDDO* row) {
        if (row == nullptr || row->dataCount() == 0) return;
        const TQAny item = row->getData(1);
        if (item.typeCode() != 0) text = static_cast<TQString>(item);
    });
    return text;
}

// ---- statement services

long PSchemaMappingFed::getNextId(TQString table, TQString column) {
    // The caller must hold the table's exclusive lock until its insert is committed. With a
    // greatest id of 41 the result is 42. On an empty table MAX still yields one row, but a null
    // one, which becomes 1.
    static const char* const FUNCTION = "PSchemaMappingFed::getNextId";
    const TQString statement = TQString("Select ") + "MAX(" + column + ")+1 from " + table;
    long next = 0;
    // An empty table starts at 1.
    const bool valid = _firstValue(statement, FUNCTION, next, 1);
    // The ids of a table are allocated under its exclusive lock; an id the
    // table cannot give would collide with the next writer's.
    if (!valid || next <= 0)
        vloRaiseCore<TQUsageError>(303, FUNCTION, (TQString(" [") + table + "]"));
    return next;
}

// Mode 1 takes a share lock and any other value an exclusive one. The database holds the lock
// until the transaction ends.
int PSchemaMappingFed::_lock(const char* table, short mode) {
    _run(TQString("Lock table ") + table + " in " + (mode == 1 ? " SHARE MODE" : " EXCLUSIVE MODE"),
         "PSchemaMappingFed::lock");
    return 1;
}

int PSchemaMappingFed::lockNLSWordTable(short mode) { return _lock("FANLSWORD", mode); }

void PSchemaMappingFed::_renewList(tqCollection*& list) {
    delete list;
    // Cleared before the allocation: if `new` throws, the destructor must not find a pointer that
    // was already deleted.
    list = nullptr;
    list = new TQSequentialCollection();
}

int PSchemaMappingFed::_lockForMapping(std::initializer_list<int (PSchemaMappingFed::*)(short)> tables) {
    // Mode 2 asks for exclusive locks, taken in the order of the list. The flag below is set only
    // after the last one, so an exception on the way leaves it unchanged.
    for (auto lock : tables) (this->*lock)(2);
    mappingLocks = 1;
    return 1;
}

// Keep this order wherever several of these tables are locked: two connections taking them in
// different orders can block each other.
int PSchemaMappingFed::lockMappingTables() {
    return _lockForMapping({&PSchemaMappingFed::lockNLSWordTable, &PSchemaMappingFed::lockFedEntityTable,
                            &PSchemaMappingFed::lockFedAttributeTable, &PSchemaMappingFed::lockNativeEntityAttrTable});
}

bool PSchemaMappingFed::_countsAny(const char* statement, std::initializer_list<long> keys, const char* function) {
    PDirectStatementFed s(*this, function);
    s.prepare(statement);
    // The keys fill intParm from index 0 and the count goes to index 5, so there is room for five
    // keys; a sixth would share its element with the count.
    return s.countsAny(keys, intParm, &intParm[5]);
}

// An existing word is reused and its stored description is not changed. Only a new one takes an
// id, for which FANLSWORD must already be locked exclusively.
void PSchemaMappingFed::_wordId(long& id, short type, const TQString& name, const TQString& description) {
    id = checkNLSWord(type, name, "ENU");
    if (id != 0) return;
    id = getNextId("FANLSWORD", "NLSID");
    insertNLSWord(id, type, name, description, "ENU");
}

void PSchemaMappingFed::_requireServer(bool always, const char* function) {
    if (serverName == "") vloRaiseFed(2414, {SCHEMA_MAPPING_FILE_FED, function, __LINE__});
    // Without `always`, an id found earlier is trusted and the lookup is skipped; with it, the
    // name is looked up each time.
    if (always || serverId == 0) serverId = checkServers(serverName);
    if (serverId == 0) vloRaiseFed(2414, {SCHEMA_MAPPING_FILE_FED, function, __LINE__});
}

// Missing names raise, while a word or entity that the catalogue lacks gives false. When the word
// is missing, fedEntityId is not touched, so callers must go by the result and not by that field.
bool PSchemaMappingFed::_findMappingEntity(short wordType, const char* function) {
    if (fedEntityName == "") vloRaiseFed(2411, {SCHEMA_MAPPING_FILE_FED, function, __LINE__});
    if (serverName == "") vloRaiseFed(2414, {SCHEMA_MAPPING_FILE_FED, function, __LINE__});
    if (nativeEntityName == "") vloRaiseFed(2412, {SCHEMA_MAPPING_FILE_FED, function, __LINE__});
    _requireServer(true, function);
    fedEntityNlsId = checkNLSWord(wordType, fedEntityName, "ENU");
    if (fedEntityNlsId == 0) return false;
    fedEntityId = checkFedEntity(fedEntityNlsId);
    return fedEntityId != 0;
}

void PSchemaMappingFed::_addFedEntity(short wordType, const char* function) {
    if (fedEntityName == "") vloRaiseFed(2411, {SCHEMA_MAPPING_FILE_FED, function, __LINE__});
    // The word comes first because the entity is looked up, and if need be inserted, by the word's
    // id. Afterwards both ids are set, whether the rows were found or made.
    _wordId(fedEntityNlsId, wordType, fedEntityName, fedEntityDesc);
    fedEntityId = checkFedEntity(fedEntityNlsId);
    if (fedEntityId != 0) return;
    fedEntityId = getNextId("FAFEDENTITY", "FENTITYID");
    insertFedEntity(fedEntityId, fedEntityNlsId, fedEntityType, fedEntityControl);
}

void PSchemaMappingFed::commit() {
    // The table locks end with the transaction, so the next mapping has to take them again.
    mappingLocks = 0;
    _catalogue("PSchemaMappingFed::commit")->commit();
}

void PSchemaMappingFed::rollback() {
    mappingLocks = 0;
    _catalogue("PSchemaMappingFed::rollback")->rollback();
}

// Besides returning the text, it stores the SQL code and state in this object, where the raise of
// a direct statement picks them up.
TQString PSchemaMappingFed::sqlErrorText(void* hdbc, void* hstmt, const char* tag, const char* extra) {
    return PCliDiagnostic::errorText(nullptr, hdbc, hstmt, tag, extra, sqlCode, sqlState);
}

// ---- the direct road

PDirectStatementFed::PDirectStatementFed(PSchemaMappingFed& owner, const char* function)
    : _owner(owner), _function(function), _hdbc(owner._connection(function)) {
    // _hstmt stays null until the allocation has passed, so a failure here leaves no handle to
    // free.
    SQLHSTMT stmt = nullptr;
    _check(PTabraClient::get().SQLAllocHandle(SQL_HANDLE_STMT, _hdbc, &stmt), "[SQLAllocHandle]");
    _hstmt = stmt;
}

PDirectStatementFed::~PDirectStatementFed() {
    if (_hstmt != nullptr) PTabraClient::get().SQLFreeHandle(SQL_HANDLE_STMT, _hstmt);
}

void PDirectStatementFed::_check(SQLRETURN rc, const char* tag) {
    if (rc == SQL_SUCCESS) return;
    // Must be a separate step before the raise, which reads the code and state that this call
    // stores in the owner.
    const TQString text = _owner.sqlErrorText(_hdbc, _hstmt, tag, "");
    vloRaise<TQDatastoreAccessError>(text, 394, PThrowSite{_function},
                                     PCoreStatics::emptyInserts(), _owner.sqlCode, _owner.sqlState);
}

void PDirectStatementFed::prepare(const char* text) {
    _check(PTabraClient::get().SQLPrepare(_hstmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)), SQL_NTS),
           "[SQLPrepare]");
}

// Only the address is bound: the value is read at execute, so it may be changed between runs but
// must stay alive. `sqlType` changes the SQL side alone; the buffer is a 32-bit integer in any
// case.
void PDirectStatementFed::bindLong(int number, int32_t* value, short sqlType) {
    _check(PTabraClient::get().SQLBindParameter(_hstmt, static_cast<SQLUSMALLINT>(number), SQL_PARAM_INPUT,
                                                SQL_C_LONG, sqlType, 0, 0, value, 0, nullptr),
           "[SQLBindParameter]");
}

void PDirectStatementFed::bindShort(int number, int16_t* value) {
    _check(PTabraClient::get().SQLBindParameter(_hstmt, static_cast<SQLUSMALLINT>(number), SQL_PARAM_INPUT,
                                                SQL_C_SHORT, SQL_SMALLINT, 0, 0, value, 0, nullptr),
           "[SQLBindParameter]");
}

// With no length indicator given, the client reads the buffer up to its terminating zero at
// execute.
void PDirectStatementFed::bindText(int number, char* buffer, unsigned long columnSize, long bufferLength) {
    _check(PTabraClient::get().SQLBindParameter(_hstmt, static_cast<SQLUSMALLINT>(number), SQL_PARAM_INPUT,
                                                SQL_C_CHAR, SQL_CHAR, columnSize, 0, buffer, bufferLength, nullptr),
           "[SQLBindParameter]");
}

void PDirectStatementFed::_bindColumn(int column, SQLSMALLINT cType, void* buffer, SQLLEN length,
                                      SQLLEN* indicator) {
    _check(PTabraClient::get().SQLBindCol(_hstmt, static_cast<SQLUSMALLINT>(column), cType, buffer, length, indicator),
           "[SQLBindCol]");
}

// The length is 0 because the client ignores it for fixed-size types. A column that can be null
// needs an indicator, or the fetch fails on the null.
void PDirectStatementFed::columnLong(int column, int32_t* value, SQLLEN* indicator) {
    _bindColumn(column, SQL_C_LONG, value, 0, indicator);
}

void PDirectStatementFed::columnShort(int column, int16_t* value, SQLLEN* indicator) {
    _bindColumn(column, SQL_C_SHORT, value, 0, indicator);
}

// The buffer must hold at least 255 bytes, whatever the column's width. A value of 255 characters
// or more is cut and makes fetch raise.
void PDirectStatementFed::columnText(int column, char* buffer, SQLLEN* indicator) {
    _bindColumn(column, SQL_C_CHAR, buffer, static_cast<SQLLEN>(TEXT_BUFFER), indicator);
}

void PDirectStatementFed::execute() { _check(PTabraClient::get().SQLExecute(_hstmt), "[SQLExecute]"); }

bool PDirectStatementFed::fetch() {
    const SQLRETURN rc = PTabraClient::get().SQLFetch(_hstmt);
    // Without a row the bound variables keep their old contents, so callers must test the result
    // or preset them.
    if (rc == SQL_NO_DATA) return false;
    _check(rc, "[SQLFetch]");
    return true;
}

// The text must be prepared first, with one marker per key. For keys 7 and 12, buffers[0] = 7
// becomes parameter 1 and buffers[1] = 12 parameter 2. Keys are narrowed to 32 bits.
void PDirectStatementFed::runKeyed(std::initializer_list<long> keys, int32_t* buffers, int32_t* column) {
    int number = 0;
    for (long key : keys) {
        buffers[number] = static_cast<int32_t>(key);
        bindLong(number + 1, &buffers[number]);
        ++number;
    }
    *column = 0;
    columnLong(1, column);
    execute();
}

bool PDirectStatementFed::countsAny(std::initializer_list<long> keys, int32_t* buffers, int32_t* counted) {
    runKeyed(keys, buffers, counted);
    // The result can be ignored: runKeyed has set the counter to 0, so no row reads as a count of
    // none.
    fetch();
    return *counted != 0;
}
