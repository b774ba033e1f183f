/*
 * Checks arguments and builds error texts for the routing code. A check returns quietly when the
 * value is in order and otherwise raises a TQUsageError with message 3668, whose detail names the
 * argument and the broken limit. The text helpers accept null and treat it as empty.
 */
#include "PRoutingCheckKYT.h"

#include <cstring>
#include <string>

#include "PClsEnv.h"
#include "PClsEnvKYT.h"
#include "PRaiseKYT.h"

namespace routing {

void checkPointer(const void* value, const char* name, const PThrowSite& site) {
    if (value == nullptr) vloRaiseKYT<TQUsageError>(3668, site, TQString(": ") + name + " = NULL");
}

// Both limits are inclusive and count bytes, as strlen does, not characters. With minLength 1 an
// empty text is refused with LENGTH("") = 0 < MIN_LENGTH(name) = 1. Null is settled first because
// strlen cannot take it.
void checkText(const char* value, const char* name, unsigned long minLength, unsigned long maxLength,
               bool nullAllowed, const PThrowSite& site) {
    if (value == nullptr) {
        if (nullAllowed) return;
        vloRaiseKYT<TQUsageError>(3668, site, TQString(": ") + name + " = NULL");
    }
    const unsigned long length = std::strlen(value);
    if (length < minLength)
        vloRaiseKYT<TQUsageError>(3668, site,
                                  TQString(": LENGTH(\"") + value + "\") = " + TQString(length) + " < MIN_LENGTH(" +
                                      name + ") = " + TQString(minLength));
    if (length > maxLength)
        vloRaiseKYT<TQUsageError>(3668, site,
                                  TQString(": LENGTH(\"") + value + "\") = " + TQString(length) + " > MAX_LENGTH(" +
                                      name + ") = " + TQString(maxLength));
}

void checkValue(long value, const char* name, long minValue, long maxValue, const PThrowSite& site) {
    if (value < minValue)
        vloRaiseKYT<TQUsageError>(3668, site,
                                  TQString(": VALUE(\"") + name + "\") = " + TQString(value) + " < MIN_VALUE(" + name +
                                      ") = " + TQString(minValue));
    // LONG_MAX as maxValue stands for no upper limit.
    if (maxValue != LONG_MAX && value > maxValue)
        vloRaiseKYT<TQUsageError>(3668, site,
                                  TQString(": VALUE(\"") + name + "\") = " + TQString(value) + " > MAX_VALUE(" + name +
                                      ") = " + TQString(maxValue));
}

TQString internalText(const PThrowSite& site) {
    std::string name(site.file != nullptr ? site.file : "");
    const size_t dot = name.rfind('.');
    // Only a dot after the last slash starts an extension: dir/a.cpp becomes dir/a, while dir.d/a
    // keeps its dot.
    if (dot != std::string::npos && name.find('/', dot) == std::string::npos) name.erase(dot);
    return PClsEnv::gantryMsg(562) + " " + name.c_str() + ":" + TQString(site.line);
}

TQLogMessageInserts insertOf(const char* insert) {
    TQLogMessageInserts inserts;
    if (insert != nullptr) inserts.insert(insert);
    return inserts;
}

TQString stripped(const char* text) {
    // strip works in place, so it is given this copy and the caller's text stays as it was.
    TQString out(text != nullptr ? text : "");
    out.strip();
    return out;
}

}  // namespace routing
