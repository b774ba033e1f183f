// The privilege sets and access-control lists of an administration domain:
// the domains management hands these to the access-control management,
// which sits above the administration (PAccessControlFed.h).
#include "PAccessControlFed.h"
#include "TQAdminDomainsMgmtFed.h"

TQString* TQAdminDomainsMgmtFed::listPrivSetNames(const char* domain, long& count) {
    return PAccessControlFed::installed().listPrivSetNames(_aclMgmt, domain, count);
}
TQString* TQAdminDomainsMgmtFed::listACLNames(const char* domain, long& count) {
    return PAccessControlFed::installed().listACLNames(_aclMgmt, domain, count);
}
void TQAdminDomainsMgmtFed::addACLNames(const char* domain, const char** names, long count) {
    PAccessControlFed::installed().addACLNames(_aclMgmt, domain, names, count);
}
void TQAdminDomainsMgmtFed::removeACLNames(const char* domain, const char** names, long count) {
    PAccessControlFed::installed().removeACLNames(_aclMgmt, domain, names, count);
}
void TQAdminDomainsMgmtFed::addPrivSetNames(const char* domain, const char** names, long count) {
    PAccessControlFed::installed().addPrivSetNames(_aclMgmt, domain, names, count);
}
void TQAdminDomainsMgmtFed::removePrivSetNames(const char* domain, const char** names, long count) {
    PAccessControlFed::installed().removePrivSetNames(_aclMgmt, domain, names, count);
}
