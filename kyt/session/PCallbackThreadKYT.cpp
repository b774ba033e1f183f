#include "PCallbackThreadKYT.h"

#include <cerrno>
#include <memory>
#include <system_error>

#include "KYTGlobals.h"
#include "PCallbackDelivery.h"
#include "PSessionKYT.h"
#include "PThreadLocalStorage.h"
#include "PThrow.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "os/OsThread.h"
#include "tqCallback.h"
#include "tqResultSetCursor.h"

PCallbackThreadKYT::PCallbackThreadKYT()
    : _exception(nullptr), _joining(false), _ds(nullptr), _cursor(nullptr), _callback(nullptr), _running(0),
      _tx(nullptr), _allowDatastoreActions(0) {}

PCallbackThreadKYT::PCallbackThreadKYT(TQDatastoreKYT* ds, tqResultSetCursor* cursor, tqCallback* callback,
                                       PTxManagerKYT* tx)
    : _exception(nullptr), _joining(false), _ds(ds), _cursor(cursor), _callback(callback), _running(0), _tx(tx),
      _allowDatastoreActions(0) {
    _name = sessionOfKYT(*ds).addCallbackThread(this);
}

PCallbackThreadKYT::~PCallbackThreadKYT() {
    releaseCursor();
    delete _exception;
    // A thread still running must not outlive the record it reads; a thread
    // that ends by deleting its own record lets itself go. The join is made
    // outside the lock, which the thread takes should it delete its record.
    {
        std::lock_guard<std::mutex> lock(_threadMutex);
        if (!_thread.joinable() || _joining) return;
        if (isCurrentThread()) {
            _thread.abandon();
            return;
        }
        _joining = true;
    }
    _thread.join();
}

PTxManagerKYT* PCallbackThreadKYT::getTxManagerForCurrentThread() {
    auto* record = callbackTxSlot != nullptr ? static_cast<PCallbackThreadKYT*>(callbackTxSlot->get()) : nullptr;
    return record != nullptr ? record->_tx : nullptr;
}

PTxManagerKYT* PCallbackThreadKYT::getTxManagerForCurrentThread(const TQDatastoreKYT* ds) {
    auto* record = callbackTxSlot != nullptr ? static_cast<PCallbackThreadKYT*>(callbackTxSlot->get()) : nullptr;
    return record != nullptr && record->_ds == ds ? record->_tx : nullptr;
}

int PCallbackThreadKYT::isCurrentThread() { return _threadId.load() == std::this_thread::get_id() ? 1 : 0; }

int PCallbackThreadKYT::getAllowDatastoreActions() { return _allowDatastoreActions.load(); }

void PCallbackThreadKYT::setAllowDatastoreActions(int allow) { _allowDatastoreActions.store(allow); }

int PCallbackThreadKYT::isRunning() const { return _running.load(); }

TQString PCallbackThreadKYT::getName() { return _name; }

void PCallbackThreadKYT::releaseCursor() {
    tqResultSetCursor* cursor = _cursor;
    _cursor = nullptr;
    delete cursor;
}

// Joined by its handle, whatever the running flag says: the thread may have
// cleared it and still be on its way out. The join is made outside the lock,
// which the thread takes should it delete its own record.
void PCallbackThreadKYT::waitForCompletion() {
    {
        std::lock_guard<std::mutex> lock(_threadMutex);
        if (!_thread.joinable() || _joining || isCurrentThread()) return;
        _joining = true;
    }
    _thread.join();
    {
        std::lock_guard<std::mutex> lock(_threadMutex);
        _joining = false;
    }
    _running.store(0);
}

bool PCallbackThreadKYT::tryCompletion() {
    std::lock_guard<std::mutex> lock(_threadMutex);
    if (!_thread.joinable() || _joining) return true;
    if (isCurrentThread() || !_thread.tryJoin()) return false;
    _running.store(0);
    return true;
}

// The body does not wait for its starter to let go of _threadMutex: it
// reads nothing that the start writes after the thread is made, and every
// reader of the handle takes the mutex, so sees the start complete. Started
// on its starter's processor, the thread would otherwise often run at once
// only to sleep on the mutex and be woken again.
void PCallbackThreadKYT::_run(void* record) {
    auto* self = static_cast<PCallbackThreadKYT*>(record);
    self->_threadId.store(std::this_thread::get_id());
    // The body is the thread's own from here: a body that frees its record
    // must not free itself with it.
    std::function<void()> body = std::move(self->_body);
    body();
}

