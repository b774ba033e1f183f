/*
 * Defines the link type's members through the shared keyword-type macro.
 */
#include "TQLinkTypeDefKYT.h"

#include "PKeywordTypeKYT.h"

VLO_KYT_KEYWORD_TYPE_SOURCE(TQLinkTypeDefKYT, 4);
