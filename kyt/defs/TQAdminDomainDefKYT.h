#pragma once
// The definition of one administration domain of the main connector: code,
// name, description and six member-name lists the definition owns.
// Privilege sets, ACLs, resource managers and storage collections keep
// copies of it.
#include "tqAdminDomainDef.h"
#include "vloexport.h"

class VLO_EXPORT TQAdminDomainDefKYT : public tqAdminDomainDef {
public:
    TQAdminDomainDefKYT();
    explicit TQAdminDomainDefKYT(tqDatastore* ds);
    // Copies datastore, name, description, code and language; the member
    // lists of the copy start empty.
    TQAdminDomainDefKYT(const TQAdminDomainDefKYT& other);
    TQAdminDomainDefKYT& operator=(const TQAdminDomainDefKYT&) = delete;
    ~TQAdminDomainDefKYT() override;

    // The definition's own arrays (null when empty); the caller must not
    // free them. A setter replaces the list with copies of `count` texts.
    TQString* getUserNames(long& count) override;
    void setUserNames(const char** names, long count) override;
    TQString* getUserGroupNames(long& count) override;
    void setUserGroupNames(const char** names, long count) override;
    TQString* getPrivSetNames(long& count) override;
    void setPrivSetNames(const char** names, long count) override;
    TQString* getACLNames(long& count) override;
    void setACLNames(const char** names, long count) override;
    TQString* getResourceMgrNames(long& count) override;
    void setResourceMgrNames(const char** names, long count) override;
    TQString* getSMSCollectionNames(long& count) override;
    void setSMSCollectionNames(const char** names, long count) override;

private:
    struct Names {
        TQString* array = nullptr;
        long count = 0;
    };
    static void _set(Names& list, const char** names, long count);
    static TQString* _get(Names& list, long& count);

    Names _users;
    Names _groups;
    Names _privSets;
    Names _acls;
    Names _resourceMgrs;
    Names _collections;
};
