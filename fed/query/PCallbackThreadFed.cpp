#include "PCallbackThreadFed.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include "PCallbackDelivery.h"
#include "PCollection.h"
#include "PMemberPoolFed.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDatastoreFed.h"
#include "TQException.h"
#include "TQSequentialCollection.h"
#include "tqCollection.h"
#include "tqDataObjectBase.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

// Counts compare as the unsigned 32-bit numbers of the stored block sizes.
unsigned long sizeOf(tqCollection* block) {
    return block == nullptr ? 0 : static_cast<uint32_t>(block->cardinality());
}

}  // namespace

PCallbackThreadFed::PCallbackThreadFed(TQDatastoreFed* datastore, tqCallback* callback)
    : _datastore(datastore), _callback(callback), _memberList(new PCollection()) {
    if (_datastore != nullptr) _callbackId = _datastore->_addCallback(this);
    _threshold = _callback != nullptr ? _callback->getThreshold() : 0;
}

PCallbackThreadFed::~PCallbackThreadFed() {
    // Results the caller never asked for any more go with their objects.
    _drop(_pendingBlock);
    delete _memberList;
    delete _failureRecord;
    if (_datastore != nullptr) _datastore->_removeCallback(_callbackId);
}

void PCallbackThreadFed::setThreshold(long threshold) {
    std::lock_guard<std::mutex> lock(_lock);
    _threshold = threshold;
}

long PCallbackThreadFed::getThreshold() {
    std::lock_guard<std::mutex> lock(_lock);
    return _threshold;
}

void PCallbackThreadFed::cancelQuery() {
    std::lock_guard<std::mutex> lock(_lock);
    _stopRequested = 1;
}

unsigned long PCallbackThreadFed::_limit() const {
    // A caller without a block size (0) takes every result in one block, as
    // from any other connector; a negative one compares as a huge number.
    const auto limit = static_cast<uint32_t>(_threshold);
    return limit == 0 ? std::numeric_limits<uint32_t>::max() : limit;
}

void PCallbackThreadFed::_append(tqCollection* block, unsigned long from, unsigned long count) {
    if (block == nullptr || count == 0) return;
    if (_pendingBlock == nullptr) _pendingBlock = new TQSequentialCollection();
    std::unique_ptr<tqIterator> it(block->createIterator());
    for (unsigned long i = 0; it->more() != 0 && i < from + count; ++i) {
        TQAny* element = it->next();
        if (i >= from) _pendingBlock->addElement(*element);
    }
}

void PCallbackThreadFed::_drop(tqCollection* block) {
    if (block == nullptr) return;
    {
        std::unique_ptr<tqIterator> it(block->createIterator());
        while (it->more() != 0) {
            TQAny* element = it->next();
            if (element->typeCode() == TQAny::tc_dobase) delete static_cast<tqDataObjectBase*>(*element);
        }
    }
    delete block;
}

int PCallbackThreadFed::dataCallback(tqCollection* block, int isLast) {
    std::unique_lock<std::mutex> lock(_lock);
    // Whatever happens below, the worker looks at the counts again.
    struct Notify {
        std::condition_variable& changed;
        ~Notify() { changed.notify_all(); }
    } notify{_changed};

    const bool last = isLast == 1;
    if (_finalDelivered == 1) {
        // The caller has had its last notice: nothing more reaches it, and
        // the member stops.
        _drop(block);
        ++_endedCount;
        return 1;
    }
    bool queryComplete = false;
    if (last) {
        ++_finishedCount;
        ++_endedCount;
        queryComplete = _registrationClosed == 1 && _finishedCount >= _memberCount;
    }

    const unsigned long n = sizeOf(block);
    const unsigned long limit = _limit();
    const unsigned long held = sizeOf(_pendingBlock);
    tqCollection* handOn = nullptr;
    // The pending block, which is no longer pending.
    auto takePending = [&] {
        tqCollection* pending = _pendingBlock;
        _pendingBlock = nullptr;
        return pending;
    };
    auto deliver = [&](tqCollection* rows) { _stopRequested = _callback->dataCallback(rows, 0) != 0 ? 1 : 0; };
    // Appends the block to the pending one; a full pending block is handed
    // on and the rest starts a new one.
    auto merge = [&] {
        if (held + n <= limit) {
            _append(block, 0, n);
            delete block;
            if (held + n == limit) handOn = takePending();
        } else {
            _append(block, 0, limit - held);
            handOn = takePending();
            _append(block, limit - held, n - (limit - held));
            delete block;
        }
    };

    if (last && n > limit) {
        // A last block above the block size goes on whole, after what is
        // pending when no member follows.
        if (queryComplete && _pendingBlock != nullptr) deliver(takePending());
        handOn = block;
    } else if (queryComplete) {
        if (_pendingBlock == nullptr) {
            handOn = block;
        } else {
            // As any merge, except that nothing stays pending: a full block
            // goes on first, and what remains is the last one.
            merge();
            if (_pendingBlock != nullptr) {
                if (handOn != nullptr) deliver(handOn);
                handOn = takePending();
            }
        }
    } else if (_pendingBlock == nullptr) {
        if (!last || n == limit)
            handOn = block;
        else
            _pendingBlock = block != nullptr ? block : new TQSequentialCollection();
    } else {
        merge();
    }

    if (_stopRequested == 1 || queryComplete) {
        _finalDelivered = 1;
        if (!last) ++_endedCount;  // answered 1: the member calls no more
        _callback->dataCallback(handOn, 1);
        return 1;
    }
    if (handOn != nullptr) _stopRequested = _callback->dataCallback(handOn, 0) != 0 ? 1 : 0;
    return 0;
}

