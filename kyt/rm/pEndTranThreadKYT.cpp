#include "pEndTranThreadKYT.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "PLogManagerKYT.h"
#include "TQLogPriority_default.h"
#include "TQRMInfoKYT.h"
#include "pHTTPStreamKYT.h"
#include "tqDatastore.h"

namespace {
std::atomic<long> timeOutSeconds{30};

std::string address(const void* object) {
    char text[32];
    snprintf(text, sizeof text, "%p", object);
    return text;
}

// The exchange a thread's notices use one after another while the socket's
// trace is silent: made once, with its rooms, instead of made and freed for
// every commit. Every field a notice sends is set again for each; the reply
// is cleared at its connect. One that a notice left in a failure is made
// anew. A notice made while another is under way on this thread, or with
// the socket's trace on (whose lines name each socket made), makes its own.
struct KeptExchange {
    std::unique_ptr<pHTTPStreamKYT> stream;
    tqDatastore* datastore = nullptr;   // whose log the stream's lines go to
    bool busy = false;
};
// Read by the initial-exec model, as the library's thread-local storage
// sits in the static block anyway: every commit reads it.
thread_local KeptExchange tKeptExchange __attribute__((tls_model("initial-exec")));
}  // namespace

// The transaction id and token go out as the record's copy holds them.
pEndTranThreadKYT::pEndTranThreadKYT(TQString lsTuple, tqDatastore* ds, TQRMInfoKYT* rm, TQString txId,
                                     int function, TQString token, pEndTranThreadMgrKYT* mgr)
    : _mgr(mgr), _rm(new TQRMInfoKYT(rm)), _ownsRecord(true), _function(function), _token(token), _txId(txId),
      _ownLsTuple(lsTuple), _lsTuple(&_ownLsTuple), _ds(ds) {}

pEndTranThreadKYT::pEndTranThreadKYT(OnCallersThread, const TQString& lsTuple, tqDatastore* ds, TQRMInfoKYT* rm,
                                     int function)
    : _mgr(nullptr), _rm(rm), _ownsRecord(false), _function(function), _lsTuple(&lsTuple), _ds(ds) {
    // No record reads as an empty one, as the copy of none does.
    if (_rm == nullptr) {
        _rm = new TQRMInfoKYT(nullptr);
        _ownsRecord = true;
    }
}

pEndTranThreadKYT::~pEndTranThreadKYT() {
    join();   // the record copy is the thread's until it ends
    if (_ownsRecord) delete _rm;
}

void pEndTranThreadKYT::setTimeOutSeconds(long seconds) { timeOutSeconds = seconds; }
long pEndTranThreadKYT::getTimeOutSeconds() { return timeOutSeconds; }

