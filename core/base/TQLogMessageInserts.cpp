/*
 * Keeps the numbered inserts of a message and merges them into a message text. The inserts sit in
 * a hash table under their number written as decimal text, and _count is both the size and the
 * number the next insert gets. tqSubstituteInserts() walks the text one character at a time
 * through a small state machine and fetches inserts with get(), whose single space for a missing
 * number it relies on.
 */
#include "TQLogMessageInserts.h"

#include <cstdio>
#include <string>

#include "PLogHashTable.h"
#include "PBaseStatics.h"
#include "PMutexWrapper.h"

namespace {

constexpr unsigned long INSERT_BUCKETS = 10;

// The table holds its values as void*, so the cast back is needed for the TQString destructor to
// run.
void _deleteInsert(void* value) { delete static_cast<TQString*>(value); }

TQString _key(int n) {
    char text[16];
    snprintf(text, sizeof text, "%d", n);
    return TQString(text);
}

}  // namespace

TQLogMessageInserts::TQLogMessageInserts() : _table(nullptr), _count(0) { _reset(); }

TQLogMessageInserts::TQLogMessageInserts(const TQLogMessageInserts& other) : _table(nullptr), _count(0) {
    _copyFrom(other);
}

TQLogMessageInserts& TQLogMessageInserts::operator=(const TQLogMessageInserts& other) {
    // Without this test, self-assignment would delete the very table it is about to copy from.
    if (this != &other) {
        delete _table;
        _table = nullptr;
        _copyFrom(other);
    }
    return *this;
}

TQLogMessageInserts::~TQLogMessageInserts() { delete _table; }

// Insert 0 is stored before the count becomes 1, so the next insert() fills number 1.
void TQLogMessageInserts::_reset() {
    delete _table;
    _table = new PLogHashTable(INSERT_BUCKETS, &_deleteInsert);
    _count = 0;
    _store(0, "program");
    _count = 1;
}

// Overwrites _table without freeing it: the caller must have deleted the old table or never had
// one. The texts are duplicated, so the two objects share none.
void TQLogMessageInserts::_copyFrom(const TQLogMessageInserts& other) {
    _table = new PLogHashTable(INSERT_BUCKETS, &_deleteInsert);
    for (int n = 0; n < other._count; ++n) {
        TQString text = other.get(n);
        _store(n, text);
    }
    _count = other._count;
}

void TQLogMessageInserts::_store(int n, const char* text) {
    // put() hands back the value it replaced, which is freed here; for a new number there is
    // nothing to free, and deleting null does nothing.
    void* old = _table->put(_key(n), new TQString(text));
    delete static_cast<TQString*>(old);
}

void TQLogMessageInserts::insert(const TQString& text) { insert(static_cast<const char*>(text)); }

void TQLogMessageInserts::insert(const char* text) {
    _store(_count, text);
    ++_count;
}

void TQLogMessageInserts::addFirst(const TQString& text) { addFirst(static_cast<const char*>(text)); }

void TQLogMessageInserts::addFirst(const char* text) { _store(0, text); }

void TQLogMessageInserts::clear() { _reset(); }

TQString TQLogMessageInserts::get(int n) const {
    if (n < 0 || n >= _count) return TQString(" ");
    const TQString* text = static_cast<const TQString*>(_table->get(_key(n)));
    return text ? TQString(*text) : TQString(" ");
}

int TQLogMessageInserts::size() const { return _count; }

// Example: "Open %1" with the inserts "program", "a.txt" and "b.txt" gives "Open a.txt ", then "
// [ADDITIONAL INFO]: b.txt", because insert 2 was not used.
TQString tqSubstituteInserts(const char* text, const TQLogMessageInserts& inserts) {
    enum class State { text, afterPercent, number, afterHash };

    PMutexWrapper guard(&pbase::_substitutionMutex(), 1);
    const std::string source = text ? text : "";
    const int count = inserts.size();
    std::string out;
    std::string number;
    // The highest number used, not a record of each one: with four inserts, a text that holds only
    // "%2" lists insert 3 at the end but not insert 1.
    long long highest = 0;

    // An insert number too long to be a real insert is simply "above the
    // count": it yields a space and silences the trailing list.
    auto endNumber = [&] {
        long long n = 0;
        for (char digit : number) {
            n = n * 10 + (digit - '0');
            // Stopping at count + 1 keeps a long run of digits from overflowing. With a count of
            // 3, "%99" stops at the first 9 and becomes 4, which get() answers with a space.
            if (n > count) {
                n = static_cast<long long>(count) + 1;
                break;
            }
        }
        if (n > highest) highest = n;
        out += static_cast<const char*>(inserts.get(static_cast<int>(n)));
        number.clear();
    };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };

    State state = State::text;
    bool stopped = false;
    // One space is read after the last character; it closes a pending number
    // or hash and usually ends the result.
    for (size_t i = 0; i <= source.size() && !stopped; ++i) {
        const char c = i < source.size() ? source[i] : ' ';
        switch (state) {
        case State::text:
            if (c == '%')
                state = State::afterPercent;
            else if (c == '#')
                state = State::afterHash;
            else
                out += c;
            break;
        case State::afterPercent:
            if (isDigit(c)) {
                number = c;
                state = State::number;
            } else {
                // The percent sign itself is dropped: "%%" gives "%", "%#" gives a plain "#", and
                // "100% done" gives "100 done".
                out += c;
                state = State::text;
            }
            break;
        case State::number:
            if (isDigit(c)) {
                number += c;
            } else {
                endNumber();
                // A "#" is held back here, since afterHash must first see whether a second one
                // follows.
                if (c != '#') out += c;
                state = c == '%' ? State::afterPercent : c == '#' ? State::afterHash : State::text;
            }
            break;
        case State::afterHash:
            if (c == '#') {
                // Ends the reading, but not the list below: unused inserts are still added after
                // "##".
                stopped = true;
            } else if (c == '%') {
                // The hash is written and an insert number begins: "#%1" gives "#" and insert 1.
                // With no digit after it, the empty number counts as 0 and yields insert 0.
                out += '#';
                number.clear();
                state = State::number;
            } else {
                out += '#';
                out += c;
                state = State::text;
            }
            break;
        }
    }

    // As highest starts at 0, insert 0 is never listed as unused.
    if (highest < count - 1) {
        out += " [ADDITONAL INFO]:";
        for (long long n = highest + 1; n < count; ++n) {
            out += ' ';
            out += static_cast<const char*>(inserts.get(static_cast<int>(n)));
        }
    }
    return TQString(out.c_str());
}
