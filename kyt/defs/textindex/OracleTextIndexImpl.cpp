/*
 * Holds the settings of one Oracle text index and the handle through which callers reach them.
 * Preferences are stored as named option rows, while the two frequencies are separate objects that
 * are turned into rows only when options() is called. The handle passes reads straight to the
 * wrapped index, but makes that index private before a write or before it hands out a frequency.
 * Objects created along the way come from the manager, which owns them, so the raw pointers here
 * are never deleted by the index.
 */
#include "OracleTextIndexImpl.h"

#include <string>

#include "OracleTextIndexManager.h"

tqOracleTextIndexKYT::~tqOracleTextIndexKYT() = default;
tqOracleTextIndexKYT::Manager::~Manager() = default;
tqOracleTextIndexKYT::ParallelDegree::~ParallelDegree() = default;
tqOracleTextIndexKYT::Minutes::~Minutes() = default;
tqOracleTextIndexKYT::Memory::~Memory() = default;
tqOracleTextIndexKYT::UpdateFrequency::~UpdateFrequency() = default;
tqOracleTextIndexKYT::OptimizationFrequency::~OptimizationFrequency() = default;
tqOracleTextIndexKYT::DefinedPreferences::~DefinedPreferences() = default;
tqOracleTextIndexKYT::DefinedPreferences::PreferenceNames::~PreferenceNames() = default;

