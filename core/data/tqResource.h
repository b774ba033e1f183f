#pragma once
#include <cstdint>

#include "TQDDO.h"
#include "TQString.h"
#include "tqXDO.h"
#include "vloexport.h"

class TQAny;
class TQNVPair;
class TQPid;
class tqDatastore;
class tqExtension;

// A resource object: a data object and a content object in one. Its TQDDO
// side (first base) carries the identifier, the datastore, the data items
// and the persistence operations; its tqXDO side the content. Both faces
// share one datastore, one identifier object and one add, retrieve, update
// and delete, all taken from the TQDDO side; the content itself is the
// connector's (pure here, or TQUsageError 341). Each face keeps its own
// parent and root object. Collections accept resources as members and parts
// and copy them through cloneSkeleton(), which each connector's resource
// class implements. A connector's class repeats "using tqResource::setNull;",
// "using tqResource::isNull;" and "using tqResource::operator=;" beside its
// own bodies, so that the item-side forms stay reachable.
class VLO_EXPORT tqResource : public TQDDO, public tqXDO {
public:
    tqResource(const char* objectType, unsigned short size);
    tqResource(tqDatastore* datastore, const char* objectType, unsigned short size);
    ~tqResource() override;

    using TQDDO::add;
    using TQDDO::del;
    using TQDDO::retrieve;
    using TQDDO::update;
    using tqXDO::add;
    using tqXDO::del;
    using tqXDO::retrieve;
    using tqXDO::update;
    using TQDDO::isNull;
    using TQDDO::setNull;
    using tqXDO::isNull;
    using tqXDO::setNull;

    // 13 on both faces.
    short protocol() const override;

    // Shared by both faces: the TQDDO side's identifier and datastore.
    const TQPid* getPidObject() override;
    void setPidObject(const TQPid* pid) override;
    void setDatastore(tqDatastore* datastore) override;
    tqDatastore* getDatastore() const override;
    // Both faces hand the whole object to the bound datastore (422 when
    // none is bound) and return the object itself.
    tqDataObjectBase& add() override;
    tqDataObjectBase& retrieve() override;
    tqDataObjectBase& update() override;
    tqDataObjectBase& del() override;

    // The content face.
    // Copies nothing: the content belongs to the connector's class.
    tqDataObjectBase& operator=(const tqDataObjectBase& other) override;
    tqDataObjectBase& add(const char* fileName) override;
    tqDataObjectBase& retrieve(const char* fileName) override;
    tqDataObjectBase& update(const char* fileName) override;
    tqDataObjectBase& del(int flush) override;
    int compareData(const tqXDO& other) override;
    long length() const override;
    long size() override;
    // A new object of the same class, owned by the caller, reached from
    // the tqXDO side; the caller converts it back to its TQDDO side.
    tqXDO* cloneSkeleton() override = 0;
    unsigned long getAffiliatedType() override;
    void setAffiliatedType(unsigned long type) override;
    TQString getMimeType() override;
    void setMimeType(const char* mimeType) override;
    TQString getContentType() override;
    void setContentType(const char* contentType) override;
    void getOption(long option, TQAny& value) override;
    void setOption(long option, TQAny& value) override;
    long getRank() override;
    void setRank(long rank) override;
    void addExtension(const char* name, tqExtension* extension) override;
    void removeExtension(const char* name) override;
    const tqExtension* getExtension(const char* name) override;
    void setKeyValues(const TQNVPair* pairs, long count) override;
    // The class name exactly as set: empty until setClassName, with no
    // other value standing in for it.
    TQString getClassName() override;
    void setClassName(const char* name) override;

protected:
    tqResource();

private:
    tqResource(const tqResource&) = delete;

    int32_t _rank;
    // What setClassName stored in the tqXDO part; kept here as well because
    // that part's reader puts another value in the place of an empty name.
    TQString _className;
};
