#include "PDataItemProperty.h"

PDataItemProperty::PDataItemProperty(const char* nameSpace, const char* name)
    : name(name), nameSpace(nameSpace), frozen(0) {}

PDataItemProperty::PDataItemProperty(const PDataItemProperty& other)
    : name(other.name), nameSpace(other.nameSpace), frozen(0), properties(other.properties) {}

PDataItemProperty::~PDataItemProperty() = default;

unsigned short PDataItemProperty::addProperty(const char* name) {
    return properties.addProperty(name, "PDataItemProperty::addProperty");
}

unsigned short PDataItemProperty::addProperty(const char* name, const TQAny& value) {
    return properties.addProperty(name, value, "PDataItemProperty::addProperty");
}

int PDataItemProperty::operator==(const PDataItemProperty& other) const {
    return nameSpace == other.nameSpace && name == other.name && frozen == other.frozen &&
                   properties == other.properties
               ? 1
               : 0;
}

const PProperty* PDataItemProperty::_findTypeProperty() const {
    const unsigned short found = properties.propertyId("type");
    typeAt.store(found, std::memory_order_relaxed);
    return properties.tryAt(found);
}
