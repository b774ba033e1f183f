#pragma once
// The call frame that every routing operation of the service shares: the
// connection check, the debug line, one implicit transaction around one
// statement with the standard parameters, the return-code judgement, the
// reading of the answer and the commit; a failure rolls back and leaves
// with the operation's location (a missing privilege names the privilege
// the operation needs).
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "KYTResultSet.h"

#include "KYTStatement.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "TQString.h"

class PConnectHandleKYT;
class TQDatastoreKYT;
class tqCollection;

namespace routing {

// Every location of the service names its one source file.
constexpr const char* SERVICE_FILE = "kyt/TQDocRoutingServiceKYT.cpp";

inline PThrowSite serviceSite(const char* method, unsigned long line) {
    return PThrowSite{SERVICE_FILE, method, line};
}

// printf-style text of any length: debug lines carry caller texts whose
// length nothing bounds.
TQString format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

inline const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

// The count sent beside container data: 0 without a collection, -1 for an
// empty one, else the number of entries.
short containerCount(tqCollection* data);
// Appends elements 178 and 179 per pair, in iteration order; `strip` sends
// both texts without surrounding blanks.
void packContainer(PSpParmKYT& parms, tqCollection* data, bool strip);

}  // namespace routing

struct PRoutingCallKYT {
    PConnectHandleKYT* handle = nullptr;
    KYT::Statement* statement = nullptr;
    PSpParmKYT* parms = nullptr;
    long rc = 0;
    long lsRC = 0;
    TQString state{""};
    // Result sets live with the call, which ends before its statement.
    std::vector<std::unique_ptr<KYT::ResultSet>> results;
    KYT::ResultSet& resultSet(int columns) {
        results.push_back(std::make_unique<KYT::ResultSet>(columns));
        return *results.back();
    }
};

struct PRoutingFrameKYT {
    PRoutingFrameKYT() = default;
    // The operation by its qualified name ("TQDocRoutingServiceKYT::..."),
    // whose last part is the method's own name, and the procedure it calls.
    PRoutingFrameKYT(const char* qualifiedName, const char* procedureName)
        : method(lastPart(qualifiedName)), qualified(qualifiedName), procedure(procedureName) {}

    const char* method = "";        // the method's own name, for the trace lines
    const char* qualified = "";     // "TQDocRoutingServiceKYT::..." for locations
    const char* procedure = "";
    int useBlock = 0;
    const char* privilege = nullptr;   // null: a missing privilege is not replaced
    unsigned long catchAll = 562;      // what any failure outside the exception tree becomes
    std::function<TQString()> debugLine;
    std::function<void(PRoutingCallKYT&)> bind;
    std::function<unsigned long(long)> messageOf;
    std::function<bool(long)> quiet;   // a return code that ends the call without failure, rolled back
    std::function<void(PRoutingCallKYT&)> read;
    std::function<void()> onFailure;
    bool endedQuietly = false;

private:
    static const char* lastPart(const char* name) {
        const char* colon = std::strrchr(name, ':');
        return colon != nullptr ? colon + 1 : name;
    }
};
