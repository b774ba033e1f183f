#pragma once
// What the compiler's simple text-search syntax throws for a search text it
// cannot translate; the compiler turns it into a query error of its own.
#include "TQException.h"
#include "vloexport.h"

class TQLogMessageInserts;

class VLO_EXPORT PQuerySyntaxExceptionKYT : public TQException {
public:
    explicit PQuerySyntaxExceptionKYT(const char* text);
    PQuerySyntaxExceptionKYT(const char* text, long id, TQLogMessageInserts& inserts);
    ~PQuerySyntaxExceptionKYT() override;
};
