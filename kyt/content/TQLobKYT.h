#pragma once
// A content object of the main connector: a resource whose content lives on
// resource managers. It owns the replica set of its copies and reports each
// resource manager that received content under a transaction to that
// transaction's manager, so that the end of the transaction reaches it.
//
// PLACEHOLDER: what the transaction manager and the access records need of
// a content object (its codes, its replica set, the access record of a
// resource manager and collection, the report after a transfer); the
// content objects complete it. Content operations raise TQUsageError 341
// until then.
#include <memory>

#include "TQPidKYT.h"
#include "TQReplicaInfoKYT.h"
#include "tqResource.h"
#include "vloexport.h"

class TQDatastoreKYT;
class TQRMInfoKYT;
class PResourceMetaKYT;

class VLO_EXPORT TQLobKYT : public tqResource {
public:
    TQLobKYT(TQDatastoreKYT* ds, const char* objectType);
    ~TQLobKYT() override;

    using tqResource::isNull;
    using tqResource::setNull;
    using tqResource::operator=;

    // The object's identifier, whose object type names the item type.
    const TQPidKYT* getPidObject() override;

    int _getRMCode();
    void _setRMCode(int rmCode);
    int _getCollCode();
    void _setCollCode(int collCode);
    // Owned by the object.
    TQReplicaInfoKYT* getReplicaInfo();
    // The access record of that resource manager and collection, made and
    // completed from the configuration when the replica set has none. The
    // set keeps it.
    TQRMInfoKYT* getORCreateRMInfo(int rmCode, int collCode);
    // After content went to a resource manager under a transaction: the
    // transaction's manager notes the resource manager.
    void _updateObjectData();
    // The resource metadata, owned by the object; made on first use.
    PResourceMetaKYT* _getResourceMeta();
    void setPartNumber(int number);
    int getPartNumber();

    // The content face's null state: no content is held yet.
    void setNull() override;
    int isNull() const override;
    tqXDO* cloneSkeleton() override;
    tqDataObjectBase& getContentToClientFile(const char* fileName, int fileOption) const override;
    tqDataObjectBase& setContentFromClientFile(const char* fileName) override;
    tqDataObjectBase& copyData(const tqXDO& other) override;
    int isContentChanged() const override;
    int isSet() const override;
    TQString getContent() override;
    tqDataObjectBase& setContent(const TQString& content) override;

private:
    TQLobKYT(const TQLobKYT&) = delete;

    TQDatastoreKYT* _ds;
    int _rmCode;
    int _collCode;
    TQReplicaInfoKYT _replicaInfo;
    std::unique_ptr<PResourceMetaKYT> _meta;
};
