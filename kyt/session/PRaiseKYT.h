#pragma once
// The one raise family of the main connector, in the core family's order:
// the message number, the site, then what follows the text. The site names
// the location: `{function}` (or a PSpSiteKYT) gives the caller's file and
// line, `{file, function, line}` a file the system has always shown. A text
// composed elsewhere goes to vloRaise as it is.
#include <initializer_list>
#include <type_traits>

#include "PClsEnvKYT.h"
#include "PThrow.h"
#include "TQLogMessageInserts.h"

// The severity the refusals that list their values as inserts, and the
// routing service's failures, are raised with.
constexpr TQExceptionBase::TQSeverity kListedSeverityKYT = static_cast<TQExceptionBase::TQSeverity>(1);

// The connector's text of `id` followed directly by `appended`, raised as E
// with that id; `inserts` are listed after the text, which places none of its
// own.
template <class E = TQException>
[[noreturn]] void vloRaiseKYT(unsigned long id, const PThrowSite& site, const char* appended = nullptr,
                              const TQLogMessageInserts& inserts = PCoreStatics::emptyInserts(),
                              TQExceptionBase::TQSeverity severity = TQExceptionBase::TQ_SEVERITY_DEFAULT) {
    TQString text = PClsEnvKYT::gantryMsg(static_cast<int>(id));
    text += appended ? appended : "";
    vloRaise<E>(text, id, site, inserts, 0, "", severity);
}

// A refusal that names what it refuses: the connector's text of `id`, with
// " [name]" after it when a name is given; `inserts` go with it.
template <class E = TQUsageError>
[[noreturn]] void vloRaiseNamedKYT(unsigned long id, const PThrowSite& site, const char* name = nullptr,
                                   const TQLogMessageInserts& inserts = PCoreStatics::emptyInserts()) {
    const int message = static_cast<int>(id);
    vloRaise<E>(name != nullptr ? PClsEnvKYT::gantryMsg(message, name) : PClsEnvKYT::gantryMsg(message), id, site,
                inserts);
}

// A library-server failure: the connector's text of `id` with the server's
// text of `returnCode` (and " [name]" when a name is given), raised with the
// return code as its error code and the call's state text.
template <class E = TQException>
[[noreturn]] void vloRaiseLSKYT(unsigned long id, const PThrowSite& site, long returnCode, const TQString& state,
                                const char* name = nullptr) {
    const int message = static_cast<int>(id);
    const int rc = static_cast<int>(returnCode);
    TQString stateText = state;
    vloRaise<E>(name != nullptr ? PClsEnvKYT::gantryMsg(message, rc, name) : PClsEnvKYT::gantryMsg(message, rc), id,
                site, PCoreStatics::emptyInserts(), returnCode, stateText);
}

// A failure whose exception carries more than a text and its number (a
// query error's positions and reason code, a class chosen by a database
// code): either the exception, built where the failure was met, or what
// builds it when called (so that the failing branch holds no exception of
// its own); located at `site`, logged and thrown as it is. Kept out of line,
// as the failure branch it ends.
template <class Failure>
    requires std::derived_from<Failure, TQExceptionBase> ||
             std::derived_from<std::invoke_result_t<const Failure&>, TQExceptionBase>
[[noreturn, gnu::noinline, gnu::cold]] void vloRaiseKYT(Failure failure, const PThrowSite& site) {
    if constexpr (std::derived_from<Failure, TQExceptionBase>) {
        vloPrepareThrow(failure, site);
        throw failure;
    } else {
        auto exception = failure();
        vloPrepareThrow(exception, site);
        throw exception;
    }
}

// A text composed where the failure was met, with the message number it is
// raised under; it goes to vloRaise as it is.
struct PComposedTextKYT {
    TQString text;
    unsigned long id;
};

// The inserts of a message, in order.
inline TQLogMessageInserts insertsKYT(std::initializer_list<TQString> inserts) {
    TQLogMessageInserts list;
    for (const TQString& insert : inserts) list.insert(insert);
    return list;
}
