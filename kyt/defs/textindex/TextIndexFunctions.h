#pragma once
// How definition objects find the right text-index manager, turn the older
// settings record into a text index and back, and take, copy and give back
// text-index handles. Every function accepts null and objects that are not
// handles, and answers them with null or nothing.
#include "TQTextIndexDefKYT.h"
#include "TQTextIndexTypeKYT.h"

class tqDatastore;

namespace TextIndexImpl {

class BaseWrapper;

VLO_EXPORT tqTextIndexKYT::Manager* managerFor(const TQTextIndexTypeKYT& type, tqDatastore* datastore);
// A new private Tabra handle that takes the record over.
VLO_EXPORT tqTextIndexKYT* textIndexFromDef(TQTextIndexDefKYT* definition, tqDatastore* datastore);
// The record held by a Tabra index; null for Oracle indexes.
VLO_EXPORT TQTextIndexDefKYT* textIndexDefFrom(tqTextIndexKYT* index);
VLO_EXPORT tqTextIndexKYT* sameTextIndex(tqTextIndexKYT* index);
VLO_EXPORT tqTextIndexKYT* sharedTextIndex(tqTextIndexKYT* index);
VLO_EXPORT tqTextIndexKYT* privateTextIndex(tqTextIndexKYT* index);
VLO_EXPORT void releaseTextIndex(tqTextIndexKYT* index);
// The handle behind a text index; null for anything else.
VLO_EXPORT BaseWrapper* handleOf(tqTextIndexKYT* index);
// What a copy of a definition object holds, kept: a shared handle that
// later changes through the source do not reach. A shared handle the source
// holds is held once more (BaseWrapper::holdAgain); of a private one a new
// handle is made (BaseWrapper::copyForHolder). Only for a handle that a
// definition object holds, and given back with releaseHeldTextIndex.
VLO_EXPORT tqTextIndexKYT* textIndexForCopy(tqTextIndexKYT* index);
// A definition object gives back the handle it holds: the handle is
// released when no other copy holds it any longer.
VLO_EXPORT void releaseHeldTextIndex(tqTextIndexKYT* index);
VLO_EXPORT tqTextIndexKYT* defaultTextIndexFor(tqDatastore* datastore);
// Marks a handle as held by a definition object, so that it outlives the
// manager that made it until it is given back.
VLO_EXPORT tqTextIndexKYT* keepTextIndex(tqTextIndexKYT* index);

}  // namespace TextIndexImpl
