#pragma once
// The Tabra text index, its handle and its manager.
#include <memory>
#include <vector>

#include "PMutex.h"
#include "TextIndexWrapper.h"
#include "tqTabraTextIndexKYT.h"

class tqDatastore;

namespace TextIndexImpl {

// What the handle, the reader and the writer need beyond the interface.
class VLO_EXPORT TabraTextIndex : public tqTabraTextIndexKYT, public IndexUse {
public:
    virtual TQString attrName() const = 0;
    virtual void attrName(const TQString& name) = 0;
    virtual long componentTypeId() const = 0;
    virtual void componentTypeId(long id) = 0;
    // The held record itself.
    virtual const TQTextIndexDefKYT* definition() const = 0;
    ~TabraTextIndex() override;
};

class VLO_EXPORT TabraTextIndexImpl : public TabraTextIndex {
public:
    class ManagerImpl;

    // Takes the record over.
    explicit TabraTextIndexImpl(TQTextIndexDefKYT* definition);
    TabraTextIndexImpl(TQTextIndexDefKYT* definition, const TQString& attrName, long componentTypeId);
    explicit TabraTextIndexImpl(const TabraTextIndex& source);
    ~TabraTextIndexImpl() override;

    TQTextIndexTypeKYT type() const override;
    void addOption(tqTextIndexOptionKYT* option) override;
    void removeOption(const TQString& name) override;
    tqTextIndexOptionsKYT* options() override;
    void reserved1() override;
    void reserved2() override;
    void reserved3() override;
    void reserved4() override;
    void reserved5() override;
    void indexDefinition(const TQTextIndexDefKYT* definition) override;
    TQTextIndexDefKYT* indexDefinition() const override;
    void reserved6() override;
    void reserved7() override;
    void reserved8() override;
    void reserved9() override;
    void reserved10() override;
    TQString attrName() const override;
    void attrName(const TQString& name) override;
    long componentTypeId() const override;
    void componentTypeId(long id) override;
    const TQTextIndexDefKYT* definition() const override;

private:
    TabraTextIndexImpl& operator=(const TabraTextIndexImpl&) = delete;

    std::unique_ptr<TQTextIndexDefKYT> _definition;
    TQString _attrName;
    long _componentTypeId;
};

// Shared between the datastore definition (or the process) and every handle
// that a definition object keeps: see TextIndexWrapper.h.
class VLO_EXPORT TabraTextIndexImpl::ManagerImpl : public tqTabraTextIndexKYT::Manager,
                                                   public std::enable_shared_from_this<ManagerImpl> {
public:
    static std::shared_ptr<ManagerImpl> create(tqDatastore* datastore);
    ~ManagerImpl() override;

    tqTextIndexOptionKYT* createTextIndexOption() override;
    tqTextIndexKYT* createTextIndex(const tqGenericTextIndexOptionsKYT* options) override;
    tqTextIndexKYT* createTextIndex() override;
    void reserved1() override;
    void reserved2() override;
    void reserved3() override;
    void reserved4() override;
    void reserved5() override;
    tqTabraTextIndexKYT* createTextIndex(const TQTextIndexDefKYT* definition) override;
    void reserved6() override;
    void reserved7() override;
    void reserved8() override;
    void reserved9() override;
    void reserved10() override;

    virtual tqTabraTextIndexKYT* createTextIndex(TQTextIndexDefKYT* definition, bool copyDefinition);
    virtual tqTabraTextIndexKYT* createReadOnlyTextIndex(TQTextIndexDefKYT* definition, const TQString& attrName,
                                                         long componentTypeId);
    virtual tqTabraTextIndexKYT* defaultTextIndex();
    virtual TQTextIndexDefKYT* indexDefinition(const tqGenericTextIndexOptionsKYT* options);
    // "*" for 0, else 0 and each multiple of step below limit.
    virtual TQString frequencyList(long step, long limit);
    virtual TQString updateFrequencyText(const tqGenericTextIndexOptionsKYT::Frequency* frequency);
    virtual void registerTextIndex(TabraTextIndex* index);
    virtual TabraTextIndex* copyTextIndex(const TabraTextIndex* index);

    BaseWrapper::Manager* handles();
    tqDatastore* datastore() const;
    // The datastore definition goes: frees the handles no definition holds.
    void detach();

private:
    explicit ManagerImpl(tqDatastore* datastore);
    ManagerImpl(const ManagerImpl&) = delete;
    ManagerImpl& operator=(const ManagerImpl&) = delete;
    tqTabraTextIndexKYT* _handleOn(TabraTextIndex* index, bool shared);

    tqDatastore* _datastore;
    BaseWrapper* _defaultHandle;
    BaseWrapper::Manager _handles;
    PMutex _defaultMutex;
};

class VLO_EXPORT TabraTextIndexWrapper : public BaseWrapper, public TabraTextIndex {
public:
    TabraTextIndexWrapper(TabraTextIndex* index, bool shared, BaseWrapper::Manager* registry,
                          TabraTextIndexImpl::ManagerImpl* manager);
    ~TabraTextIndexWrapper() override;

    tqTextIndexKYT* cloneWrapped(tqTextIndexKYT* index) override;
    tqTextIndexKYT* newWrapper(tqTextIndexKYT* index, bool shared) override;
    virtual TabraTextIndex* wrappedIndex() const;
    virtual TabraTextIndexImpl::ManagerImpl* indexManager() const;
    IndexUse* useOf(tqTextIndexKYT* index) const override;

    TQTextIndexTypeKYT type() const override;
    void addOption(tqTextIndexOptionKYT* option) override;
    void removeOption(const TQString& name) override;
    tqTextIndexOptionsKYT* options() override;
    void reserved1() override;
    void reserved2() override;
    void reserved3() override;
    void reserved4() override;
    void reserved5() override;
    void indexDefinition(const TQTextIndexDefKYT* definition) override;
    TQTextIndexDefKYT* indexDefinition() const override;
    void reserved6() override;
    void reserved7() override;
    void reserved8() override;
    void reserved9() override;
    void reserved10() override;
    TQString attrName() const override;
    void attrName(const TQString& name) override;
    long componentTypeId() const override;
    void componentTypeId(long id) override;
    const TQTextIndexDefKYT* definition() const override;

private:
    TabraTextIndexImpl::ManagerImpl* _manager;
};

// The process-wide manager for work without a datastore.
VLO_EXPORT TabraTextIndexImpl::ManagerImpl* processTabraManager();

}  // namespace TextIndexImpl
