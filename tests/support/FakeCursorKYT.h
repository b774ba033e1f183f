#pragma once
// A result cursor of the main connector for tests: it hands out canned
// DDOs (a count of plain ones) block by block, records what it was asked
// (block sizes, open, destroy) and where it ended (a shared record that
// outlives it), and can fail on a chosen fetch. Like the connector's
// cursor it lowers a block size to the query's MAX_RESULTS option.
#include <atomic>
#include <memory>

#include "PResultBlock.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQNVPair.h"
#include "TQResultSetCursorKYT.h"
#include "tqCollection.h"

namespace vlotest {

struct FakeCursorLog {
    std::atomic<int> made{0};
    std::atomic<int> deleted{0};
    std::atomic<int> counted{0};
    std::atomic<long> blockSize{0};      // in force after the last setBlockSize
    std::atomic<long> blockSizeAsked{0};  // what that call asked for
    std::atomic<int> opened{-1};  // the open flag of the last cursor made for a query
    std::atomic<int> owner{-1};   // whether that cursor owns its manager
    std::atomic<int> destroyed{0};
    std::atomic<int> fetches{0};
};

class FakeCursorKYT : public TQResultSetCursorKYT {
public:
    // `rows` results; fetch call number `failAt` (1-based, 0: never) raises.
    FakeCursorKYT(long rows, std::shared_ptr<FakeCursorLog> log, int failAt = 0)
        : _rows(rows), _log(std::move(log)), _failAt(failAt) {
        ++_log->made;
    }
    // A cursor made for a query: it frees `tx` when it owns it, as the
    // connector's cursor does.
    // The options are read up to the pair named "End"; a later MAX_RESULTS
    // replaces an earlier one.
    FakeCursorKYT(long rows, std::shared_ptr<FakeCursorLog> log, int failAt, PTxManagerKYT* tx, int ownsTx, int open,
                  const TQNVPair* options = nullptr)
        : FakeCursorKYT(rows, std::move(log), failAt) {
        for (const TQNVPair* p = options; p != nullptr && !(p->getName() == TQString("End")); ++p) {
            if (!(p->getName() == TQString("MAX_RESULTS"))) continue;
            TQAny value = p->getValue();
            const int code = value.typeCode();
            if (code >= 1 && code <= 4) _maxResults = static_cast<long>(value);
            else if (code == 6) _maxResults = static_cast<int>(value);
        }
        _tx = ownsTx ? tx : nullptr;
        _open = open;
        _log->opened = open;
        _log->owner = ownsTx;
    }
    ~FakeCursorKYT() override {
        delete _tx;
        ++_log->deleted;
    }

    void setBlockSize(long rows) override {
        _log->blockSizeAsked = rows;
        if (_maxResults > 0 && _maxResults < rows) rows = _maxResults;
        _log->blockSize = rows;
        TQResultSetCursorKYT::setBlockSize(rows);
    }
    unsigned long cardinality() override {
        ++_log->counted;
        return static_cast<unsigned long>(_rows);
    }

    int isOpen() const override { return _open; }
    int isValid() const override { return _next < _rows ? 1 : 0; }
    using TQResultSetCursorKYT::open;
    void open() override { _open = 1; }
    void close() override { _open = 0; }
    void destroy() override { ++_log->destroyed; }

    // Up to howMany DDOs (all that remain for 0); 1 when the last fetch
    // gave a DDO, 0 when it met the end.
    int fetchNextN(long howMany, tqCollection& coll) override {
        const int call = ++_log->fetches;
        if (_failAt != 0 && call == _failAt) vloRaise<TQDatastoreError>("fetch failed", 7, PThrowSite{"fetchNextN", 0});
        // How many rows this call hands out is known before the first one,
        // so each row costs no check of the end. The rows go into the block
        // as the connector's cursor puts them there.
        const long left = _rows - _next;
        const bool toEnd = howMany == 0 || howMany > left;
        const long count = toEnd ? left : howMany;
        PResultBlock block(coll);
        for (long n = 0; n < count; ++n) {
            ++_next;
            block.add(new TQDDO("Row"));
        }
        return toEnd ? 0 : 1;
    }

    // One DDO at a time, null at the end.
    TQDDO* fetchNext() override {
        const int call = ++_log->fetches;
        if (_failAt != 0 && call == _failAt) vloRaise<TQDatastoreError>("fetch failed", 7, PThrowSite{"fetchNext", 0});
        if (_next >= _rows) return nullptr;
        ++_next;
        return new TQDDO("Row");
    }

private:
    long _rows;
    long _maxResults = 0;  // 0: not set
    long _next = 0;
    int _open = 1;
    std::shared_ptr<FakeCursorLog> _log;
    int _failAt;
    PTxManagerKYT* _tx = nullptr;
};

}  // namespace vlotest
