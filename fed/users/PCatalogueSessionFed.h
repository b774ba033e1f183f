#pragma once
// What the federated management classes (users, access control,
// administration domains, workflow) take from their session: the catalogue
// connection, the "DSFED" handle, and units of work on that connection.
#include <cstdint>
#include <type_traits>

#include "PThrow.h"
#include "TQException.h"
#include "tqDatastore.h"
#include "vloexport.h"

class PConnectHandleFed;
class TQHandle;

// The catalogue connection and the "DSFED" handle belong to the session: a
// disconnect frees them and a new connect makes others, so they are taken
// from the datastore at each use. Not connected, TQDatastoreError 310
// located at the caller's `site`.
tqDatastore* fedCatalogueOf(tqDatastore* datastore, const PThrowSite& site);
TQHandle* fedSessionHandleOf(tqDatastore* datastore, const PThrowSite& site);

// A CLI result other than success, success with information and no data
// raises TQDatastoreAccessError 394 "[CLI RC = n]" at `site`.
void fedCheckCli(long result, const PThrowSite& site);

// The session parts of a management class, taken from its datastore at
// each use; not connected, the 310 names the class's own method
// (`catalogueFunction`, `handleFunction`) in the file that made it.
class VLO_EXPORT PCatalogueSessionFed {
public:
    // The diagnostic text of the last CLI failure on these handles (`hdbc`
    // null: of the environment alone): the record's text, the CLI function,
    // the native code and SQLSTATE, then the procedure's name; the code and
    // the state are kept as the last diagnostic. Without a record, core
    // message 394 with the CLI status.
    TQString getCLIErrorText(void* henv, void* hdbc, void* hstmt, const char* cliFunction, const char* procedure);
    long lastSQLCode() const { return _lastSQLCode; }

protected:
    PCatalogueSessionFed(tqDatastore* datastore, const char* catalogueFunction, const char* handleFunction,
                         PSourceLocation at = PSourceLocation::current());
    PCatalogueSessionFed(const PCatalogueSessionFed&) = delete;
    PCatalogueSessionFed& operator=(const PCatalogueSessionFed&) = delete;
    ~PCatalogueSessionFed() = default;

    tqDatastore* _catalogDatastore() const;
    TQHandle* _dsfedHandle() const;
    PConnectHandleFed* _connectHandle() const;
    // Releases a statement: unbound, reset and closed, then freed; a
    // refused free is TQUsageError 394 "[SQLFreeHandle]" at `site`.
    static void _releaseStatement(void* hstmt, const PThrowSite& site);
    // `code` when it is an administration domain's (not -1); else the
    // domain of `name` is unknown, TQNotExistException 2655 at `site`.
    static long _knownDomain(long code, const TQString& name, const PThrowSite& site);

    tqDatastore* _datastore = nullptr;
    TQString _lastSQLState;
    int32_t _lastSQLCode = 0;

private:
    const char* _file;
    unsigned long _line;
    const char* _catalogueFunction;
    const char* _handleFunction;
};

// Runs a change of a facade: a failure of the system's tree leaves as a
// plain TQException located at `site`.
template <class F>
void fedRethrownPlain(const PThrowSite& site, F&& work) {
    try {
        work();
    } catch (TQException& e) {
        TQException plain(e);
        vloPrepareThrow(plain, site);
        throw plain;
    }
}

// One unit of work on the catalogue connection, as the add, delete and
// update operations run: committed at its end, rolled back on any failure,
// which leaves with the operation's location (anything that is not the
// system's exception becomes 562).

template <class F>
auto fedUnitOfWork(tqDatastore* catalogue, const PThrowSite& site, F&& work) -> decltype(work()) {
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            catalogue->commit();
        } else {
            auto result = work();
            catalogue->commit();
            return result;
        }
    } catch (TQException& e) {
        catalogue->rollback();
        TQExceptionBase::setThrown(1);
        e.addLocation(vloLocation(site));
        throw;
    } catch (...) {
        catalogue->rollback();
        vloRaiseCore<TQException>(562, site, "");
    }
}
