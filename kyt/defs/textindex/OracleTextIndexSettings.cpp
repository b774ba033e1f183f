#include "OracleTextIndexSettings.h"

#include "PMutexWrapper.h"
#include "PThrow.h"

namespace TextIndexImpl {

namespace {
const unsigned long intervalLimit = 100;

unsigned long counted(unsigned long value, const char* function, unsigned long line) {
    if (value == 0) vloRaiseCore<TQInvalidParameterException>(303, {function, line}, "");
    return value;
}
const TQString& checkedInterval(const TQString& text, const char* function, unsigned long line) {
    if (text.length() > intervalLimit) vloRaiseCore<TQInvalidParameterException>(303, {function, line}, "");
    return text;
}
}  // namespace

using Impl = OracleTextIndexImpl;

// The location names each count's own call.
#define VLO_ORACLE_COUNT(Kind, name)                                                                   \
    Impl::Kind::Kind(unsigned long value)                                                              \
        : _value(counted(value, "TextIndexImpl::OracleTextIndexImpl::" #Kind "::" #Kind, __LINE__)) {} \
    Impl::Kind::~Kind() = default;                                                                     \
    unsigned long Impl::Kind::name() const { return _value; }                                          \
    void Impl::Kind::name(unsigned long value) {                                                       \
        _value = counted(value, "TextIndexImpl::OracleTextIndexImpl::" #Kind "::" #name, __LINE__);    \
    }
VLO_ORACLE_COUNT(ParallelDegreeImpl, degree)
VLO_ORACLE_COUNT(MinutesImpl, minutes)
VLO_ORACLE_COUNT(MemoryImpl, size)
#undef VLO_ORACLE_COUNT

// The location names each frequency's own call.
#define VLO_ORACLE_FREQUENCY(Kind, Setting, setting)                                                            \
    Impl::Kind::Kind(const TQString& text)                                                                      \
        : _interval(checkedInterval(text, "TextIndexImpl::OracleTextIndexImpl::" #Kind "::" #Kind, __LINE__)),  \
          _parallelDegree(nullptr),                                                                             \
          _##setting(nullptr) {}                                                                                \
    Impl::Kind::~Kind() = default;                                                                              \
    TQString Impl::Kind::interval() const { return _interval; }                                                 \
    void Impl::Kind::interval(const TQString& text) {                                                           \
        _interval = checkedInterval(text, "TextIndexImpl::OracleTextIndexImpl::" #Kind "::interval", __LINE__); \
    }                                                                                                           \
    tqOracleTextIndexKYT::ParallelDegree* Impl::Kind::parallelDegree() const { return _parallelDegree; }        \
    void Impl::Kind::parallelDegree(ParallelDegree* degree) { _parallelDegree = degree; }                       \
    tqOracleTextIndexKYT::Setting* Impl::Kind::setting() const { return _##setting; }                           \
    void Impl::Kind::setting(Setting* value) { _##setting = value; }
VLO_ORACLE_FREQUENCY(UpdateFrequencyImpl, Memory, memory)
VLO_ORACLE_FREQUENCY(OptimizationFrequencyImpl, Minutes, maxTime)
#undef VLO_ORACLE_FREQUENCY

using Preferences = Impl::DefinedPreferencesImpl;

Preferences::PreferenceNamesImpl::PreferenceNamesImpl() = default;
Preferences::PreferenceNamesImpl::~PreferenceNamesImpl() = default;
unsigned long Preferences::PreferenceNamesImpl::count() const {
    PMutexWrapper lock(&_mutex, 1);
    return static_cast<unsigned long>(_names.size());
}
TQString Preferences::PreferenceNamesImpl::name(unsigned long index) const {
    PMutexWrapper lock(&_mutex, 1);
    return index < _names.size() ? _names[index] : TQString("");
}
void Preferences::PreferenceNamesImpl::addName(const TQString& name) {
    PMutexWrapper lock(&_mutex, 1);
    _names.push_back(name);
}

Preferences::DefinedPreferencesImpl() = default;
Preferences::~DefinedPreferencesImpl() = default;

void Preferences::_add(Class preferenceClass, const TQString& name) {
    if (!_lists[preferenceClass]) _lists[preferenceClass] = std::make_unique<PreferenceNamesImpl>();
    _lists[preferenceClass]->addName(name);
}

using Names = tqOracleTextIndexKYT::DefinedPreferences::PreferenceNames;
Names* Preferences::datastore() const { return _lists[DATASTORE].get(); }
Names* Preferences::filter() const { return _lists[FILTER].get(); }
Names* Preferences::lexer() const { return _lists[LEXER].get(); }
Names* Preferences::wordlist() const { return _lists[WORDLIST].get(); }
Names* Preferences::storage() const { return _lists[STORAGE].get(); }
Names* Preferences::stoplist() const { return _lists[STOPLIST].get(); }
Names* Preferences::sectionGroup() const { return _lists[SECTIONGROUP].get(); }
void Preferences::addDatastore(const TQString& name) { _add(DATASTORE, name); }
void Preferences::addFilter(const TQString& name) { _add(FILTER, name); }
void Preferences::addLexer(const TQString& name) { _add(LEXER, name); }
void Preferences::addWordlist(const TQString& name) { _add(WORDLIST, name); }
void Preferences::addStorage(const TQString& name) { _add(STORAGE, name); }
void Preferences::addStoplist(const TQString& name) { _add(STOPLIST, name); }
void Preferences::addSectionGroup(const TQString& name) { _add(SECTIONGROUP, name); }

}  // namespace TextIndexImpl
