#pragma once
// The result cursor of a main-connector query.
//
// PLACEHOLDER: the interface the query entry points use. The constructors
// take a handed-over transaction manager (freed when `deleteTx` is set,
// also when construction fails) and raise TQUsageError 341 until the query
// result cursor completes them (compiling the query, the search call,
// building data objects block by block). Disconnect uses destroyByDS on
// the cursors it still lists.
#include "tqResultSetCursor.h"
#include "vloexport.h"

class PTxManagerKYT;
class TQCQExpr;
class TQDatastoreKYT;
class TQNVPair;
class tqDatastore;

// The connector's flag type: an int holding 0 or 1.
using TQBoolean = int;

class VLO_EXPORT TQResultSetCursorKYT : public tqResultSetCursor {
public:
    TQResultSetCursorKYT(tqDatastore* ds, const char* query, TQNVPair* options, PTxManagerKYT* tx, TQBoolean deleteTx,
                         TQBoolean openCursor);
    TQResultSetCursorKYT(TQDatastoreKYT* ds, TQCQExpr* cqe, int deleteExpr, PTxManagerKYT* tx, TQBoolean deleteTx,
                         TQBoolean openCursor);
    ~TQResultSetCursorKYT() override;

    // "TQResultSetCursorKYT".
    TQString objectType() override;
    // Closes an open cursor (errors ignored) and releases its server-side
    // resources on behalf of the datastore. Leaves the cursor in the
    // datastore's list and does not delete it.
    virtual void destroyByDS();
    // Rows fetched per block (default 50).
    virtual void setBlockSize(long rows);
    long getBlockSize() const;
    // The key the cursor got from the datastore's open-cursor list.
    TQString cursorName();

protected:
    TQResultSetCursorKYT();
    void setCursorName(const TQString& name);

private:
    TQResultSetCursorKYT(const TQResultSetCursorKYT&) = delete;
    TQResultSetCursorKYT& operator=(const TQResultSetCursorKYT&) = delete;

    TQString _cursorName;
    long _blockSize = 50;
};
