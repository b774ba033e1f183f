// The auto-link rules an item type holds until it is added or updated.
#include "PAutoLinkRuleKeyKYT.h"
#include "PPlainCollectionKYT.h"
#include "TQAutoLinkDefKYT.h"
#include "TQItemTypeDefKYT.h"

// The first held rule with the same key.
std::vector<TQAutoLinkDefKYT*>::iterator TQItemTypeDefKYT::_sameRule(TQAutoLinkDefKYT* rule) {
    const PAutoLinkRuleKeyKYT key(*rule);
    for (auto it = _rules.begin(); it != _rules.end(); ++it)
        if (PAutoLinkRuleKeyKYT(**it).equals(key)) return it;
    return _rules.end();
}

void TQItemTypeDefKYT::addAutoLinkRule(TQAutoLinkDefKYT* rule) {
    if (rule == nullptr) return;
    if (rule->getTargetEntityName().length() == 0) rule->setTargetEntityName(getName());
    _rules.push_back(rule);
}

void TQItemTypeDefKYT::addAutoLinkRule(tqCollection* rules) { setAutoLinks(rules); }

void TQItemTypeDefKYT::setAutoLinks(tqCollection* rules) {
    if (rules == nullptr) return;
    for (TQAutoLinkDefKYT* held : _rules) delete held;
    _rules.clear();
    PPlainCollectionKYT::forEach<TQAutoLinkDefKYT>(rules, [&](TQAutoLinkDefKYT* r) { _rules.push_back(r); });
}

tqCollection* TQItemTypeDefKYT::getAutoLinkRule() { return PPlainCollectionKYT::collect(_rules); }

void TQItemTypeDefKYT::deleteAutoLinkRule(TQAutoLinkDefKYT* rule) {
    if (rule == nullptr) return;
    auto it = _sameRule(rule);
    if (it == _rules.end()) return;
    // The held object goes; the argument stays the caller's (it may be the
    // held one itself, which the caller then must not use).
    delete *it;
    _rules.erase(it);
}

void TQItemTypeDefKYT::deleteAutoLinkRule(tqCollection* rules) {
    PPlainCollectionKYT::forEach<TQAutoLinkDefKYT>(rules, [&](TQAutoLinkDefKYT* r) { deleteAutoLinkRule(r); });
}

void TQItemTypeDefKYT::updateAutoLinkRule(TQAutoLinkDefKYT* rule) {
    if (rule == nullptr) return;
    auto it = _sameRule(rule);
    if (it == _rules.end()) return;
    if (*it != rule) delete *it;
    _rules.erase(it);
    _rules.push_back(rule);
}

void TQItemTypeDefKYT::updateAutoLinkRule(tqCollection* rules) {
    PPlainCollectionKYT::forEach<TQAutoLinkDefKYT>(rules, [&](TQAutoLinkDefKYT* r) { updateAutoLinkRule(r); });
}
