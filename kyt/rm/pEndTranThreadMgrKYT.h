#pragma once
// Creates the end-trans workers of one transaction manager, keeps each in a
// table from before its start until it is joined, joins and deletes them.
// A worker's id is its address.
#include <condition_variable>
#include <map>
#include <mutex>

#include "TQString.h"
#include "vloexport.h"

class TQRMInfoKYT;
class pEndTranThreadKYT;
class tqDatastore;

class VLO_EXPORT pEndTranThreadMgrKYT {
public:
    pEndTranThreadMgrKYT();
    // Waits until no worker is registered.
    ~pEndTranThreadMgrKYT();

    // A null record is TQDatastoreError 3854; a worker that cannot be
    // started is removed and deleted, then 3854.
    long createThread(TQString lsTuple, tqDatastore* ds, TQRMInfoKYT* rm, TQString txId, int function,
                      TQString token);
    long createThread(TQString lsTuple, TQRMInfoKYT* rm, TQString txId, int function, TQString token);
    // Waits for the worker, removes and deletes it; an unknown id does
    // nothing. Answers `id`.
    long joinThread(long id);
    long getThreadCount();

private:
    pEndTranThreadMgrKYT(const pEndTranThreadMgrKYT&) = delete;
    pEndTranThreadMgrKYT& operator=(const pEndTranThreadMgrKYT&) = delete;

    std::mutex _tableLock;
    std::condition_variable _emptied;  // the table became empty
    std::map<long, pEndTranThreadKYT*> _table;
};
