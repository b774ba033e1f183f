/*
 * Hands everything to TQException: one constructor passes id 0 and empty inserts, the other the
 * caller's inserts and id, the id cast to unsigned long.
 */
#include "PQuerySyntaxExceptionKYT.h"

#include "PCoreStatics.h"
#include "TQLogMessageInserts.h"

PQuerySyntaxExceptionKYT::PQuerySyntaxExceptionKYT(const char* text)
    : TQException(text, 0, TQExceptionBase::TQ_SEVERITY_DEFAULT, 0, "", PCoreStatics::emptyInserts()) {}

PQuerySyntaxExceptionKYT::PQuerySyntaxExceptionKYT(const char* text, long id, TQLogMessageInserts& inserts)
    : TQException(text, static_cast<unsigned long>(id), TQExceptionBase::TQ_SEVERITY_DEFAULT, 0, "", inserts) {}

PQuerySyntaxExceptionKYT::~PQuerySyntaxExceptionKYT() = default;
