// Feeds arbitrary texts to the connector's item identifier as pid strings.
// A text it cannot read must raise the system's exception; one it reads must
// write back a text that reads to the same identifier.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "TQException.h"
#include "TQPidKYT.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        TQPidKYT pid(text.c_str());
        const TQString written = pid.pidString();
        TQPidKYT back(static_cast<const char*>(written));
        if (!(back.pidString() == written) || back.getIdStringCount() != pid.getIdStringCount()) std::abort();
        for (long i = 0; i < pid.getIdStringCount(); ++i)
            if (!(pid.getIdString(i) == back.getIdString(i))) std::abort();
        if (pid.getIdStringCount() > 0) pid.setPrimaryId("X");
        std::unique_ptr<TQPid> clone(pid.clone());
        if (!(clone->pidString() == pid.pidString())) std::abort();
    } catch (const TQException&) {
    }
    return 0;
}
