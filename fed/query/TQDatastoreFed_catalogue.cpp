// Opening the catalogue connection of a federated connect: the failures of
// the relational connector's connect become the federated connector's
// exceptions, an expired password is recognised, and a catalogue database
// that this client does not know is catalogued from its server-list entry
// with the database's command processor before one more attempt.
#include <string>
#include <vector>

#include "PClsEnv.h"
#include "PConnectStateFed.h"
#include "PThrow.h"
#include "TQDatastoreFed.h"
#include "TQDatastoreTabra.h"
#include "TQException.h"
#include "TQLogAccessor.h"
#include "os/OsCommand.h"
#include "tqLog.h"

namespace {

const char* const FUNCTION = "TQDatastoreFed::connect";
const char* const COMMAND_PROCESSOR = "tabracmd";

// What a caught failure of the catalogue connect tells.
struct Failure {
    long code = 0;
    TQString state;
    TQString text;

    explicit Failure(const TQException& e) : code(e.errorCode()) {
        state = e.errorState() != nullptr ? e.errorState() : "";
        if (e.textCount() > 0) text = e.text(0);
    }

    bool notCatalogued() const { return code == -1013 || code == -1031; }
    bool passwordExpired() const {
        return (state == "08001" && code == -30082 && std::string(static_cast<const char*>(text)).find("\"1\"") !=
                                                          std::string::npos) ||
               (state == "08004" && code == -1404);
    }

    // The text raised: the caught text, else the message's own text and a
    // blank.
    TQString raisedText(unsigned long messageId) const {
        return text.length() != 0 ? text : PClsEnv::gantryMsg(messageId) + " ";
    }
};

std::string word(const TQString& value) { return std::string(static_cast<const char*>(value)); }

}  // namespace

bool TQDatastoreFed::_openCatalogConnection(const char* datastoreName, const char* userId, const char* password,
                                            const char* nativeConnectString, CatalogAccount account,
                                            PConnectStateFed& state) {
    const bool own = account == CatalogAccount::own;
    const bool shared = account == CatalogAccount::shared;
    auto connected = [&] {
        _userId = userId != nullptr ? userId : "";
        if (own) _loggedOn = 1;
        return true;
    };
    auto closeCatalogue = [&] {
        if (_catalogDatastore->isConnected() != 0) _catalogDatastore->disconnect();
    };
    bool retried = false;
    for (;;) {
        try {
            _catalogDatastore->connect(datastoreName, userId, password, nativeConnectString);
            return connected();
        } catch (const TQLogonFailure& e) {
            const Failure failure(e);
            if (!own) closeCatalogue();
            if (shared)
                vloRaise<TQDatabaseLogonFailure>(failure.raisedText(394), 394, {FUNCTION, __LINE__},
                                                 PCoreStatics::emptyInserts(), failure.code, failure.state);
            if (!retried && failure.notCatalogued()) {
                if (!state.serverListRead) _lookUpDataSource(datastoreName, state);
                if (!state.entry.usable()) {
                    if (own) return false;
                    vloRaise<TQDatabaseLogonFailure>(failure.raisedText(394), 394, {FUNCTION, __LINE__},
                                                     PCoreStatics::emptyInserts(), failure.code, failure.state);
                }
                _catalogDataSource(state.entry);
                retried = true;
                continue;
            }
            if (failure.passwordExpired())
                vloRaise<TQPasswordExpiredException>(failure.raisedText(586), 586, {FUNCTION, __LINE__},
                                                     PCoreStatics::emptyInserts(), failure.code, failure.state);
            if (own) {
                _debug(TQString("TQDatastoreFed::connect() catalogue connection refused: ") + failure.text);
                return false;
            }
            vloRaise<TQDatabaseLogonFailure>(failure.raisedText(394), 394, {FUNCTION, __LINE__},
                                             PCoreStatics::emptyInserts(), failure.code, failure.state);
        } catch (const TQDatastoreAccessError& e) {
            if (own) return false;
            closeCatalogue();
            {
                const Failure failure(e);
                vloRaise<TQDatastoreAccessError>(failure.raisedText(394), 394, {FUNCTION, __LINE__},
                                                 PCoreStatics::emptyInserts(), failure.code, failure.state);
            }
        } catch (TQException& e) {
            if (own) return false;
            closeCatalogue();
            e.setText(PClsEnv::gantryMsg(394) + " ");
            e.addLocation(vloLocation(FUNCTION));
            throw;
        }
    }
}

// The catalogue commands of a usable entry, one after the other, each
// waited for. Their outcome shows only in their logs and in the attempt
// that follows; a command processor that cannot be started is passed over.
void TQDatastoreFed::_catalogDataSource(const PDataSourceEntryFed& entry) {
    const std::string directory = os::makeLogDirectory("vlodcat");
    if (directory.empty()) {
        _debug("TQDatastoreFed::connect() no private directory for the catalogue logs; nothing catalogued");
        return;
    }
    tqLog* log = TQLogAccessor::getInstance();
    if (log->isEnabled_info()) log->info((std::string("tabracmd output is kept in ") + directory).c_str());
    const bool qor = entry.osType == "QOR";
    auto run = [&](std::vector<std::string> words, const char* logName) {
        std::vector<std::string> args{"/c", "/w", "/i", "tabra"};
        args.insert(args.end(), words.begin(), words.end());
        const int status = os::runLogged(COMMAND_PROCESSOR, args, directory + "/" + logName);
        _debug(TQString("TQDatastoreFed::connect() ") + logName + " exit status " + TQString(static_cast<long>(status)));
    };
    run({"catalog", "tcpip", "node", word(entry.nodeName), "remote", word(entry.hostName), "server", word(entry.port),
         "ostype", word(entry.osType)},
        "vlodcat1.log");
    if (qor)
        run({"catalog", "dcs", "database", word(entry.remoteDatabase), "as", word(entry.remoteDatabase)},
            "vlodcat2.log");
    std::vector<std::string> database{"catalog", "database", word(entry.remoteDatabase), "as", word(entry.name),
                                      "at",      "node",     word(entry.nodeName)};
    if (qor) {
        database.push_back("AUTHENTICATION");
        database.push_back("DCS");
    }
    run(database, "vlodcat3.log");
    run({"catalog", "system", "odbc", "data", "source", word(entry.name)}, "vlodcat4.log");
}
