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
    if (object == nullptr)
        throwUsageError(400, "TQSortDDOId::getKey", " TQSortDDOId::getKey() ");
    return TQAny(const_cast<TQPid*>(object->getPidObject())->getPrimaryId());
}

int TQSortDDOId::compare(const TQAny* a, const TQAny* b) const {
    TQAny left = getKey(a);
    TQAny right = getKey(b);
    return TQSortString().compareTo(&left, &right);
}

int TQSortDDOId::lessThan(const TQAny* a, const TQAny* b) const { return compare(a, b) < 0 ? 1 : 0; }

int TQSortDDOId::greaterThan(const TQAny* a, const TQAny* b) const { return compare(a, b) > 0 ? 1 : 0; }

int TQSortDDOId::equals(const TQAny* a, const TQAny* b) const { return compare(a, b) == 0 ? 1 : 0; }

void TQSortDDOId::sort(TQAny** elements, int count, int order) {
    auto keys = psortkeys::build(elements, count, [this](const TQAny* e) { return getKey(e); });
    std::vector<TQAny*> keyArray = psortkeys::pointers(keys);
    TQSortString().quickSort(keyArray.data(), elements, 0, count - 1, order);
}
