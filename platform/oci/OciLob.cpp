// Large objects and timestamps. A locator holds its value; a temporary LOB
// belongs to the session span that created it and is gone once that session
// ends, as the database frees a session's temporary space at logoff.

#include <algorithm>
#include <cstring>

#include "OciFaults.h"
#include "OciHandles.h"

using namespace ociclient::detail;

namespace {

const ub4 kChunkSize = 8132;

// The error handle may be null, as when OCIDateTimeConstruct gets one that does not resolve; the
// caller then learns only OCI_ERROR.
sword fail(Error* err, sb4 code, const std::string& message) {
    if (err) err->diags.set(code, message);
    return OCI_ERROR;
}

Session* activeSession(SvcCtx* svc) {
    // The service context keeps a plain pointer, and the session may have been freed since, so the
    // registry is asked before `begun` is read.
    Session* s = svc->session && lookup(svc->session, OCI_HTYPE_SESSION) ? svc->session : nullptr;
    return s && s->begun ? s : nullptr;
}

// Common checks of the LOB calls; null with the error set when the locator
// cannot be used.
sword usable(Locator* loc, Error* err) {
    // Only temporaries can expire this way; a locator filled from a query or a procedure does not
    // depend on a span.
    if (loc->temporary && !sessionSpanActive(loc->sessionSerial)) return fail(err, 22922, "nonexistent LOB value");
    return OCI_SUCCESS;
}

// What every LOB call on a service context does first: resolves the three
// handles (OCI_INVALID_HANDLE for one that is not, or for an output the
// caller left out: `present` false), then runs `body` under the
// environment's lock.
template <class Body>
sword onLob(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, bool present, Body body) {
    // The handles are resolved first because the lock to take belongs to the environment that the
    // service context points to.
    SvcCtx* svc = as<SvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    Error* err = as<Error>(errhp, OCI_HTYPE_ERROR);
    Locator* loc = as<Locator>(locp, OCI_DTYPE_LOB);
    if (!svc || !err || !loc || !present) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(svc->env->mutex);
    return body(svc, err, loc);
}

}  // namespace

