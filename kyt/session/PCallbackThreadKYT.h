#pragma once
// A query-callback thread of a main-connector datastore: the record the
// datastore lists and the body of the thread. The thread owns the opened
// cursor (and through it the callback transaction's manager), publishes
// the record in a thread-local slot so that the datastore's operations on
// the thread take that manager, and hands the results to the application's
// callback block by block.
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "TQString.h"
#include "os/OsThread.h"
#include "vloexport.h"

class PTxManagerKYT;
class TQDatastoreKYT;
class TQException;
class tqCallback;
class tqResultSetCursor;

class VLO_EXPORT PCallbackThreadKYT {
public:
    // Registers the record with the datastore (its name is the key); the
    // thread starts with start().
    PCallbackThreadKYT(TQDatastoreKYT* ds, tqResultSetCursor* cursor, tqCallback* callback, PTxManagerKYT* tx);
    virtual ~PCallbackThreadKYT();

    // Starts the thread. One that cannot start raises TQSystemError
    // " create thread fails"; the record stays registered for its owner to
    // take out.
    void start();
    // The thread body: 0 after a normal end, 1 after a reported failure.
    virtual int ThreadMemberFunc();
    void handleException(const TQException& e);
    // Deletes the cursor, and with it a manager handed over to it.
    void releaseCursor();
    TQString getName();

    // The callback transaction's manager of the calling thread; null on any
    // other thread. The second form answers only for the record's own
    // datastore: another datastore used on a callback thread keeps its own
    // session.
    static PTxManagerKYT* getTxManagerForCurrentThread();
    static PTxManagerKYT* getTxManagerForCurrentThread(const TQDatastoreKYT* ds);

    // 1 when the calling thread is this record's thread.
    int isCurrentThread();
    // Whether the callback may call datastore operations.
    int getAllowDatastoreActions();
    void setAllowDatastoreActions(int allow);
    // Waits, without a time limit, for a started thread to end; returns at
    // once for a thread never started or already waited for.
    void waitForCompletion();
    // Without waiting: true when the thread was never started, was waited
    // for, or has ended and is joined now; false while it still runs.
    bool tryCompletion();
    int isRunning() const;

protected:
    // A record without datastore, cursor and callback, for threads that
    // run a body of their own through _startThread.
    PCallbackThreadKYT();
    void _startThread(std::function<void()> body);

private:
    PCallbackThreadKYT(const PCallbackThreadKYT&) = delete;
    PCallbackThreadKYT& operator=(const PCallbackThreadKYT&) = delete;

    // The thread's end: its transaction slot cleared, the record marked as
    // not running and taken out of the datastore's list (which may free it).
    void _leaveDatastore();

    static void _run(void* record);

    TQException* _exception;
    std::mutex _threadMutex;  // the handle: started, waited for, let go of
    // On a thread kept from an earlier query, awake for a moment after it:
    // a query issued soon after the last one's end costs no new thread and
    // no wake-up of a sleeping one.
    os::ParkedThread _thread;
    bool _joining;  // a waiter joins the thread outside _threadMutex
    std::function<void()> _body;
    std::atomic<std::thread::id> _threadId;
    TQDatastoreKYT* _ds;
    tqResultSetCursor* _cursor;
    tqCallback* _callback;
    std::atomic<int> _running;
    TQString _name;
    PTxManagerKYT* _tx;
    std::atomic<int> _allowDatastoreActions;
};
