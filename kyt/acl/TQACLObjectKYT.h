#pragma once
// The lifetime members that every access-control object of the main
// connector declares alike: made bare or for a datastore, copied deeply,
// never assigned, destroyed through its base.
class tqDatastore;

#define VLO_KYT_ACL_OBJECT(Class)                \
    Class();                                     \
    explicit Class(tqDatastore* ds);             \
    Class(const Class& other);                   \
    Class& operator=(const Class&) = delete;     \
    ~Class() override
