#pragma once
// One call of an administration stored procedure of the federated library
// server, on a statement of the catalogue connection: the statement, the
// nine common parameters (PSpParmFed), the procedure's own parameters from
// number 10, the execution, the library server's return code, the result
// columns and rows, and the release of the statement exactly once. Every
// client failure raises TQDatastoreAccessError 394; `run` wraps a whole
// call so that any failure releases the statement, rolls the catalogue
// back and leaves with the calling method's location.
#include <functional>
#include <memory>

#include "PThrow.h"
#include "TQString.h"

class PConnectHandleFed;
class PSpParmFed;
class tqDatastore;

class PSpCallFed {
public:
    // `lastCode` and `lastState` are the owner's record of the last
    // diagnostic; `file` and `function` name the calling method.
    PSpCallFed(PConnectHandleFed* handle, tqDatastore* catalogue, int32_t& lastCode, TQString& lastState,
               const PThrowSite& site);
    ~PSpCallFed();

    // Allocates the statement and the parameter set.
    void open(int usesBlocks);
    PSpParmFed& parameters() { return *_parm; }
    void* statement() { return _hstmt; }
    // Number from 10; direction 1 in, 2 in/out, 4 out.
    void bind(int number, short direction, short cType, short sqlType, long size, void* buffer, long* indicator);
    // "CALL procedure(?,...)" with `count` markers; the library server's
    // return code, and the state text of a failed call in `state`.
    long execute(const char* procedure, int count, TQString& state);
    // The same, for a procedure whose every failure reads alike: a return
    // code other than 0 raises TQException `message` with the code and the
    // state, at the calling method's location and line.
    void executeOrRaise(const char* procedure, int count, int message,
                        PSourceLocation at = PSourceLocation::current());
    // Binds the connection's language code, CHAR(3), from a buffer the call
    // keeps until it executes.
    void bindLanguage(int number, short direction);
    // Opens a listing of every entry: 10 is -1 (all), 11 the language, both
    // bound with `direction`; then executes `procedure` as executeOrRaise.
    void listAll(const char* procedure, short direction, int message, PSourceLocation at = PSourceLocation::current());
    // Binds the parameter block at `number`; a block that cannot be bound
    // is never sent unbound (394).
    void bindBlock(int number, PSourceLocation at = PSourceLocation::current());
    void bindColumn(int column, short cType, void* buffer, long length, long* indicator);
    // True for a row, false at the end; any other result raises 394 rather
    // than passing for the end of the rows.
    bool fetch();
    // Frees the statement (394 "[SQLFreeHandle]" when refused).
    void release();

    // Runs `call`; a failure releases what is still held, rolls the
    // catalogue back and is rethrown with the location (anything that is
    // not the system's exception becomes 562).
    void run(const std::function<void()>& call);

private:
    PSpCallFed(const PSpCallFed&) = delete;
    PSpCallFed& operator=(const PSpCallFed&) = delete;

    TQString cliText(const char* function, const char* procedure);
    void check(long rc, unsigned long line);

    PConnectHandleFed* _handle;
    tqDatastore* _catalogue;
    int32_t& _lastCode;
    TQString& _lastState;
    const char* _file;
    const char* _function;
    void* _hstmt = nullptr;
    char _language[4] = {};
    std::unique_ptr<PSpParmFed> _parm;
};
