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

const PProperty* PDataItemProperty::typeProperty() const {
    // Names are never held twice, so the one of that name is the one a
    // search finds; a name compares as a C text.
    if (const PProperty* held = properties.tryAt(typeAt.load(std::memory_order_relaxed))) {
        const char* b = held->name.GetString();
        if (b[0] == 't' && b[1] == 'y' && b[2] == 'p' && b[3] == 'e' && b[4] == '\0') return held;
    }
    const unsigned short found = properties.propertyId("type");
    typeAt.store(found, std::memory_order_relaxed);
    return properties.tryAt(found);
}
