// The privilege sets and access-control lists of an administration domain:
// the domains management hands these to the access-control management,
// which sits above the administration.
#include "TQACLMgmtFed.h"
#include "TQAdminDomainsMgmtFed.h"

TQString* TQAdminDomainsMgmtFed::listPrivSetNames(const char* domain, long& count) {
    return _aclMgmt->listPrivilegeSetNames(domain, count);
}
TQString* TQAdminDomainsMgmtFed::listACLNames(const char* domain, long& count) {
    return _aclMgmt->listAccessControlListNames(domain, count);
}
void TQAdminDomainsMgmtFed::addACLNames(const char* domain, const char** names, long count) {
    _aclMgmt->addDomainACL(domain, names, count);
}
void TQAdminDomainsMgmtFed::removeACLNames(const char* domain, const char** names, long count) {
    _aclMgmt->removeDomainACL(domain, names, count);
}
void TQAdminDomainsMgmtFed::addPrivSetNames(const char* domain, const char** names, long count) {
    _aclMgmt->addDomainPrivilegeSet(domain, names, count);
}
void TQAdminDomainsMgmtFed::removePrivSetNames(const char* domain, const char** names, long count) {
    _aclMgmt->removeDomainPrivilegeSet(domain, names, count);
}
