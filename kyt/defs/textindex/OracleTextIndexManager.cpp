/*
 * Creates and owns the objects that make up Oracle text indexes, and reads the preferences defined
 * on the library server. Each factory method puts its object into a registry before returning a
 * plain pointer, so callers borrow what they get. Indexes leave the create calls wrapped in a
 * handle, and the default index is given out as shared handles on one object. The registries are
 * emptied in a fixed order when the manager is destroyed.
 */
#include "OracleTextIndexManager.h"

#include <cstring>

#include "KYTConnection.h"
#include "KYTGlobals.h"
#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PMutexWrapper.h"
#include "PSessionKYT.h"
#include "TQHandle.h"
#include "tqDatastore.h"

namespace TextIndexImpl {

using OracleManager = OracleTextIndexImpl::ManagerImpl;

template <class T>
T* OracleManager::Registry<T>::add(T* object) {
    // Ownership is taken before the lock and before the list grows, so the object is freed if
    // either step throws.
    std::unique_ptr<T> owned(object);
    PMutexWrapper lock(&mutex, 1);
    made.push_back(std::move(owned));
    return object;
}

template <class T>
void OracleManager::Registry<T>::clear() {
    PMutexWrapper lock(&mutex, 1);
    made.clear();
}

std::shared_ptr<OracleManager> OracleManager::create(tqDatastore* datastore) { return inCore(new OracleManager(datastore)); }

OracleManager::ManagerImpl(tqDatastore* datastore) : ManagerCore(datastore, this) {}

OracleManager::~ManagerImpl() {
    // Handles and text indexes first, defined preferences last.
    _handles.clear();
    // Objects go before those they point to: option lists before options, and frequencies before
    // the memories, minutes and degrees set on them.
    _optionLists.clear();
    _options.clear();
    _optimizationFrequencies.clear();
    _updateFrequencies.clear();
    _memories.clear();
    _minutes.clear();
    _parallelDegrees.clear();
    _definedPreferences.clear();
}


// The handle registers itself while it is constructed, so the pointer returned is not the caller's
// to delete outright. With shared set to true, the first write through the handle clones the
// index.
tqTextIndexKYT* OracleManager::_handleOn(OracleTextIndexImpl* index, bool shared) {
    return static_cast<OracleTextIndex*>(new OracleTextIndexWrapper(index, shared, &_handles, this));
}

void OracleManager::registerTextIndex(OracleTextIndexImpl* index) { _handles.adopt(index); }
void OracleManager::registerTextIndexOption(tqTextIndexOptionKYT* option) { _options.add(option); }

tqTextIndexOptionKYT* OracleManager::createTextIndexOption() {
    return _options.add(new TextIndexOptionImpl(OptionKind::OTHER));
}
tqTextIndexOptionKYT* OracleManager::createTextIndexOption(const TQString& name, const TQString& value,
                                                          const OptionKind& kind) {
    return _options.add(new TextIndexOptionImpl(name, value, kind));
}
tqTextIndexOptionKYT* OracleManager::createTextIndexOption(const tqTextIndexOptionKYT& source) {
    // Only the library's own option class carries a kind. A copy of an application's option
    // becomes a free option, in line with kindOf().
    auto* made = dynamic_cast<const TextIndexOptionImpl*>(&source);
    return _options.add(new TextIndexOptionImpl(source.name(), source.value(),
                                                made != nullptr ? made->kind() : OptionKind::OTHER));
}

TextIndexOptionsImpl* OracleManager::createTextIndexOptions() { return _optionLists.add(new TextIndexOptionsImpl()); }
TextIndexOptionsImpl* OracleManager::createTextIndexOptions(const tqTextIndexOptionsKYT& source) {
    TextIndexOptionsImpl* list = createTextIndexOptions();
    for (unsigned long i = 0; i < source.count(); ++i) list->addOption(createTextIndexOption(*source.option(i)));
    return list;
}

tqTextIndexKYT* OracleManager::createTextIndex() {
    auto* index = new OracleTextIndexImpl(this);
    // Registered before the handle is made, so the index already has a holder if building the
    // handle throws.
    registerTextIndex(index);
    return _handleOn(index, false);
}

tqTextIndexKYT* OracleManager::createTextIndex(const TQString& indexName, const TQString& attrName,
                                              const ComponentTypeId& id) {
    auto* index = new OracleTextIndexImpl(indexName, attrName, &id, this);
    registerTextIndex(index);
    return _handleOn(index, false);
}

tqTextIndexKYT* OracleManager::createTextIndex(const tqGenericTextIndexOptionsKYT* options) {
    if (options == nullptr || _datastore == nullptr) return nullptr;
    auto* index = new OracleTextIndexImpl(this);
    registerTextIndex(index);
    // Filter and content location are compared by address, so only the predefined constants match.
    // Any other value leaves the preference unset.
    if (options->filter() == &tqGenericTextIndexOptionsKYT::Filter::INSO) index->filter("CTXSYS.INSO_FILTER");
    if (options->contentLocation() == &tqGenericTextIndexOptionsKYT::ContentLocation::RESOURCE_MGR) {
        auto* kyt = datastoreKYTOf(_datastore);
        // The procedure name is qualified with the schema of the session: schema LIB gives
        // "LIB.KYTFETCHCONTENT".
        index->datastore((kyt != nullptr ? sessionOfKYT(*kyt).schemaName() : TQString("")) + ".KYTFETCHCONTENT");
    }
    // Only a frequency of the generic-options manager knows its total.
    auto* frequency = dynamic_cast<const GenericTextIndexOptionsImpl::FrequencyImpl*>(options->frequency());
    // Oracle date arithmetic counts in days, so minutes are divided by the 1440 in a day: a total
    // of 90 gives "SYSDATE + 90/1440".
    if (frequency != nullptr)
        index->updateFrequency(
            createUpdateFrequency(TQString("SYSDATE + ") + TQString(frequency->totalMinutes()) + "/1440"));
    return _handleOn(index, false);
}

OracleTextIndexImpl* OracleManager::copyTextIndex(const OracleTextIndex& source) {
    // The source must be the index itself. A handle is an OracleTextIndex too, but the reference
    // cast would throw std::bad_cast for it.
    auto* copy = new OracleTextIndexImpl(dynamic_cast<const OracleTextIndexImpl&>(source));
    registerTextIndex(copy);
    return copy;
}

tqTextIndexKYT* OracleManager::defaultTextIndex() {
    // The lock keeps two first callers from each building a default index. The stored handle is
    // shared, so sharedCopy() gives every caller a new handle on the same index, and a caller's
    // first change clones it without touching the default.
    PMutexWrapper lock(&_defaultMutex, 1);
    if (_defaultHandle == nullptr) {
        auto* index = new OracleTextIndexImpl(this);
        registerTextIndex(index);
        _defaultHandle = dynamic_cast<BaseWrapper*>(_handleOn(index, true));
    }
    return _defaultHandle->sharedCopy();
}

tqOracleTextIndexKYT::OptimizationFrequency* OracleManager::createOptimizationFrequency(const TQString& interval) {
    return _optimizationFrequencies.add(new OracleTextIndexImpl::OptimizationFrequencyImpl(interval));
}
tqOracleTextIndexKYT::UpdateFrequency* OracleManager::createUpdateFrequency(const TQString& interval) {
    return _updateFrequencies.add(new OracleTextIndexImpl::UpdateFrequencyImpl(interval));
}
tqOracleTextIndexKYT::ParallelDegree* OracleManager::createParallelDegree(unsigned long degree) {
    return _parallelDegrees.add(new OracleTextIndexImpl::ParallelDegreeImpl(degree));
}
tqOracleTextIndexKYT::Memory* OracleManager::createMemory(unsigned long size) {
    return _memories.add(new OracleTextIndexImpl::MemoryImpl(size));
}
tqOracleTextIndexKYT::Minutes* OracleManager::createMinutes(unsigned long minutes) {
    return _minutes.add(new OracleTextIndexImpl::MinutesImpl(minutes));
}

tqOracleTextIndexKYT::DefinedPreferences* OracleManager::definedPreferences() {
    // Asked for by administration screens, which show no list on failure.
    try {
        // Null can therefore mean a server that is not Oracle, a missing connection or a failed
        // call; the caller cannot tell these apart.
        return readDefinedPreferences();
    } catch (...) {
        return nullptr;
    }
}

OracleTextIndexImpl::DefinedPreferencesImpl* OracleManager::readDefinedPreferences() {
    // The procedure exists only on Oracle library servers.
    auto* kyt = datastoreKYTOf(_datastore);
    // These checks come before anything is created, so a null result leaves no list behind in the
    // registry.
    if (kyt == nullptr || sessionOfKYT(*kyt).dbType() != 1) return nullptr;
    TQHandle* handle = baseOfKYT(kyt)->connection();
    auto* session = handle != nullptr ? static_cast<PConnectHandleKYT*>(handle->handle()) : nullptr;
    if (session == nullptr || session->getConnection() == nullptr) return nullptr;
    // The column buffers are declared before the statement and its rows, so
    // they outlive every fetch and close that may still write into them.
    ColumnBuffers buffers;
    KYT::Statement statement(*session->getConnection(), "GETDEFINEDPREFS", PDBCallSpecKYT::getInstance());
    KYT::ResultSet rows(2);
    // The rows come back through the procedure's first parameter, so the result set has to be
    // bound before execute().
    statement.bind(1, rows);
    statement.execute();
    // Registered only once the call has succeeded. If a fetch throws later, the partly filled list
    // stays with the manager, but definedPreferences() still returns null.
    DefinedPreferencesImpl* preferences = _definedPreferences.add(new DefinedPreferencesImpl());
    fillDefinedPreferences(rows, buffers, preferences);
    rows.close();
    statement.close();
    return preferences;
}

void OracleManager::fillDefinedPreferences(KYT::ResultSet& rows, ColumnBuffers& buffers,
                                           DefinedPreferencesImpl* preferences) {
    const unsigned int field = ColumnBuffers::FIELD;
    char* name = buffers.name;
    char* preferenceClass = buffers.preferenceClass;
    // One byte less than the buffer is offered, which keeps the last byte free for a terminator.
    rows.bind(1, name, field - 1);
    rows.bind(2, preferenceClass, field - 1);
    using Add = void (DefinedPreferencesImpl::*)(const TQString&);
    static const struct {
        const char* preferenceClass;
        Add add;
    } classes[] = {{"DATASTORE", &DefinedPreferencesImpl::addDatastore},
                   {"FILTER", &DefinedPreferencesImpl::addFilter},
                   {"LEXER", &DefinedPreferencesImpl::addLexer},
                   {"WORDLIST", &DefinedPreferencesImpl::addWordlist},
                   {"STORAGE", &DefinedPreferencesImpl::addStorage},
                   {"STOPLIST", &DefinedPreferencesImpl::addStoplist},
                   {"SECTIONGROUP", &DefinedPreferencesImpl::addSectionGroup}};
    std::memset(name, 0, field);
    std::memset(preferenceClass, 0, field);
    while (rows.next()) {
        // A value that fills its column carries no terminator of its own.
        name[field - 1] = '\0';
        preferenceClass[field - 1] = '\0';
        // Names must match exactly, including case; a row of a class not in the table is skipped
        // without an error.
        for (const auto& c : classes)
            if (std::strcmp(preferenceClass, c.preferenceClass) == 0) (preferences->*c.add)(TQString(name));
        // Cleared before the next fetch so that no tail of a longer value remains: "MINE" written
        // without a terminator over "BASIC_LEXER" would read as "MINEC_LEXER".
        std::memset(name, 0, field);
        std::memset(preferenceClass, 0, field);
    }
}

OracleManager* processOracleManager() {
    return processManager<OracleManager>(oracleIndexManagerHolder, oracleIndexManagerMutex);
}

}  // namespace TextIndexImpl
