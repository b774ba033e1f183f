#pragma once
// Reading the reply of the preparing procedures for a resource item, and
// the token group that gives a content object its object token, resource
// managers and replicas.
#include "PLogHolderKYT.h"
#include "vloexport.h"

class PLogManagerKYT;
class PSpParmKYT;
class TQDDO;
class TQLobKYT;
class TQRMInfoKYT;

class VLO_EXPORT PExtractRSTokenStructKYT {
public:
    PExtractRSTokenStructKYT();
    ~PExtractRSTokenStructKYT();

    void extractRSToken(PSpParmKYT* parm, TQLobKYT* object, long operation, short action);
    // The object's record of the replica's resource manager and collection,
    // or a new one the caller adds.
    TQRMInfoKYT* extractReplicas(PSpParmKYT* parm, TQLobKYT* object, long operation, short action);

private:
    PExtractRSTokenStructKYT(const PExtractRSTokenStructKYT&) = delete;
    PExtractRSTokenStructKYT& operator=(const PExtractRSTokenStructKYT&) = delete;

    PLogHolderKYT _logger;
};

class VLO_EXPORT PExtractRSStructKYT {
public:
    PExtractRSStructKYT();
    ~PExtractRSStructKYT();

    void extract(PSpParmKYT* parm, TQDDO* ddo, long operation);

private:
    PExtractRSStructKYT(const PExtractRSStructKYT&) = delete;
    PExtractRSStructKYT& operator=(const PExtractRSStructKYT&) = delete;

    PLogHolderKYT _logger;
};
