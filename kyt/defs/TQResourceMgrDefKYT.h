#pragma once
// A resource manager as the library server's configuration describes it:
// its code, name, network address, account at the resource manager, flags,
// administration domain, version record and the access types it is reached
// by, keyed by name, colon and port. Access types removed since the
// definition was read wait in a list of their own until an update sends
// their removal.
//
// The resource manager's password is a secret: it is held apart, never
// logged or put into an exception, and wiped when it is replaced or the
// definition dies.
#include <map>
#include <memory>
#include <string>

#include "TQAccessTypeDef.h"
#include "TQString.h"
#include "vloexport.h"

class TQAdminDomainDefKYT;
class tqCollection;

class VLO_EXPORT TQResourceMgrDefKYT {
public:
    TQResourceMgrDefKYT();
    explicit TQResourceMgrDefKYT(const char* name);
    TQResourceMgrDefKYT(const char* name, short platform, const char* userid, const char* lastChanged, short flags,
                        const char* inetAddress, short rmCode, long tokenDuration);
    TQResourceMgrDefKYT(const TQResourceMgrDefKYT& other);
    TQResourceMgrDefKYT& operator=(const TQResourceMgrDefKYT& other) = delete;
    virtual ~TQResourceMgrDefKYT();

    TQString getName();
    void setName(const char* name);
    short getPlatform();
    void setPlatform(short platform);
    TQString getUserid();
    void setUserid(const char* userid);
    TQString getLastChanged();
    void setLastChanged(const char* lastChanged);
    short getFlags();
    void setFlags(short flags);
    TQString getINETAddress();
    void setINETAddress(const char* address);
    short getRMCode();
    void setRMCode(short code);
    long getTokenDuration();
    void setTokenDuration(long duration);
    TQString getRMPasswd();
    void setRMPasswd(const char* password);
    TQString getRMUserid();
    void setRMUserid(const char* userid);
    // The held domain itself; the definition keeps owning it.
    TQAdminDomainDefKYT* getAdminDomain();
    // Deletes the domain held so far and owns `domain` (null allowed).
    void setAdminDomain(TQAdminDomainDefKYT* domain);
    TQString getVersion();
    void setVersion(const char* version);
    long getMaxFileSize();
    void setMaxFileSize(long size);

    // Bit 0: LAN cache enabled.
    int isLANCacheEnabled();
    void setLANCacheEnabled(int enabled);
    // Server 0 is marked by bit 1, any other by bit 2 (set: not available).
    int isServerAvailable(int which);
    void setServerAvailable(int which, int available);

    // A new collection of new copies held as pointer values, in key order;
    // the caller deletes the elements and the collection.
    tqCollection* getAccessType();
    tqCollection* getRemovedAccessTypes();
    // The last access type of this name in key order, held by the
    // definition (null when there is none): the content objects read a
    // manager's "http" entry for every part, where a list of copies would
    // cost more than the part's own record.
    TQAccessTypeDef* _getAccessType_RO(const char* name);
    // Owns `type`; replaces an access type of the same name and port and
    // cancels its removal.
    void addAccessType(TQAccessTypeDef* type);
    // The first access type whose name matches (blanks stripped, letter case
    // ignored), or the one of that name and port, moves to the removed list.
    void removeAccessType(const char* name);
    void removeAccessType(const char* name, long port);
    void clearRemovedAccessTypes();

private:
    using TypeList = std::map<std::string, std::unique_ptr<TQAccessTypeDef>>;
    static std::string _keyOf(TQAccessTypeDef& type);
    static tqCollection* _copies(const TypeList& list);
    void _remove(TypeList::iterator found);

    TQString _name;
    short _platform;
    TQString _userid;
    TQString _lastChanged;
    short _flags;
    TQString _inetAddress;
    short _rmCode;
    long _tokenDuration;
    std::string _rmPasswd;
    TQString _rmUserid;
    TQAdminDomainDefKYT* _adminDomain;
    TypeList _accessTypes;
    TypeList _removedAccessTypes;
    TQString _version;
    long _maxFileSize;
};