void PCallbackThreadKYT::_startThread(std::function<void()> body) {
    std::lock_guard<std::mutex> lock(_threadMutex);
    // One thread per record: a second start would change the body under
    // the running thread.
    if (_thread.joinable()) throw std::system_error(EINVAL, std::generic_category(), "thread creation");
    _running.store(1);
    _body = std::move(body);
    if (int error = _thread.start(&PCallbackThreadKYT::_run, this); error != 0)
        throw std::system_error(error, std::generic_category(), "thread creation");
}

void PCallbackThreadKYT::start() {
    try {
        _startThread([this] { ThreadMemberFunc(); });
    } catch (const std::system_error&) {
        _running.store(0);
        vloRaiseCore<TQSystemError>(0, {"PCallbackThreadKYT::start"}, " create thread fails");
    }
}

namespace {

// The cursor as the delivery's source: a block at a time through the
// cursor's fetchNextN (which fetches from the server by its own block
// size); notes a failed fetch. A block of a known size gets its room at
// once, where it would otherwise grow by several allocations.
class CursorSource : public PCallbackSource {
public:
    explicit CursorSource(tqResultSetCursor* cursor) : _cursor(cursor) {}
    tqCollection* newBlock() override {
        _made = new TQSequentialCollection();
        return _made;
    }
    int fetchInto(tqCollection& block) override { return fetchBlock(1, block); }
    int fetchBlock(unsigned long count, tqCollection& block) override {
        try {
            if (count != 0) {
                // The block this source made last is known by its address,
                // without a look at its type for every block.
                auto* sequence = &block == _made ? _made : dynamic_cast<TQSequentialCollection*>(&block);
                if (sequence != nullptr) sequence->reserve(count);
            }
            return _cursor->fetchNextN(static_cast<long>(count), block);
        } catch (...) {
            failed = true;
            throw;
        }
    }
    bool failed = false;

private:
    tqResultSetCursor* _cursor;
    TQSequentialCollection* _made = nullptr;  // the block made last
};

}  // namespace

int PCallbackThreadKYT::ThreadMemberFunc() {
    _running.store(1);
    bool failed = false;
    try {
        if (callbackTxSlot != nullptr) callbackTxSlot->set(this);
        CursorSource source(_cursor);
        try {
            // Blocks, the last-block call and the report of a failure.
            PCallbackDelivery::deliver(*_callback, source);
        } catch (...) {
            failed = true;  // outside the exception tree: the final call was made
        }
        if (source.failed) failed = true;
        if (failed) {
            delete _exception;
            _exception = new TQException("fetching the results failed", 0, "", 0, PCoreStatics::emptyInserts());
            _cursor->destroy();
        }
    } catch (const TQException& e) {
        handleException(e);
        return 1;
    } catch (...) {
        TQException unknown("Caught unknown exception in PCallbackThreadKYT::ThreadMemberFunc()", 0, "", 0,
                            PCoreStatics::emptyInserts());
        handleException(unknown);
        return 1;
    }
    _leaveDatastore();
    return failed ? 1 : 0;
}

void PCallbackThreadKYT::_leaveDatastore() {
    if (callbackTxSlot != nullptr) callbackTxSlot->set(nullptr);
    _running.store(0);
    // The datastore may free the record in this call; nothing of it is
    // touched afterwards.
    TQDatastoreKYT* ds = _ds;
    try {
        sessionOfKYT(*ds).removeCallbackThread(this);
    } catch (...) {
    }
}

// Nothing leaves the thread: a failure of the callback or of the cursor
// while reporting still ends in the record leaving the datastore's list.
void PCallbackThreadKYT::handleException(const TQException& e) {
    try {
        delete _exception;
        _exception = new TQException(e);
        std::unique_ptr<TQSequentialCollection> block(new TQSequentialCollection());
        _callback->reportException(new TQException(e));
        _callback->dataCallback(block.release(), 1);
        if (_cursor != nullptr) _cursor->destroy();
    } catch (...) {
    }
    _leaveDatastore();
}
