#include "PTraceScopeKYT.h"

#include "tqLog.h"

PTraceScopeKYT::PTraceScopeKYT(tqLog* logger, const char* name, int kind)
    : _kind(kind), _text(name != nullptr ? name : ""), _logger(logger) {
    _line("+ ");
}

PTraceScopeKYT::~PTraceScopeKYT() {
    _line("- ");
}

TQString* PTraceScopeKYT::getName() {
    _name = _text;
    return &_name;
}

void PTraceScopeKYT::_line(const char* sign) {
    if (_logger == nullptr) return;
    if (_kind == TRACE_SCOPE) {
        if (_logger->isEnabled_trace()) _logger->trace(TQString(sign) + _text);
    } else if (_kind == PERF_SCOPE) {
        if (_logger->isEnabled_perf()) _logger->perf(TQString(sign) + _text);
    }
}

void PTraceScopeKYT::tracePropagated(tqLog* logger, const char* name) {
    if (logger != nullptr && logger->isEnabled_trace())
        logger->trace(TQString("  ") + (name != nullptr ? name : "") + "=> " + "!!!WARNING: EXCEPTION PROPAGATED!!!");
}
