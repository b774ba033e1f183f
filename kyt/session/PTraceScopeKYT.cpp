#include "PTraceScopeKYT.h"

#include "tqLog.h"

PTraceScopeKYT::PTraceScopeKYT(tqLog* logger, const char* name, int kind)
    : _kind(kind), _name(name != nullptr ? name : ""), _copy(nullptr), _logger(logger) {
    _line("+ ");
}

PTraceScopeKYT::~PTraceScopeKYT() {
    _line("- ");
    delete _copy;
}

TQString* PTraceScopeKYT::getName() {
    if (_copy == nullptr) _copy = new TQString(_name);
    return _copy;
}

void PTraceScopeKYT::_line(const char* sign) {
    if (_logger == nullptr) return;
    if (_kind == TRACE_SCOPE) {
        if (_logger->isEnabled_trace()) _logger->trace(TQString(sign) + _name);
    } else if (_kind == PERF_SCOPE) {
        if (_logger->isEnabled_perf()) _logger->perf(TQString(sign) + _name);
    }
}

void PTraceScopeKYT::tracePropagated(tqLog* logger, const char* name) {
    if (logger != nullptr && logger->isEnabled_trace())
        logger->trace(TQString("  ") + (name != nullptr ? name : "") + "=> " + "!!!WARNING: EXCEPTION PROPAGATED!!!");
}
