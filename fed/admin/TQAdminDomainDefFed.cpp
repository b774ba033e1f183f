#include "TQAdminDomainDefFed.h"

void TQAdminDomainDefFed::Names::set(const char** from, long n) {
    delete[] names;
    names = nullptr;
    count = 0;
    if (n <= 0 || from == nullptr) return;
    names = new TQString[static_cast<size_t>(n)];
    for (long i = 0; i < n; ++i) names[i] = from[i] != nullptr ? from[i] : "";
    count = n;
}

TQAdminDomainDefFed::TQAdminDomainDefFed() = default;

TQAdminDomainDefFed::TQAdminDomainDefFed(tqDatastore* datastore) : tqAdminDomainDef(datastore) {}

TQAdminDomainDefFed::TQAdminDomainDefFed(const TQAdminDomainDefFed& other)
    : tqAdminDomainDef(const_cast<TQAdminDomainDefFed&>(other).getDatastore()) {
    auto& source = const_cast<TQAdminDomainDefFed&>(other);
    setName(source.getName());
    setDescription(source.getDescription());
    setID(source.getID());
    setNLSLanguage(source.getNLSLanguage());
}

TQAdminDomainDefFed::~TQAdminDomainDefFed() = default;

TQString* TQAdminDomainDefFed::getUserNames(long& count) {
    count = _users.count;
    return _users.names;
}
void TQAdminDomainDefFed::setUserNames(const char** names, long count) { _users.set(names, count); }
TQString* TQAdminDomainDefFed::getUserGroupNames(long& count) {
    count = _groups.count;
    return _groups.names;
}
void TQAdminDomainDefFed::setUserGroupNames(const char** names, long count) { _groups.set(names, count); }
TQString* TQAdminDomainDefFed::getPrivSetNames(long& count) {
    count = _privSets.count;
    return _privSets.names;
}
void TQAdminDomainDefFed::setPrivSetNames(const char** names, long count) { _privSets.set(names, count); }
TQString* TQAdminDomainDefFed::getACLNames(long& count) {
    count = _acls.count;
    return _acls.names;
}
void TQAdminDomainDefFed::setACLNames(const char** names, long count) { _acls.set(names, count); }
