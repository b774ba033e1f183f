#pragma once
// The worker that tells one resource manager how a transaction ended: one
// end-trans order (commit or rollback) over HTTP, with the transaction id,
// token and authorization tuple recorded in the worker's own copy of the
// resource manager's access record. Whatever the resource manager answers,
// or if it never answers, the transaction's end stands; a refusal is
// logged at error level so that the work left on the resource manager is
// seen.
#include "TQString.h"
#include "pThreadKYT.h"
#include "vloexport.h"

class TQRMInfoKYT;
class pEndTranThreadMgrKYT;
class tqDatastore;

class VLO_EXPORT pEndTranThreadKYT : public pThreadKYT {
public:
    static constexpr int COMMIT = 0;
    static constexpr int ROLLBACK = 1;

    pEndTranThreadKYT(TQString lsTuple, tqDatastore* ds, TQRMInfoKYT* rm, TQString txId, int function, TQString token,
                      pEndTranThreadMgrKYT* mgr);
    // An order for runHere only: it reads `rm` (whose transaction id and
    // token it sends) and `lsTuple` where the caller holds them, which
    // outlive the order; a worker's thread may outlive the caller's record,
    // so the form above copies them.
    struct OnCallersThread {};
    pEndTranThreadKYT(OnCallersThread, const TQString& lsTuple, tqDatastore* ds, TQRMInfoKYT* rm, int function);
    ~pEndTranThreadKYT() override;

    // The bound on connecting to, sending to and hearing from a resource
    // manager, in seconds (30 unless set): the transaction manager's lock is
    // held meanwhile, so a mute resource manager must not hold every commit.
    static void setTimeOutSeconds(long seconds);
    static long getTimeOutSeconds();

protected:
    void _run() override;

private:
    pEndTranThreadMgrKYT* _mgr;
    TQRMInfoKYT* _rm;
    bool _ownsRecord;
    int _function;
    // The worker's copies of what the transaction manager handed over; the
    // order itself sends the transaction id and token the record holds.
    // Left empty by the caller's-thread form, which copies nothing.
    TQString _token;
    TQString _txId;
    TQString _ownLsTuple;      // the worker's copy, when it made one
    const TQString* _lsTuple;  // the library's tuple it sends
    tqDatastore* _ds;
};
