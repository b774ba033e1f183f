/*
 * Runs SQL against the catalogue datastore found behind a federated connection and turns the
 * results into plain values. Reads go through one row loop, on which the helpers for a number, a
 * text or a list of texts are built. Changes to several tables can be wrapped in a transaction
 * that locks them first, then commits, or rolls back on an error. Small helpers prepare literals,
 * check name lengths and convert lists to arrays.
 */
#include "PCatalogSqlFed.h"

#include <memory>

#include "PClsEnvFed.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQHandle.h"
#include "appendNumber.h"
#include "PSqlText.h"
#include "tqDatastore.h"
#include "tqQueryBase.h"
#include "tqResultSetCursor.h"

PCatalogSqlFed::PCatalogSqlFed(tqDatastore* federated, const char* function) : _catalogue(nullptr) {
    TQHandle* handle = federated != nullptr && federated->isConnected() == 1 ? federated->connection() : nullptr;
    if (handle != nullptr) _catalogue = static_cast<tqDatastore*>(handle->handle());
    // A null, unconnected or handleless datastore ends here with 2410, so the other methods use
    // _catalogue without testing it.
    if (_catalogue == nullptr)
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2410), 2410, PThrowSite{function});
}

void PCatalogSqlFed::run(const TQString& statement) {
    // The result cursor is not needed but belongs to this call, so it is deleted at once.
    delete _catalogue->execute(statement, TQ_LU_SQL_QL_TYPE, nullptr);
}

// Each row is destroyed after its callback, so the callback must copy what it wants to keep.
void PCatalogSqlFed::rows(const TQString& statement, const std::function<void(TQDDO& row)>& each) {
    std::unique_ptr<tqResultSetCursor> cursor(_catalogue->execute(statement, TQ_LU_SQL_QL_TYPE, nullptr));
    if (cursor == nullptr) return;
    while (cursor->isValid() != 0) {
        std::unique_ptr<TQDDO> row(cursor->fetchNext());
        if (row == nullptr) break;
        each(*row);
    }
}

long PCatalogSqlFed::number(const TQString& statement) {
    long value = 0;
    bool first = true;
    rows(statement, [&](TQDDO& row) {
        // Later rows are still fetched but ignored; only the first row with a column counts.
        if (!first || row.dataCount() == 0) return;
        first = false;
        const TQAny item = row.getData(1);
        // An item of type code 0 leaves the value at 0, so callers cannot tell it from a stored 0
        // or an empty result.
        if (item.typeCode() != 0) value = static_cast<long>(item);
    });
    return value;
}

TQString PCatalogSqlFed::text(const TQString& statement) {
    TQString value;
    bool first = true;
    rows(statement, [&](TQDDO& row) {
        if (!first || row.dataCount() == 0) return;
        first = false;
        value = anyToString(row.getData(1));
    });
    return value;
}

std::vector<TQString> PCatalogSqlFed::texts(const TQString& statement) {
    std::vector<TQString> values;
    // A row without columns adds an empty text, which keeps one entry per row.
    rows(statement, [&](TQDDO& row) { values.push_back(row.dataCount() == 0 ? TQString() : anyToString(row.getData(1))); });
    return values;
}

long PCatalogSqlFed::maxValue(const char* column, const char* table) {
    return number(TQString("SELECT MAX( ") + column + ") from " + table);
}

void PCatalogSqlFed::exclusively(tqDatastore* catalogue, std::initializer_list<const char*> tables,
                                 const std::function<void(const TQString&)>& lock, const std::function<void()>& work) {
    try {
        // Locks are taken in the order given, so callers sharing tables should list them in the
        // same order to avoid deadlock.
        for (const char* table : tables) lock(TQString("Lock table ") + table + " in  EXCLUSIVE MODE");
        work();
        // The commit is inside the try block, so a failed commit is rolled back too.
        catalogue->commit();
    } catch (...) {
        try {
            catalogue->rollback();
        } catch (const TQException&) {
            // The first failure is the one to report.
        }
        throw;
    }
}

void PCatalogSqlFed::inTransaction(std::initializer_list<const char*> tables, const std::function<void()>& work) {
    exclusively(_catalogue, tables, [&](const TQString& statement) { run(statement); }, work);
}

void PCatalogSqlFed::commit() { _catalogue->commit(); }

TQString PCatalogSqlFed::literal(const TQString& text) { return PSqlText::quoteLiteral(text, PSqlText::Kind::tabra); }

TQString PCatalogSqlFed::literalOrNull(const TQString& text) {
    // An empty text becomes the bare word NULL, so an empty string is never written as a literal.
    return text.length() == 0 ? TQString("NULL") : literal(text);
}

void PCatalogSqlFed::checkName(const TQString& name, const char* what, const char* function) {
    // A length of 254 passes and 255 raises.
    if (name.length() > 254) vloRaiseCore<TQUsageError>(303, function, (TQString(" [") + what + "]"));
}

TQString* nameArray(const std::vector<TQString>& names, long& count) {
    count = static_cast<long>(names.size());
    // An empty list gives null with count 0; otherwise the caller frees the array with delete[].
    if (names.empty()) return nullptr;
    auto* out = new TQString[names.size()];
    for (size_t i = 0; i < names.size(); ++i) out[i] = names[i];
    return out;
}
