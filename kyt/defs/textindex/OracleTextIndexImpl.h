#pragma once
// The Oracle text index and its handle. The index keeps its preferences as
// option rows, the form the library server stores; frequencies and every
// option belong to the manager that made the index.
#include <memory>

#include "TextIndexOptionsImpl.h"
#include "TextIndexSlots.h"
#include "TextIndexWrapper.h"
#include "tqOracleTextIndexKYT.h"

// Each preference is a text by class name, read and set alike.
#define VLO_ORACLE_PREFERENCE_CALLS(name) \
    TQString name() const override;       \
    void name(const TQString& value) override;

// What the Oracle index and its handle both implement beyond the base calls.
#define VLO_ORACLE_TEXT_INDEX_CALLS                                                                   \
    VLO_ORACLE_PREFERENCE_CALLS(datastore)                                                            \
    VLO_ORACLE_PREFERENCE_CALLS(filter)                                                               \
    VLO_ORACLE_PREFERENCE_CALLS(lexer)                                                                \
    VLO_ORACLE_PREFERENCE_CALLS(wordlist)                                                             \
    VLO_ORACLE_PREFERENCE_CALLS(storage)                                                              \
    VLO_ORACLE_PREFERENCE_CALLS(stoplist)                                                             \
    VLO_ORACLE_PREFERENCE_CALLS(sectionGroup)                                                         \
    UpdateFrequency* updateFrequency() override;                                                      \
    void updateFrequency(UpdateFrequency* frequency) override;                                        \
    OptimizationFrequency* optimizationFrequency() override;                                          \
    void optimizationFrequency(OptimizationFrequency* frequency) override;                            \
    tqTextIndexOptionsKYT* otherOptions() override;                                                   \
    VLO_TEXT_INDEX_RESERVED_6_10                                                                      \
    TQString indexName() const override;                                                              \
    TQString attrName() const override;                                                               \
    ComponentTypeId* componentTypeId() const override;

namespace TextIndexImpl {

// The component type (view) an index belongs to.
class VLO_EXPORT ComponentTypeId {
public:
    explicit ComponentTypeId(long value);
    long value() const;

private:
    long _value;
};

// What the handle, the reader and the writer need beyond the interface.
class VLO_EXPORT OracleTextIndex : public tqOracleTextIndexKYT, public IndexUse {
public:
    virtual TQString indexName() const = 0;
    virtual TQString attrName() const = 0;
    virtual ComponentTypeId* componentTypeId() const = 0;
    ~OracleTextIndex() override;
};

class VLO_EXPORT OracleTextIndexImpl : public OracleTextIndex {
public:
    class ManagerImpl;
    class ParallelDegreeImpl;
    class MinutesImpl;
    class MemoryImpl;
    class UpdateFrequencyImpl;
    class OptimizationFrequencyImpl;
    class DefinedPreferencesImpl;

    explicit OracleTextIndexImpl(ManagerImpl* manager);
    OracleTextIndexImpl(const TQString& indexName, const TQString& attrName, const ComponentTypeId* id,
                        ManagerImpl* manager);
    // Settings objects are copied through the source's manager, never shared.
    explicit OracleTextIndexImpl(const OracleTextIndexImpl& source);
    ~OracleTextIndexImpl() override;

    VLO_TEXT_INDEX_CALLS
    VLO_ORACLE_TEXT_INDEX_CALLS

    virtual void setPreference(const TQString& preferenceClass, const TQString& value);
    virtual TQString preference(const TQString& preferenceClass) const;
    virtual void addSyncOptions(TextIndexOptionsImpl* options);
    virtual void addOptimizeOptions(TextIndexOptionsImpl* options);
    ManagerImpl* manager() const;

private:
    OracleTextIndexImpl& operator=(const OracleTextIndexImpl&) = delete;

    TextIndexOptionsImpl _options;
    UpdateFrequency* _updateFrequency;
    OptimizationFrequency* _optimizationFrequency;
    TQString _indexName;
    TQString _attrName;
    std::unique_ptr<ComponentTypeId> _componentTypeId;
    ManagerImpl* _manager;
};

class VLO_EXPORT OracleTextIndexWrapper
    : public TypedWrapper<OracleTextIndexWrapper, OracleTextIndex, OracleTextIndexImpl::ManagerImpl> {
public:
    using TypedWrapper::TypedWrapper;
    ~OracleTextIndexWrapper() override;

    tqTextIndexKYT* cloneWrapped(tqTextIndexKYT* index) override;
    VLO_ORACLE_TEXT_INDEX_CALLS
};

}  // namespace TextIndexImpl
