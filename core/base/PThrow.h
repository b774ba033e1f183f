#pragma once
#include "PCoreStatics.h"
#include "TQException.h"
#include "TQExceptionBase.h"
#include "TQExceptionLocation.h"
#include "TQString.h"
#include "vloexport.h"

#include <concepts>
#include <source_location>

class TQLogMessageInserts;

// std::source_location where the standard library has it; a compiler whose
// library lacks it (clang before its builtin, as the fuzzers build) gets the
// same file and line from __builtin_FILE and __builtin_LINE.
#if defined(__cpp_lib_source_location)
using PSourceLocation = std::source_location;
#else
struct PSourceLocation {
    static constexpr PSourceLocation current(const char* file = __builtin_FILE(),
                                             unsigned line = __builtin_LINE()) noexcept {
        return PSourceLocation{file, line};
    }
    constexpr const char* file_name() const noexcept { return fileName; }
    constexpr unsigned line() const noexcept { return lineNumber; }

    const char* fileName;
    unsigned lineNumber;
};
#endif

// Where a throw happens: source file, qualified method name, line. The
// method name is the one the code gives; the file and line are those of the
// code that raises, taken through std::source_location where the site is
// built (so the build's prefix maps give the file names locations read:
// "kyt/PTxManagerKYT.cpp"). A raise family takes the site where it would
// take the method name, and a plain name converts at the call:
//     throwUsageError(303, "TQDatastoreKYT::connect", " [user]");
// A helper that raises for its caller and was given the caller's line passes
// it on ({function, line}: this file, that line); code whose location names
// another file (a part of a class split over several files, a generated
// parser) gives it explicitly ({"kyt/PQueryEngineKYT", function, line}).
struct PThrowSite {
    PThrowSite(const char* function, PSourceLocation at = PSourceLocation::current())
        : file(at.file_name()), function(function), line(at.line()) {}
    template <std::integral Line>
    PThrowSite(const char* function, Line line, PSourceLocation at = PSourceLocation::current())
        : file(at.file_name()), function(function), line(static_cast<unsigned long>(line)) {}
    template <std::integral Line>
    PThrowSite(const char* file, const char* function, Line line)
        : file(file), function(function), line(static_cast<unsigned long>(line)) {}

    const char* file;
    const char* function;
    unsigned long line;
};

// The location a site is recorded as: the file is named without its
// suffix ("common/tqDatastore"), as the system's locations always read.
VLO_EXPORT TQExceptionLocation vloLocation(const PThrowSite& site);

// The writer of a throw's log entry. The log sits above the exceptions and
// installs it as the library loads (TQLogAccessor.cpp), ahead of the
// library's ordinary load-time objects; without one a throw writes no entry.
using PThrowLogWriter = void (*)(const tqLogException& exception);
VLO_EXPORT void vloSetThrowLogWriter(PThrowLogWriter writer);

// The steps of every throw that come after construction: mark the exception
// as on its way, record the site, log it at error level.
VLO_EXPORT void vloPrepareThrow(TQExceptionBase& exception, const PThrowSite& site);

// The exception vloRaise throws, built from an already composed message
// text, marked, located and logged, for a caller that throws it itself: a
// function that composes a failure returns it, and the call site throws
// (`throw pError::failure(code, {...})`).
template <class E>
E vloPrepared(const char* text, unsigned long errorId, const PThrowSite& site,
              const TQLogMessageInserts& inserts = PCoreStatics::emptyInserts(), long errorCode = 0,
              const char* errorState = "",
              TQExceptionBase::TQSeverity severity = TQExceptionBase::TQ_SEVERITY_DEFAULT) {
    E exception(text, errorId, severity, errorCode, errorState, inserts);
    vloPrepareThrow(exception, site);
    return exception;
}

// The one throw sequence of the system: the exception of class E is built
// from an already composed message text, marked, located, logged and thrown
// by value. Connectors compose the text from their own catalogues; a
// connector whose failures carry a severity of their own gives it last.
// The family stays out of line and cold, so that a check on a hot path
// costs its caller a call and its arguments only.
template <class E>
[[noreturn, gnu::noinline, gnu::cold]] void vloRaise(
    const char* text, unsigned long errorId, const PThrowSite& site,
    const TQLogMessageInserts& inserts = PCoreStatics::emptyInserts(), long errorCode = 0, const char* errorState = "",
    TQExceptionBase::TQSeverity severity = TQExceptionBase::TQ_SEVERITY_DEFAULT) {
    throw vloPrepared<E>(text, errorId, site, inserts, errorCode, errorState, severity);
}

// Throws E with the core catalogue's text of `messageId` followed by
// `appended`; a null `appended` appends the qualified method name, the most
// common form ("Function not available :tqDatastore::connect").
template <class E>
[[noreturn, gnu::noinline, gnu::cold]] void vloRaiseCore(
    unsigned long messageId, const PThrowSite& site, const char* appended = nullptr,
    const TQLogMessageInserts& inserts = PCoreStatics::emptyInserts()) {
    TQString text = PCoreStatics::coreMessage(messageId, appended ? appended : site.function);
    vloRaise<E>(text, messageId, site, inserts);
}

[[noreturn, gnu::noinline, gnu::cold]] inline void throwUsageError(unsigned long messageId, const PThrowSite& site,
                                                                   const char* appended = nullptr) {
    vloRaiseCore<TQUsageError>(messageId, site, appended);
}
