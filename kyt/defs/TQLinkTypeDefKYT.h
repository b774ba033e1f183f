#pragma once
// A link type of the data model: an NLS keyword of class 4 with its code,
// name and a description per language. The value is kept here; the
// datastore definition does the work on the library server.
#include "TQKeywordTypeValueKYT.h"

class VLO_EXPORT TQLinkTypeDefKYT : public TQDefinedKeywordTypeKYT<TQLinkTypeDefKYT> {
public:
    VLO_KYT_DEFINITION_MEMBERS(TQLinkTypeDefKYT);
    TQLinkTypeDefKYT& operator=(const TQLinkTypeDefKYT&) = delete;
};
