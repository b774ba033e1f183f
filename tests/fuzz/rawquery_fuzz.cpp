// Arbitrary printed SQL cut at its access-control markers: the first byte
// says how many markers the engine recorded (0 to 7), the rest is the SQL
// text, whose string literals carry whatever a query put there. A damaged
// marker raises its TQException; anything else the sanitizers see (a
// marker record freed twice or never) is a fault, and a text that splits
// must join again into the final SQL with "1=1" between its parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "MarkerInfo.h"
#include "PQueryEngineKYT.h"
#include "QueryCatalogue.h"
#include "TQException.h"

class PQueryEngineTestAccessKYT {
public:
    static void split(PQueryEngineKYT& qe, const std::string& raw) {
        qe._rawSqlString = TQString(raw.c_str());
        qe.parseRawQuery();
    }
    static std::string sql(PQueryEngineKYT& qe) { return std::string(static_cast<const char*>(qe._sqlString)); }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int markers = data[0] % 8;
    std::string raw(reinterpret_cast<const char*>(data + 1), size - 1);
    raw = raw.c_str();  // the printed SQL is a C string
    querycat::QueryCatalogue catalogue;
    KYTDBType kind(0);
    PQueryEngineKYT qe(nullptr, &kind, &catalogue);
    for (int i = 0; i < markers; ++i) qe.addMarker(new MarkerInfo("T", "ITEMID", "ITEMTYPEID", "VERSIONID"));
    try {
        PQueryEngineTestAccessKYT::split(qe, raw);
    } catch (TQException&) {
        return 0;
    }
    long n = 0;
    QueryPart** parts = qe.getQueryParts(n);
    if (n != markers + 1) std::abort();
    std::string joined;
    int first = 1;
    for (long i = 0; i < n; ++i) {
        if (parts[i] == nullptr) continue;
        if (!first) joined += "1=1";
        joined += static_cast<const char*>(parts[i]->text);
        first = 0;
    }
    if (joined != PQueryEngineTestAccessKYT::sql(qe)) std::abort();
    return 0;
}
