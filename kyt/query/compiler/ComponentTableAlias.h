#pragma once
#include "vloexport.h"
// One table of a FROM clause under its alias, with how it was reached
// through references and whether the access-control pass must guard it.
#include "QEClassInstance.h"

class PQueryEngineKYT;
class TQString;

class VLO_EXPORT ComponentTableAlias : public QEClassInstance {
public:
    enum ReferenceStatus {
        QE_NO_REFERENCE_STATUS = 0,
        QE_BEFORE_REFERENCE_STATUS = 1,
        QE_AFTER_REFERENCE_STATUS = 2,
        QE_AFTER_BACKWARD_REFERENCE_STATUS = 3
    };

    ComponentTableAlias(long compTypeViewId, long aliasNumber, long referenceStatus, long referenceAttrID,
                        long dereferenceTargetId);
    int isComponentTableAlias() override { return 1; }
    virtual long isEquivalent(ComponentTableAlias* other);

    // A fresh alias for the same table: both markings start again at 1.
    ComponentTableAlias* copy();
    TQString* getComponentName(PQueryEngineKYT* qe);
    TQString* getTableName(PQueryEngineKYT* qe);
    // The view name cut so that name, "_" and number fit in 18 characters.
    TQString* toString(PQueryEngineKYT* qe);

    long getReferenceStatus() { return referenceStatus; }
    long getReferenceAttrID() { return referenceAttrID; }
    long getDereferenceTargetId() { return dereferenceTargetId; }
    long getAMTPMarking() { return amtpMarking; }
    long getAMMarking() { return amMarking; }
    void setReferenceStatus(long status);
    void setReferenceAttrID(long id);
    void setDereferenceTargetId(long viewId) { dereferenceTargetId = viewId; }
    void setAMTPMarking(long flag) { amtpMarking = flag; }
    void setAMMarking(long flag) { amMarking = flag; }

    long compTypeViewId;
    long aliasNumber;
    long referenceStatus;
    long referenceAttrID;
    long dereferenceTargetId;
    long amtpMarking;
    long amMarking;
};
