#include "pEndTranThreadMgrKYT.h"

#include <cstdio>
#include <new>

#include "PClsEnvKYT.h"
#include "PThrow.h"
#include "TQException.h"
#include "TQLogAccessor.h"
#include "pEndTranThreadKYT.h"
#include "tqLog.h"

pEndTranThreadMgrKYT::pEndTranThreadMgrKYT() = default;

pEndTranThreadMgrKYT::~pEndTranThreadMgrKYT() {
    std::unique_lock<std::mutex> lock(_tableLock);
    _emptied.wait(lock, [this] { return _table.empty(); });
}

long pEndTranThreadMgrKYT::createThread(TQString lsTuple, tqDatastore* ds, TQRMInfoKYT* rm, TQString txId,
                                        int function, TQString token) {
    const char* const where = "pEndTranThreadMgrKYT::createThread";
    tqLog* log = TQLogAccessor::getInstance("PTxManagerKYT");
    if (log != nullptr && log->isEnabled_trace_entry_exit()) {
        char line[128];
        std::snprintf(line, sizeof line,
                      "+ pEndTranThreadMgrKYT::createThread(TQString,tqDatastore,TQRMInfoKYT,TQString,int,TQString) %p",
                      static_cast<void*>(this));
        log->trace_entry_exit(line);
    }
    if (rm == nullptr)
        vloRaise<TQDatastoreError>(PClsEnvKYT::gantryMsg(3854) + "\nrmInfo information does not exist.", 3854,
                                   PThrowSite{where});
    pEndTranThreadKYT* worker = new (std::nothrow) pEndTranThreadKYT(lsTuple, ds, rm, txId, function, token, this);
    if (worker == nullptr)
        vloRaise<TQDatastoreError>(PClsEnvKYT::gantryMsg(5372), 5372, PThrowSite{where});
    const long id = reinterpret_cast<long>(worker);
    {
        std::lock_guard<std::mutex> lock(_tableLock);
        _table[id] = worker;
    }
    if (worker->start() == -1) {
        {
            std::lock_guard<std::mutex> lock(_tableLock);
            _table.erase(id);
            if (_table.empty()) _emptied.notify_all();
        }
        delete worker;
        vloRaise<TQDatastoreError>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{where});
    }
    return id;
}

long pEndTranThreadMgrKYT::createThread(TQString lsTuple, TQRMInfoKYT* rm, TQString txId, int function,
                                        TQString token) {
    return createThread(lsTuple, nullptr, rm, txId, function, token);
}

long pEndTranThreadMgrKYT::joinThread(long id) {
    pEndTranThreadKYT* worker = nullptr;
    {
        std::lock_guard<std::mutex> lock(_tableLock);
        auto it = _table.find(id);
        if (it == _table.end()) return id;
        worker = it->second;
    }
    worker->join();
    {
        std::lock_guard<std::mutex> lock(_tableLock);
        _table.erase(id);
        if (_table.empty()) _emptied.notify_all();
    }
    delete worker;
    return id;
}

long pEndTranThreadMgrKYT::getThreadCount() {
    std::lock_guard<std::mutex> lock(_tableLock);
    return static_cast<long>(_table.size());
}
