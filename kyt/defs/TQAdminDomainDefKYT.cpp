/*
 * Keeps one administration domain's lists of names as owned arrays, on top of the values its base
 * class holds. The public getters and setters pass their own list to _get and _set, so ownership,
 * null handling and counts are decided in those two places. A getter hands out the list's own
 * array, which stays valid until that list is set again or the definition is destroyed.
 */
#include "TQAdminDomainDefKYT.h"

TQAdminDomainDefKYT::TQAdminDomainDefKYT() = default;

TQAdminDomainDefKYT::TQAdminDomainDefKYT(tqDatastore* ds) : tqAdminDomainDef(ds) {}

// The lists are left out because a copied pointer would have both destructors free the same array.
TQAdminDomainDefKYT::TQAdminDomainDefKYT(const TQAdminDomainDefKYT& other) : tqAdminDomainDef() {
    auto& source = const_cast<TQAdminDomainDefKYT&>(other);
    setDatastore(source.getDatastore());
    setName(source.getName());
    setDescription(source.getDescription());
    setID(source.getID());
    setNLSLanguage(source.getNLSLanguage());
}

TQAdminDomainDefKYT::~TQAdminDomainDefKYT() {
    // A list that was never set holds null, which delete[] ignores. A list added to the class must
    // be named here too.
    for (Names* list : {&_users, &_groups, &_privSets, &_acls, &_resourceMgrs, &_collections}) delete[] list->array;
}

// The old texts are freed before the new ones are read, so `names` must not point into the list
// being replaced. A count of 0 or less, or null `names`, just empties the list.
void TQAdminDomainDefKYT::_set(Names& list, const char** names, long count) {
    delete[] list.array;
    list.array = nullptr;
    list.count = 0;
    if (count <= 0 || names == nullptr) return;
    list.array = new TQString[static_cast<size_t>(count)];
    // A null entry becomes an empty text, so positions are kept: {"a", null, "b"} with count 3
    // gives "a", "", "b".
    for (long i = 0; i < count; ++i) list.array[i] = names[i] != nullptr ? names[i] : "";
    // Set last, so that a raise while copying leaves a count of 0.
    list.count = count;
}

TQString* TQAdminDomainDefKYT::_get(Names& list, long& count) {
    count = list.count;
    return list.array;
}

TQString* TQAdminDomainDefKYT::getUserNames(long& count) { return _get(_users, count); }
void TQAdminDomainDefKYT::setUserNames(const char** names, long count) { _set(_users, names, count); }
TQString* TQAdminDomainDefKYT::getUserGroupNames(long& count) { return _get(_groups, count); }
void TQAdminDomainDefKYT::setUserGroupNames(const char** names, long count) { _set(_groups, names, count); }
TQString* TQAdminDomainDefKYT::getPrivSetNames(long& count) { return _get(_privSets, count); }
void TQAdminDomainDefKYT::setPrivSetNames(const char** names, long count) { _set(_privSets, names, count); }
TQString* TQAdminDomainDefKYT::getACLNames(long& count) { return _get(_acls, count); }
void TQAdminDomainDefKYT::setACLNames(const char** names, long count) { _set(_acls, names, count); }
TQString* TQAdminDomainDefKYT::getResourceMgrNames(long& count) { return _get(_resourceMgrs, count); }
void TQAdminDomainDefKYT::setResourceMgrNames(const char** names, long count) { _set(_resourceMgrs, names, count); }
TQString* TQAdminDomainDefKYT::getSMSCollectionNames(long& count) { return _get(_collections, count); }
void TQAdminDomainDefKYT::setSMSCollectionNames(const char** names, long count) {
    _set(_collections, names, count);
}
