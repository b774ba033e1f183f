#pragma once
// The entry and exit lines of a method: "+ " and "- " followed by the
// scope's name, at trace level (kind 0) or at perf level (kind 1, content
// transfers and block fetches). The level is asked again at exit. The
// name is kept as given, so it must outlive the scope (a literal or the
// enclosing method's argument); no copy is made unless a line is written.
#include "TQString.h"
#include "vloexport.h"

class tqLog;

class VLO_EXPORT PTraceScopeKYT {
public:
    static constexpr int TRACE_SCOPE = 0;
    static constexpr int PERF_SCOPE = 1;

    PTraceScopeKYT(tqLog* logger, const char* name, int kind = TRACE_SCOPE);
    ~PTraceScopeKYT();

    TQString* getName();

    // The line a catch-all handler writes before it rethrows.
    static void tracePropagated(tqLog* logger, const char* name);

private:
    PTraceScopeKYT(const PTraceScopeKYT&) = delete;
    PTraceScopeKYT& operator=(const PTraceScopeKYT&) = delete;

    void _line(const char* sign);

    int _kind;
    const char* _name;
    TQString* _copy;
    tqLog* _logger;
};
