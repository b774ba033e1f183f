/*
 * Reads a diagnostic record into fixed buffers and turns it into the failure text. `errorText`
 * calls `read` and picks one of two forms by the status that comes back, so a failure to read the
 * record still yields a text.
 */
#include "PCliDiagnostic.h"

#include "PClsEnv.h"

PCliDiagnostic PCliDiagnostic::read(void* environment, void* connection, void* statement) {
    PCliDiagnostic d;
    SQLSMALLINT length = 0;
    // Without a connection the statement handle is passed as null, so the environment is the one
    // asked.
    d.status = PTabraClient::get().SQLError(environment, connection, connection ? statement : nullptr, d.sqlState,
                                            &d.nativeCode, d.message, MESSAGE_SIZE, &length);
    // A client that fills the buffers to the end leaves them terminated.
    d.sqlState[SQL_SQLSTATE_SIZE] = 0;
    d.message[MESSAGE_SIZE - 1] = 0;
    return d;
}

TQString PCliDiagnostic::errorText(void* environment, void* connection, void* statement, const char* call,
                                   const char* extra, long& sqlCode, TQString& sqlState) {
    PCliDiagnostic d = read(environment, connection, statement);
    TQString text;
    if (d.status == SQL_SUCCESS) {
        sqlCode = d.nativeCode;
        sqlState = d.state();
        text = d.text();
        text += call;
        text += " [SQLCODE=";
        text += TQString(static_cast<long>(d.nativeCode));
        text += ",SQLSTATE=";
        text += sqlState;
        text += "]";
    } else {
        text = PClsEnv::gantryMsg(394);
        text += call;
        text += " [SQLCODE=";
        text += TQString(static_cast<long>(d.status));
        text += ",SQLSTATE=0]";
    }
    if (extra && *extra) text += extra;
    return text;
}
