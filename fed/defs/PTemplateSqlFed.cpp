/*
 * Runs prepared SQL on the catalogue connection's client handle and gives rows back as texts.
 * `rows` does the reading, and `number`, `text` and `texts` only pick the first column of what it
 * returns. `run` serves statements without rows, the lock statements of `inTransaction` among
 * them. The readers do not commit, so their callers end the transaction with `commit`, as
 * `visibleTemplateNames` does after its query.
 */
#include "PTemplateSqlFed.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>

#include "PBoundValueFed.h"
#include "PCatalogSqlFed.h"
#include "PCliStatementFed.h"
#include "PGroupMembershipFed.h"
#include "PClsEnvFed.h"
#include "PTabraClient.h"
#include "PThrow.h"
#include "TQException.h"
#include "TQHandle.h"
#include "tqDatastoreAdmin.h"
#include "tqDatastoreDef.h"
#include "tqDatastore.h"
#include "tqUserManagement.h"

namespace {

// A column of up to 1023 bytes: names, descriptions and values of the
// catalogue are at most 254.
constexpr long COLUMN_BUFFER = 1024;

// The converted values go into the caller's deque, which lives until the statement has executed:
// CLI reads bound parameters at execution, not when they are bound. A number has to fit 32 bits.
void bindAll(PCliStatementFed& statement, std::deque<PBoundValueFed>& bound, const std::vector<PBoundFed>& values) {
    for (const PBoundFed& v : values) {
        PBoundValueFed b;
        b.text = v.text;
        b.number = static_cast<int32_t>(v.number);
        b.isNumber = v.isNumber;
        bound.push_back(std::move(b));
    }
    fedBindAll(statement, bound);
}

}  // namespace

PTemplateSqlFed::PTemplateSqlFed(tqDatastore* federated, const char* function) {
    TQHandle* handle = federated != nullptr && federated->isConnected() == 1 ? federated->connection() : nullptr;
    // The handle of the federated connection is itself the catalogue datastore, whose own
    // connection holds the client handle. A null at any step is passed on to the single check that
    // raises 2410.
    if (handle != nullptr) _catalogue = static_cast<tqDatastore*>(handle->handle());
    TQHandle* connection = _catalogue != nullptr ? _catalogue->connection() : nullptr;
    _hdbc = connection != nullptr ? connection->handle() : nullptr;
    if (_catalogue == nullptr || _hdbc == nullptr)
        vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2410), 2410, PThrowSite{function});
}

std::vector<PRowFed> PTemplateSqlFed::rows(const char* sql, std::vector<PBoundFed> values) {
    PCliStatementFed statement(nullptr, _hdbc);
    statement.prepare(sql);
    std::deque<PBoundValueFed> bound;
    bindAll(statement, bound, values);
    statement.execute();
    const short columns = statement.resultColumns();
    // Buffers and indicators are bound by address and refilled by each fetch, so neither vector
    // may be resized before the loop ends.
    std::vector<std::vector<char>> buffers(static_cast<size_t>(columns), std::vector<char>(COLUMN_BUFFER));
    std::vector<long> indicators(static_cast<size_t>(columns), 0);
    for (short c = 0; c < columns; ++c)
        statement.bindColumn(c + 1, SQL_C_CHAR, buffers[static_cast<size_t>(c)].data(), COLUMN_BUFFER,
                             &indicators[static_cast<size_t>(c)]);
    std::vector<PRowFed> out;
    while (statement.fetch()) {
        PRowFed row;
        for (short c = 0; c < columns; ++c) {
            // The indicator must be tested first: for a null column the buffer holds no value of
            // this row. A null becomes an empty optional, which keeps it apart from an empty text.
            if (indicators[static_cast<size_t>(c)] == SQL_NULL_DATA) row.emplace_back();
            else row.emplace_back(std::string(buffers[static_cast<size_t>(c)].data()));
        }
        out.push_back(std::move(row));
    }
    return out;
}

long PTemplateSqlFed::number(const char* sql, std::vector<PBoundFed> values) {
    const std::vector<PRowFed> found = rows(sql, std::move(values));
    // No row, a null and a stored 0 all give 0. MAX over an empty table returns one row holding
    // null, so MAX + 1 starts at 1.
    return found.empty() || found[0].empty() ? 0 : toLong(found[0][0]);
}

TQString PTemplateSqlFed::text(const char* sql, std::vector<PBoundFed> values) {
    const std::vector<PRowFed> found = rows(sql, std::move(values));
    return found.empty() || found[0].empty() ? TQString() : toText(found[0][0]);
}

