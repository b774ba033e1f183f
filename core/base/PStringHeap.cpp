#include "PStringHeap.h"

#include <sched.h>

#include <cstdlib>
#include <new>

#include "PStringManager.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A freed block stays poisoned until the heap hands it out again, so the
// address sanitizer still sees use-after-free of string storage.
#define VLO_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define VLO_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define VLO_POISON(p, n) ((void)(p), (void)(n))
#define VLO_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// Sits in front of every block. A free block links through `next`; a block in
// use keeps its class (or, for a malloc block, its size) there instead.
struct PStringHeap::_Header {
    PStringHeap* heap;  // null for a block from malloc
    union {
        uint64_t sizeClass;
        _Header* next;
    };
};
static_assert(sizeof(void*) == 8 && sizeof(unsigned long) == 8);

namespace {

constexpr unsigned long kHeaderSize = 16;
static_assert(kHeaderSize >= sizeof(void*) * 2);

// Usable sizes of the classes: each step about 1.5x the one before, every
// size a multiple of 16 so that blocks stay aligned.
constexpr unsigned long kClassSizes[] = {32,  48,  64,   96,   128,  192,  256, 384,
                                         512, 768, 1024, 1536, 2048, 3072, 4096};
constexpr unsigned long kLargest = kClassSizes[sizeof(kClassSizes) / sizeof(kClassSizes[0]) - 1];
constexpr unsigned long kSpanSize = 64 * 1024;
constexpr uintptr_t kLineSize = 64;

// Classes come in pairs, 2^k and 1.5 * 2^k, from 32 upwards.
constexpr unsigned int classFor(unsigned long bytes) {
    if (bytes <= 32) return 0;
    unsigned int k = 63 - __builtin_clzl(bytes - 1);  // 2^k < bytes <= 2^(k+1)
    unsigned long half = 3UL << (k - 1);              // 1.5 * 2^k
    return bytes <= half ? 2 * (k - 5) + 1 : 2 * (k - 4);
}

}  // namespace

static_assert(sizeof(kClassSizes) / sizeof(kClassSizes[0]) == 15);

namespace {

// The thread stock holds blocks of the classes up to 1,024 bytes, at most
// kStockDepth[class] of each (about 75 KB a thread at the most); a full
// class hands half of its blocks back to the heap under one lock. The
// classes up to 96 bytes hold more: one document stored or read holds some
// tens of texts of 16 to 95 bytes at once (identifiers, time stamps,
// property names) and frees them together, and a stock smaller than that
// sent every one of them to the heap's lock and back at each document.
constexpr unsigned int kStockClasses = 11;
constexpr unsigned char kStockDepth[kStockClasses] = {64, 64, 64, 64, 16, 16, 16, 16, 16, 16, 16};
static_assert(kClassSizes[kStockClasses - 1] == 1024 && kClassSizes[3] == 96);

// The class of the stocked sizes by sixteenths, rounded up: every class size
// is a multiple of 16, so the class depends on nothing finer.
struct StockClassTable {
    unsigned char of[1024 / 16 + 1];
    constexpr StockClassTable() : of() {
        for (unsigned long i = 0; i <= 1024 / 16; ++i) of[i] = static_cast<unsigned char>(classFor(i * 16));
    }
};
constexpr StockClassTable kStockClassOf;
static_assert(kStockClassOf.of[0] == 0 && kStockClassOf.of[6] == 3 && kStockClassOf.of[64] == 10);

}  // namespace

struct PStringHeapStock {
    using _Header = PStringHeap::_Header;
    enum : unsigned char { UNUSED, OPEN, CLOSED };
    // The heap whose blocks it holds; null while unused and once closed, so
    // that a closed stock matches no block.
    PStringHeap* heap;
    _Header* lists[kStockClasses];
    unsigned char counts[kStockClasses];
    unsigned char state;
    // Tells the heaps which thread carves (0 until the thread first does);
    // unlike the stock's address, it is never reused by a later thread.
    uint64_t carver;

    // Registered at the thread's first block: at the thread's end its stock
    // goes back to the heap, and strings freed after that go straight there.
    struct AtThreadEnd {
        ~AtThreadEnd();
    };

    void open(PStringHeap* owner) {
        static thread_local AtThreadEnd atThreadEnd;
        (void)atThreadEnd;
        heap = owner;
        state = OPEN;
    }

    // The newest block of a class, taken off its list, and a block put on
    // top of it; the caller has checked that there is one, or room.
    _Header* take(unsigned int sizeClass) {
        _Header* header = lists[sizeClass];
        lists[sizeClass] = header->next;
        --counts[sizeClass];
        return header;
    }
    void put(_Header* header, unsigned int sizeClass) {
        header->next = lists[sizeClass];
        lists[sizeClass] = header;
        ++counts[sizeClass];
    }

