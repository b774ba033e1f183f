#pragma once
// The call sequence that every stored-procedure operation of the definition
// and configuration classes shares: an implicit transaction around a new
// statement and its nine common parameters, the call, the state text, the
// judgement of the return codes, reading the rows, commit. A failure rolls
// back, gets the operation's location and goes on; anything that is not a
// TQException becomes TQException 3854.
#include <functional>
#include <initializer_list>
#include <memory>

#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "TQString.h"

class PConnectHandleKYT;
class PTxManagerKYT;
class TQDatastoreKYT;
class tqDatastore;

struct PDefSpCallKYT {
    KYT::Statement* statement = nullptr;
    PSpParmKYT* parms = nullptr;
    PConnectHandleKYT* handle = nullptr;
    long callReturnCode = 0;   // the driver's
    long returnCode = 0;       // the library server's
    TQString state;            // getState, with " [ODBC/CLI RC = n]" when the driver failed
    std::unique_ptr<KYT::ResultSet> rows;
    std::unique_ptr<KYT::ResultSet> moreRows;   // a second result set, not read

    bool failed() const { return callReturnCode != 0 || returnCode != 0; }
    // Makes the result set of `columns` columns and binds it as parameter `index`.
    KYT::ResultSet& resultSet(int index, int columns);
    // Binds the values as input parameters, the first at `first` and each
    // next one at the next position.
    template <class... Values>
    void bindInputs(unsigned first, Values&... values) {
        (statement->bind(first++, values, KYT::PARAM_IN, nullptr), ...);
    }
};

using PDefSpStepKYT = std::function<void(PDefSpCallKYT&)>;

// Where a call happens: the caller's source file (where the site is built)
// and qualified method name.
struct PSpSiteKYT {
    PSpSiteKYT(const char* method, PSourceLocation at = PSourceLocation::current())
        : file(at.file_name()), method(method), line(at.line()) {}

    // The site a raise records: this file and method, at the line the site
    // was made.
    operator PThrowSite() const { return PThrowSite{file, method, line}; }

    const char* file;
    const char* method;
    unsigned long line;
};

// The main-connector datastore and its session; TQDatastoreError 310 when
// the datastore is missing, of another kind or not connected.
TQDatastoreKYT* connectedKYT(tqDatastore* ds, const char* operation);
PConnectHandleKYT* sessionOfKYT(tqDatastore* ds, const char* operation);

// Runs one procedure. `bind` binds the parameters from 10 on, `judge` throws
// for the return codes it does not accept (every operation judges its own),
// `read` reads the outputs and rows.
void runDefSpKYT(tqDatastore* ds, const char* operation, const char* procedure, int useBlock,
                 const PDefSpStepKYT& bind, const PDefSpStepKYT& judge, const PDefSpStepKYT& read);

// The sequence itself, for every caller of a procedure: `session` is asked
// for the connect handle once the transaction has started, failures carry
// the site's file and method as their location, and `onFailure` (when given)
// runs after the rollback, before the exception leaves.
void runSpSequenceKYT(TQDatastoreKYT* kyt, const std::function<PConnectHandleKYT*()>& session,
                      const PSpSiteKYT& site, const char* procedure, int useBlock, const PDefSpStepKYT& bind,
                      const PDefSpStepKYT& judge, const PDefSpStepKYT& read,
                      const std::function<void()>& onFailure = nullptr);

// The statement of one procedure call on the session's connection, with its
// nine common parameters; it lives as long as the caller keeps it (a
// sequence closes it before its commit and frees it after). `run` binds,
// calls, takes the state, judges and reads, then closes the rows and the
// statement; a failure of the call itself gets the location of `callSite`
// when one is given.
class PDefSpStatementKYT {
public:
    PDefSpStatementKYT(PConnectHandleKYT* handle, const char* procedure, int useBlock);
    void run(TQDatastoreKYT* kyt, const PDefSpStepKYT& bind, const PDefSpStepKYT& judge, const PDefSpStepKYT& read,
             const PSpSiteKYT* callSite);

private:
    KYT::Statement _statement;
    PSpParmKYT _parms;
    PDefSpCallKYT _call;
};

// Rolls the implicit transaction back after a failure (none: nothing); a
// failure of the rollback itself is dropped, the first one is reported.
void rollbackQuietlyKYT(PTxManagerKYT* tx);

// The message that a library-server return code stands for in a table of
// {return code, message} rows; `otherwise` for a code the table lacks.
struct PReturnCodeMessageKYT {
    long returnCode;
    int message;
};
int messageForKYT(long returnCode, std::initializer_list<PReturnCodeMessageKYT> table, int otherwise);

// Copies `text` into a zero-filled buffer of `size` bytes; false when it
// does not fit (size - 1 bytes), leaving the buffer zero.
bool copyFitKYT(char* buffer, unsigned size, const char* text);