extern "C" {

sword OCILobCreateTemporary(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub2, ub1, ub1 lobtype, boolean,
                            OCIDuration duration) {
    return onLob(svchp, errhp, locp, true, [&](SvcCtx* svc, Error* err, Locator* loc) -> sword {
        Session* s = activeSession(svc);
        if (!s) return fail(err, 3114, "not connected to ORACLE");
        if (lobtype != OCI_TEMP_BLOB && lobtype != OCI_TEMP_CLOB) return fail(err, 24801, "illegal parameter value in OCI lob function");
        (void)duration;
        // Asked after the argument checks and before the locator changes, so an injected error
        // leaves the locator as it was.
        if (sword rc = injectedFault("OCILobCreateTemporary", err->diags); rc == OCI_ERROR) return rc;
        note("OCILobCreateTemporary");
        // A reused locator may still hold a temporary, perhaps of another span. It has to be
        // released while sessionSerial still names that span, or the wrong session's count would
        // drop.
        loc->releaseTemporary();
        loc->kind = lobtype;
        loc->temporary = true;
        loc->hasValue = true;
        loc->data.clear();
        // Ties the value to this begin..end span: if the same session handle is ended and begun
        // again it has a new serial, and this locator no longer passes usable().
        loc->sessionSerial = s->serial;
        ++s->temporaryLobs;
        return OCI_SUCCESS;
    });
}

sword OCILobFreeTemporary(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp) {
    return onLob(svchp, errhp, locp, true, [&](SvcCtx*, Error* err, Locator* loc) -> sword {
        if (!loc->temporary) return fail(err, 22275, "invalid LOB locator specified");
        note("OCILobFreeTemporary");
        // A temporary whose session has ended is still cleared, so the locator can be used again,
        // but the caller is told with 22922. A second free finds `temporary` false and gets 22275.
        bool gone = !sessionSpanActive(loc->sessionSerial);
        loc->releaseTemporary();
        return gone ? fail(err, 22922, "nonexistent LOB value") : OCI_SUCCESS;
    });
}

sword OCILobIsTemporary(OCIEnv*, OCIError* errhp, OCILobLocator* locp, boolean* is_temporary) {
    Locator* loc = as<Locator>(locp, OCI_DTYPE_LOB);
    if (!loc || !is_temporary) return OCI_INVALID_HANDLE;
    (void)errhp;
    std::lock_guard<std::recursive_mutex> lock(loc->env->mutex);
    *is_temporary = loc->temporary ? 1 : 0;
    return OCI_SUCCESS;
}

sword OCILobWrite(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* amtp, ub4 offset, void* bufp, ub4 buflen,
                  ub1 piece, void*, sb4 (*)(void*, void*, ub4*, ub1*), ub2, ub1) {
    return onLob(svchp, errhp, locp, amtp != nullptr, [&](SvcCtx* svc, Error* err, Locator* loc) -> sword {
        if (!activeSession(svc)) return fail(err, 3114, "not connected to ORACLE");
        // Writing needs a value to write into: a fresh locator must first be made temporary or be
        // filled by a fetch or a call.
        if (!loc->hasValue) return fail(err, 22275, "invalid LOB locator specified");
        if (sword rc = usable(loc, err); rc != OCI_SUCCESS) return rc;
        if (piece != OCI_ONE_PIECE) return fail(err, 24801, "illegal parameter value in OCI lob function");
        if (offset < 1) return fail(err, 24801, "illegal parameter value in OCI lob function");
        if (sword rc = injectedFault("OCILobWrite", err->diags); rc == OCI_ERROR) return rc;
        // An amount of 0 means the whole buffer, and a larger amount is cut to it: with buflen
        // 100, both 0 and 500 write 100 bytes. The result goes back through amtp.
        ub4 amount = *amtp == 0 ? buflen : std::min(*amtp, buflen);
        if (amount && !bufp) return fail(err, 24801, "illegal parameter value in OCI lob function");
        size_t at = size_t(offset) - 1;
        // Offsets count from 1, and a write beyond the end fills the gap, with blanks in a CLOB
        // and zero bytes otherwise. With "abc" in a CLOB, writing "XY" at offset 6 gives at = 5,
        // pads to five characters and ends as "abc  XY".
        if (loc->data.size() < at) loc->data.resize(at, loc->kind == OCI_TEMP_CLOB ? ' ' : '\0');
        // The value only grows here; overwriting its middle keeps the tail.
        if (loc->data.size() < at + amount) loc->data.resize(at + amount);
        if (amount) std::memcpy(loc->data.data() + at, bufp, amount);
        *amtp = amount;
        return OCI_SUCCESS;
    });
}

sword OCILobRead(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* amtp, ub4 offset, void* bufp, ub4 bufl,
                 void*, sb4 (*)(void*, const void*, ub4, ub1), ub2, ub1) {
    return onLob(svchp, errhp, locp, amtp != nullptr, [&](SvcCtx* svc, Error* err, Locator* loc) -> sword {
        if (!activeSession(svc)) return fail(err, 3114, "not connected to ORACLE");
        if (sword rc = usable(loc, err); rc != OCI_SUCCESS) return rc;
        if (offset < 1) return fail(err, 24801, "illegal parameter value in OCI lob function");
        if (sword rc = injectedFault("OCILobRead", err->diags); rc == OCI_ERROR) return rc;
        size_t at = size_t(offset) - 1;
        // Reading past the end is no error: it succeeds with *amtp set to 0. For 10 bytes and
        // offset 8, at is 7 and 3 bytes are available, so a request for 5 returns 3.
        size_t available = loc->data.size() > at ? loc->data.size() - at : 0;
        size_t amount = *amtp == 0 ? available : std::min<size_t>(*amtp, available);
        // Applies to the amount 0 case as well, where everything available was asked for.
        amount = std::min<size_t>(amount, bufl);
        if (amount && !bufp) return fail(err, 24801, "illegal parameter value in OCI lob function");
        if (amount) std::memcpy(bufp, loc->data.data() + at, amount);
        *amtp = ub4(amount);
        return OCI_SUCCESS;
    });
}

sword OCILobGetLength(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* lenp) {
    return onLob(svchp, errhp, locp, lenp != nullptr, [&](SvcCtx*, Error* err, Locator* loc) -> sword {
        // Length and chunk size need no active session, only a locator whose span, if it is
        // temporary, still runs.
        if (sword rc = usable(loc, err); rc != OCI_SUCCESS) return rc;
        *lenp = ub4(loc->data.size());
        return OCI_SUCCESS;
    });
}

sword OCILobGetChunkSize(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* chunk_size) {
    return onLob(svchp, errhp, locp, chunk_size != nullptr, [&](SvcCtx*, Error* err, Locator* loc) -> sword {
        if (sword rc = usable(loc, err); rc != OCI_SUCCESS) return rc;
        *chunk_size = kChunkSize;
        return OCI_SUCCESS;
    });
}

sword OCILobIsOpen(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, boolean* flag) {
    return onLob(svchp, errhp, locp, flag != nullptr, [&](SvcCtx*, Error*, Locator*) -> sword {
        *flag = 0;   // the client never opens a LOB explicitly
        return OCI_SUCCESS;
    });
}

sword OCILobClose(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp) {
    return onLob(svchp, errhp, locp, true, [&](SvcCtx*, Error* err, Locator*) -> sword {
        // Fails for every locator, in step with OCILobIsOpen, which reports each one as closed.
        return fail(err, 22289, "cannot perform operation on an unopened file or LOB");
    });
}

sword OCIDateTimeConstruct(void* hndl, OCIError* errhp, OCIDateTime* datetime, sb2 yr, ub1 mnth, ub1 dy, ub1 hr, ub1 mm,
                           ub1 ss, ub4 fsec, OraText*, size_t) {
    DateTime* dt = as<DateTime>(datetime, OCI_DTYPE_TIMESTAMP);
    if (!dt || !lookup(hndl, 0)) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(dt->env->mutex);
    // A scratch value without an environment, never registered. Parsing goes into it so that the
    // caller's descriptor stays unchanged when the fields are refused.
    DateTime probe(nullptr);
    char text[48];
    // The fields are written out as text so that parseDateTime decides whether they form a date,
    // as it does for other values.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u", int(yr), unsigned(mnth), unsigned(dy),
                  unsigned(hr), unsigned(mm), unsigned(ss));
    // The fraction is in nanoseconds, so 999999999 is the largest that stays below one second. It
    // is checked here because the text above leaves it out.
    if (yr < 1 || fsec > 999999999u || !parseDateTime(text, probe))
        return fail(as<Error>(errhp, OCI_HTYPE_ERROR), 1858, "a non-numeric character was found where a numeric was expected");
    probe.nanos = fsec;
    dt->year = probe.year, dt->month = probe.month, dt->day = probe.day;
    dt->hour = probe.hour, dt->minute = probe.minute, dt->second = probe.second, dt->nanos = probe.nanos;
    return OCI_SUCCESS;
}

sword OCIDateTimeGetDate(void* hndl, OCIError*, const OCIDateTime* date, sb2* yr, ub1* mnth, ub1* dy) {
    DateTime* dt = as<DateTime>(date, OCI_DTYPE_TIMESTAMP);
    // Every output must be given; nothing is written when one is missing.
    if (!dt || !lookup(hndl, 0) || !yr || !mnth || !dy) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(dt->env->mutex);
    *yr = dt->year, *mnth = dt->month, *dy = dt->day;
    return OCI_SUCCESS;
}

sword OCIDateTimeGetTime(void* hndl, OCIError*, OCIDateTime* datetime, ub1* hr, ub1* mm, ub1* ss, ub4* fsec) {
    DateTime* dt = as<DateTime>(datetime, OCI_DTYPE_TIMESTAMP);
    // As for the date, all four outputs are required, the fraction included.
    if (!dt || !lookup(hndl, 0) || !hr || !mm || !ss || !fsec) return OCI_INVALID_HANDLE;
    std::lock_guard<std::recursive_mutex> lock(dt->env->mutex);
    *hr = dt->hour, *mm = dt->minute, *ss = dt->second, *fsec = dt->nanos;
    return OCI_SUCCESS;
}

}  // extern "C"
