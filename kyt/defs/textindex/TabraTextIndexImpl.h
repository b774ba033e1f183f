#pragma once
// The Tabra text index, its handle and its manager.
#include <memory>
#include <vector>

#include "PKeptRoomsOperators.h"
#include "PMutex.h"
#include "TextIndexSlots.h"
#include "TextIndexWrapper.h"
#include "tqTabraTextIndexKYT.h"

class tqDatastore;

// What the Tabra index and its handle both implement beyond the base calls.
#define VLO_TABRA_TEXT_INDEX_CALLS                                      \
    void indexDefinition(const TQTextIndexDefKYT* definition) override; \
    TQTextIndexDefKYT* indexDefinition() const override;                \
    VLO_TEXT_INDEX_RESERVED_6_10                                        \
    TQString attrName() const override;                                 \
    void attrName(const TQString& name) override;                       \
    long componentTypeId() const override;                              \
    void componentTypeId(long id) override;                             \
    const TQTextIndexDefKYT* definition() const override;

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

    VLO_TEXT_INDEX_CALLS
    VLO_TABRA_TEXT_INDEX_CALLS

private:
    TabraTextIndexImpl& operator=(const TabraTextIndexImpl&) = delete;

    std::unique_ptr<TQTextIndexDefKYT> _definition;
    TQString _attrName;
    long _componentTypeId;
};

// Shared between the datastore definition (or the process) and every handle
// that a definition object keeps: see TextIndexWrapper.h.
class VLO_EXPORT TabraTextIndexImpl::ManagerImpl : public tqTabraTextIndexKYT::Manager,
                                                   public std::enable_shared_from_this<ManagerImpl>,
                                                   public ManagerCore {
public:
    static std::shared_ptr<ManagerImpl> create(tqDatastore* datastore);
    ~ManagerImpl() override;

    VLO_TEXT_INDEX_MANAGER_CALLS
    tqTabraTextIndexKYT* createTextIndex(const TQTextIndexDefKYT* definition) override;
    VLO_TEXT_INDEX_RESERVED_6_10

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

private:
    explicit ManagerImpl(tqDatastore* datastore);
    ManagerImpl(const ManagerImpl&) = delete;
    ManagerImpl& operator=(const ManagerImpl&) = delete;
    tqTabraTextIndexKYT* _handleOn(TabraTextIndex* index, bool shared);
};

class VLO_EXPORT TabraTextIndexWrapper
    : public TypedWrapper<TabraTextIndexWrapper, TabraTextIndex, TabraTextIndexImpl::ManagerImpl> {
public:
    using TypedWrapper::TypedWrapper;
    ~TabraTextIndexWrapper() override;

    // Every getTextIndex of an attribute makes a handle that its caller
    // soon gives back: the thread reuses the memory of those it freed.
    VLO_KEPT_ROOMS_OPERATORS

    tqTextIndexKYT* cloneWrapped(tqTextIndexKYT* index) override;
    VLO_TABRA_TEXT_INDEX_CALLS
};

// The process-wide manager for work without a datastore.
VLO_EXPORT TabraTextIndexImpl::ManagerImpl* processTabraManager();

}  // namespace TextIndexImpl
