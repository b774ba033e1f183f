/*
 * Composes, stores and prints what an exception carries. The constructor merges the inserts into
 * the message and adds the state or the code; code that passes the exception on can then add texts
 * and locations. Readers get texts newest first and locations in the order they were added.
 * Reading texts also resets a flag shared by the whole process, and toString() does so too because
 * it goes through textCount() and text().
 */
#include "TQExceptionBase.h"

#include <cstdio>

#include "TQLogMessageInserts.h"

// One flag for all threads, not one per thread: reading the texts of any exception clears it
// everywhere. Atomic, so that threads may set and read it at the same time.
std::atomic<short> TQExceptionBase::_thrown{0};

TQExceptionBase::TQExceptionBase(const char* text, unsigned long errorId, TQSeverity severity,
                                 long errorCode, const char* errorState,
                                 const TQLogMessageInserts& inserts)
    : tqLogException(static_cast<long>(errorId)),
      _errorId(errorId),
      _severity(severity),
      _locationCount(0) {
    _texts.reserve(5);
    std::string composed;
    if (inserts.size() > 0)
        composed = static_cast<const char*>(tqSubstituteInserts(text ? text : "", inserts));
    else
        composed = text ? text : "";
    // Only one of the two is added, and a non-empty state wins over the code. Substitution
    // normally leaves a space at the end, which separates the code: "Failed" with code 5 and no
    // extra inserts becomes "Failed (SERVER RC) : 5".
    if (errorState && *errorState) {
        composed += " (STATE) : ";
        composed += errorState;
    } else if (errorCode != 0) {
        char code[24];
        snprintf(code, sizeof code, "%d", static_cast<int>(errorCode));
        composed += "(SERVER RC) : ";
        composed += code;
    }
    if (!composed.empty()) _texts.push_back(composed);
}

TQExceptionBase::TQExceptionBase(const TQExceptionBase& other)
    : tqLogException(other),
      _texts(other._texts),
      _errorId(other._errorId),
      _severity(other._severity),
      _locationCount(other._locationCount) {
    for (unsigned long i = 0; i < MAX_LOCATIONS; ++i) _locations[i] = other._locations[i];
}

TQExceptionBase::~TQExceptionBase() = default;

// Adds a further text and keeps the earlier ones, so the new one becomes text(0). Null is ignored.
void TQExceptionBase::setText(const char* text) {
    if (text) _texts.emplace_back(text);
}

// Extends the newest text, the one text(0) returns, and starts a first text when there is none.
void TQExceptionBase::appendText(const char* text) {
    if (!text) return;
    if (_texts.empty())
        _texts.emplace_back(text);
    else
        _texts.back() += text;
}

const char* TQExceptionBase::text(unsigned long i) const {
    _thrown.store(0);
    // Must come before the subtraction, which would wrap around for an index that is too large.
    // With three texts, text(0) reads _texts[2] and text(2) reads _texts[0]. The pointer returned
    // is good only until the texts change or the exception is destroyed.
    if (i >= _texts.size()) return nullptr;
    return _texts[_texts.size() - 1 - i].c_str();
}

unsigned long TQExceptionBase::textCount() {
    _thrown.store(0);
    return _texts.size();
}

unsigned long TQExceptionBase::textCount() const {
    _thrown.store(0);
    return _texts.size();
}

void TQExceptionBase::addLocation(const TQExceptionLocation& location) {
    // The first four places stay; once all five slots are used the newest
    // place replaces the fifth.
    if (_locationCount < MAX_LOCATIONS)
        _locations[_locationCount++] = location;
    else
        _locations[MAX_LOCATIONS - 1] = location;
}

unsigned long TQExceptionBase::locationCount() const { return _locationCount; }

// Points into this object: it ends with the exception, and the fifth slot may be overwritten by a
// later addLocation().
const TQExceptionLocation* TQExceptionBase::locationAtIndex(unsigned long i) const {
    return i < _locationCount ? &_locations[i] : nullptr;
}

unsigned long TQExceptionBase::errorId() const { return _errorId; }

TQExceptionBase::TQSeverity TQExceptionBase::severity() const { return _severity; }

void TQExceptionBase::setThrown(short thrown) { _thrown.store(thrown); }

short TQExceptionBase::isThrown() { return _thrown.load(); }

// Writes one line per location, such as "[LOC]: (a.cpp:Foo::bar):12", then one "[MSG]: " line per
// text.
TQString TQExceptionBase::toString() const {
    std::string out;
    for (unsigned long i = 0; i < _locationCount; ++i) {
        char line[32];
        snprintf(line, sizeof line, "%lu", _locations[i].lineNumber());
        out += "[LOC]: (";
        out += _locations[i].fileName();
        out += ":";
        out += _locations[i].functionName();
        out += "):";
        out += line;
        out += "\n";
    }
    for (unsigned long i = 0, n = textCount(); i < n; ++i) {
        out += "[MSG]: ";
        out += text(i);
        out += "\n";
    }
    return TQString(const_cast<char*>(out.data()), static_cast<unsigned long>(out.size()));
}
