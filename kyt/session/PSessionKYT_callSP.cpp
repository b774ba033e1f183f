// The stored-procedure call that every area makes through the session: one
// call at a time per datastore, timed in the performance log, with the
// library server's refusals that the connector answers itself turned into
// usage errors.
#include "PSessionKYT.h"

#include "PClsEnvKYT.h"
#include "PLogHolderKYT.h"
#include "PLogManagerKYT.h"
#include "PMutexWrapper.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "PTimingRecordKYT.h"
#include "PTraceScopeKYT.h"
#include "TQLogMessageInserts.h"
#include "os/OsProcess.h"

long PSessionKYT::callSP(PSpParmKYT* parms) {
    const char* const scopeName = "TQDatastoreKYT::callSP(PSpParmKYT* spParms)";
    PTraceScopeKYT scope(_log, scopeName);
    try {
        // The session's client information and token are read, and its
        // waiting log id written into them, only under this mutex (the
        // parameter object binds them as the call runs).
        PMutexWrapper lock(_callMutex, 1);
        if (parms == nullptr) return 0;
        bool timed = _log->isEnabled_perf();
        if (timed) {
            const os::SystemTime now = os::systemTime();
            _timing->spStartSeconds = static_cast<int64_t>(now.seconds);
            _timing->spStartMillis = now.milliseconds;
            _timing->spName = parms->getName();
        }
        try {
            parms->callSP();
        } catch (...) {
            if (_log->isEnabled_perf()) {
                _timing->spStartSeconds = 0;
                _timing->spStartMillis = 0;
                _log->error("TQDatastoreKYT::callSP [?], cardinality = ?, elapsed time = ? msecs.");
            }
            throw;
        }
        if (_log->isEnabled_perf() && timed) {
            const os::SystemTime now = os::systemTime();
            const long elapsed = static_cast<long>((static_cast<int64_t>(now.seconds) - _timing->spStartSeconds) * 1000 +
                                                   (now.milliseconds - _timing->spStartMillis));
            if (elapsed >= _timing->threshold || _log->isEnabled_trace_native_api())
                _log->perf(TQString("TQDatastoreKYT::") + "callSP" + " [" + _timing->spName + "], cardinality = " +
                           "n/a" + ", elapsed time = " + TQString(elapsed) + " msecs.");
            _timing->spStartSeconds = 0;
            _timing->spStartMillis = 0;
        }

        const long rc = parms->returnCode();
        int message = 0;
        switch (rc) {
        case 7215: message = 3688; break;
        case 7000: message = 3743; break;
        case 7978: message = 7978; break;
        case 7162: message = 7162; break;
        default: return 0;
        }
        const TQString state = parms->getState();
        TQLogMessageInserts inserts;
        if (rc == 7215) {
            // Names the missing privilege; this runs a further stored
            // procedure on this thread while the call mutex is held.
            // The lookup is itself a call that can answer 7215: while one is
            // under way on this thread a nested 7215 is not named again, and
            // any failure of the lookup names the privilege "?".
            static thread_local int naming = 0;
            TQString privilegeName("?");
            if (naming == 0) {
                ++naming;
                try {
                    privilegeName = _privilegeName(_datastore, parms->reasonCode());
                } catch (...) {
                    privilegeName = "?";
                }
                --naming;
            }
            inserts.insert(privilegeName);
        }
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(message, static_cast<int>(rc)), static_cast<unsigned long>(message),
                               PThrowSite{"TQDatastoreKYT::callSP"}, inserts, rc, state);
    } catch (...) {
        PTraceScopeKYT::tracePropagated(_log, scopeName);
        throw;
    }
}

long PSessionKYT::callSP(PSpParmKYT* parms, const PThrowSite& site) {
    try {
        return callSP(parms);
    } catch (TQException& e) {
        e.addLocation(vloLocation(site));
        throw;
    }
}
