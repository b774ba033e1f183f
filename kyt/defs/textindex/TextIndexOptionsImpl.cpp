#include "TextIndexOptionsImpl.h"

#include <algorithm>

#include "PMutexWrapper.h"
#include "PThrow.h"

namespace TextIndexImpl {

namespace {
const unsigned long optionTextLimit = 100;

void checkRange(long value, long low, long high, const char* function, unsigned long line) {
    if (value < low || (high >= 0 && value > high)) vloRaiseCore<TQInvalidParameterException>(303, {function, line}, "");
}
}  // namespace

void checkOptionText(const TQString& text, const char* function, unsigned long line) {
    if (text.length() > optionTextLimit) vloRaiseCore<TQInvalidParameterException>(303, {function, line}, "");
}

TextIndexOptionImpl::TextIndexOptionImpl(const TQString& name, const TQString& value, const OptionKind& kind)
    : _name(name), _value(value), _kind(kind) {
    checkOptionText(name, "TextIndexImpl::TextIndexOptionImpl::TextIndexOptionImpl", __LINE__);
    checkOptionText(value, "TextIndexImpl::TextIndexOptionImpl::TextIndexOptionImpl", __LINE__);
}
TextIndexOptionImpl::TextIndexOptionImpl(const OptionKind& kind) : _kind(kind) {}
TextIndexOptionImpl::TextIndexOptionImpl(const TextIndexOptionImpl& other)
    : tqTextIndexOptionKYT(), _name(other._name), _value(other._value), _kind(other._kind) {}
TextIndexOptionImpl::~TextIndexOptionImpl() = default;

TQString TextIndexOptionImpl::name() const { return _name; }
void TextIndexOptionImpl::name(const TQString& name) {
    checkOptionText(name, "TextIndexImpl::TextIndexOptionImpl::name", __LINE__);
    _name = name;
}
TQString TextIndexOptionImpl::value() const { return _value; }
void TextIndexOptionImpl::value(const TQString& value) {
    checkOptionText(value, "TextIndexImpl::TextIndexOptionImpl::value", __LINE__);
    _value = value;
}
OptionKind TextIndexOptionImpl::kind() const { return _kind; }
void TextIndexOptionImpl::kind(const OptionKind& kind) { _kind = kind; }

TextIndexOptionsImpl::TextIndexOptionsImpl() = default;
TextIndexOptionsImpl::TextIndexOptionsImpl(const TextIndexOptionsImpl& other) : tqTextIndexOptionsKYT() {
    PMutexWrapper lock(&other._mutex, 1);
    _byName = other._byName;
    _names = other._names;
}
TextIndexOptionsImpl::~TextIndexOptionsImpl() = default;

unsigned long TextIndexOptionsImpl::count() const {
    PMutexWrapper lock(&_mutex, 1);
    return static_cast<unsigned long>(_byName.size());
}

tqTextIndexOptionKYT* TextIndexOptionsImpl::option(const TQString& name) const {
    PMutexWrapper lock(&_mutex, 1);
    auto found = _byName.find(name);
    return found == _byName.end() ? nullptr : found->second;
}

tqTextIndexOptionKYT* TextIndexOptionsImpl::option(unsigned long index) const {
    PMutexWrapper lock(&_mutex, 1);
    return option(index < _names.size() ? _names[index] : TQString(""));
}

void TextIndexOptionsImpl::_remove(const TQString& name) {
    if (_byName.erase(name) == 0) return;
    auto at = std::find(_names.begin(), _names.end(), name);
    if (at != _names.end()) _names.erase(at);
}

void TextIndexOptionsImpl::addOption(tqTextIndexOptionKYT* option) {
    if (option == nullptr) return;
    const TQString name = option->name();
    PMutexWrapper lock(&_mutex, 1);
    _remove(name);
    _byName[name] = option;
    _names.push_back(name);
}

void TextIndexOptionsImpl::removeOption(const TQString& name) {
    PMutexWrapper lock(&_mutex, 1);
    _remove(name);
}

using Generic = GenericTextIndexOptionsImpl;

Generic::FrequencyImpl::FrequencyImpl() : _minutes(0), _hours(0), _days(0) {}
Generic::FrequencyImpl::~FrequencyImpl() = default;
long Generic::FrequencyImpl::minutes() const { return _minutes; }
void Generic::FrequencyImpl::minutes(long minutes) {
    checkRange(minutes, 0, 60, "TextIndexImpl::GenericTextIndexOptionsImpl::FrequencyImpl::minutes", __LINE__);
    _minutes = minutes;
}
long Generic::FrequencyImpl::hours() const { return _hours; }
void Generic::FrequencyImpl::hours(long hours) {
    checkRange(hours, 0, 24, "TextIndexImpl::GenericTextIndexOptionsImpl::FrequencyImpl::hours", __LINE__);
    _hours = hours;
}
long Generic::FrequencyImpl::days() const { return _days; }
void Generic::FrequencyImpl::days(long days) {
    checkRange(days, 0, -1, "TextIndexImpl::GenericTextIndexOptionsImpl::FrequencyImpl::days", __LINE__);
    _days = days;
}
long Generic::FrequencyImpl::totalMinutes() const { return minutes() + 60 * hours() + 1440 * days(); }

Generic::ManagerImpl::ManagerImpl() = default;
Generic::ManagerImpl::~ManagerImpl() {
    for (GenericTextIndexOptionsImpl* o : _madeOptions) delete o;
    for (FrequencyImpl* f : _madeFrequencies) delete f;
}
tqGenericTextIndexOptionsKYT* Generic::ManagerImpl::createGenericTextIndexOptions() {
    auto* made = new GenericTextIndexOptionsImpl();
    PMutexWrapper lock(&_optionsMutex, 1);
    _madeOptions.push_back(made);
    return made;
}
tqGenericTextIndexOptionsKYT::Frequency* Generic::ManagerImpl::createFrequency() {
    auto* made = new FrequencyImpl();
    PMutexWrapper lock(&_frequenciesMutex, 1);
    _madeFrequencies.push_back(made);
    return made;
}

Generic::GenericTextIndexOptionsImpl() : _frequency(nullptr), _filter(nullptr), _contentLocation(nullptr) {}
Generic::~GenericTextIndexOptionsImpl() = default;
const tqGenericTextIndexOptionsKYT::Frequency* Generic::frequency() const { return _frequency; }
void Generic::frequency(const Frequency* frequency) { _frequency = frequency; }
const tqGenericTextIndexOptionsKYT::Filter* Generic::filter() const { return _filter; }
void Generic::filter(const Filter* filter) { _filter = filter; }
const tqGenericTextIndexOptionsKYT::ContentLocation* Generic::contentLocation() const { return _contentLocation; }
void Generic::contentLocation(const ContentLocation* location) { _contentLocation = location; }

}  // namespace TextIndexImpl
