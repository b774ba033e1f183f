// Arbitrary query text compiled by PQueryEngineKYT::process over the
// scripted catalogue with its filtered views: the first byte picks the
// database kind (bit 0) and the optimizer's flags (bits 1 to 7, the union
// rewrite among them), the rest is the query. A query error is the
// expected end of most inputs; anything the sanitizers see, an exception of
// another kind, a thread left holding a node list, or a compile whose SQL
// is not cut into one part more than it has access-check markers (each
// part but the last holding its record) is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "PQueryEngineKYT.h"
#include "QEClassInstance.h"
#include "QueryCatalogue.h"
#include "TQException.h"

namespace {
querycat::QueryCatalogue& catalogue() {
    static querycat::QueryCatalogue* cat = [] {
        auto* c = new querycat::QueryCatalogue();
        querycat::QueryCatalogue::filtered(*c);
        return c;
    }();
    return *cat;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    KYTDBType kind(static_cast<short>(data[0] & 1));
    std::string query(reinterpret_cast<const char*>(data + 1), size - 1);
    query = query.c_str();  // the query text is a C string
    PQueryEngineKYT qe(nullptr, &kind, &catalogue());
    qe.setOptimizationLevel(static_cast<unsigned long>(data[0] >> 1) | ((data[0] & 0x80) ? 0xFFFFFF00UL : 0UL));
    try {
        qe.process(query.c_str());
        long parts = 0;
        QueryPart** all = qe.getQueryParts(parts);
        if (parts != qe.markerNumber() + 1) std::abort();
        for (long i = 0; i < parts; ++i)
            if ((all[i]->marker == nullptr) != (i == parts - 1)) std::abort();
    } catch (TQException&) {
    }
    if (QEClassInstance::DetachForCurrentThread() != nullptr) std::abort();
    return 0;
}
