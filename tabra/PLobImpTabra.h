#pragma once
#include <memory>

#include "TQString.h"
#include "vloexport.h"

struct PAnchorTabra;
class TQDatastoreTabra;
class TQHandle;
class TQPidXDOTabra;

// Holds and moves the value of one large-object column of one table row
// for the value classes TQBlobTabra (kind 1), TQClobTabra (2) and
// TQDBClobTabra (3): the bytes in memory, client files, the column through
// the SQL/CLI client (locators and file binding) on the datastore's
// connection and inside its transaction, the MIME type, and opening the
// value with an outside program. The persistent id names the column: table,
// column and the row predicate the datastore built over the row's key
// columns. Only such a key predicate is accepted, so a statement of this
// class reads or writes exactly one row.
//
// The value holds its datastore weakly and may outlive the datastore's
// connection and the datastore itself: what it holds in memory stays
// readable, work on the column raises TQDatastoreError 310 while the
// datastore is not connected (or gone), and statements made on an ended
// connection are let go without a client call. A new connect of the same
// datastore serves the value again.
class VLO_EXPORT PLobImpTabra {
public:
    // TQDatastoreError 310 when the datastore is not connected.
    PLobImpTabra(TQDatastoreTabra* datastore, int kind);
    PLobImpTabra(TQDatastoreTabra* datastore, const TQString& content, int kind);
    PLobImpTabra(const PLobImpTabra& other);
    virtual ~PLobImpTabra();

    virtual PLobImpTabra& addV(const char* fileName);
    virtual PLobImpTabra& addV();
    virtual PLobImpTabra& retrieveV(const char* fileName);
    virtual PLobImpTabra& retrieveV();
    virtual PLobImpTabra& updateV(const char* fileName);
    virtual PLobImpTabra& updateV();
    virtual PLobImpTabra& delV(int flush);
    virtual PLobImpTabra& delV();
    virtual PLobImpTabra& deleteV();
    virtual void deletingValueV();
    virtual int isContentChangedV();
    virtual void setContentChangedV(int changed);
    virtual int isSetV();
    virtual PLobImpTabra& operator=(const PLobImpTabra& other);
    virtual int operator==(const PLobImpTabra& other);
    virtual int compareDataV(const PLobImpTabra& other);
    virtual int operator!=(const PLobImpTabra& other);
    // Writes the value to a file and starts the open program on it: the
    // given file, or a new file of a unique name in the temporary
    // directory. TQSystemError when the program cannot be started.
    virtual void openV(char* fileName);
    virtual void openV();
    virtual void setInstanceOpenHandlerV(const char* program, int synchronous);
    virtual TQString& getOpenHandlerV();
    virtual int isOpenSynchronousV();
    virtual TQString getContentV();
    // Options: 1 overwrite, 2 new file only, 3 append.
    virtual PLobImpTabra& getContentToClientFileV(const char* fileName, int option);
    virtual PLobImpTabra& setContentV(const TQString& content);
    virtual PLobImpTabra& setContentV(const PLobImpTabra& other);
    virtual PLobImpTabra& setContentFromClientFileV(const char* fileName);
    virtual PLobImpTabra& setNullV();
    virtual int isNullV();
    virtual long lengthV();

    long getSizeV();
    void setSizeV(long size);
    void setSizeFromDBFlag(int flag);
    void setLocatorFlag(int flag);
    void setMimeType(const char* mimeType);
    TQString getMimeType();
    void setPidV(TQPidXDOTabra* pid);
    void setDatastore(TQDatastoreTabra* datastore);
    void setLocator(long locator);
    long getLocator();
    void prime();
    void resetFields();
    // Gives up a locator held on the main statement.
    void freeLocator(long& locator);

    // The name of the file the last open wrote; empty when none is kept.
    TQString tempFileName() const;

protected:
    int isPidSet();
    void retrieveWithPidB();
    void retrieveWithLocB();
    void retrieveWithPidF(const char* fileName);
    void retrieveWithLocF(const char* fileName);

    int strToDb();
    int strToDb(const char* fileName);
    int dbToLoc(long& locator);
    int locToDb(long locator);
    long locLen(const long& locator);
    void locToString(long from, long length, const long& locator);
    TQString locToSubString(long from, long length, const long& locator);
    void colToFile(const char* fileName, int option);

private:
    void strToFileB(const char* fileName, int option);
    void strToFileC(const char* fileName, int option);
    void _strToFile(const char* fileName, int option, const char* modes[3]);
    void fileToStr(void* file, long length, const char* fileName);
    TQString mimeKeyPart(const char* name);

    void allocateStmtHandler();
    void allocateLLStmtHandler();
    void closeStmtHandler();
    void closeLLStmtHandler();
    void freeStmtHandler();
    void _prepareMain();
    void _prepareLocator();
    TQString cliErrorText(void* environment, void* connection, void* statement, const char* call,
                          const char* extra);
    // Makes the statement of `handle` unless it is there; marks it allocated.
    void _allocateStatement(TQHandle*& handle, int& allocated, const char* function);
    [[noreturn]] void _raiseCli(void* statement, const char* call, const char* extra, const char* function,
                                unsigned long line);
    void* _env() const;
    void* _dbc() const;
    // The datastore, null when it is gone.
    TQDatastoreTabra* _store() const;
    // The datastore, connected: TQDatastoreError 310 otherwise. Statements
    // of an ended session are let go first.
    TQDatastoreTabra* _connectedStore(const char* function);
    // Whether the statements were made on a connection that is no longer
    // the datastore's (or the datastore is gone).
    bool _statementsStale() const;
    // Lets the statement objects go without a client call; a locator of
    // theirs goes with them.
    void _forgetStatements();
    // Takes the datastore's anchor and session; null forgets the datastore.
    void _anchorTo(TQDatastoreTabra* datastore);
    // Whether the database folds plain names to lower case.
    bool _lowerCase() const;

    // The statements over the persistent id, after the predicate check.
    TQString _writeStatement();
    TQString _readStatement();
    // The main statement, made ready, with the write statement prepared or
    // the read statement run.
    void* _preparedWrite(const char* function);
    void* _executedRead(const char* function);
    void _checkPredicate();
    TQString _bytesOf(const char* buffer, long returned, long capacity);

    int _kind;
    TQPidXDOTabra* _pid;
    TQPidXDOTabra* _ownPid;  // made by the copy constructor only
    std::weak_ptr<PAnchorTabra> _anchor;
    // The datastore's session that the statements and the locator belong to.
    unsigned long _session;
    long _locator;
    int _sizeFromDB;
    TQString _openHandler;
    int _openSynchronous;
    TQString _tempFileName;
    TQString _content;
    const char* _fileLetter;
    TQString _mimeType;
    int _contentChanged;
    long _length;
    long _size;
    int _isSet;
    TQHandle* _stmt;
    TQHandle* _llStmt;
    int _stmtAllocated;
    int _llStmtAllocated;
    long _sqlCode;
    TQString _sqlState;
    int _locatorFlag;
    // Table and predicate that passed the key-predicate check last.
    TQString _checkedPlace;
};
