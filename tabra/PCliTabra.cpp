#include "PCliTabra.h"

#include <cstring>

#include "PClsEnv.h"

namespace PCliTabra {

TQString errorText(void* environment, void* connection, void* statement, const char* call,
                   const char* extra, long& sqlCode, TQString& sqlState) {
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR message[1025] = {0};
    SQLSMALLINT messageLength = 0;
    SQLRETURN rc = cli().SQLError(environment, connection, connection ? statement : nullptr, state, &native,
                                  message, sizeof message, &messageLength);
    TQString text;
    if (ok(rc)) {
        sqlCode = native;
        sqlState = TQString(reinterpret_cast<const char*>(state));
        text = TQString(reinterpret_cast<const char*>(message));
        text += call;
        text += " [SQLCODE=";
        text += TQString(static_cast<long>(native));
        text += ",SQLSTATE=";
        text += sqlState;
        text += "]";
        if (extra) text += extra;
    } else {
        text = PClsEnv::gantryMsg(394);
        text += call;
        text += " [SQLCODE=";
        text += TQString(static_cast<long>(rc));
        text += ",SQLSTATE=0]";
    }
    return text;
}

TQString literalPattern(const char* name) {
    TQString out;
    if (!name) return out;
    for (const char* p = name; *p; ++p) {
        if (*p == '\\' || *p == '_' || *p == '%') out += "\\";
        char one[2] = {*p, 0};
        out += one;
    }
    return out;
}

}  // namespace PCliTabra