std::vector<TQString> PTemplateSqlFed::texts(const char* sql, std::vector<PBoundFed> values) {
    std::vector<TQString> out;
    // A null stays in the list as an empty text, so the positions still match the rows.
    for (const PRowFed& row : rows(sql, std::move(values))) out.push_back(row.empty() ? TQString() : toText(row[0]));
    return out;
}

void PTemplateSqlFed::run(const char* sql, std::vector<PBoundFed> values) {
    PCliStatementFed statement(nullptr, _hdbc);
    statement.prepare(sql);
    std::deque<PBoundValueFed> bound;
    bindAll(statement, bound, values);
    // A searched update or delete that finds no row answers "no data".
    const SQLRETURN rc = PTabraClient::get().SQLExecute(statement.handle());
    // Finding no row passes as success; a caller that needs one to exist has to look for it
    // separately.
    if (rc != SQL_NO_DATA) statement.check(rc, "SQLExecute");
}

void PTemplateSqlFed::inTransaction(std::initializer_list<const char*> tables, const std::function<void()>& work) {
    // The locks are taken on the connection of `_catalogue`, the datastore that then commits or
    // rolls back, so they belong to the same transaction as the work.
    PCatalogSqlFed::exclusively(_catalogue, tables, [&](const TQString& statement) { run(statement); }, work);
}

void PTemplateSqlFed::commit() { _catalogue->commit(); }

long PTemplateSqlFed::toLong(const std::optional<std::string>& value) {
    // Reads the leading decimal number: "42" gives 42, a text that starts with none gives 0.
    return value.has_value() ? std::strtol(value->c_str(), nullptr, 10) : 0;
}

TQString PTemplateSqlFed::toText(const std::optional<std::string>& value) {
    return value.has_value() ? TQString(value->c_str()) : TQString();
}

std::vector<TQString> visibleTemplateNames(tqDatastore* federated, PTemplateSqlFed& sql) {
    static const char* const FUNCTION = "visibleTemplateNames";
    tqDatastoreDef* def = federated->datastoreDef();
    tqDatastoreAdmin* admin = def != nullptr ? def->datastoreAdmin() : nullptr;
    tqUserManagement* management = admin != nullptr ? admin->userManagement() : nullptr;
    // Casting null gives null, so this one check also covers a missing definition, admin or user
    // management.
    auto* users = dynamic_cast<PGroupMembershipFed*>(management);
    if (users == nullptr) throwUsageError(458, FUNCTION, "");
    const TQString user = federated->userName();
    std::vector<TQString> names;
    if (management->isAdminUser(user) != 0) {
        // The grant table is left out, so templates granted to nobody are listed too.
        names = sql.texts("select name from fanlsword where languagecode = 'ENU' and type = 5 and nlsid in "
                          "(select nlsid from fatemplate)");
        sql.commit();
        return names;
    }
    std::string key(static_cast<const char*>(user));
    // Folds only a to z, whatever the locale: "user1" becomes "USER1".
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    long groupCount = 0;
    std::unique_ptr<TQString[]> groupNames(users->listGroupNamesForUser(key.c_str(), groupCount));
    // A template granted to the user and also to a group would come once for each grant;
    // `distinct` leaves one.
    std::string statement =
        "select distinct w.name from fanlsword w, fatemplate t, fagrouptemplate g where w.nlsid = t.nlsid and "
        "w.type = 5 and w.languagecode = 'ENU' and g.templateid = t.templateid and ((g.usertype = 1 and g.ugid = ?)";
    // Values must follow the order of the markers: first the key, then one name for each group.
    // Two groups make three values.
    std::vector<PBoundFed> values{key};
    // Without groups the whole condition is left out, because an empty `in ()` is not valid SQL.
    if (groupCount > 0) {
        statement += " or (g.usertype = 2 and g.ugid in (select u.ugroupid from fausergroups u, fanlsword n where "
                     "n.nlsid = u.ugroupnlsid and n.type = 10 and n.name in (";
        for (long i = 0; i < groupCount; ++i) {
            statement += i == 0 ? "?" : ", ?";
            values.emplace_back(groupNames[i]);
        }
        // Closes the name list, the subselect and the group condition; the bracket added after
        // this block closes the pair around both grant conditions.
        statement += ")))";
    }
    statement += ")";
    names = sql.texts(statement.c_str(), values);
    sql.commit();
    return names;
}
