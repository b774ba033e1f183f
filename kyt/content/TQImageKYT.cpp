/*
 * Marks image content apart from plain TQLobKYT content.
 */
#include "TQImageKYT.h"

#include "PContentObjectKYT.h"
#include "PLobResourceKYT.h"
#include "PSessionKYT.h"

VLO_KYT_CONTENT_OBJECT_DEFINITIONS(TQImageKYT, TQLobKYT)

void TQImageKYT::_setup() {
    // Replaces the "TQLobKYT" that _initDataMembers() set during base construction.
    tqResource::setClassName("TQImageKYT");
    _getResourceMeta()->setObjectType(3);
}
