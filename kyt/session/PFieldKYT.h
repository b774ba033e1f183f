#pragma once
// An inline pair of accessors over one member, for the internal classes
// whose values are kept as given: the setter stores the value, the getter
// answers it.
#define VLO_KYT_FIELD(Type, setter, getter, member) \
    void setter(Type value) { member = value; }     \
    Type getter() const { return member; }
