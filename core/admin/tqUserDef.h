#pragma once
#include "PBoundNamedDef.h"
#include "TQString.h"
#include "vloexport.h"


// A user of the repository: name (user id), full name, description and the
// password to be given to the user. The password has no getter: only the
// connectors' classes read it, when they add or update the user. It is
// overwritten in memory whenever it is replaced and when the definition is
// destroyed, and this class never logs it. Connectors keep this order of
// operations (setters before getters); the datastore is not owned.
class VLO_EXPORT tqUserDef : public PBoundNamedDef {
public:
    tqUserDef();
    ~tqUserDef() override;

    // The bound datastore's type; the empty text when none is bound.
    virtual TQString datastoreType();
    virtual void setDescription(const char* description);
    virtual TQString getDescription();
    virtual void setFullName(const char* fullName);
    virtual TQString getFullName();
    virtual void setPassword(const char* password);
    // Here only the new password is kept, through the virtual setPassword,
    // so that a connector's setPassword is the one that runs; the old one is
    // not looked at. A connector whose server must check the old password
    // overrides this and sends both.
    virtual void changePassword(const char* oldPassword, const char* newPassword);

protected:
    // The password as last set, for the connectors' add and update.
    const TQString& _heldPassword() const;

private:
    tqUserDef(const tqUserDef&) = delete;
    tqUserDef& operator=(const tqUserDef&) = delete;

    void _wipePassword();

    TQString _fullName;
    TQString _description;
    TQString _password;
};