    void returnAll() {
        for (unsigned int c = 0; c < kStockClasses; ++c) {
            _Header* first = lists[c];
            if (first == nullptr) continue;
            _Header* last = first;
            while (last->next) last = last->next;
            heap->_freeChain(c, first, last);
            lists[c] = nullptr;
            counts[c] = 0;
        }
    }
};

namespace {

// In static TLS, as the string managers' binding: one load off the thread
// pointer at every block.
constinit thread_local PStringHeapStock t_stock __attribute__((tls_model("initial-exec"))) = {};

}  // namespace

PStringHeapStock::AtThreadEnd::~AtThreadEnd() {
    PStringHeapStock& stock = t_stock;
    if (stock.heap) stock.returnAll();
    stock.heap = nullptr;
    stock.state = CLOSED;
}

PStringHeap::PStringHeap()
    : _held(false), _freeLists(), _spanCursor(nullptr), _spanEnd(nullptr), _lastCarver(0) {}

void PStringHeap::_lock() {
    unsigned int spins = 0;
    while (_held.exchange(true, std::memory_order_acquire)) {
        while (_held.load(std::memory_order_relaxed)) {
            if (++spins < 100)
                __builtin_ia32_pause();
            else
                sched_yield();
        }
    }
}

void PStringHeap::_unlock() {
    _held.store(false, std::memory_order_release);
}

// Only a heap that outlives none of its blocks may be destroyed; the pool's
// heaps never are. Spans are linked through their first word.
PStringHeap::~PStringHeap() {
    // The blocks die with the spans; the calling thread's stock must not
    // hand them out again.
    if (t_stock.heap == this) {
        t_stock = {};
        t_stock.state = PStringHeapStock::CLOSED;
    }
    char* span = _spanEnd ? _spanEnd - kSpanSize : nullptr;
    while (span) {
        VLO_UNPOISON(span, kSpanSize);
        char* previous = *reinterpret_cast<char**>(span);
        free(span);
        span = previous;
    }
}

PStringHeap::_Header* PStringHeap::_carve(unsigned int sizeClass) {
    unsigned long chunk = kHeaderSize + kClassSizes[sizeClass];
    // Threads that share a heap keep their warm blocks in their own stocks.
    // Carved side by side, two threads' blocks would share a cache line, and
    // every write to one would take the line from the other thread: a carve
    // for a thread other than the last one's starts on a line of its own.
    static std::atomic<uint64_t> carvers{0};
    PStringHeapStock& stock = t_stock;
    if (stock.carver == 0) stock.carver = carvers.fetch_add(1, std::memory_order_relaxed) + 1;
    const uint64_t carver = stock.carver;
    if (carver != _lastCarver && _spanCursor != nullptr) {
        char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(_spanCursor) + kLineSize - 1) &
                                                ~static_cast<uintptr_t>(kLineSize - 1));
        _spanCursor = aligned < _spanEnd ? aligned : _spanEnd;
    }
    _lastCarver = carver;
    if (_spanCursor == nullptr || static_cast<unsigned long>(_spanEnd - _spanCursor) < chunk) {
        char* span = static_cast<char*>(aligned_alloc(16, kSpanSize));
        if (!span) throw std::bad_alloc();
        *reinterpret_cast<char**>(span) = _spanEnd ? _spanEnd - kSpanSize : nullptr;
        // The tail of the previous span is too small for this class; it is
        // given up rather than split, which wastes at most one block.
        _spanCursor = span + kHeaderSize;
        _spanEnd = span + kSpanSize;
        VLO_POISON(_spanCursor, kSpanSize - kHeaderSize);
    }
    _Header* header = reinterpret_cast<_Header*>(_spanCursor);
    _spanCursor += chunk;
    VLO_UNPOISON(header, kHeaderSize);
    return header;
}

// The common case, a block of a stocked class that the thread's stock holds,
// is kept small enough to need no saved registers; everything else is left
// to _allocateSlow.
[[gnu::hot]] char* PStringHeap::allocate(unsigned long bytes, unsigned long* granted) {
    if (__builtin_expect(bytes <= kClassSizes[kStockClasses - 1], 1)) {
        unsigned int sizeClass = kStockClassOf.of[(bytes + 15) / 16];
        PStringHeapStock& stock = t_stock;
        _Header* header = stock.lists[sizeClass];
        // An unused or closed stock names no heap, so it never matches here.
        if (__builtin_expect(stock.heap == this && header != nullptr, 1))
            return _handOut(stock.take(sizeClass), sizeClass, granted);
    }
    return _allocateSlow(bytes, granted);
}

