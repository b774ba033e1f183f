#pragma once
#include "vloexport.h"

class TQNVPair;

// The base of user exits: hooks the system calls before and after an
// operation. By default both hand back nothing; an exit overrides them to
// return a new list of pairs and its length.
class VLO_EXPORT tqUserExit {
public:
    virtual ~tqUserExit();

    virtual TQNVPair* preCondition(TQNVPair* pairs, long count, long& resultCount);
    virtual TQNVPair* postCondition(TQNVPair* pairs, long count, long& resultCount);

protected:
    tqUserExit();
};
