// Running a federated query with a callback: the member queries are started
// one after another on the caller's thread, each member with the one
// PCallbackThreadFed of the call as its callback, and the call returns once
// every member is started; blocks reach the caller on the members' threads.
//
// Whatever way the call is left, the caller's callback has had its one
// call with isLast 1 before: after a failure with members started, they are
// asked to stop and waited for. A member goes to the callback object only
// once its own executeWithCallback returned, so a member whose call failed
// is never waited for.
#include <cstdint>
#include <memory>
#include <string>

#include "PCallbackThreadFed.h"
#include "PDatastoreFed_Extra.h"
#include "PThrow.h"
#include "TQCQExpr.h"
#include "TQDatastoreFed.h"
#include "TQException.h"
#include "TQFederatedQuery.h"
#include "TQSequentialCollection.h"
#include "tqCallback.h"
#include "tqQuery.h"

namespace {

const char* const EWC = "TQDatastoreFed::executeWithCallback";
const char* const CQ = "TQDatastoreFed::executeWithCallback(TQCQExpr,tqCallback) ";
const char* const STR = "TQDatastoreFed::executeWithCallback(char*,short,TQNVPair,tqCallback) ";

void freeQueries(TQCQExpr**& queries, long count) {
    if (queries == nullptr) return;
    for (long i = count - 1; i >= 0; --i) delete queries[i];
    delete[] queries;
    queries = nullptr;
}

}  // namespace

void TQDatastoreFed::executeWithCallback(TQCQExpr* query, tqCallback* callback) {
    _trace("Entry TQDatastoreFed::executeWithCallback(TQCQExpr,tqCallback) ");
    // Without a callback the members' blocks would have nowhere to go.
    if (query == nullptr || callback == nullptr) throwUsageError(303, EWC, "");
    if (_connected == 0) vloRaiseCore<TQDatastoreAccessError>(391, EWC, "");
    _queryActive = 1;  // stays on: the catalogue cache lives on with the query
    logCQExpr("Fed TQCQExpr: ", query);

    auto* worker = new PCallbackThreadFed(this, callback);
    bool started = false;
    // No member runs: the caller hears its one last call from here.
    auto endUnstarted = [&] {
        try {
            callback->dataCallback(new TQSequentialCollection(), 1);
        } catch (...) {
            _unregisterCallback(worker);
            throw;
        }
        _unregisterCallback(worker);
    };

    long count = 0;
    TQCQExpr** queries = nullptr;
    try {
        queries = _generateBackEndQueries(query, &count);
    } catch (TQException& e) {
        endUnstarted();
        e.addLocation(vloLocation(EWC));
        throw;
    }

    tqDatastore* current = nullptr;
    try {
        if (queries != nullptr && count != 0) {
            const MemberRun run = _beginMemberRun(query);
            for (long i = 0; i < count; ++i) {
                QueryMember member;
                if (!_connectQueryMember(queries[i], run, current, member, EWC, CQ, "*** connect failure, at = "))
                    continue;
                try {
                    _debug(TQString(CQ) + "before BE ds.executeWithCallback(): " + member.traced);
                    logCQExpr("BE TQCQExpr: ", queries[i]);
                    current->executeWithCallback(queries[i], worker);
                    worker->addDatastore(current);
                    current = nullptr;
                    started = true;
                    _debug(TQString(CQ) + "after BE ds.executeWithCallback(): " + member.traced);
                } catch (const TQException& e) {
                    if (current == nullptr) throw;  // the member runs; only the trace line failed
                    _debug(TQString("TQDatastoreFed::executeWithCallBack(TQCQExpr) *** execution failure, at = ") +
                           member.serverName + " username: " + member.user + " excName: " + e.name() +
                           " excText: " + e.text(0) + " ds: " + _addressOf(current));
                    _discardMember(current);
                    current = nullptr;
                    if (run.failQuery)
                        vloRaise<TQDatastoreAccessError>(_memberText(e, member.serverName, member.user), 484,
                                                         PThrowSite{EWC},
                                                         PCoreStatics::emptyInserts(), e.errorCode(), e.errorState());
                }
            }
        }
    } catch (...) {
        // Every failure: the member in hand goes, and the caller has its last
        // call before the exception reaches it.
        _discardMember(current);
        freeQueries(queries, count);
        if (started)
            worker->stopAndEnd();
        else
            endUnstarted();
        throw;
    }

    freeQueries(queries, count);
    if (started) {
        worker->endRegistration();
        worker->start();
    } else {
        endUnstarted();
    }
    _trace("Exit TQDatastoreFed::executeWithCallback(TQCQExpr,tqCallback) ");
}

void TQDatastoreFed::executeWithCallback(tqQuery* query, tqCallback* callback) {
    if (query == nullptr || query->qlType() != 6) throwUsageError(303, EWC, "");
    auto* federated = dynamic_cast<TQFederatedQuery*>(query);
    if (TQCQExpr* expression = federated != nullptr ? federated->queryExpression() : nullptr) {
        executeWithCallback(expression, callback);
        return;
    }
    TQString text = query->queryString();
    executeWithCallback(static_cast<const char*>(text), 6, nullptr, callback);
}

void TQDatastoreFed::executeWithCallback(const char* command, short qlType, const TQNVPair*, tqCallback* callback) {
    _trace("Entry TQDatastoreFed::executeWithCallback(char*,short,TQNVPair,tqCallback) ");
    _debug(TQString(STR) + "command: " + (command != nullptr ? command : "") +
           " langType: " + TQString(static_cast<long>(qlType)));
    std::unique_ptr<TQCQExpr> expression = _textQuery(command, qlType, PThrowSite{EWC});
    try {
        executeWithCallback(expression.get(), callback);
    } catch (TQException& e) {
        e.addLocation(vloLocation(EWC));
        throw;
    }
    _trace("Exit TQDatastoreFed::executeWithCallback(char*,short,TQNVPair,tqCallback) ");
}