namespace TextIndexImpl {

namespace {
const OptionKind& kindOf(const tqTextIndexOptionKYT* option) {
    // The kind is looked up again from its id, so the result is one of the shared OptionKind
    // objects whichever option it came from.
    auto* made = dynamic_cast<const TextIndexOptionImpl*>(option);
    // An option object of the application's own is a free option.
    return made != nullptr ? OptionKind::fromId(made->kind().id()) : OptionKind::OTHER;
}

TQString decimal(unsigned long value) { return TQString(std::to_string(value).c_str()); }

// The option names of a frequency: its interval, its parallel degree and
// its third setting.
struct FrequencyNames {
    const char* interval;
    const char* parallel;
    const char* other;
};
// Both frequencies render alike and differ only in these row names and in the third setting: a
// time limit for optimizing, a memory size for synchronizing.
constexpr FrequencyNames kOptimizeNames{"OPT_INTERVAL", "OPT_PARALLEL", "OPT_MAXTIME"};
constexpr FrequencyNames kSyncNames{"SYNC_INTERVAL", "SYNC_PARALLEL", "SYNC_MEMORY"};

// The third setting of each frequency and its count.
const tqOracleTextIndexKYT::Minutes* otherOf(const tqOracleTextIndexKYT::OptimizationFrequency* frequency) {
    return frequency->maxTime();
}
const tqOracleTextIndexKYT::Memory* otherOf(const tqOracleTextIndexKYT::UpdateFrequency* frequency) {
    return frequency->memory();
}
// Together with the otherOf() overloads, these let one template serve both frequencies: overload
// resolution picks maxTime() and minutes() for optimizing, memory() and size() for synchronizing.
unsigned long countOf(const tqOracleTextIndexKYT::Minutes* minutes) { return minutes->minutes(); }
unsigned long countOf(const tqOracleTextIndexKYT::Memory* memory) { return memory->size(); }

// The option rows of a frequency, none without one: the interval when there
// is one, then the parallel degree and the third setting when they are set.
void addFrequencyOptions(auto* manager, TextIndexOptionsImpl* options, const auto* frequency, const OptionKind& kind,
                         const FrequencyNames& names) {
    // An index without this frequency adds no rows. With interval "SYSDATE + 1", degree 2 and no
    // memory, a sync frequency adds SYNC_INTERVAL with that text and SYNC_PARALLEL with "2", and
    // leaves SYNC_MEMORY out.
    if (frequency == nullptr) return;
    const TQString interval = frequency->interval();
    if (interval.length() > 0) options->addOption(manager->createTextIndexOption(names.interval, interval, kind));
    if (auto* degree = frequency->parallelDegree())
        options->addOption(manager->createTextIndexOption(names.parallel, decimal(degree->degree()), kind));
    if (auto* other = otherOf(frequency))
        options->addOption(manager->createTextIndexOption(names.other, decimal(countOf(other)), kind));
}
}  // namespace

ComponentTypeId::ComponentTypeId(long value) : _value(value) {}
long ComponentTypeId::value() const { return _value; }

OracleTextIndex::~OracleTextIndex() = default;

OracleTextIndexImpl::OracleTextIndexImpl(ManagerImpl* manager)
    : _updateFrequency(nullptr), _optimizationFrequency(nullptr), _manager(manager) {}

// The id is copied, so the caller's object need not outlive this call. Null is allowed and makes
// componentTypeId() return null.
OracleTextIndexImpl::OracleTextIndexImpl(const TQString& indexName, const TQString& attrName,
                                         const ComponentTypeId* id, ManagerImpl* manager)
    : _updateFrequency(nullptr),
      _optimizationFrequency(nullptr),
      _indexName(indexName),
      _attrName(attrName),
      _componentTypeId(id != nullptr ? new ComponentTypeId(id->value()) : nullptr),
      _manager(manager) {}

// The frequencies start out null and are rebuilt in the body. Copying the pointers instead would
// let a change made through one index show up in the other, which would defeat the handle's
// copy-on-write.
OracleTextIndexImpl::OracleTextIndexImpl(const OracleTextIndexImpl& source)
    : OracleTextIndex(),
      _options(source._options),
      _updateFrequency(nullptr),
      _optimizationFrequency(nullptr),
      _indexName(source._indexName),
      _attrName(source._attrName),
      _componentTypeId(source._componentTypeId ? new ComponentTypeId(source._componentTypeId->value()) : nullptr),
      _manager(source._manager) {
    // Only settings present in the source are created again. One that is unset stays out of the
    // copy, so options() renders the same rows for both indexes.
    if (const UpdateFrequency* from = source._updateFrequency) {
        _updateFrequency = _manager->createUpdateFrequency(from->interval());
        if (from->parallelDegree() != nullptr)
            _updateFrequency->parallelDegree(_manager->createParallelDegree(from->parallelDegree()->degree()));
        if (from->memory() != nullptr) _updateFrequency->memory(_manager->createMemory(from->memory()->size()));
    }
    if (const OptimizationFrequency* from = source._optimizationFrequency) {
        _optimizationFrequency = _manager->createOptimizationFrequency(from->interval());
        if (from->parallelDegree() != nullptr)
            _optimizationFrequency->parallelDegree(_manager->createParallelDegree(from->parallelDegree()->degree()));
        if (from->maxTime() != nullptr)
            _optimizationFrequency->maxTime(_manager->createMinutes(from->maxTime()->minutes()));
    }
}

OracleTextIndexImpl::~OracleTextIndexImpl() = default;

TQTextIndexTypeKYT OracleTextIndexImpl::type() const { return TQTextIndexTypeKYT::ORACLE; }
void OracleTextIndexImpl::addOption(tqTextIndexOptionKYT* option) {
    if (option != nullptr) _options.addOption(option);
}
void OracleTextIndexImpl::removeOption(const TQString& name) { _options.removeOption(name); }

// Builds a new list on every call: first copies of the stored rows, then the optimize rows, then
// the sync rows. Rows added to the result do not reach _options, and the list belongs to the
// manager, so callers must not delete it.
tqTextIndexOptionsKYT* OracleTextIndexImpl::options() {
    TextIndexOptionsImpl* rendered = _manager->createTextIndexOptions(_options);
    addOptimizeOptions(rendered);
    addSyncOptions(rendered);
    return rendered;
}

void OracleTextIndexImpl::addOptimizeOptions(TextIndexOptionsImpl* options) {
    addFrequencyOptions(_manager, options, _optimizationFrequency, OptionKind::OPTIMIZE, kOptimizeNames);
}

void OracleTextIndexImpl::addSyncOptions(TextIndexOptionsImpl* options) {
    addFrequencyOptions(_manager, options, _updateFrequency, OptionKind::SYNC, kSyncNames);
}

// Returns null, not an empty list, when there is no free option. The list is made on the first
// match, so a call that finds nothing registers nothing with the manager. The rows in it are
// copies.
tqTextIndexOptionsKYT* OracleTextIndexImpl::otherOptions() {
    TextIndexOptionsImpl* others = nullptr;
    for (unsigned long i = 0; i < _options.count(); ++i) {
        tqTextIndexOptionKYT* option = _options.option(i);
        if (kindOf(option) != OptionKind::OTHER) continue;
        if (others == nullptr) others = _manager->createTextIndexOptions();
        others->addOption(_manager->createTextIndexOption(*option));
    }
    return others;
}

// A preference without a row reads as empty text, so one never set and one cleared look the same
// to the caller.
TQString OracleTextIndexImpl::preference(const TQString& preferenceClass) const {
    tqTextIndexOptionKYT* row = _options.option(preferenceClass);
    return row != nullptr ? row->value() : TQString("");
}

void OracleTextIndexImpl::setPreference(const TQString& preferenceClass, const TQString& value) {
    // Setting empty text clears the preference: lexer("") removes the LEXER row, and no row with
    // an empty value is stored.
    if (value.length() == 0) {
        _options.removeOption(preferenceClass);
        return;
    }
    // The manager owns the row from its creation, so nothing leaks if a later step throws; the row
    // then just never reaches _options.
    tqTextIndexOptionKYT* row = _manager->createTextIndexOption();
    row->name(preferenceClass);
    row->value(value);   // refuses an overlong value before the row is stored
    // createTextIndexOption() without arguments makes a row of kind OTHER. Unless the kind is
    // changed here, otherOptions() would list the preference as a free option.
    dynamic_cast<TextIndexOptionImpl*>(row)->kind(OptionKind::PREFERENCE);
    _options.addOption(row);
}

// The class name serves as the row name for both reading and writing. The same seven names select
// the list in fillDefinedPreferences(), so a renamed class has to change in both places.
#define VLO_ORACLE_PREFERENCE(getter, preferenceClass)                                             \
    TQString OracleTextIndexImpl::getter() const { return preference(preferenceClass); }              \
    void OracleTextIndexImpl::getter(const TQString& value) { setPreference(preferenceClass, value); }
VLO_ORACLE_PREFERENCE(datastore, "DATASTORE")
VLO_ORACLE_PREFERENCE(filter, "FILTER")
VLO_ORACLE_PREFERENCE(lexer, "LEXER")
VLO_ORACLE_PREFERENCE(wordlist, "WORDLIST")
VLO_ORACLE_PREFERENCE(storage, "STORAGE")
VLO_ORACLE_PREFERENCE(stoplist, "STOPLIST")
VLO_ORACLE_PREFERENCE(sectionGroup, "SECTIONGROUP")
#undef VLO_ORACLE_PREFERENCE

tqOracleTextIndexKYT::UpdateFrequency* OracleTextIndexImpl::updateFrequency() { return _updateFrequency; }
// Keeps the pointer without copying, so the frequency must live as long as the index uses it; one
// made by the manager does. Null takes the frequency away, and options() then adds no sync rows
// for it.
void OracleTextIndexImpl::updateFrequency(UpdateFrequency* frequency) { _updateFrequency = frequency; }
tqOracleTextIndexKYT::OptimizationFrequency* OracleTextIndexImpl::optimizationFrequency() {
    return _optimizationFrequency;
}
void OracleTextIndexImpl::optimizationFrequency(OptimizationFrequency* frequency) {
    _optimizationFrequency = frequency;
}
TQString OracleTextIndexImpl::indexName() const { return _indexName; }
TQString OracleTextIndexImpl::attrName() const { return _attrName; }
ComponentTypeId* OracleTextIndexImpl::componentTypeId() const { return _componentTypeId.get(); }
OracleTextIndexImpl::ManagerImpl* OracleTextIndexImpl::manager() const { return _manager; }

// ---------------------------------------------------------------- handle

OracleTextIndexWrapper::~OracleTextIndexWrapper() = default;

// The copy is taken from wrappedIndex(), not from the argument. copyTextIndex() registers it with
// the manager, so the handle refers to the clone without owning it.
tqTextIndexKYT* OracleTextIndexWrapper::cloneWrapped(tqTextIndexKYT*) {
    return static_cast<OracleTextIndex*>(_manager->copyTextIndex(*wrappedIndex()));
}

// setShared(false) has to come first, since it may replace the wrapped index, and wrappedIndex()
// is then asked again for the private one. If two handles share an index and one sets its lexer,
// only that handle's clone changes. Getters make no copy.
#define VLO_ORACLE_HANDLE_PREFERENCE(getter)                                             \
    TQString OracleTextIndexWrapper::getter() const { return wrappedIndex()->getter(); } \
    void OracleTextIndexWrapper::getter(const TQString& value) {                         \
        setShared(false);                                                                \
        wrappedIndex()->getter(value);                                                   \
    }
VLO_ORACLE_HANDLE_PREFERENCE(datastore)
VLO_ORACLE_HANDLE_PREFERENCE(filter)
VLO_ORACLE_HANDLE_PREFERENCE(lexer)
VLO_ORACLE_HANDLE_PREFERENCE(wordlist)
VLO_ORACLE_HANDLE_PREFERENCE(storage)
VLO_ORACLE_HANDLE_PREFERENCE(stoplist)
VLO_ORACLE_HANDLE_PREFERENCE(sectionGroup)
#undef VLO_ORACLE_HANDLE_PREFERENCE

// The frequency handed out can be changed in place: the copy comes first.
#define VLO_ORACLE_HANDLE_FREQUENCY(Frequency, getter)                  \
    tqOracleTextIndexKYT::Frequency* OracleTextIndexWrapper::getter() { \
        setShared(false);                                               \
        return wrappedIndex()->getter();                                \
    }                                                                   \
    void OracleTextIndexWrapper::getter(Frequency* frequency) {         \
        setShared(false);                                               \
        wrappedIndex()->getter(frequency);                              \
    }
VLO_ORACLE_HANDLE_FREQUENCY(UpdateFrequency, updateFrequency)
VLO_ORACLE_HANDLE_FREQUENCY(OptimizationFrequency, optimizationFrequency)
#undef VLO_ORACLE_HANDLE_FREQUENCY
tqTextIndexOptionsKYT* OracleTextIndexWrapper::otherOptions() { return wrappedIndex()->otherOptions(); }
TQString OracleTextIndexWrapper::indexName() const { return wrappedIndex()->indexName(); }
TQString OracleTextIndexWrapper::attrName() const { return wrappedIndex()->attrName(); }
// Points to an object the wrapped index owns, so it must not be deleted. It is null for an index
// made without an id.
ComponentTypeId* OracleTextIndexWrapper::componentTypeId() const { return wrappedIndex()->componentTypeId(); }

}  // namespace TextIndexImpl