void pEndTranThreadKYT::_run() {
    // One end-trans a commit, nearly always writing nothing: the manager is
    // made at the first question that the process's logs could answer yes.
    PLogHolderKYT held;
    auto logAt = [&held](int level) -> PLogManagerKYT* {
        if (PLogManagerKYT::silentAt(level)) return nullptr;
        if (held.get() == nullptr) {
            try {
                held.reset(PLogManagerKYT::makeLogManager("PTxManagerKYT"));
            } catch (...) {
                return nullptr;   // no room for a manager: the line is lost, not the worker
            }
        }
        return held.get();
    };
    using Level = TQLogPriority_default;
    // The worker's address, for the lines that are written.
    auto self = [this] { return address(this); };
    if (PLogManagerKYT* log = logAt(Level::TRACE_ENTRY_EXIT_INT); log && log->isEnabled_trace_entry_exit())
        log->trace_entry_exit(("+ pEndTranThreadKYT::_run() " + self()).c_str());
    const bool connector = _ds != nullptr && _ds->datastoreType() == "KYT";
    std::string failure;
    // The reply's status line, kept for the error line only: it is copied
    // into room of its own width on the stack, not into a string of its own
    // for every commit.
    char statusText[pRMReplyKYT::STATUS_WIDTH + 1];
    std::string_view status;
    long returnCode = 0;
    KeptExchange& kept = tKeptExchange;
    bool usingKept = false;
    try {
        // An exchange of its own lives on the worker's stack: on the heap,
        // a block of its size is too large for a thread's cache of freed
        // blocks, so a new worker would take it from the shared heap each
        // time, merging the small free blocks there first.
        std::optional<pHTTPStreamKYT> own;
        pHTTPStreamKYT* stream = nullptr;
        if (!kept.busy && PLogManagerKYT::silentAt(Level::TRACE_ENTRY_EXIT_INT)) {
            tqDatastore* const logDatastore = connector ? _ds : nullptr;
            if (!kept.stream)
                kept.stream = std::make_unique<pHTTPStreamKYT>(logDatastore);
            else if (kept.datastore != logDatastore)
                kept.stream->setDatastore(logDatastore);
            kept.datastore = logDatastore;
            kept.busy = true;
            usingKept = true;
            stream = kept.stream.get();
        } else {
            if (connector)
                own.emplace(_ds);
            else
                own.emplace();
            stream = &*own;
        }
        // The user is sent for a connector's datastore only: a kept
        // stream's user of an earlier notice is emptied.
        if (connector)
            stream->setUser(_ds->userName());
        else
            stream->setUser("");
        stream->setLibName(*_lsTuple);
        stream->setManagerName(_rm->getRMName());
        stream->setHost(_rm->getHost());
        stream->setPort(_rm->getPort());
        stream->setServlet(_rm->getServlet());
        stream->setTxId(_rm->getTxId());
        stream->setTxToken(_rm->getTxToken());
        stream->setAuthorization(_rm->getRMTuple());
        stream->setTimeOut(timeOutSeconds, 0);
        stream->setConnectTimeOut(timeOutSeconds);
        stream->BuildEndTrans(static_cast<short>(_function));
        stream->Connect();
        stream->SendHeader();
        stream->GetObjectInfo(false);
        stream->disconnect();
        stream->logReturnInfo();
        const std::string& line = stream->reply().statusLine();
        const size_t width = std::min(line.size(), pRMReplyKYT::STATUS_WIDTH);
        std::memcpy(statusText, line.data(), width);
        status = std::string_view(statusText, width);
        returnCode = stream->getStatus();
        if (!stream->isStatusOK() || returnCode != 0) failure = "refused";
        if (usingKept) kept.busy = false;
        if (PLogManagerKYT* log = logAt(Level::TRACE_INT); log && log->isEnabled_debug())
            log->debug((" pEndTranThreadKYT::_run() HTTP request completed ... " + self()).c_str());
    } catch (const std::bad_alloc&) {
        if (PLogManagerKYT* log = logAt(Level::TRACE_INT); log && log->isEnabled_debug())
            log->debug("- pEndTranThreadKYT::_run() Error not enough memory ");
        failure = "not enough memory";
    } catch (...) {
        if (PLogManagerKYT* log = logAt(Level::TRACE_INT); log && log->isEnabled_debug())
            log->debug((" pEndTranThreadKYT::_run() Error found in catch ... block " + self()).c_str());
        failure = "not reached";
    }
    if (usingKept && kept.busy) {
        // Left in a failure: the next notice starts from a new stream.
        kept.stream.reset();
        kept.busy = false;
    }
    PLogManagerKYT* failed = failure.empty() ? nullptr : logAt(Level::ERROR_INT);
    if (failed != nullptr && failed->isEnabled_error()) {
        while (!status.empty() && (status.back() == '\n' || status.back() == '\r')) status.remove_suffix(1);
        failed->error((std::string("pEndTranThreadKYT: end-trans ") + (_function == ROLLBACK ? "rollback" : "commit") +
                       " " + failure + ": RM " + _rm->getRMName() + " (" + _rm->getHost() + ":" +
                       std::to_string(_rm->getPort()) + "), txid " + _rm->getTxId() + ", status '")
                          .append(status)
                          .append("', code ")
                          .append(std::to_string(returnCode))
                          .c_str());
    }
    if (PLogManagerKYT* log = logAt(Level::TRACE_INT); log && log->isEnabled_debug())
        log->debug((" pEndTranThreadKYT::_run() stop Thread for threadId: " + self()).c_str());
    _setState(EXCHANGE_DONE);
    if (PLogManagerKYT* log = logAt(Level::TRACE_ENTRY_EXIT_INT); log && log->isEnabled_trace_entry_exit())
        log->trace_entry_exit("- pEndTranThreadKYT::_run() ");
}
