#include "PAutoLinkRuleKeyKYT.h"

#include <cstdio>
#include <memory>

#include "PRaiseKYT.h"
#include "TQAny.h"
#include "TQAutoLinkDefKYT.h"
#include "TQSequentialCollection.h"
#include "tqIterator.h"

PAutoLinkRuleKeyKYT::PAutoLinkRuleKeyKYT(TQAutoLinkDefKYT* rule)
    : _ids{rule->getSourceEntityId(), rule->getTargetEntityId(), rule->getSourceCompTypeId(),
           rule->getTargetCompTypeId(), rule->getAttributeId(), rule->getAttrGroupId()} {
    if (_ids[5] == -1) _ids[5] = 0;
    _keyText = _build();
}

TQString PAutoLinkRuleKeyKYT::_build() const {
    char text[6 * 24];
    std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld,%ld,%ld", _ids[0], _ids[1], _ids[2], _ids[3], _ids[4], _ids[5]);
    return TQString(text);
}

TQString PAutoLinkRuleKeyKYT::getKeyString() {
    _keyText = _build();
    return _keyText;
}

int PAutoLinkRuleKeyKYT::equals(PAutoLinkRuleKeyKYT* other) {
    if (other == nullptr) return 0;
    return compareKeyStrings(_keyText, other->getKeyString());
}

bool PAutoLinkRuleKeyKYT::equals(const PAutoLinkRuleKeyKYT& other) const {
    return compareKeyStrings(_build(), other._build()) == 1;
}

int PAutoLinkRuleKeyKYT::compareKeyStrings(const char* a, const char* b) {
    TQString left(a != nullptr ? a : "");
    TQString right(b != nullptr ? b : "");
    left.strip();
    right.strip();
    return left.upperCase() == right.upperCase() ? 1 : 0;
}

namespace {

// Each inner scan starts again at the first element.
template <class F>
void each(tqCollection* rules, F f) {
    if (rules == nullptr) return;
    std::unique_ptr<tqIterator> it(rules->createIterator());
    it->reset();
    while (it->more())
        if (!f(static_cast<TQAutoLinkDefKYT*>(it->next()->value()))) return;
}

bool sameKey(TQAutoLinkDefKYT* a, TQAutoLinkDefKYT* b) {
    PAutoLinkRuleKeyKYT left(a);
    PAutoLinkRuleKeyKYT right(b);
    return left.equals(&right) == 1;
}

// Whether a rule of the list answers `test`; the walk stops at the first.
template <class Test>
bool anyRule(tqCollection* rules, Test test) {
    bool found = false;
    each(rules, [&](TQAutoLinkDefKYT* r) {
        found = test(r);
        return !found;
    });
    return found;
}

}  // namespace

PParseUpdatedAutoLinks::PParseUpdatedAutoLinks(tqCollection* newRules, TQSequentialCollection* storedRules)
    : _new(newRules), _stored(storedRules), _added(10, 10), _updated(10, 10), _deleted(10, 10), _unchanged(10, 10) {
    if (_new != nullptr && _stored != nullptr) {
        keepStoredNames();
        parseAddedAutoLinks();
        parseDeletedAutoLinks();
        parseUpdatedAutoLinks();
    } else if (_stored != nullptr) {
        parseDeletedAutoLinks();
    } else if (_new != nullptr) {
        parseAddedAutoLinks();
    }
}

PParseUpdatedAutoLinks::~PParseUpdatedAutoLinks() = default;

void PParseUpdatedAutoLinks::throwException(const char* text) {
    vloRaiseKYT<TQUsageError>(5257, "PParseUpdatedAutoLinks::throwException", text);
}

void PParseUpdatedAutoLinks::checkNameChanges(TQAutoLinkDefKYT* stored, TQAutoLinkDefKYT* fresh) {
    if (!(stored->getSourceEntityName() == fresh->getSourceEntityName()))
        fresh->setSourceEntityName(stored->getSourceEntityName());
    if (!(stored->getTargetEntityName() == fresh->getTargetEntityName()))
        fresh->setTargetEntityName(stored->getTargetEntityName());
    if (!(stored->getAttributeName() == fresh->getAttributeName())) fresh->setAttributeName(stored->getAttributeName());
    if (!(stored->getAttrGroupName() == fresh->getAttrGroupName())) fresh->setAttrGroupName(stored->getAttrGroupName());
}

void PParseUpdatedAutoLinks::keepStoredNames() {
    each(_stored, [&](TQAutoLinkDefKYT* s) {
        each(_new, [&](TQAutoLinkDefKYT* n) {
            if (sameKey(s, n)) checkNameChanges(s, n);
            return true;
        });
        return true;
    });
}

void PParseUpdatedAutoLinks::parseAddedAutoLinks() {
    each(_new, [&](TQAutoLinkDefKYT* n) {
        (anyRule(_stored, [&](TQAutoLinkDefKYT* s) { return sameKey(s, n); }) ? _unchanged : _added).addLast(n);
        return true;
    });
}

void PParseUpdatedAutoLinks::parseDeletedAutoLinks() {
    each(_stored, [&](TQAutoLinkDefKYT* s) {
        if (!anyRule(_new, [&](TQAutoLinkDefKYT* n) { return sameKey(s, n); })) _deleted.addLast(s);
        return true;
    });
}

void PParseUpdatedAutoLinks::parseUpdatedAutoLinks() {
    each(_stored, [&](TQAutoLinkDefKYT* s) {
        each(_new, [&](TQAutoLinkDefKYT* n) {
            if (!sameKey(s, n)) return true;
            if (s->compare(n) == 1) _unchanged.addLast(s);
            else _updated.addLast(n);
            return true;
        });
        return true;
    });
}
