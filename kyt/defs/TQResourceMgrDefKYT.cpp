#include "TQResourceMgrDefKYT.h"

#include <cctype>

#include "os/OsWipe.h"
#include "TQAdminDomainDefKYT.h"
#include "TQAny.h"
#include "TQSequentialCollection.h"

namespace {

std::string stripped(const char* text) {
    std::string s = text != nullptr ? text : "";
    const size_t first = s.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return "";
    const size_t last = s.find_last_not_of(" \t\r\n\f\v");
    return s.substr(first, last - first + 1);
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

TQResourceMgrDefKYT::TQResourceMgrDefKYT()
    : _platform(0), _flags(0), _rmCode(0), _tokenDuration(0), _adminDomain(nullptr), _maxFileSize(0) {}

TQResourceMgrDefKYT::TQResourceMgrDefKYT(const char* name) : TQResourceMgrDefKYT() { setName(name); }

TQResourceMgrDefKYT::TQResourceMgrDefKYT(const char* name, short platform, const char* userid,
                                         const char* lastChanged, short flags, const char* inetAddress, short rmCode,
                                         long tokenDuration)
    : TQResourceMgrDefKYT() {
    setName(name);
    _platform = platform;
    setUserid(userid);
    setLastChanged(lastChanged);
    _flags = flags;
    setINETAddress(inetAddress);
    _rmCode = rmCode;
    _tokenDuration = tokenDuration;
}

TQResourceMgrDefKYT::TQResourceMgrDefKYT(const TQResourceMgrDefKYT& other)
    : _name(other._name),
      _platform(other._platform),
      _userid(other._userid),
      _lastChanged(other._lastChanged),
      _flags(other._flags),
      _inetAddress(other._inetAddress),
      _rmCode(other._rmCode),
      _tokenDuration(other._tokenDuration),
      _rmPasswd(other._rmPasswd),
      _rmUserid(other._rmUserid),
      _adminDomain(other._adminDomain != nullptr ? new TQAdminDomainDefKYT(*other._adminDomain) : nullptr),
      _version(other._version),
      _maxFileSize(other._maxFileSize) {
    for (const auto& [key, type] : other._accessTypes) _accessTypes[key] = std::make_unique<TQAccessTypeDef>(*type);
    for (const auto& [key, type] : other._removedAccessTypes)
        _removedAccessTypes[key] = std::make_unique<TQAccessTypeDef>(*type);
}

TQResourceMgrDefKYT::~TQResourceMgrDefKYT() {
    os::wipe(_rmPasswd);
    delete _adminDomain;
}

TQString TQResourceMgrDefKYT::getName() { return _name; }
void TQResourceMgrDefKYT::setName(const char* name) { _name = orEmpty(name); }
short TQResourceMgrDefKYT::getPlatform() { return _platform; }
void TQResourceMgrDefKYT::setPlatform(short platform) { _platform = platform; }
TQString TQResourceMgrDefKYT::getUserid() { return _userid; }
void TQResourceMgrDefKYT::setUserid(const char* userid) { _userid = orEmpty(userid); }
TQString TQResourceMgrDefKYT::getLastChanged() { return _lastChanged; }
void TQResourceMgrDefKYT::setLastChanged(const char* lastChanged) { _lastChanged = orEmpty(lastChanged); }
short TQResourceMgrDefKYT::getFlags() { return _flags; }
void TQResourceMgrDefKYT::setFlags(short flags) { _flags = flags; }
TQString TQResourceMgrDefKYT::getINETAddress() { return _inetAddress; }
void TQResourceMgrDefKYT::setINETAddress(const char* address) { _inetAddress = orEmpty(address); }
short TQResourceMgrDefKYT::getRMCode() { return _rmCode; }
void TQResourceMgrDefKYT::setRMCode(short code) { _rmCode = code; }
long TQResourceMgrDefKYT::getTokenDuration() { return _tokenDuration; }
void TQResourceMgrDefKYT::setTokenDuration(long duration) { _tokenDuration = duration; }
TQString TQResourceMgrDefKYT::getRMPasswd() { return TQString(_rmPasswd.c_str()); }
void TQResourceMgrDefKYT::setRMPasswd(const char* password) {
    os::wipe(_rmPasswd);
    _rmPasswd = orEmpty(password);
}
TQString TQResourceMgrDefKYT::getRMUserid() { return _rmUserid; }
void TQResourceMgrDefKYT::setRMUserid(const char* userid) { _rmUserid = orEmpty(userid); }
TQAdminDomainDefKYT* TQResourceMgrDefKYT::getAdminDomain() { return _adminDomain; }
void TQResourceMgrDefKYT::setAdminDomain(TQAdminDomainDefKYT* domain) {
    if (domain == _adminDomain) return;
    delete _adminDomain;
    _adminDomain = domain;
}
TQString TQResourceMgrDefKYT::getVersion() { return _version; }
void TQResourceMgrDefKYT::setVersion(const char* version) { _version = orEmpty(version); }
long TQResourceMgrDefKYT::getMaxFileSize() { return _maxFileSize; }
void TQResourceMgrDefKYT::setMaxFileSize(long size) { _maxFileSize = size; }

int TQResourceMgrDefKYT::isLANCacheEnabled() { return _flags & 1; }
void TQResourceMgrDefKYT::setLANCacheEnabled(int enabled) {
    _flags = static_cast<short>(enabled ? (_flags | 1) : (_flags & ~1));
}

int TQResourceMgrDefKYT::isServerAvailable(int which) {
    const short bit = which == 0 ? 2 : 4;
    return (_flags & bit) == 0 ? 1 : 0;
}

void TQResourceMgrDefKYT::setServerAvailable(int which, int available) {
    const short bit = which == 0 ? 2 : 4;
    _flags = static_cast<short>(available ? (_flags & ~bit) : (_flags | bit));
}

std::string TQResourceMgrDefKYT::_keyOf(TQAccessTypeDef& type) {
    return std::string(static_cast<const char*>(type.getName())) + ":" + std::to_string(type.getPortNumber());
}

tqCollection* TQResourceMgrDefKYT::_copies(const TypeList& list) {
    auto* out = new TQSequentialCollection();
    for (const auto& entry : list) {
        TQAny element(static_cast<void*>(new TQAccessTypeDef(*entry.second)));
        out->addElement(element);
    }
    return out;
}

tqCollection* TQResourceMgrDefKYT::getAccessType() { return _copies(_accessTypes); }
tqCollection* TQResourceMgrDefKYT::getRemovedAccessTypes() { return _copies(_removedAccessTypes); }

TQAccessTypeDef* TQResourceMgrDefKYT::_getAccessType_RO(const char* name) {
    TQAccessTypeDef* found = nullptr;
    for (const auto& entry : _accessTypes)
        if (entry.second != nullptr && entry.second->getName() == name) found = entry.second.get();
    return found;
}

void TQResourceMgrDefKYT::addAccessType(TQAccessTypeDef* type) {
    if (type == nullptr) return;
    const std::string key = _keyOf(*type);
    _accessTypes[key].reset(type);
    _removedAccessTypes.erase(key);
}

void TQResourceMgrDefKYT::_remove(TypeList::iterator found) {
    const std::string key = found->first;
    _removedAccessTypes[key] = std::move(found->second);
    _accessTypes.erase(found);
}

void TQResourceMgrDefKYT::removeAccessType(const char* name) {
    const std::string wanted = stripped(name);
    if (_accessTypes.empty() || name == nullptr || *name == '\0') return;
    for (auto it = _accessTypes.begin(); it != _accessTypes.end(); ++it) {
        if (sameIgnoringCase(stripped(it->second->getName()), wanted)) {
            _remove(it);
            return;
        }
    }
}

void TQResourceMgrDefKYT::removeAccessType(const char* name, long port) {
    auto found = _accessTypes.find(std::string(orEmpty(name)) + ":" + std::to_string(port));
    if (found != _accessTypes.end()) _remove(found);
}

void TQResourceMgrDefKYT::clearRemovedAccessTypes() { _removedAccessTypes.clear(); }
