// Feeds arbitrary bytes to the routing service's reading of a work-package
// pid into the two fixed fields that its procedures take. A text that is no
// pid, or whose ids do not fit, must raise the system's exception; one that
// is taken must give ids that fit their fields and are the pid's own, whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PRoutingIdsKYT.h"
#include "TQException.h"
#include "TQPidKYT.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const routing::WorkIds ids = routing::workIdsOf(text.c_str(), PThrowSite{"fuzz", "fuzz", 0});
        if (ids.itemId[routing::ITEM_ID_SIZE - 1] != '\0' || ids.componentId[routing::COMPONENT_ID_SIZE - 1] != '\0')
            std::abort();
        TQPidKYT pid(text.c_str());
        const TQString item = pid.getItemId();
        const TQString component = pid.getComponentId();
        if (std::memcmp(ids.itemId, static_cast<const char*>(item), item.length()) != 0) std::abort();
        if (std::memcmp(ids.componentId, static_cast<const char*>(component), component.length()) != 0) std::abort();
    } catch (const TQException&) {
    }
    return 0;
}
