#pragma once
// One administration domain of the federated library server with the
// names of its users, user groups, privilege sets and access-control
// lists, which the definition owns.
#include "TQString.h"
#include "tqAdminDomainDef.h"
#include "vloexport.h"

class VLO_EXPORT TQAdminDomainDefFed : public tqAdminDomainDef {
public:
    TQAdminDomainDefFed();
    explicit TQAdminDomainDefFed(tqDatastore* datastore);
    // Datastore, name, description, id and language; the lists stay empty.
    TQAdminDomainDefFed(const TQAdminDomainDefFed& other);
    ~TQAdminDomainDefFed() override;

    // The definition's own array (null when empty), valid until the
    // matching setter runs or the definition goes.
    TQString* getUserNames(long& count) override;
    void setUserNames(const char** names, long count) override;
    TQString* getUserGroupNames(long& count) override;
    void setUserGroupNames(const char** names, long count) override;
    TQString* getPrivSetNames(long& count) override;
    void setPrivSetNames(const char** names, long count) override;
    TQString* getACLNames(long& count) override;
    void setACLNames(const char** names, long count) override;

private:
    TQAdminDomainDefFed& operator=(const TQAdminDomainDefFed&) = delete;

    struct Names {
        TQString* names = nullptr;
        long count = 0;
        void set(const char** from, long n);
        TQString* get(long& n) const {
            n = count;
            return names;
        }
        ~Names() { delete[] names; }
    };
    Names _users, _groups, _privSets, _acls;
};