void PCallbackThreadFed::reportException(TQException* exception) {
    if (_callback != nullptr)
        _callback->reportException(exception);
    else
        delete exception;
}

void PCallbackThreadFed::addDatastore(tqDatastore* member) {
    std::lock_guard<std::mutex> lock(_lock);
    _memberList->add(member);
}

void PCallbackThreadFed::endRegistration() {
    std::lock_guard<std::mutex> lock(_lock);
    _registrationClosed = 1;
    _memberCount = static_cast<long>(_memberList->numberOfElements());
    if (_finalDelivered == 0 && _finishedCount >= _memberCount) {
        _finalDelivered = 1;
        tqCollection* last = _pendingBlock != nullptr ? _pendingBlock : new TQSequentialCollection();
        _pendingBlock = nullptr;
        try {
            _callback->dataCallback(last, 1);
        } catch (...) {
            _changed.notify_all();
            throw;
        }
    }
    _changed.notify_all();
}

tqDatastore* PCallbackThreadFed::getDS(long i) {
    if (i < 1 || i > _memberCount)
        vloRaise<TQUsageError>(PCoreStatics::coreMessage(303, ""), 303,
                               PThrowSite{"PCallbackThreadFed::getDS"});
    return static_cast<tqDatastore*>((*_memberList)[static_cast<unsigned long>(i - 1)]);
}

bool PCallbackThreadFed::_queryOver() const {
    return _registrationClosed == 1 && _finalDelivered == 1 && _endedCount >= _memberCount;
}

void PCallbackThreadFed::_poolMembers(const std::vector<tqDatastore*>& members) {
    if (_datastore == nullptr) return;
    for (tqDatastore* member : members) {
        if (member == nullptr) continue;
        _datastore->_members->pool(PMemberPoolFed::memberKey(member->datastoreType(), member->datastoreName()), member);
    }
}

int PCallbackThreadFed::run() {
    std::vector<tqDatastore*> members;
    {
        std::unique_lock<std::mutex> lock(_lock);
        _threadRunning = 1;
        _changed.wait(lock, [this] { return _queryOver(); });
        for (long i = 1; i <= _memberCount; ++i) members.push_back(getDS(i));
        _memberList->removeAll();
    }
    // The datastore's registries are not entered under this object's lock.
    int exitCode = 0;
    try {
        _poolMembers(members);
    } catch (const TQException& e) {
        // Members not pooled stay unreachable; the caller hears of it.
        delete _failureRecord;
        _failureRecord = PCallbackDelivery::copyException(e);
        if (_callback != nullptr) _callback->reportException(PCallbackDelivery::copyException(e));
        exitCode = 1;
    }
    {
        std::lock_guard<std::mutex> lock(_lock);
        _threadRunning = 0;
    }
    if (_datastore != nullptr)
        _datastore->_unregisterCallback(this);
    else
        delete this;
    return exitCode;
}

unsigned PCallbackThreadFed::threadEntry(void* object) {
    return static_cast<unsigned>(static_cast<PCallbackThreadFed*>(object)->run());
}

void PCallbackThreadFed::start() {
    try {
        if (_datastore == nullptr) throw std::system_error(std::make_error_code(std::errc::invalid_argument));
        _datastore->_startCallbackWorker(this);
        return;
    } catch (const std::system_error&) {
    }
    // No worker: the members are told to stop and are given back here, once
    // each has ended, before the caller hears of it.
    {
        std::lock_guard<std::mutex> lock(_lock);
        _stopRequested = 1;
    }
    run();
    vloRaise<TQSystemError>(" create thread fails", 0, PThrowSite{"PCallbackThreadFed::start"});
}

void PCallbackThreadFed::stopAndEnd() {
    {
        std::lock_guard<std::mutex> lock(_lock);
        _stopRequested = 1;
    }
    endRegistration();
    run();
}

int PCallbackThreadFed::isThreadStarted() {
    std::lock_guard<std::mutex> lock(_lock);
    return _threadRunning;
}

TQString PCallbackThreadFed::getCallbackId() { return _callbackId; }

void PCallbackThreadFed::setCallbackId(const char* id) { _callbackId = id != nullptr ? id : ""; }
