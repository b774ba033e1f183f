#pragma once
#include "TQString.h"
#include "tqUserExit.h"
#include "vloexport.h"

class tqCollection;

// A user exit that supplies the users and user groups to import.
// Application code derives from it; the list operations raise TQUsageError
// 341 until the derived exit overrides them. Name lists are new arrays
// (delete[] by the caller) whose length goes to count; definition lists are
// new collections of TQAny values pointing to user or group definitions.
class VLO_EXPORT tqImportUsers : public tqUserExit {
public:
    ~tqImportUsers() override;

    virtual TQString* listUsers(long& count);
    virtual TQString* listUserGroups(long& count);
    virtual tqCollection* listUserDefs();
    virtual tqCollection* listUserGroupDefs();

protected:
    tqImportUsers();
};
