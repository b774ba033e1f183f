#include "PRoutingCheckKYT.h"

#include <cstring>
#include <string>

#include "PClsEnv.h"
#include "PClsEnvKYT.h"

namespace routing {

void raiseCheck(const TQString& suffix, const PThrowSite& site) {
    const TQString text = PClsEnvKYT::gantryMsg(3668) + suffix;
    vloRaise<TQUsageError>(text, 3668, site);
}

void checkPointer(const void* value, const char* name, const PThrowSite& site) {
    if (value == nullptr) raiseCheck(TQString(": ") + name + " = NULL", site);
}

void checkText(const char* value, const char* name, unsigned long minLength, unsigned long maxLength,
               bool nullAllowed, const PThrowSite& site) {
    if (value == nullptr) {
        if (nullAllowed) return;
        raiseCheck(TQString(": ") + name + " = NULL", site);
    }
    const unsigned long length = std::strlen(value);
    if (length < minLength)
        raiseCheck(TQString(": LENGTH(\"") + value + "\") = " + TQString(length) + " < MIN_LENGTH(" + name +
                       ") = " + TQString(minLength),
                   site);
    if (length > maxLength)
        raiseCheck(TQString(": LENGTH(\"") + value + "\") = " + TQString(length) + " > MAX_LENGTH(" + name +
                       ") = " + TQString(maxLength),
                   site);
}

void checkValue(long value, const char* name, long minValue, long maxValue, const PThrowSite& site) {
    if (value < minValue)
        raiseCheck(TQString(": VALUE(\"") + name + "\") = " + TQString(value) + " < MIN_VALUE(" + name + ") = " +
                       TQString(minValue),
                   site);
    if (maxValue != LONG_MAX && value > maxValue)
        raiseCheck(TQString(": VALUE(\"") + name + "\") = " + TQString(value) + " > MAX_VALUE(" + name + ") = " +
                       TQString(maxValue),
                   site);
}

TQString internalText(const PThrowSite& site) {
    std::string name(site.file != nullptr ? site.file : "");
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.find('/', dot) == std::string::npos) name.erase(dot);
    return PClsEnv::gantryMsg(562) + " " + name.c_str() + ":" + TQString(site.line);
}

void raiseInternal(const PThrowSite& site) {
    vloRaise<TQException>(internalText(site), 562, site);
}

TQString stripped(const char* text) {
    TQString out(text != nullptr ? text : "");
    out.strip();
    return out;
}

}  // namespace routing
