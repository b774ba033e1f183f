#pragma once
// The maker and owner of every object of the Oracle text-index model. Like
// the Tabra manager it lives in a shared core: handles that definition
// objects keep hold it alive after its datastore definition has gone.
#include <memory>
#include <vector>

#include "OracleTextIndexSettings.h"
#include "TextIndexSlots.h"

class tqDatastore;
namespace KYT {
class ResultSet;
}

namespace TextIndexImpl {

class VLO_EXPORT OracleTextIndexImpl::ManagerImpl : public tqOracleTextIndexKYT::Manager,
                                                    public std::enable_shared_from_this<ManagerImpl>,
                                                    public ManagerCore {
public:
    static std::shared_ptr<ManagerImpl> create(tqDatastore* datastore);
    ~ManagerImpl() override;

    VLO_TEXT_INDEX_MANAGER_CALLS
    OptimizationFrequency* createOptimizationFrequency(const TQString& interval) override;
    UpdateFrequency* createUpdateFrequency(const TQString& interval) override;
    ParallelDegree* createParallelDegree(unsigned long degree) override;
    Memory* createMemory(unsigned long size) override;
    Minutes* createMinutes(unsigned long minutes) override;
    DefinedPreferences* definedPreferences() override;
    VLO_TEXT_INDEX_RESERVED_6_10

    virtual tqTextIndexOptionKYT* createTextIndexOption(const TQString& name, const TQString& value,
                                                       const OptionKind& kind);
    virtual tqTextIndexOptionKYT* createTextIndexOption(const tqTextIndexOptionKYT& source);
    virtual tqTextIndexKYT* createTextIndex(const TQString& indexName, const TQString& attrName,
                                            const ComponentTypeId& id);
    virtual TextIndexOptionsImpl* createTextIndexOptions(const tqTextIndexOptionsKYT& source);
    virtual TextIndexOptionsImpl* createTextIndexOptions();
    virtual tqTextIndexKYT* defaultTextIndex();
    virtual DefinedPreferencesImpl* readDefinedPreferences();
    // The two 500-byte columns that GETDEFINEDPREFS's rows are fetched into.
    struct ColumnBuffers {
        static constexpr unsigned int FIELD = 500;
        char name[FIELD] = {};
        char preferenceClass[FIELD] = {};
    };
    virtual void fillDefinedPreferences(KYT::ResultSet& rows, ColumnBuffers& buffers,
                                        DefinedPreferencesImpl* preferences);
    virtual OracleTextIndexImpl* copyTextIndex(const OracleTextIndex& source);
    virtual void registerTextIndex(OracleTextIndexImpl* index);
    virtual void registerTextIndexOption(tqTextIndexOptionKYT* option);

private:
    // Objects of one sort, owned until the manager goes.
    template <class T>
    struct Registry {
        std::vector<std::unique_ptr<T>> made;
        PMutex mutex;
        T* add(T* object);
        void clear();
    };

    explicit ManagerImpl(tqDatastore* datastore);
    ManagerImpl(const ManagerImpl&) = delete;
    ManagerImpl& operator=(const ManagerImpl&) = delete;
    tqTextIndexKYT* _handleOn(OracleTextIndexImpl* index, bool shared);

    Registry<TextIndexOptionsImpl> _optionLists;
    Registry<tqTextIndexOptionKYT> _options;
    Registry<OptimizationFrequency> _optimizationFrequencies;
    Registry<UpdateFrequency> _updateFrequencies;
    Registry<Memory> _memories;
    Registry<Minutes> _minutes;
    Registry<ParallelDegree> _parallelDegrees;
    Registry<DefinedPreferencesImpl> _definedPreferences;
};

// The process-wide manager for work without a datastore.
VLO_EXPORT OracleTextIndexImpl::ManagerImpl* processOracleManager();

}  // namespace TextIndexImpl
