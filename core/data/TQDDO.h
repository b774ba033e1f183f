#pragma once
#include <cstddef>
#include <new>

#include "TQDDOBase.h"
#include "PKeptRoomsOperators.h"
#include "vloexport.h"

class TQDDODef;
class TQNVPair;
class TQPid;
class tqDatastore;

// A dynamic data object bound to the datastore that holds it. add,
// retrieve, update and del forward to the datastore's object operation of
// the same kind and form, with this object first and the caller's options
// unchanged; what they do to the object is the connector's business. The
// datastore is not owned and must outlive the calls made through it.
class VLO_EXPORT TQDDO : public TQDDOBase {
public:
    TQDDO(unsigned short size = 10);
    TQDDO(const char* objectType, unsigned short size = 10);
    TQDDO(tqDatastore* datastore, const char* objectType, unsigned short size = 10);
    TQDDO(const TQPid& pid, unsigned short size = 10);
    TQDDO(tqDatastore* datastore, const TQPid& pid, unsigned short size = 10);
    // `definition` only sizes the room for items; it is neither shared nor
    // copied.
    TQDDO(tqDatastore* datastore, const TQPid& pid, TQDDODef* definition);
    // The shape of `model`, shared until either object changes its own (see
    // TQDDOBase), with empty values and a new identifier.
    TQDDO(tqDatastore* datastore, const char* objectType, TQDDOBase& model);
    // The same with a copy of `pid` as the identifier.
    TQDDO(tqDatastore* datastore, const TQPid& pid, TQDDOBase& model);
    ~TQDDO() override;

    // A thread reuses the memory of the data objects it freed (see
    // TQDDO.cpp); a derived class of another size takes the heap's.
    VLO_KEPT_ROOMS_OPERATORS

    short protocol() const override;

    // Null unbinds.
    virtual void setDatastore(tqDatastore* datastore);
    virtual tqDatastore* getDatastore() const;
    // Each raises TQUsageError 422 when no datastore is bound. They call
    // the datastore through what it installs (data/TQDDO_datastore.cpp).
    virtual tqDataObjectBase& add(const TQNVPair* options, long count);
    virtual tqDataObjectBase& add(long option);
    virtual tqDataObjectBase& add();
    virtual tqDataObjectBase& retrieve(const TQNVPair* options, long count);
    virtual tqDataObjectBase& retrieve(long option);
    virtual tqDataObjectBase& retrieve();
    virtual tqDataObjectBase& update(const TQNVPair* options, long count);
    virtual tqDataObjectBase& update(long option);
    virtual tqDataObjectBase& update();
    virtual tqDataObjectBase& del(const TQNVPair* options, long count);
    virtual tqDataObjectBase& del(long option);
    virtual tqDataObjectBase& del();

private:
    tqDatastore& _bound(const char* function, unsigned long line) const;
};
