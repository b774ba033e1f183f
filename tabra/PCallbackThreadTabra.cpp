#include "PCallbackThreadTabra.h"

#include <functional>
#include <system_error>

#include "PCallbackDelivery.h"
#include "PCoreStatics.h"
#include "PThrow.h"
#include "TQDatastoreTabra.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "os/OsThread.h"
#include "tqCallback.h"
#include "tqResultSetCursor.h"

namespace {

// The cursor as the source of the shared delivery: each block is one
// fetchNextN of the cursor; keeps a copy of the first fetch failure.
class CursorSource : public PCallbackSource {
public:
    explicit CursorSource(tqResultSetCursor* cursor) : _cursor(cursor), failure(nullptr) {}
    ~CursorSource() override { delete failure; }
    tqCollection* newBlock() override { return new TQSequentialCollection(); }
    int fetchInto(tqCollection& block) override { return fetchBlock(1, block); }
    int fetchBlock(unsigned long count, tqCollection& block) override {
        try {
            return _cursor->fetchNextN(static_cast<long>(count), block);
        } catch (const TQException& e) {
            if (!failure) failure = PCallbackDelivery::copyException(e);
            throw;
        }
    }

private:
    tqResultSetCursor* _cursor;

public:
    TQException* failure;  // a copy of the first fetch failure
};

}  // namespace

PCallbackThreadTabra::PCallbackThreadTabra(TQDatastoreTabra* datastore, tqResultSetCursor* cursor,
                                           tqCallback* callback)
    : _error(nullptr), _threadId(0), _datastore(datastore), _cursor(cursor), _callback(callback), _running(0) {
    _id = _datastore->_registerCallbackThread(this);
}

PCallbackThreadTabra::~PCallbackThreadTabra() {
    if (_thread.joinable()) {
        if (_onOwnThread())
            _thread.detach();  // only reached when the datastore frees a worker on its own thread
        else
            _thread.join();
    }
    delete _cursor;
    delete _error;
}

void PCallbackThreadTabra::start() {
    {
        std::lock_guard<std::mutex> gate(_startGate);
        try {
            _thread = os::startThread([this] { threadEntry(this); });
            _threadId = static_cast<unsigned int>(std::hash<std::thread::id>{}(_thread.get_id()));
            return;
        } catch (const std::system_error&) {
        }
    }
    _recordError(TQSystemError(" create thread fails", 0, TQExceptionBase::TQ_SEVERITY_DEFAULT, 0, "",
                               PCoreStatics::emptyInserts()));
    vloRaise<TQSystemError>(" create thread fails", 0,
                            PThrowSite{"PCallbackThreadTabra::start"});
}

int PCallbackThreadTabra::ThreadMemberFunc() {
    _running = 1;
    int result = 0;
    {
        CursorSource source(_cursor);
        try {
            PCallbackDelivery::deliver(*_callback, source);
        } catch (...) {
            // Outside the exception tree: the delivery has made its final
            // call; the thread must not end by an exception.
            result = 1;
        }
        if (source.failure) {
            _error = source.failure;
            source.failure = nullptr;
            result = 1;
        }
    }
    _running = 0;
    _datastore->_unregisterCallbackThread(this);
    return result;
}

unsigned int PCallbackThreadTabra::threadEntry(void* worker) {
    auto* self = static_cast<PCallbackThreadTabra*>(worker);
    { std::lock_guard<std::mutex> gate(self->_startGate); }
    return static_cast<unsigned int>(self->ThreadMemberFunc());
}

void PCallbackThreadTabra::waitForCompletion() {
    if (_thread.joinable() && !_onOwnThread()) _thread.join();
    _running = 0;
}

int PCallbackThreadTabra::isRunning() { return _running; }

TQString PCallbackThreadTabra::getId() { return _id; }

const TQException* PCallbackThreadTabra::error() const { return _error; }

void PCallbackThreadTabra::_recordError(const TQException& failure) {
    delete _error;
    _error = PCallbackDelivery::copyException(failure);
}

bool PCallbackThreadTabra::_onOwnThread() const { return _thread.get_id() == std::this_thread::get_id(); }
