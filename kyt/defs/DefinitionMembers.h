#pragma once
// The special members that the definition objects of the data model
// (component and item types, their views, link, semantic and event types)
// declare alike: made for a datastore (none: bound to no datastore), copied
// member by member, and destroyed through the base they override. Each
// class defines them in its own source file.
class tqDatastore;

#define VLO_KYT_DEFINITION_MEMBERS(Class)             \
    explicit Class(tqDatastore* datastore = nullptr); \
    Class(const Class& other);                        \
    ~Class() override
