#include "PTraceScopeKYT.h"

#include "tqLog.h"

namespace {

// Building and writing the line is kept out of the path taken with tracing
// off, so that a scope that writes nothing costs its two questions alone.
[[gnu::noinline, gnu::cold]] void writeTrace(tqLog* logger, const char* sign, const char* name) {
    logger->trace(TQString(sign) + name);
}

[[gnu::noinline, gnu::cold]] void writePerf(tqLog* logger, const char* sign, const char* name) {
    logger->perf(TQString(sign) + name);
}

}  // namespace

PTraceScopeKYT::PTraceScopeKYT(tqLog* logger, const char* name, int kind)
    : _kind(kind), _name(name != nullptr ? name : ""), _copy(nullptr), _logger(logger), _known(false) {
    _line("+ ");
}

void PTraceScopeKYT::_leave() {
    _line("- ");
    delete _copy;
}

TQString* PTraceScopeKYT::getName() {
    if (_copy == nullptr) _copy = new TQString(_name);
    return _copy;
}

void PTraceScopeKYT::_line(const char* sign) {
    tqLog* logger = _logger;
    if (logger == nullptr) return;
    if (_kind == TRACE_SCOPE) {
        if (logger->isEnabled_trace()) writeTrace(logger, sign, _name);
    } else if (_kind == PERF_SCOPE) {
        if (logger->isEnabled_perf()) writePerf(logger, sign, _name);
    }
}

void PTraceScopeKYT::tracePropagated(tqLog* logger, const char* name) {
    if (logger != nullptr && logger->isEnabled_trace())
        logger->trace(TQString("  ") + (name != nullptr ? name : "") + "=> " + "!!!WARNING: EXCEPTION PROPAGATED!!!");
}
