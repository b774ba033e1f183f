/*
 * Yields an element's dynamic data object or null, testing the type code before casting the
 * untyped value.
 */
#include "PSortKeys.h"

#include "TQDDOBase.h"

namespace psortkeys {

TQDDOBase* dataObjectOf(const TQAny* element) {
    if (element == nullptr || element->typeCode() != TQAny::tc_dobase || element->value() == nullptr)
        return nullptr;
    tqDataObjectBase* object = static_cast<tqDataObjectBase*>(element->value());
    short kind = object->protocol();
    if (kind != 5 && kind != 1) return nullptr;
    // Still null when a matching protocol comes from an unrelated class.
    return dynamic_cast<TQDDOBase*>(object);
}

}  // namespace psortkeys
