#pragma once
// Reading one value of a routing definition's DDO in one fixed way: a data
// item as a trimmed text, a long or a short, a property as a trimmed text,
// and the persistent identifier as a trimmed text. An absent item or
// property reads as an empty text; the numeric forms do not test for
// absence.
#include "TQAny.h"
#include "TQString.h"
#include "vloexport.h"

class TQDDO;
class tqDataObject;

VLO_EXPORT TQString anyToTrimmedString(TQAny value);
VLO_EXPORT TQString getPidString(tqDataObject* ddo);
VLO_EXPORT TQString getDataAsString(TQDDO* ddo, const char* attrName);
// The same for an item id from dataId or dataIds: 0 reads as absent.
VLO_EXPORT TQString getDataAsStringAt(TQDDO* ddo, unsigned short id);
VLO_EXPORT long getDataAsLong(TQDDO* ddo, const char* attrName);
VLO_EXPORT short getDataAsShort(TQDDO* ddo, const char* attrName);
VLO_EXPORT TQString getPropertyAsString(TQDDO* ddo, const char* propertyName);
