/*
 * Copies caller texts into fixed, zero-filled character fields and refuses what does not fit
 * instead of cutting it.
 */
#include "PRoutingIdsKYT.h"

#include <cstring>

#include "TQPidKYT.h"

namespace routing {

void copyField(char* buffer, unsigned size, const char* text, const PThrowSite& site) {
    std::memset(buffer, 0, size);
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    // A length equal to `size` is refused too, since no byte would remain for the terminator.
    if (length >= size) vloRaiseCore<TQUsageError>(303, site, " [field too long]");
    if (length > 0) std::memcpy(buffer, text, length);
}

WorkIds workIdsOf(const char* pid, const PThrowSite& site) {
    TQPidKYT parsed(pid);
    const TQString itemId = parsed.getItemId();
    const TQString componentId = parsed.getComponentId();
    WorkIds ids;
    // An item id of 26 characters passes, one of 27 is refused; both ids are tested before either
    // is copied.
    if (itemId.length() >= ITEM_ID_SIZE || componentId.length() >= COMPONENT_ID_SIZE) {
        const TQString appended = TQString(" [") + pid + "]";
        vloRaiseCore<TQUsageError>(303, site, appended);
    }
    // No terminator is copied; the zero initialisers of WorkIds supply it.
    std::memcpy(ids.itemId, static_cast<const char*>(itemId), itemId.length());
    std::memcpy(ids.componentId, static_cast<const char*>(componentId), componentId.length());
    return ids;
}

}  // namespace routing
