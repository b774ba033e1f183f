#pragma once
// The fields the federated definitions (users, user groups, privileges,
// privilege groups and sets, access-control lists) keep in their bases: a
// new one starts with an empty name and description, and a copy takes its
// source's datastore, name and description before its own fields.

template <class T>
void fedStartNamed(T& definition) {
    definition.setName("");
    definition.setDescription("");
}

template <class T>
void fedCopyNamed(T& into, const T& from) {
    // The bases' getters are not const.
    auto& source = const_cast<T&>(from);
    into.setDatastore(source.getDatastore());
    into.setName(source.getName());
    into.setDescription(source.getDescription());
}
