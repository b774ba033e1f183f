#pragma once
// The Oracle text index and its handle. The index keeps its preferences as
// option rows, the form the library server stores; frequencies and every
// option belong to the manager that made the index.
#include <memory>

#include "TextIndexOptionsImpl.h"
#include "TextIndexWrapper.h"
#include "tqOracleTextIndexKYT.h"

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

    TQTextIndexTypeKYT type() const override;
    void addOption(tqTextIndexOptionKYT* option) override;
    void removeOption(const TQString& name) override;
    tqTextIndexOptionsKYT* options() override;
    void reserved1() override;
    void reserved2() override;
    void reserved3() override;
    void reserved4() override;
    void reserved5() override;
    TQString datastore() const override;
    void datastore(const TQString& value) override;
    TQString filter() const override;
    void filter(const TQString& value) override;
    TQString lexer() const override;
    void lexer(const TQString& value) override;
    TQString wordlist() const override;
    void wordlist(const TQString& value) override;
    TQString storage() const override;
    void storage(const TQString& value) override;
    TQString stoplist() const override;
    void stoplist(const TQString& value) override;
    TQString sectionGroup() const override;
    void sectionGroup(const TQString& value) override;
    UpdateFrequency* updateFrequency() override;
    void updateFrequency(UpdateFrequency* frequency) override;
    OptimizationFrequency* optimizationFrequency() override;
    void optimizationFrequency(OptimizationFrequency* frequency) override;
    tqTextIndexOptionsKYT* otherOptions() override;
    void reserved6() override;
    void reserved7() override;
    void reserved8() override;
    void reserved9() override;
    void reserved10() override;
    TQString indexName() const override;
    TQString attrName() const override;
    ComponentTypeId* componentTypeId() const override;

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

class VLO_EXPORT OracleTextIndexWrapper : public BaseWrapper, public OracleTextIndex {
public:
    OracleTextIndexWrapper(OracleTextIndex* index, bool shared, BaseWrapper::Manager* registry,
                           OracleTextIndexImpl::ManagerImpl* manager);
    ~OracleTextIndexWrapper() override;

    tqTextIndexKYT* cloneWrapped(tqTextIndexKYT* index) override;
    tqTextIndexKYT* newWrapper(tqTextIndexKYT* index, bool shared) override;
    virtual OracleTextIndex* wrappedIndex() const;
    virtual OracleTextIndexImpl::ManagerImpl* indexManager() const;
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
    TQString datastore() const override;
    void datastore(const TQString& value) override;
    TQString filter() const override;
    void filter(const TQString& value) override;
    TQString lexer() const override;
    void lexer(const TQString& value) override;
    TQString wordlist() const override;
    void wordlist(const TQString& value) override;
    TQString storage() const override;
    void storage(const TQString& value) override;
    TQString stoplist() const override;
    void stoplist(const TQString& value) override;
    TQString sectionGroup() const override;
    void sectionGroup(const TQString& value) override;
    UpdateFrequency* updateFrequency() override;
    void updateFrequency(UpdateFrequency* frequency) override;
    OptimizationFrequency* optimizationFrequency() override;
    void optimizationFrequency(OptimizationFrequency* frequency) override;
    tqTextIndexOptionsKYT* otherOptions() override;
    void reserved6() override;
    void reserved7() override;
    void reserved8() override;
    void reserved9() override;
    void reserved10() override;
    TQString indexName() const override;
    TQString attrName() const override;
    ComponentTypeId* componentTypeId() const override;

private:
    OracleTextIndexImpl::ManagerImpl* _manager;
};

}  // namespace TextIndexImpl
