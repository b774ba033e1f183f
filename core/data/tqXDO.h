#pragma once
#include "TQString.h"
#include "tqXDOBase.h"
#include "vloexport.h"

class TQAny;
class TQNVPair;
class TQPid;
class tqDatastore;
class tqExtension;

// The persistent side of a content object: identifier, datastore, the
// add/retrieve/update/delete cycle, client files, MIME, content and
// affiliated types, options, rank and extensions. Connectors derive their
// content classes from it and decide everything about the content itself;
// the core keeps only the state every content object shares (datastore,
// identifier pointer, class name, rank), answers queries harmlessly and
// raises TQUsageError 341 for each operation a connector must supply.
class VLO_EXPORT tqXDO : public tqXDOBase {
public:
    ~tqXDO() override;

    // 12 for every content object unless a subclass says otherwise.
    short protocol() const override;
    tqDataObjectBase& operator=(const tqDataObjectBase& other) override;
    virtual void setPid(const TQPid* pid);
    virtual const TQPid* getPid() const;
    virtual const TQPid* getPidObject() = 0;
    virtual void setPidObject(const TQPid* pid) = 0;
    virtual tqDataObjectBase& add(const char* fileName);
    virtual tqDataObjectBase& add();
    virtual tqDataObjectBase& retrieve(const char* fileName);
    virtual tqDataObjectBase& retrieve();
    virtual tqDataObjectBase& update(const char* fileName);
    virtual tqDataObjectBase& update();
    virtual tqDataObjectBase& del(int flush);
    virtual tqDataObjectBase& del();
    virtual tqDataObjectBase& getContentToClientFile(const char* afileName, int fileOption) const = 0;
    virtual tqDataObjectBase& setContentFromClientFile(const char* afileName) = 0;
    virtual tqDataObjectBase& copyData(const tqXDO& other) = 0;
    virtual int compareData(const tqXDO& other);
    virtual void setDatastore(tqDatastore* datastore);
    virtual tqDatastore* getDatastore() const;
    virtual int isContentChanged() const = 0;
    virtual int isSet() const = 0;
    // Length of the content held here; size() is the size in the datastore.
    virtual long length() const;
    virtual long size();
    // A new object of the same class, separately owned by the caller; what
    // it carries is the connector's choice (collections keep it as the copy
    // of a removed part).
    virtual tqXDO* cloneSkeleton() = 0;
    virtual unsigned long getAffiliatedType();
    virtual void setAffiliatedType(unsigned long type);
    virtual TQString getMimeType();
    virtual void setMimeType(const char* mimeType);
    virtual TQString getContentType();
    virtual void setContentType(const char* contentType);
    virtual TQString getContent() = 0;
    virtual tqDataObjectBase& setContent(const TQString& content) = 0;
    virtual void getOption(long option, TQAny& value);
    virtual void setOption(long option, TQAny& value);
    virtual long getRank();
    virtual void setRank(long rank);
    virtual void addExtension(const char* name, tqExtension* extension);
    virtual void removeExtension(const char* name);
    virtual const tqExtension* getExtension(const char* name);
    virtual void setKeyValues(const TQNVPair* pairs, long count);
    // The class name set by the application, or getObjectType() while it
    // is empty.
    virtual TQString getClassName();
    virtual void setClassName(const char* name);

    const tqDatastore* datastore() const;

protected:
    tqXDO();
    // Copies the rank; the copy has no datastore, no pid and no class name.
    tqXDO(const tqXDO& other);
    tqXDO& operator=(const tqXDO&) = delete;

    // The implementing class creates, fills and frees the identifier.
    const TQPid* _pid;

private:
    tqDatastore* _datastore;
    TQString _className;
    long _rank;
};
