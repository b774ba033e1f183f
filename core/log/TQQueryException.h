/*
 * Declares an exception whose reason is fixed at construction, while positions and query string
 * can still be set later, for instance by a handler that knows the query. No public constructor
 * takes a reason together with positions; code that needs both uses a reason constructor and then
 * the position setters.
 */
#pragma once
#include "TQException.h"
#include "TQString.h"
#include "vloexport.h"

// The exception of query parsing and compilation: where in the query the
// error lies, a reason code and the query itself.
class VLO_EXPORT TQQueryException : public TQException {
public:
    explicit TQQueryException(long n);
    TQQueryException(long n, TQLogMessageInserts& inserts);
    // A literal 0 as reason does not compile, since it converts equally well to the const char* of
    // the text overload; 0L selects this one.
    TQQueryException(long n, long reason);
    TQQueryException(long n, long reason, TQLogMessageInserts& inserts);
    TQQueryException(long n, long left, long right);
    TQQueryException(long n, TQLogMessageInserts& inserts, long left, long right);
    TQQueryException(long n, const char* text);
    TQQueryException(long n, TQLogMessageInserts& inserts, const char* text);
    TQQueryException(long n, long reason, const char* text);
    TQQueryException(long n, long reason, TQLogMessageInserts& inserts, const char* text);
    TQQueryException(long n, long left, long right, const char* text);
    TQQueryException(long n, TQLogMessageInserts& inserts, long left, long right, const char* text);
    TQQueryException(const char* text, long n, long left, long right);
    TQQueryException(const char* text, long n, TQLogMessageInserts& inserts, long left, long right);
    // Wraps another exception: its texts, number, locations, code and state.
    TQQueryException(TQException* other, long left, long right);
    TQQueryException(const TQQueryException& other);
    ~TQQueryException() override;

    const char* name() const override;

    void setLeftPosition(long left);
    void setRightPosition(long right);
    void setQueryString(const char* query);
    long leftPosition();
    long rightPosition();
    long reason();
    TQString queryString();

private:
    TQQueryException(const char* text, long n, const TQLogMessageInserts& inserts, long reason,
                     long left, long right);

    long _leftPosition;
    long _rightPosition;
    long _reason;
    // Gets its content only from setQueryString or from copying another TQQueryException.
    TQString _queryString;
};
