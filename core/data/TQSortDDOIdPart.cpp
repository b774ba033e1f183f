/*
 * Builds one text key per element from two data items and leaves the sorting to sortByKeys, with
 * TQSortString ordering the keys.
 */
#include "TQSortDDOIdPart.h"

#include "PSortKeys.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDOBase.h"
#include "TQSortString.h"

TQSortDDOIdPart::TQSortDDOIdPart() = default;

TQSortDDOIdPart::~TQSortDDOIdPart() = default;

TQAny TQSortDDOIdPart::getKey(const TQAny* element) const {
    TQDDOBase* object = psortkeys::dataObjectOf(element);
    unsigned short itemId = object ? object->dataId("TQPXItemId") : 0;
    unsigned short partId = object ? object->dataId("TQPartNo") : 0;
    // Id 0 means there is no such item, so getData is not called with it; part then stays an empty
    // TQAny and the check below refuses the element.
    TQAny part = partId > 0 ? object->getData(partId) : TQAny();
    if (itemId == 0 || partId == 0 ||
        (part.typeCode() != TQAny::tc_long && part.typeCode() != TQAny::tc_string))
        throwUsageError(400, "TQSortDDOIdPart::getKey", " TQSortDDOIdPart::getKey() ");
    TQString key = object->getData(itemId);
    // The part number is appended without a separator: item "A" gives "A7" for the long 7 and for
    // the string "7" alike.
    if (part.typeCode() == TQAny::tc_long) key += TQString(static_cast<long>(part));
    else key += static_cast<TQString>(part);
    return TQAny(key);
}

void TQSortDDOIdPart::sort(TQAny** elements, int count, int order) { sortByKeys(elements, count, order); }

// The keys are texts, compared as the string sorter compares them.
int TQSortDDOIdPart::compareKeys(const TQAny* a, const TQAny* b) const { return TQSortString().compareTo(a, b); }
