#pragma once
// A component-type definition as one of the two view classes. The
// definition cache makes views of exactly these two classes, and every
// look-up of a view by name and every new DDO asks which one it holds: a
// comparison of the type answers what the cast would at a fraction of its
// walk, and a definition of any other class still gets the cast.
#include <typeinfo>

#include "TQComponentTypeViewDefKYT.h"
#include "TQItemTypeViewDefKYT.h"

// The definition as a view (an item-type view is one too), or null.
inline TQComponentTypeViewDefKYT* asComponentViewKYT(TQComponentTypeDefKYT* def) {
    if (def == nullptr) return nullptr;
    const std::type_info& type = typeid(*def);
    if (type == typeid(TQItemTypeViewDefKYT)) return static_cast<TQItemTypeViewDefKYT*>(def);
    if (type == typeid(TQComponentTypeViewDefKYT)) return static_cast<TQComponentTypeViewDefKYT*>(def);
    return dynamic_cast<TQComponentTypeViewDefKYT*>(def);
}

// The definition as an item-type view, or null.
inline TQItemTypeViewDefKYT* asItemTypeViewKYT(TQComponentTypeDefKYT* def) {
    if (def == nullptr) return nullptr;
    const std::type_info& type = typeid(*def);
    if (type == typeid(TQItemTypeViewDefKYT)) return static_cast<TQItemTypeViewDefKYT*>(def);
    if (type == typeid(TQComponentTypeViewDefKYT)) return nullptr;
    return dynamic_cast<TQItemTypeViewDefKYT*>(def);
}
