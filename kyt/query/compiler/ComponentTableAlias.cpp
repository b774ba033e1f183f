/*
 * Identifies a table by its component type view id and tells repeated uses of it apart by an alias
 * number. Names are not stored: the name methods ask the query engine for them by view id and
 * return a new string that the caller must delete. The setters for reference status and attribute
 * raise a query error before they touch the field.
 */
#include "ComponentTableAlias.h"

#include "PQueryEngineKYT.h"
#include "PRaiseKYT.h"
#include "PTraceScopeKYT.h"
#include "TQLogMessageInserts.h"
#include "XQPEErrors.h"
#include "XQPELog.h"
#include "SqlLogicalExpression.h"

namespace {
constexpr unsigned long MAX_ALIAS = 18;
}  // namespace

ComponentTableAlias::ComponentTableAlias(long compTypeViewId_, long aliasNumber_, long referenceStatus_,
                                         long referenceAttrID_, long dereferenceTargetId_)
    : compTypeViewId(compTypeViewId_),
      aliasNumber(aliasNumber_),
      referenceStatus(referenceStatus_),
      referenceAttrID(referenceAttrID_),
      dereferenceTargetId(dereferenceTargetId_),
      amtpMarking(1),
      amMarking(1) {
    classId = 36;
}

// The alias number is left out, so two aliases of one table reached in the same way are
// equivalent. A null argument gives 0.
long ComponentTableAlias::isEquivalent(ComponentTableAlias* other) {
    PTraceScopeKYT scope(xqpe::semanticsLog(), "COMPONENTTABLEALIAS::ISEQUIVALENT(-)");
    return other && compTypeViewId == other->compTypeViewId && referenceAttrID == other->referenceAttrID &&
           referenceStatus == other->referenceStatus && dereferenceTargetId == other->dereferenceTargetId &&
           amtpMarking == other->amtpMarking && amMarking == other->amMarking;
}

ComponentTableAlias* ComponentTableAlias::copy() {
    return new ComponentTableAlias(compTypeViewId, aliasNumber, referenceStatus, referenceAttrID,
                                   dereferenceTargetId);
}

TQString* ComponentTableAlias::getComponentName(PQueryEngineKYT* qe) {
    return new TQString(qe->getComponentName(compTypeViewId));
}

TQString* ComponentTableAlias::getTableName(PQueryEngineKYT* qe) {
    return new TQString(qe->createTableName(compTypeViewId));
}

TQString* ComponentTableAlias::toString(PQueryEngineKYT* qe) {
    static constexpr const char* SCOPE = "COMPONENTTABLEALIAS::TOSTRING(qe)";
    return xqpe::traced(SCOPE, [&]() -> TQString* {
        TQString number(aliasNumber);
        TQString name = qe->getComponentName(compTypeViewId);
        // With alias number 12, room is 18 - 1 - 2 = 15, so a view name of 20 characters is cut to
        // 15 and the result has exactly 18.
        unsigned long room = MAX_ALIAS - 1 - number.length();
        auto* text = new TQString(name.length() < room ? name : name.subString(1, room));
        xqpe::append(*text, "_");
        xqpe::append(*text, number);
        return text;
    });
}

void ComponentTableAlias::setReferenceStatus(long status) {
    // Accepts 0 to 3; a rejected status raises 7125 and the old one stays.
    if (status < QE_NO_REFERENCE_STATUS || status > QE_AFTER_BACKWARD_REFERENCE_STATUS) {
        TQLogMessageInserts inserts = insertsKYT({TQString(status)});
        vloRaiseKYT(xqpe::queryError(7125, inserts, 0, 0),
                    {xqpe::SEMANTICS_FILE, "ComponentTableAlias::setReferenceStatus", __LINE__});
    }
    referenceStatus = status;
}

void ComponentTableAlias::setReferenceAttrID(long id) {
    // Zero is accepted; only a negative id raises 7126.
    if (id < 0) {
        TQLogMessageInserts inserts = insertsKYT({TQString(id)});
        vloRaiseKYT(xqpe::queryError(7126, inserts, 0, 0),
                    {xqpe::SEMANTICS_FILE, "ComponentTableAlias::setReferenceAttrID", __LINE__});
    }
    referenceAttrID = id;
}
