#pragma once
// The entry and exit lines of a method: "+ " and "- " followed by the
// scope's name, at trace level (kind 0) or at perf level (kind 1, content
// transfers and block fetches). The level is asked again at exit. The
// name is kept as given, so it must outlive the scope (a literal or the
// enclosing method's argument); no copy is made unless a line is written.
#include "PLogManagerKYT.h"
#include "TQLogPriority_default.h"
#include "TQString.h"
#include "vloexport.h"

class tqLog;

class VLO_EXPORT PTraceScopeKYT {
public:
    static constexpr int TRACE_SCOPE = 0;
    static constexpr int PERF_SCOPE = 1;

    PTraceScopeKYT(tqLog* logger, const char* name, int kind = TRACE_SCOPE);
    // The connector's own manager says no at a level where nothing can
    // pass (PLogManagerKYT::silentAt): while that holds, the scope asks it
    // nothing, with one load at entry and one at exit and no call.
    PTraceScopeKYT(PLogManagerKYT* logger, const char* name, int kind = TRACE_SCOPE)
        : _kind(kind), _name(name != nullptr ? name : ""), _copy(nullptr), _logger(logger), _known(true) {
        if (!_silent()) _line("+ ");
    }
    ~PTraceScopeKYT() {
        if (_copy != nullptr || !_silent()) _leave();
    }

    TQString* getName();

    // The line a catch-all handler writes before it rethrows.
    static void tracePropagated(tqLog* logger, const char* name);

private:
    PTraceScopeKYT(const PTraceScopeKYT&) = delete;
    PTraceScopeKYT& operator=(const PTraceScopeKYT&) = delete;

    bool _silent() const {
        return _known && PLogManagerKYT::silentAt(_kind == PERF_SCOPE ? TQLogPriority_default::PERF_INT
                                                                      : TQLogPriority_default::TRACE_INT);
    }
    void _line(const char* sign);
    void _leave();

    int _kind;
    const char* _name;
    TQString* _copy;
    tqLog* _logger;
    // The logger is the connector's manager, whose answer the floor gives.
    bool _known;
};
