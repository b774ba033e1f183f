#include "PItemTypeRowsKYT.h"

#include <cstring>

#include "KYTResultSet.h"
#include "PParmElementsKYT.h"
#include "PDefManagementImpKYT.h"
#include "PLogManagerKYT.h"
#include "PSpParmKYT.h"
#include "TQAttrDefKYT.h"
#include "TQAutoLinkDefKYT.h"
#include "TQAny.h"
#include "TQForeignKeyDefKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

// A row's usage bits: 1 readable, 2 writeable, 4 representative.
void setUsage(TQAttrDefKYT* attr, short bits) {
    attr->setReadable((bits & 1) != 0 ? 1 : 0);
    attr->setWriteable((bits & 2) != 0 ? 1 : 0);
    attr->setRepresentative((bits & 4) != 0 ? 1 : 0);
}

}  // namespace

std::vector<PForeignKeyPairKYT> foreignKeyPairsOf(TQForeignKeyDefKYT* key) {
    std::vector<PForeignKeyPairKYT> out;
    tqCollection* list = key->listForeignKeyAttrDetails();
    if (list == nullptr) return out;
    tqIterator* it = list->createIterator();
    while (it->more()) {
        auto* texts = static_cast<TQString*>(it->next()->value());
        out.push_back({texts[0], texts[1], texts[2], texts[3]});
        delete[] texts;
    }
    delete it;
    delete list;
    return out;
}

void storeAttrSettingsKYT(PSpParmKYT& block, TQAttrDefKYT* a, short flag) {
    using namespace parmelement;
    block.store(kAttrFlag, flag);
    block.store(kDefaultType, a->getDefaultType());
    block.store(kMinValue, a->getMin());
    block.store(kMaxValue, a->getMax());
    block.store(kDefaultValue, static_cast<const char*>(a->getDefaultValue()));
    block.store(kAttrFlag, static_cast<short>(a->isRepresentative() ? 1 : 0));
}

TQException loggedCopyKYT(PLogManagerKYT* logger, const TQException& e, const PThrowSite& site) {
    TQException copy(e);
    copy.addLocation(vloLocation(site));
    if (logger->isEnabled_error()) logger->error(copy);
    copy.setThrown(1);
    return copy;
}

TQString strippedCopyKYT(const TQString& text) {
    TQString t(text);
    t.strip();
    return t;
}

void PCompAttrRowKYT::bind(KYT::ResultSet* rows) {
    rows->bind(1, entityId);
    rows->bind(2, compId);
    rows->bind(3, attrId);
    rows->bind(4, groupId);
    rows->bind(5, sequence);
    rows->bind(6, flags);
    rows->bind(7, defaultType);
    rows->bind(8, minValue);
    rows->bind(9, maxValue);
    rows->bind(10, defaultValue, sizeof defaultValue - 1);
    rows->bind(11, usage);
}

bool PCompAttrRowKYT::next(KYT::ResultSet* rows) {
    std::memset(defaultValue, 0, sizeof defaultValue);
    return rows->next();
}

void PCompAttrRowKYT::fill(TQAttrDefKYT* attr) const {
    attr->setSequenceNo(sequence);
    PItemTypeDefImpKYT::setAttrFlags(flags, attr);
    attr->setDefaultType(defaultType);
    attr->setMin(minValue);
    attr->setMax(maxValue);
    attr->setDefaultValue(defaultValue);
    setUsage(attr, usage);
}

void PViewAttrRowKYT::bind(KYT::ResultSet* rows) {
    rows->bind(1, entityId);
    rows->bind(2, viewId);
    rows->bind(3, attrId);
    rows->bind(4, groupId);
    rows->bind(5, viewFlags);
    rows->bind(6, sequence);
    rows->bind(7, op);
    rows->bind(8, compare, sizeof compare - 1);
    rows->bind(9, flags);
    rows->bind(10, minValue);
    rows->bind(11, maxValue);
    rows->bind(12, defaultType);
    rows->bind(13, defaultValue, sizeof defaultValue - 1);
}

bool PViewAttrRowKYT::next(KYT::ResultSet* rows) {
    std::memset(compare, 0, sizeof compare);
    std::memset(defaultValue, 0, sizeof defaultValue);
    return rows->next();
}

void PViewAttrRowKYT::fill(TQAttrDefKYT* attr) const {
    PItemTypeDefImpKYT::setAttrFlags(flags, attr);
    attr->setEntityId(entityId);
    attr->setComponentViewId(viewId);
    attr->setGroupMemberId(attrId);
    attr->setGroupId(groupId);
    setUsage(attr, viewFlags);
    attr->setViewSequenceNo(sequence);
    attr->setViewOperator(op);
    if (attr->getType() == 3 || attr->getType() == 4) {
        attr->setMin(minValue);
        attr->setMax(maxValue);
    }
    attr->setDefaultType(defaultType);
    attr->setDefaultValue(defaultValue);
}

void PAutoLinkRowKYT::bind(KYT::ResultSet* rows) {
    rows->bind(1, sourceEntity);
    rows->bind(2, sourceComp);
    rows->bind(3, targetEntity);
    rows->bind(4, targetComp);
    rows->bind(5, linkType);
    rows->bind(6, attrId);
    rows->bind(7, groupId);
    rows->bind(8, sequence);
}

TQAutoLinkDefKYT* PAutoLinkRowKYT::newRule(tqDatastore* ds) const {
    auto* rule = new TQAutoLinkDefKYT(ds);
    rule->setSourceEntityId(sourceEntity);
    rule->setSourceCompTypeId(sourceComp);
    rule->setTargetEntityId(targetEntity);
    rule->setTargetCompTypeId(targetComp);
    rule->setLinkTypeId(linkType);
    rule->setAttributeId(attrId);
    rule->setSequenceNo(sequence);
    return rule;
}

void PForeignKeyRowKYT::bind(KYT::ResultSet* rows, bool withPairFlag) {
    rows->bind(1, sourceComp);
    rows->bind(2, sourceAttr);
    rows->bind(3, sourceGroup);
    rows->bind(4, number);
    rows->bind(5, targetComp);
    rows->bind(6, targetAttr);
    rows->bind(7, targetGroup);
    rows->bind(8, targetColumn, sizeof targetColumn - 1);
    rows->bind(9, deleteRule);
    rows->bind(10, updateRule);
    rows->bind(11, constraint, sizeof constraint - 1);
    rows->bind(12, schema, sizeof schema - 1);
    rows->bind(13, table, sizeof table - 1);
    if (withPairFlag) rows->bind(14, pairFlag);
}

bool PForeignKeyRowKYT::next(KYT::ResultSet* rows) {
    std::memset(targetColumn, 0, sizeof targetColumn);
    std::memset(constraint, 0, sizeof constraint);
    std::memset(schema, 0, sizeof schema);
    std::memset(table, 0, sizeof table);
    pairFlag = 0;
    return rows->next();
}
