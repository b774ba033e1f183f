#pragma once
// The string-like editing operations of the large-object interfaces
// (tqBlob, tqClob), which the core library does not offer: each answers
// TQUsageError 341 naming the class's operation. One definition serves
// both classes, whose operations differ only in the class they edit.
#include "PThrow.h"

#define VLO_CONTENT_EDITS_NOT_OFFERED(Class)                                    \
    Class& Class::operator+=(const TQString&) {                                 \
        throwUsageError(341, #Class "::operator`+='", #Class "::operator+=()"); \
    }                                                                           \
    Class& Class::operator+=(const Class&) {                                    \
        throwUsageError(341, #Class "::operator`+='", #Class "::operator+=()"); \
    }                                                                           \
    long Class::indexOf(const Class&, long) const {                             \
        throwUsageError(341, #Class "::indexOf", #Class "::indexOf()");         \
    }                                                                           \
    long Class::indexOf(const TQString&, long) const {                          \
        throwUsageError(341, #Class "::indexOf", #Class "::indexOf()");         \
    }                                                                           \
    TQString Class::subString(long, long) const {                               \
        throwUsageError(341, #Class "::subString", #Class "::subString");       \
    }                                                                           \
    Class& Class::remove(long, long) {                                          \
        throwUsageError(341, #Class "::remove", #Class "::remove()");           \
    }                                                                           \
    Class& Class::insert(const Class&, long) {                                  \
        throwUsageError(341, #Class "::insert", #Class "::insert()");           \
    }                                                                           \
    Class& Class::insert(const TQString&, long) {                               \
        throwUsageError(341, #Class "::insert", #Class "::insert()");           \
    }
