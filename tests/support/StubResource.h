#pragma once
#include "TQString.h"
#include "tqResource.h"

// The smallest connector resource class: the content operations the
// framework leaves pure do nothing here, so tests see the framework's own
// bodies everywhere else.
class StubResource : public tqResource {
public:
    StubResource() = default;
    StubResource(tqDatastore* ds, const char* objectType) : tqResource(ds, objectType, 4) {}
    using tqResource::isNull;
    using tqResource::setNull;
    using tqResource::operator=;

    void setNull() override {}
    int isNull() const override { return 1; }
    tqDataObjectBase& getContentToClientFile(const char*, int) const override {
        return const_cast<tqXDO&>(static_cast<const tqXDO&>(*this));
    }
    tqDataObjectBase& setContentFromClientFile(const char*) override { return static_cast<tqXDO&>(*this); }
    tqDataObjectBase& copyData(const tqXDO&) override { return static_cast<tqXDO&>(*this); }
    int isContentChanged() const override { return 0; }
    int isSet() const override { return 0; }
    tqXDO* cloneSkeleton() override { return new StubResource; }
    TQString getContent() override { return TQString(); }
    tqDataObjectBase& setContent(const TQString&) override { return static_cast<tqXDO&>(*this); }
};
