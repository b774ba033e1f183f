#pragma once
// A semantic type of the data model: an NLS keyword of class 14 with its code,
// name and a description per language. The value is kept here; the
// datastore definition does the work on the library server.
#include "TQKeywordTypeValueKYT.h"

class VLO_EXPORT TQSemanticTypeDefKYT : public TQDefinedKeywordTypeKYT<TQSemanticTypeDefKYT> {
public:
    VLO_KYT_DEFINITION_MEMBERS(TQSemanticTypeDefKYT);
    TQSemanticTypeDefKYT& operator=(const TQSemanticTypeDefKYT&) = delete;
};
