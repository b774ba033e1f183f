#pragma once
// The identity of an auto-link rule: two rules are the same rule when the
// six ids are equal, -1 counted as 0.
#include "TQAutoLinkDefKYT.h"

class PAutoLinkRuleKeyKYT {
public:
    explicit PAutoLinkRuleKeyKYT(const TQAutoLinkDefKYT& rule)
        : _ids{norm(rule.getSourceEntityId()), norm(rule.getTargetEntityId()), norm(rule.getSourceCompTypeId()),
               norm(rule.getTargetCompTypeId()), norm(rule.getAttrId()), norm(rule.getAttrGroupId())} {}

    bool equals(const PAutoLinkRuleKeyKYT& other) const {
        for (int i = 0; i < 6; ++i)
            if (_ids[i] != other._ids[i]) return false;
        return true;
    }

private:
    static long norm(long id) { return id == -1 ? 0 : id; }
    long _ids[6];
};
