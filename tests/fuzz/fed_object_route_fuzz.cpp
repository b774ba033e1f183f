// Feeds arbitrary identifier fields to the check and split that the
// federated object operations run before they touch a datastore: the
// datastore type, the server name and the object type, separated by NUL
// bytes. A refusal must be the system's exception; a split must give back
// the object type's three parts; anything else stops the fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "PObjectRouteFed.h"
#include "TQException.h"
#include "TQPid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string fields[3];
    size_t at = 0;
    for (int i = 0; i < 3 && at <= input.size(); ++i) {
        const size_t end = input.find('\0', at);
        fields[i] = input.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? input.size() + 1 : end + 1;
    }
    TQPid pid;
    pid.setDatastoreType(fields[0].c_str());
    pid.setDatastoreName(fields[1].c_str());
    pid.setObjectType(fields[2].c_str());
    for (bool serverOnly : {true, false}) {
        try {
            const PObjectRouteFed route = PObjectRouteFed::read(&pid, serverOnly, "TQDatastoreFed::addObject");
            if (serverOnly) continue;
            const std::string joined = std::string(static_cast<const char*>(route.entity)) + ";" +
                                       static_cast<const char*>(route.serverName()) + ";" +
                                       static_cast<const char*>(route.native);
            if (joined != fields[2]) std::abort();
        } catch (const TQException&) {
        }
    }
    try {
        PObjectRouteFed::read(nullptr, false, "TQDatastoreFed::addObjects");
        std::abort();
    } catch (const TQException&) {
    }
    return 0;
}
