#pragma once
// What the content classes define alike. VLO_KYT_CONTENT_OBJECT_DEFINITIONS
// are the definitions behind VLO_KYT_CONTENT_OBJECT (TQLobKYT.h): each
// constructor builds the base the same way and then marks the object as of
// its class (`_setup`); a skeleton clone is a new object of the class for
// the same datastore.
#include <new>

#include "PSessionKYT.h"

#define VLO_KYT_CONTENT_OBJECT_DEFINITIONS(Class, Base)                                                   \
    Class::Class() : Base() { _setup(); }                                                                 \
    Class::Class(TQDatastoreKYT* ds) : Base(ds) { _setup(); }                                             \
    Class::Class(TQDatastoreKYT* ds, TQByteArray* content) : Base(ds, content) { _setup(); }              \
    tqXDO* Class::cloneSkeleton() {                                                                       \
        auto* ds = datastoreKYTOf(getDatastore());                                         \
        return _finishSkeleton(new (std::nothrow) Class(ds), #Class, #Class "::cloneSkeleton");            \
    }

// A value that a content object keeps in a member as it is given, with a
// getter and a setter that do nothing else.
#define VLO_KYT_CONTENT_VALUE(Class, Type, getter, setter, member) \
    Type Class::getter() { return member; }                        \
    void Class::setter(Type value) { member = value; }
