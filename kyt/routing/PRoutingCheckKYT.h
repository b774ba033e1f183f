#pragma once
// The attribute checks that every routing value class and the routing
// service's argument checks share: one message (3668) and one set of
// suffixes, so that a caller can tell from the text which value failed and
// by how much.
#include <climits>
#include <type_traits>

#include "PRaiseKYT.h"
#include "TQLogMessageInserts.h"
#include "TQString.h"

namespace routing {

// Refuses a null `value` (unless `nullAllowed`), then a byte length below
// `minLength` or above `maxLength`.
void checkText(const char* value, const char* name, unsigned long minLength, unsigned long maxLength,
               bool nullAllowed, const PThrowSite& site);
void checkPointer(const void* value, const char* name, const PThrowSite& site);
// Refuses a number below `minValue` or, unless it is LONG_MAX, above `maxValue`.
void checkValue(long value, const char* name, long minValue, long maxValue, const PThrowSite& site);

// The text of the catch-all failure: the core catalogue's text of 562, a
// blank, the source file without its suffix, a colon and the line; it is
// raised as TQException 562.
TQString internalText(const PThrowSite& site);

// The severity a routing failure the server reports is raised with, and its
// one insert (none when null).
constexpr TQExceptionBase::TQSeverity kSeverity = kListedSeverityKYT;
TQLogMessageInserts insertOf(const char* insert);

// The text as the setters keep it: copied and stripped.
TQString stripped(const char* text);

}  // namespace routing

// A text setter of a routing value class: the text is checked as the
// attribute holds it (not null, `minimum` to `maximum` bytes) and kept
// stripped in `field`.
#define VLO_KYT_ROUTING_TEXT_SETTER(Class, method, field, attribute, minimum, maximum)                        \
    void Class::method(const char* value) {                                                                   \
        routing::checkText(value, attribute, minimum, maximum, false, PThrowSite{#Class "::" #method, __LINE__}); \
        field = routing::stripped(value);                                                                     \
    }

// A number setter of a routing value class: the number is checked against
// the attribute's range and kept in `field`, in the field's own type.
#define VLO_KYT_ROUTING_VALUE_SETTER(Class, method, field, attribute, minimum, maximum)                   \
    void Class::method(int value) {                                                                       \
        routing::checkValue(value, attribute, minimum, maximum, PThrowSite{#Class "::" #method, __LINE__}); \
        field = static_cast<std::remove_reference_t<decltype(field)>>(value);                             \
    }
