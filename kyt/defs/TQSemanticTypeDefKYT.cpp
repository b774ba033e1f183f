#include "TQSemanticTypeDefKYT.h"

#include "PKeywordTypeKYT.h"

VLO_KYT_KEYWORD_TYPE_SOURCE(TQSemanticTypeDefKYT, 14);
