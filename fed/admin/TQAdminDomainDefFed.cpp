/*
 * Builds domain definitions and keeps four separate name lists, each replaced whole by its setter
 * and lent out by its getter. The scalar properties live in the base class, so a copy carries
 * those over and starts with empty lists.
 */
#include "TQAdminDomainDefFed.h"

// The old array goes first, so `from` must not point into this list's own strings. `count` is
// raised only after every string is copied; if the allocation throws, the list is left null with
// count 0.
void TQAdminDomainDefFed::Names::set(const char** from, long n) {
    delete[] names;
    names = nullptr;
    count = 0;
    if (n <= 0 || from == nullptr) return;
    names = new TQString[static_cast<size_t>(n)];
    // A null entry keeps its place as an empty string.
    for (long i = 0; i < n; ++i) names[i] = from[i] != nullptr ? from[i] : "";
    count = n;
}

TQAdminDomainDefFed::TQAdminDomainDefFed() = default;

TQAdminDomainDefFed::TQAdminDomainDefFed(tqDatastore* datastore) : tqAdminDomainDef(datastore) {}

TQAdminDomainDefFed::TQAdminDomainDefFed(const TQAdminDomainDefFed& other)
    : tqAdminDomainDef(const_cast<TQAdminDomainDefFed&>(other).getDatastore()) {
    // The base getters are not const, so the cast is needed merely to read the source.
    auto& source = const_cast<TQAdminDomainDefFed&>(other);
    setName(source.getName());
    setDescription(source.getDescription());
    setID(source.getID());
    setNLSLanguage(source.getNLSLanguage());
}

TQAdminDomainDefFed::~TQAdminDomainDefFed() = default;

TQString* TQAdminDomainDefFed::getUserNames(long& count) { return _users.get(count); }
void TQAdminDomainDefFed::setUserNames(const char** names, long count) { _users.set(names, count); }
TQString* TQAdminDomainDefFed::getUserGroupNames(long& count) { return _groups.get(count); }
void TQAdminDomainDefFed::setUserGroupNames(const char** names, long count) { _groups.set(names, count); }
TQString* TQAdminDomainDefFed::getPrivSetNames(long& count) { return _privSets.get(count); }
void TQAdminDomainDefFed::setPrivSetNames(const char** names, long count) { _privSets.set(names, count); }
TQString* TQAdminDomainDefFed::getACLNames(long& count) { return _acls.get(count); }
void TQAdminDomainDefFed::setACLNames(const char** names, long count) { _acls.set(names, count); }
