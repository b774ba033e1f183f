// Feeds arbitrary bytes to the federated datastore's configuration readers.
// The first byte chooses what the rest is: the server list vlods.ini, the
// installation's vloluenv.properties, the environment file vlofedenv.ini,
// or the configuration string itself. A text the readers cannot take must
// raise the system's exception; anything else that leaves them (a standard
// exception, a crash, a sanitizer report) stops the fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "TQDatastoreFed.h"
#include "TQException.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "TQServerDefFed.h"

class TQDatastoreFedAccess {
public:
    static void connectInfo(TQDatastoreFed& ds, const char* name) { ds._getConnectInfo(name); }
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
        switch (data[0] % 4) {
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
        default: {
            const std::string config(reinterpret_cast<const char*>(body), length);
            TQDatastoreFed ds(config.c_str());
            break;
        }
        }
    } catch (const TQException&) {
    }
    return 0;
}
