/*
 * Sorts data objects by an id text: getKey makes the key, compareKeys orders two keys, and sort
 * leaves the rest to sortByKeys.
 */
#include "TQSortDDOId.h"

#include "PSortKeys.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDOBase.h"
#include "TQPid.h"
#include "TQSortString.h"

TQSortDDOId::TQSortDDOId() = default;

TQSortDDOId::~TQSortDDOId() = default;

TQAny TQSortDDOId::getKey(const TQAny* element) const {
    TQDDOBase* object = psortkeys::dataObjectOf(element);
    // An element without a data object has no id, so it must be refused before the pointer is used
    // below.
    if (object == nullptr)
        throwUsageError(400, "TQSortDDOId::getKey", " TQSortDDOId::getKey() ");
    return TQAny(const_cast<TQPid*>(object->getPidObject())->getPrimaryId());
}

void TQSortDDOId::sort(TQAny** elements, int count, int order) { sortByKeys(elements, count, order); }

// The keys are texts, compared as the string sorter compares them.
int TQSortDDOId::compareKeys(const TQAny* a, const TQAny* b) const { return TQSortString().compareTo(a, b); }
