#pragma once
// What a process, a work list and a work node have alike: a name, a
// description, the name of an access-control list and the persistent id the
// library server gave. Each class checks its own setters against its own
// column limits, so only the getters and the values are kept here.
#include "TQString.h"

class PRoutingNamedKYT {
public:
    TQString getName() { return _name; }
    TQString getDescription() { return _description; }
    TQString getACLName() { return _aclName; }
    TQString getPidString() { return _pidString; }

protected:
    PRoutingNamedKYT() : _aclName(""), _description(""), _name(""), _pidString("") {}
    PRoutingNamedKYT(const PRoutingNamedKYT&) = default;
    ~PRoutingNamedKYT() = default;

    TQString _aclName;
    TQString _description;
    TQString _name;
    TQString _pidString;
};
