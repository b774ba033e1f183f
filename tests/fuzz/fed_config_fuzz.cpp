// Feeds arbitrary bytes to the federated datastore's configuration readers
// and to what connect and logon parse. The first byte chooses what the rest
// is: the server list vlods.ini, the installation's vloluenv.properties, the
// environment file vlofedenv.ini, the configuration string, the connect
// string of a connect, or the logon options of a logon on an open catalogue
// connection (a stand-in data source FEDDB whose library server accepts
// every logon). A text that cannot be taken must raise the system's
// exception; anything else that leaves them (a standard exception, a crash,
// a sanitizer report) stops the fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "TQDatastoreFed.h"
#include "TQDatastoreTabra.h"
#include "TabraDataSources.h"
#include "TabraProcedures.h"
#include "TQException.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "TQServerDefFed.h"

class TQDatastoreFedAccess {
public:
    static void connectInfo(TQDatastoreFed& ds, const char* name) { ds._getConnectInfo(name); }
    static void logon(TQDatastoreFed& ds, const char* options) {
        ds._catalogDatastore->connect("FEDDB", "fedadm", "cat4logue", "");
        ds._newConnectHandle();
        ds._schema = "FEDADMIN";
        try {
            ds.logon("fedadm", "cat4logue", options, "FEDDB");
            ds.logoff();
        } catch (const TQException&) {
        }
        if (ds._catalogDatastore->isConnected() != 0) ds._catalogDatastore->disconnect();
    }
};

namespace {

const std::string& workDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/fedfuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) std::abort();
        std::string d(made);
        std::string lugmt = d + "/lugmt";
        mkdir(lugmt.c_str(), 0700);
        setenv("ORVANELUROOT", d.c_str(), 1);
        setenv("TABRACLI_DATASOURCES", d.c_str(), 1);
        tabracli::DataSources::setFolder(d);
        // The library server takes every logon and logoff.
        auto accept = [](tabracli::ProcedureCall& call) {
            for (int i = 1; i <= 4; ++i) call.param(i).setInteger(0);
        };
        tabracli::Procedures::add("KYTLOGON", [accept](tabracli::ProcedureCall& call) {
            accept(call);
            call.param(8).setBytes("TOKEN");
            tabracli::ResultRows privileges;
            privileges.columns = {{"CODE", SQL_INTEGER, 10, 0, SQL_NO_NULLS},
                                  {"NAME", SQL_CHAR, 32, 0, SQL_NO_NULLS},
                                  {"DESCRIPTION", SQL_VARCHAR, 254, 0, SQL_NULLABLE}};
            call.addResultSet(privileges);
        });
        tabracli::Procedures::add("KYTLOGOFF", accept);
        const std::string local = d + "/vlods-local.ini";
        std::FILE* f = std::fopen(local.c_str(), "wb");
        if (f == nullptr) std::abort();
        std::fputs("FEDSERVER=FEDDB;FEDSCHEMA=FEDADMIN;FEDDBAUTH=SERVER;FEDREMOTE=FALSE;FEDOSTYPE=LNX\n", f);
        std::fclose(f);
        return d;
    }();
    return dir;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}

void drain(tqCollection* list) {
    tqIterator* it = list->createIterator();
    while (it->more() != 0) delete static_cast<TQServerDefFed*>(it->next()->value());
    delete it;
    delete list;
}

void freshDataSource() {
    tabracli::DataSources::create({"FEDDB", "feddb.sqlite", {{"fedadm", "cat4logue", false}}, true, "FEDADMIN"});
    tabracli::Procedures::clearCalls();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string& dir = workDir();
    const std::string servers = dir + "/vlods.ini";
    const std::string env = dir + "/vlofedenv.ini";
    const std::string properties = dir + "/lugmt/vloluenv.properties";
    const std::string named = "FEDSERVERSFILE=(" + servers + ");FEDENVFILE=(" + env + ")";
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    try {
        switch (data[0] % 6) {
        case 0: {
            writeFile(servers, body, length);
            TQDatastoreFed ds(named.c_str());
            drain(ds.listDataSources());
            long count = 0;
            delete[] ds.listDataSourceNames(count);
            break;
        }
        case 1: {
            writeFile(properties, body, length);
            TQDatastoreFed ds;
            break;
        }
        case 2: {
            writeFile(env, body, length);
            TQDatastoreFed ds(named.c_str());
            TQDatastoreFedAccess::connectInfo(ds, "FEDDB");
            break;
        }
        case 3: {
            const std::string config(reinterpret_cast<const char*>(body), length);
            TQDatastoreFed ds(config.c_str());
            break;
        }
        case 4: {
            // A fresh login each time: a new password given here would
            // otherwise stay for the next input.
            freshDataSource();
            const std::string connectString(reinterpret_cast<const char*>(body), length);
            TQDatastoreFed ds(("FEDSERVERSFILE=(" + dir + "/vlods-local.ini);FEDENVFILE=(" + env + ")").c_str());
            ds.connect("FEDDB", "fedadm", "cat4logue", connectString.c_str());
            ds.disconnect();
            break;
        }
        default: {
            freshDataSource();
            const std::string options(reinterpret_cast<const char*>(body), length);
            TQDatastoreFed ds(named.c_str());
            TQDatastoreFedAccess::logon(ds, options.c_str());
            break;
        }
        }
    } catch (const TQException&) {
    }
    return 0;
}
