/*
 * Lists, reads and changes the member servers of the catalogue. Operations on a single server and
 * its search-server links are handed to the administration object taken at construction, and raise
 * 458 when there is none. The listings by type and by association build their own SELECT instead
 * and run it through one shared helper, which reads all names, commits and returns a new array.
 * Caller texts enter those statements only as literals.
 */
#include "TQServerMgmtImpFed.h"

#include <memory>
#include <vector>

#include "PCatalogSqlFed.h"
#include "PCollectionOwnerFed.h"
#include "PThrow.h"
#include "TQDatastoreAdminFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "TQServerMapDefFed.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqDatastoreDef.h"

namespace {

// The statements below put no quotes around the result, so the literal must bring its own. Null
// becomes an empty text, which keeps the statement complete.
TQString literalOf(const char* text) { return PCatalogSqlFed::literal(text != nullptr ? text : ""); }

// Turns a server name into its number inside the statement, bracketed so that it can stand after
// an equals sign. An unknown name yields SQL NULL, which equals nothing, so the outer query finds
// no rows.
TQString idOf(const char* serverName) {
    return TQString("(SELECT SERVERID FROM FASERVERS WHERE SERVERNAME = ") + literalOf(serverName) + ")";
}

}  // namespace

TQServerMgmtImpFed::TQServerMgmtImpFed() = default;

TQServerMgmtImpFed::TQServerMgmtImpFed(tqDatastore* datastore) : _datastore(datastore) {
    // Must come before the next line, which dereferences the datastore.
    if (datastore == nullptr) throwUsageError(458, "TQServerMgmtImpFed::TQServerMgmtImpFed", "");
    _admin = static_cast<TQDatastoreAdminFed*>(datastore->datastoreDef()->datastoreAdmin());
}

TQServerMgmtImpFed::~TQServerMgmtImpFed() = default;

// Made without a datastore there is no administration to ask: as the
// datastore form says, no datastore.
TQDatastoreAdminFed* TQServerMgmtImpFed::_adminFor(const char* function) {
    if (_admin == nullptr) throwUsageError(458, function, "");
    return _admin;
}

TQString* TQServerMgmtImpFed::list(long& count) {
    TQString* out = _adminFor("TQServerMgmtImpFed::list")->listServerNames(count);
    // A null answer is replaced by an empty array, so the caller can always release the result
    // with delete[].
    return out != nullptr ? out : new TQString[0];
}

tqCollection* TQServerMgmtImpFed::listServers() {
    // Through this object's own list and get, which a subclass may change.
    long count = 0;
    // Held as an array owner, so the names are freed also when one of the reads raises.
    std::unique_ptr<TQString[]> names(list(count));
    return fedReadEach<TQServerMapDefFed>(names.get(), count, [&](const char* name) { return get(name); });
}
void TQServerMgmtImpFed::add(TQServerMapDefFed& server) { _adminFor("TQServerMgmtImpFed::add")->addServer(&server); }
TQServerMapDefFed* TQServerMgmtImpFed::get(const char* serverName) {
    return _adminFor("TQServerMgmtImpFed::get")->getServer(serverName);
}
void TQServerMgmtImpFed::update(TQServerMapDefFed& server) {
    _adminFor("TQServerMgmtImpFed::update")->updateServer(&server);
}
void TQServerMgmtImpFed::remove(const char* serverName) {
    _adminFor("TQServerMgmtImpFed::remove")->removeServer(serverName);
}

tqCollection* TQServerMgmtImpFed::listAssocSearchServers(const char* serverName) {
    return _adminFor("TQServerMgmtImpFed::listAssocSearchServers")->listAssocSearchServers(serverName);
}

void TQServerMgmtImpFed::assocSearchServer(const char* serverName, const char* searchServerName) {
    _adminFor("TQServerMgmtImpFed::assocSearchServer")->assocSearchServer(serverName, searchServerName);
}

void TQServerMgmtImpFed::disassocSearchServer(const char* serverName, const char* searchServerName) {
    _adminFor("TQServerMgmtImpFed::disassocSearchServer")->disassocSearchServer(serverName, searchServerName);
}

// The names are copied out of the result before the commit, so nothing depends on an open cursor
// afterwards. If the read or the commit raises, count keeps its former value. With no rows the
// result is still a new, empty array that the caller must delete[].
TQString* TQServerMgmtImpFed::names(const TQString& statement, long& count, const char* function) {
    PCatalogSqlFed sql(_datastore, function);
    const std::vector<TQString> found = sql.texts(statement);
    sql.commit();
    count = static_cast<long>(found.size());
    auto* out = new TQString[found.size()];
    for (size_t i = 0; i < found.size(); ++i) out[i] = found[i];
    return out;
}

short TQServerMgmtImpFed::_convertServerType(const char* typeName) {
    PCatalogSqlFed sql(_datastore, "TQServerMgmtImpFed::_convertServerType");
    const long type =
        sql.number(TQString("SELECT SERVERTYPE FROM FASERVERTYPES WHERE DATASTTYPE = ") + literalOf(typeName));
    sql.commit();
    // Narrowed to short, so type numbers must stay within 32767.
    return static_cast<short>(type);
}

TQString* TQServerMgmtImpFed::listByType(const char* typeName, long& count) {
    // The type is looked up and committed on its own before the listing starts. An unknown name
    // gives 0 and the listing asks for TYPE = 0, so no server may carry that number. For type 3
    // the text ends in "WHERE TYPE = 3 ORDER BY SERVERNAME"; the blank before ORDER keeps the
    // number apart from the keyword.
    const short type = _convertServerType(typeName);
    return names(TQString("SELECT SERVERNAME FROM FASERVERS WHERE TYPE = ") + TQString(static_cast<long>(type)) +
                     " ORDER BY SERVERNAME",
                 count, "TQServerMgmtImpFed::listByType");
}

TQString* TQServerMgmtImpFed::listAssocBackendServerNames(const char* searchServerName, long& count) {
    // In FAASSOCSERV, SERVERID is the search server and ASSOCSRVID the server it serves. IN gives
    // each served server once, and without ORDER BY the order of the names is not fixed.
    return names(TQString("SELECT SERVERNAME FROM FASERVERS WHERE SERVERID IN (SELECT ASSOCSRVID FROM FAASSOCSERV "
                          "WHERE SERVERID = ") +
                     idOf(searchServerName) + ")",
                 count, "TQServerMgmtImpFed::listAssocBackendServerNames");
}

TQString* TQServerMgmtImpFed::listAllAssocSearchServerNames(long& count) {
    // The join yields one row per association: a search server serving three servers comes out
    // three times, with the repeats next to each other because of the name order.
    return names("SELECT s.SERVERNAME FROM FASERVERS s, FAASSOCSERV a WHERE s.SERVERID = a.SERVERID ORDER BY "
                 "s.SERVERNAME",
                 count, "TQServerMgmtImpFed::listAllAssocSearchServerNames");
}