char* PStringHeap::_allocateSlow(unsigned long bytes, unsigned long* granted) {
    if (bytes > kLargest) {
        if (bytes > static_cast<unsigned long>(-1) - kHeaderSize) throw std::bad_alloc();
        _Header* header = static_cast<_Header*>(malloc(kHeaderSize + bytes));
        if (!header) throw std::bad_alloc();
        header->heap = nullptr;
        header->sizeClass = bytes;
        *granted = bytes;
        return reinterpret_cast<char*>(header) + kHeaderSize;
    }
    unsigned int sizeClass = classFor(bytes);
    _Header* header;
    PStringHeapStock& stock = t_stock;
    if (stock.state == PStringHeapStock::UNUSED) stock.open(this);
    if (sizeClass < kStockClasses && stock.heap == this && stock.lists[sizeClass])
        return _handOut(stock.take(sizeClass), sizeClass, granted);
    _lock();
    header = _freeLists[sizeClass];
    if (header) {
        _freeLists[sizeClass] = header->next;
        // The thread's stock of the class is empty (it was looked at above):
        // it takes up to half its depth more of the heap's blocks under this
        // one lock, as a full stock hands them back. A block of found
        // documents freed together comes back to the next block's texts this
        // way, not one block and one lock at a time.
        if (sizeClass < kStockClasses && stock.heap == this && _freeLists[sizeClass] != nullptr) {
            _Header* first = _freeLists[sizeClass];
            _Header* last = first;
            unsigned int taken = 1;
            const unsigned int wanted = kStockDepth[sizeClass] / 2u;
            while (taken < wanted && last->next != nullptr) {
                last = last->next;
                ++taken;
            }
            _freeLists[sizeClass] = last->next;
            last->next = nullptr;
            stock.lists[sizeClass] = first;
            stock.counts[sizeClass] = static_cast<unsigned char>(taken);
        }
    } else {
        try {
            header = _carve(sizeClass);
        } catch (...) {
            _unlock();
            throw;
        }
    }
    _unlock();
    return _handOut(header, sizeClass, granted);
}

[[gnu::hot]] char* PStringHeap::_handOut(_Header* header, unsigned int sizeClass, unsigned long* granted) {
    header->heap = this;
    header->sizeClass = sizeClass;
    char* block = reinterpret_cast<char*>(header) + kHeaderSize;
    VLO_UNPOISON(block, kClassSizes[sizeClass]);
    *granted = kClassSizes[sizeClass];
    return block;
}

[[gnu::hot]] void PStringHeap::_free(_Header* header) {
    unsigned int sizeClass = static_cast<unsigned int>(header->sizeClass);
    VLO_POISON(reinterpret_cast<char*>(header) + kHeaderSize, kClassSizes[sizeClass]);
    PStringHeapStock& stock = t_stock;
    if (sizeClass < kStockClasses && stock.heap == this) {
        const unsigned char depth = kStockDepth[sizeClass];
        if (stock.counts[sizeClass] == depth) {
            // The older half goes back: the newest blocks are the warmest.
            _Header* keep = stock.lists[sizeClass];
            for (unsigned int i = 1; i < depth / 2u; ++i) keep = keep->next;
            _Header* first = keep->next;
            _Header* last = first;
            while (last->next) last = last->next;
            keep->next = nullptr;
            stock.counts[sizeClass] = static_cast<unsigned char>(depth / 2u);
            _freeChain(sizeClass, first, last);
        }
        stock.put(header, sizeClass);
        return;
    }
    _lock();
    header->next = _freeLists[sizeClass];
    _freeLists[sizeClass] = header;
    _unlock();
}

void PStringHeap::_freeChain(unsigned int sizeClass, _Header* first, _Header* last) {
    _lock();
    last->next = _freeLists[sizeClass];
    _freeLists[sizeClass] = first;
    _unlock();
}

[[gnu::hot]] void PStringHeap::release(char* block) {
    if (!block) return;
    _Header* header = reinterpret_cast<_Header*>(block - kHeaderSize);
    PStringHeap* heap = header->heap;
    if (!heap) {
        free(header);
        return;
    }
    // The common case inline: the block goes onto the thread's stock, which
    // has room for it; _free does the rest (a full stock, another heap).
    unsigned int sizeClass = static_cast<unsigned int>(header->sizeClass);
    PStringHeapStock& stock = t_stock;
    if (__builtin_expect(sizeClass < kStockClasses && stock.heap == heap &&
                             stock.counts[sizeClass] != kStockDepth[sizeClass],
                         1)) {
        VLO_POISON(block, kClassSizes[sizeClass]);
        stock.put(header, sizeClass);
        return;
    }
    heap->_free(header);
}

PStringHeap* PStringHeap::owner(const char* block) {
    return reinterpret_cast<const _Header*>(block - kHeaderSize)->heap;
}

// The string managers' storage calls, here so that the heap's fast paths
// above are inlined into them (see PStringManager.cpp).
[[gnu::hot]] char* PStringManager::allocate(unsigned long bytes, unsigned long* granted) {
    return _heap.allocate(bytes, granted);
}

// The block's header names the heap it came from, which need not be ours.
[[gnu::hot]] void PStringManager::release(char* block) {
    PStringHeap::release(block);
}
