#include "PCallbackDelivery.h"

#include "TQException.h"
#include "TQQueryException.h"
#include "tqCallback.h"
#include "tqCollection.h"

PCallbackSource::PCallbackSource() = default;

PCallbackSource::~PCallbackSource() = default;

int PCallbackSource::fetchBlock(unsigned long count, tqCollection& block) {
    for (unsigned long filled = 0; count == 0 || filled < count; ++filled)
        if (!fetchInto(block)) return 0;
    return 1;
}

namespace {

template <class E>
bool copyAs(const TQException& exception, TQException*& copy) {
    const E* typed = dynamic_cast<const E*>(&exception);
    if (typed) copy = new E(*typed);
    return typed != nullptr;
}

// Ends a failed delivery: the copy first, then the one final call. Whatever
// the callback raises from these two calls has nowhere left to go.
void reportFailure(tqCallback& callback, PCallbackSource& source, const TQException* failure,
                   bool finalCallMade) {
    try {
        if (failure) callback.reportException(PCallbackDelivery::copyException(*failure));
    } catch (...) {
    }
    if (finalCallMade) return;
    try {
        callback.dataCallback(source.newBlock(), 1);
    } catch (...) {
    }
}

}  // namespace

TQException* PCallbackDelivery::copyException(const TQException& exception) {
    TQException* copy = nullptr;
    // Most derived classes first, so that each copy keeps its own class.
    copyAs<TQQueryException>(exception, copy) || copyAs<TQInvalidParameterException>(exception, copy) ||
        copyAs<TQDatabaseLogonFailure>(exception, copy) || copyAs<TQPasswordExpiredException>(exception, copy) ||
        copyAs<TQLogonFailure>(exception, copy) || copyAs<TQXDOAccessError>(exception, copy) ||
        copyAs<TQDataObjectNotFound>(exception, copy) || copyAs<TQDataObjectAlreadyExists>(exception, copy) ||
        copyAs<TQDataObjectNotUnique>(exception, copy) || copyAs<TQLogonPromptException>(exception, copy) ||
        copyAs<TQServerNotAvailable>(exception, copy) || copyAs<TQNotCheckedOutException>(exception, copy) ||
        copyAs<TQDatastoreAccessError>(exception, copy) || copyAs<TQDatastoreError>(exception, copy) ||
        copyAs<TQSystemError>(exception, copy) || copyAs<TQUsageError>(exception, copy) ||
        copyAs<TQNotExistException>(exception, copy) || copyAs<TQAlreadyExistException>(exception, copy) ||
        copyAs<TQXDOError>(exception, copy) || copyAs<TQException>(exception, copy);
    return copy;
}

void PCallbackDelivery::deliver(tqCallback& callback, PCallbackSource& source) {
    tqCollection* block = nullptr;  // owned here until it is handed over
    bool finalCallMade = false;
    try {
        long threshold = callback.getThreshold();
        if (threshold < 0) threshold = 0;
        const unsigned long blockSize = static_cast<unsigned long>(threshold);
        for (;;) {
            block = source.newBlock();
            const int more = source.fetchBlock(blockSize, *block);
            tqCollection* handed = block;
            block = nullptr;
            if (!more) {
                finalCallMade = true;
                callback.dataCallback(handed, 1);
                return;
            }
            if (callback.dataCallback(handed, 0) != 0) return;
        }
    } catch (const TQException& failure) {
        delete block;
        reportFailure(callback, source, &failure, finalCallMade);
    } catch (...) {
        delete block;
        reportFailure(callback, source, nullptr, finalCallMade);
        throw;
    }
}
