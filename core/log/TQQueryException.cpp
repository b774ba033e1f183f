/*
 * Builds the query exception and gives access to what it adds to TQException. The constructors
 * that take a number all delegate to the private one, which alone passes the fields to the base;
 * they differ in whether the text comes from the catalogue or the caller, and in which of inserts,
 * reason and positions they leave empty or 0. The wrapping and copy constructors go to the base
 * directly.
 */
#include "TQQueryException.h"

#include "PClsEnv.h"
#include "PCoreStatics.h"
#include "TQLogMessageInserts.h"

namespace {
// The result is a temporary that lives until the delegated constructor returns, so the text
// pointer taken from it must not be kept beyond that.
TQString catalogue(long n) { return PClsEnv::gantryMsg(static_cast<int>(n)); }
const TQLogMessageInserts& none() { return PCoreStatics::emptyInserts(); }
}  // namespace

// The number reaches the base as unsigned long, so a negative one wraps: -1 becomes the largest
// unsigned long.
TQQueryException::TQQueryException(const char* text, long n, const TQLogMessageInserts& inserts,
                                   long reason, long left, long right)
    : TQException(text, static_cast<unsigned long>(n), TQ_SEVERITY_DEFAULT, 0, "", inserts),
      _leftPosition(left),
      _rightPosition(right),
      _reason(reason) {}

TQQueryException::TQQueryException(long n) : TQQueryException(catalogue(n), n, none(), 0, 0, 0) {}
TQQueryException::TQQueryException(long n, TQLogMessageInserts& inserts)
    : TQQueryException(catalogue(n), n, inserts, 0, 0, 0) {}
TQQueryException::TQQueryException(long n, long reason)
    : TQQueryException(catalogue(n), n, none(), reason, 0, 0) {}
TQQueryException::TQQueryException(long n, long reason, TQLogMessageInserts& inserts)
    : TQQueryException(catalogue(n), n, inserts, reason, 0, 0) {}
TQQueryException::TQQueryException(long n, long left, long right)
    : TQQueryException(catalogue(n), n, none(), 0, left, right) {}
TQQueryException::TQQueryException(long n, TQLogMessageInserts& inserts, long left, long right)
    : TQQueryException(catalogue(n), n, inserts, 0, left, right) {}
TQQueryException::TQQueryException(long n, const char* text)
    : TQQueryException(text, n, none(), 0, 0, 0) {}
TQQueryException::TQQueryException(long n, TQLogMessageInserts& inserts, const char* text)
    : TQQueryException(text, n, inserts, 0, 0, 0) {}
TQQueryException::TQQueryException(long n, long reason, const char* text)
    : TQQueryException(text, n, none(), reason, 0, 0) {}
TQQueryException::TQQueryException(long n, long reason, TQLogMessageInserts& inserts, const char* text)
    : TQQueryException(text, n, inserts, reason, 0, 0) {}
TQQueryException::TQQueryException(long n, long left, long right, const char* text)
    : TQQueryException(text, n, none(), 0, left, right) {}
TQQueryException::TQQueryException(long n, TQLogMessageInserts& inserts, long left, long right,
                                   const char* text)
    : TQQueryException(text, n, inserts, 0, left, right) {}
// Same result as the overload taking n, left, right and text; only the argument order differs.
TQQueryException::TQQueryException(const char* text, long n, long left, long right)
    : TQQueryException(text, n, none(), 0, left, right) {}
TQQueryException::TQQueryException(const char* text, long n, TQLogMessageInserts& inserts, long left,
                                   long right)
    : TQQueryException(text, n, inserts, 0, left, right) {}

// Copies just the TQException part of other, which must not be null and stays the caller's to
// free. If other is itself a TQQueryException, its reason, positions and query string are not
// carried over: the reason becomes 0 and the positions are those given here.
TQQueryException::TQQueryException(TQException* other, long left, long right)
    : TQException(*other), _leftPosition(left), _rightPosition(right), _reason(0) {}

TQQueryException::TQQueryException(const TQQueryException& other) = default;

TQQueryException::~TQQueryException() = default;

const char* TQQueryException::name() const { return "TQQueryException"; }

void TQQueryException::setLeftPosition(long left) { _leftPosition = left; }
void TQQueryException::setRightPosition(long right) { _rightPosition = right; }
void TQQueryException::setQueryString(const char* query) { _queryString = query; }
long TQQueryException::leftPosition() { return _leftPosition; }
long TQQueryException::rightPosition() { return _rightPosition; }
long TQQueryException::reason() { return _reason; }
TQString TQQueryException::queryString() { return _queryString; }
