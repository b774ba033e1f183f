#include "TQAttrGroupDefKYT.h"

#include <memory>

#include "PDefCachingKYT.h"
#include "PDefCollectionKYT.h"
#include "PNLSDescriptionKYT.h"
#include "PRaiseKYT.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQException.h"
#include "TQNLSKeywordDefKYT.h"
#include "tqDatastore.h"

namespace {

const long REFERENCE_GROUP_KIND = 98;
const long REFERENCE_MEMBER_IDS[] = {100, 101, 105, 110, 115, 120};

int isReferenceMember(long id) {
    for (long ref : REFERENCE_MEMBER_IDS)
        if (id == ref) return 1;
    return 0;
}

TQString stripped(const TQString& text) {
    TQString s(text);
    s.strip();
    return s;
}

}  // namespace

TQAttrGroupDefKYT::TQAttrGroupDefKYT() : TQAttrGroupDefKYT(static_cast<tqDatastore*>(nullptr)) {}

TQAttrGroupDefKYT::TQAttrGroupDefKYT(tqDatastore* datastore)
    : tqAttrGroupDef(datastore), _hasList(false), _retrieved(0), _sequenceNo(0), _reference(0), _refSequence(0),
      _refFlag(0), _refDeleteRule(0), _id(-1), _type(1), _nlsDescription(new PNLSDescriptionKYT()) {}

TQAttrGroupDefKYT::TQAttrGroupDefKYT(tqDatastore* datastore, long kind) : TQAttrGroupDefKYT(datastore) {
    clearCache();
    if (kind != REFERENCE_GROUP_KIND) return;
    setReferenceAttributeGroup(1);
    TQDatastoreDefKYT* def = datastore != nullptr && datastoreType() == "KYT" ? datastoreDef() : nullptr;
    if (def == nullptr) return;
    // An attribute the definition does not know is left out; a failed read
    // reaches the caller rather than leaving a group that silently lacks
    // reference attributes.
    for (long id : REFERENCE_MEMBER_IDS) {
        TQAttrDefKYT* attr = def->retrieveAttr(id);
        if (attr != nullptr) addAttr(attr);
    }
}

TQAttrGroupDefKYT::TQAttrGroupDefKYT(const TQAttrGroupDefKYT& other)
    : tqAttrGroupDef(other),
      _hasList(false),
      _retrieved(other._retrieved),
      _sequenceNo(other._sequenceNo),
      _description(other._description),
      _reference(other._reference),
      _refSequence(other._refSequence),
      _refFlag(other._refFlag),
      _refDeleteRule(other._refDeleteRule),
      _id(other._id),
      _type(other._type),
      _nlsDescription(new PNLSDescriptionKYT(*other._nlsDescription, getDatastore())) {
    if (!other._attrs.empty()) {
        _hasList = true;
        for (TQAttrDefKYT* attr : other._attrs) _attrs.push_back(attr->clone());
    }
}

TQAttrGroupDefKYT::~TQAttrGroupDefKYT() {
    _deleteHeld();
    delete _nlsDescription;
}

TQAttrGroupDefKYT* TQAttrGroupDefKYT::clone() const { return new TQAttrGroupDefKYT(*this); }

TQDatastoreDefKYT* TQAttrGroupDefKYT::datastoreDef() {
    tqDatastore* datastore = getDatastore();
    return datastore != nullptr ? dynamic_cast<TQDatastoreDefKYT*>(datastore->datastoreDef()) : nullptr;
}

TQDatastoreDefKYT* TQAttrGroupDefKYT::_requireDatastoreDef(const char* function) {
    if (getDatastore() == nullptr) vloRaiseCore<TQUsageError>(458, function, "");
    TQDatastoreDefKYT* def = datastoreDef();
    if (def == nullptr) vloRaiseCore<TQDatastoreError>(310, function, "");
    return def;
}

int TQAttrGroupDefKYT::isCached() {
    tqDatastore* datastore = getDatastore();
    if (datastore == nullptr) vloRaiseCore<TQUsageError>(458, "TQAttrGroupDefKYT::isCached", "");
    return definitionCachingKYT(datastore, "TQAttrGroupDefKYT::isCached");
}

// Plain accessors.

long TQAttrGroupDefKYT::getID() { return _id; }
void TQAttrGroupDefKYT::setID(long id) { _id = id; }
short TQAttrGroupDefKYT::getSequenceNo() const { return _sequenceNo; }
void TQAttrGroupDefKYT::setSequenceNo(short number) { _sequenceNo = number; }
int TQAttrGroupDefKYT::isRetrieved() { return _retrieved; }
void TQAttrGroupDefKYT::setRetrieved(int flag) { _retrieved = flag; }
long TQAttrGroupDefKYT::getReferenceSequenceNumber() { return _refSequence; }
void TQAttrGroupDefKYT::setReferenceSequenceNumber(long n) { _refSequence = n; }
int TQAttrGroupDefKYT::isReferenceAttributeGroup() { return _reference; }
void TQAttrGroupDefKYT::setReferenceAttributeGroup(int flag) { _reference = flag; }
int TQAttrGroupDefKYT::isRefFlagSet() { return _refFlag; }
void TQAttrGroupDefKYT::setRefFlag(int flag) { _refFlag = flag; }
short TQAttrGroupDefKYT::getRefDeleteRule() { return isReferenceAttributeGroup() ? _refDeleteRule : 0; }
void TQAttrGroupDefKYT::setRefDeleteRule(short rule) { _refDeleteRule = rule; }
short TQAttrGroupDefKYT::getType() { return _type; }
void TQAttrGroupDefKYT::setType(short type) { _type = type; }
TQString TQAttrGroupDefKYT::getDescription() { return _description; }
void TQAttrGroupDefKYT::setDescription(const char* d) { _description = d ? d : ""; }

// Descriptions by language.

TQString TQAttrGroupDefKYT::getDescription(const char* language) {
    TQDatastoreDefKYT* def = _requireDatastoreDef("TQAttrGroupDefKYT::getDescription");
    if (_id == -1 && getName().length() > 0) _id = def->retrieveID(TQNLSKeywordClassKYT::ATTRIBUTE_GROUP, getName());
    TQString description = _id > 0 ? def->getDescription(TQNLSKeywordClassKYT::ATTRIBUTE_GROUP, _id, language) : TQString();
    TQNLSKeywordDefKYT* keyword = _nlsDescription->keywordObject();
    if (_nlsDescription->isChanged() && keyword != nullptr && keyword->getLanguageCode() == TQString(language))
        description = keyword->getDescription();
    return description;
}

void TQAttrGroupDefKYT::setDescription(const char* text, const char* language) {
    TQNLSKeywordDefKYT* keyword = _nlsDescription->keyword(getDatastore());
    keyword->setName(getName());
    keyword->setDescription(text);
    keyword->setClass(TQNLSKeywordClassKYT::ATTRIBUTE_GROUP);
    keyword->setCode(getID());
    keyword->setLanguageCode(language);
    _nlsDescription->setChanged(true);
}

TQNLSKeywordDefKYT* TQAttrGroupDefKYT::getNLSKeywordObject() { return _nlsDescription->keywordObject(); }
bool TQAttrGroupDefKYT::isDescriptionChanged() const {
    return _nlsDescription->keywordObject() != nullptr && _nlsDescription->isChanged();
}

void TQAttrGroupDefKYT::setDescriptionChanged(bool changed) {
    if (_nlsDescription->keywordObject() != nullptr) _nlsDescription->setChanged(changed);
}

// Held attributes.

int TQAttrGroupDefKYT::selects(long selection, TQAttrDefKYT* attr) {
    const long id = attr->getGroupMemberId();
    switch (selection) {
        case TQAttrSelectionKYT::ALL: return 1;
        case TQAttrSelectionKYT::RM: return attr->isRMAttr() != 0;
        case TQAttrSelectionKYT::USER: return id >= 1000;
        case TQAttrSelectionKYT::USER_NOT_RM: return id >= 1000 && !attr->isRMAttr();
        case TQAttrSelectionKYT::SYSTEM: return id <= 999;
        case TQAttrSelectionKYT::REFERENCE: return isReferenceMember(id);
        case TQAttrSelectionKYT::USER_AND_LINKS:
            return id >= 1000 || (id >= 200 && id <= 300) || id == 20 || isReferenceMember(id);
        case TQAttrSelectionKYT::USER_AND_SELECTABLE: return id >= 1000 || attr->isSelectable() != 0;
        default: return 0;
    }
}

void TQAttrGroupDefKYT::_deleteHeld() {
    for (TQAttrDefKYT* attr : _attrs) delete attr;
    _attrs.clear();
}

tqCollection* TQAttrGroupDefKYT::_cloneHeld() {
    if (_attrs.empty()) return nullptr;
    std::vector<TQAttrDefKYT*> copies;
    try {
        for (TQAttrDefKYT* attr : _attrs) copies.push_back(attr->clone());
        return PDefCollectionKYT::collect(copies);
    } catch (...) {
        for (TQAttrDefKYT* copy : copies) delete copy;
        throw;
    }
}

tqCollection* TQAttrGroupDefKYT::getAttrs(long selection) {
    std::vector<TQAttrDefKYT*> kept;
    for (TQAttrDefKYT* attr : _attrs)
        if (selects(selection, attr)) kept.push_back(attr);
    return PDefCollectionKYT::collect(kept);
}

tqCollection* TQAttrGroupDefKYT::getAttrs() { return getAttrs(TQAttrSelectionKYT::USER_NOT_RM); }

long TQAttrGroupDefKYT::getAttrCount() { return static_cast<long>(_attrs.size()); }

TQAttrDefKYT* TQAttrGroupDefKYT::getAttr(long memberId) {
    for (TQAttrDefKYT* attr : _attrs)
        if (attr->getGroupMemberId() == memberId) return attr;
    return nullptr;
}

TQAttrDefKYT* TQAttrGroupDefKYT::getAttr(const char* memberName) {
    const TQString wanted(memberName);
    for (TQAttrDefKYT* attr : _attrs)
        if (attr->getAttrGroupMemberName() == wanted) return attr;
    return nullptr;
}

TQString* TQAttrGroupDefKYT::listAttrNames(long selection, long& count) {
    return PDefCollectionKYT::names<tqAttrDef>(getAttrs(selection), count, 0);
}

TQString* TQAttrGroupDefKYT::listAttrNames(long& count) {
    return listAttrNames(TQAttrSelectionKYT::USER_NOT_RM, count);
}

void TQAttrGroupDefKYT::addAttr(tqAttrDef* attrDef) {
    if (attrDef == nullptr) return;
    auto* attr = dynamic_cast<TQAttrDefKYT*>(attrDef);
    if (attr == nullptr) {
        delete attrDef;
        return;
    }
    _hasList = true;
    const long memberId = attr->getGroupMemberId();
    const TQString memberName = stripped(attr->getAttrGroupMemberName());
    bool duplicate = false;
    bool held = false;
    for (TQAttrDefKYT* h : _attrs) {
        held |= h == attr;
        if ((memberId != -1 && memberId == h->getGroupMemberId()) ||
            (memberName.length() > 0 && memberName == stripped(h->getAttrGroupMemberName())))
            duplicate = true;
    }
    if (held) return;
    if (!duplicate && attr->getName().length() > 0) {
        attr->setAttrGroupName(getName());
        _attrs.push_back(attr);
        return;
    }
    delete attr;
}

void TQAttrGroupDefKYT::updateAttr(tqAttrDef* attrDef) {
    auto* attr = dynamic_cast<TQAttrDefKYT*>(attrDef);
    if (attr == nullptr) return;
    const int cached = isCached();
    attr->setAttrGroupName(getName());
    attr->setGroupId(getID());
    if (!cached || !_hasList) return;
    for (auto it = _attrs.begin(); it != _attrs.end(); ++it)
        if ((*it)->getIntId() == attr->getIntId()) {
            if (*it == attr) return;
            delete *it;
            _attrs.erase(it);
            break;
        }
    _attrs.push_back(attr);
}

void TQAttrGroupDefKYT::removeAttr(const char* fullName) {
    if (!_hasList) return;
    const TQString wanted(fullName);
    if (PDefCollectionKYT::removeFirst(_attrs, [&](auto* e) { return e->getName() == wanted; })) return;
    vloRaiseKYT<TQNotExistException>(3797, "TQAttrGroupDefKYT::removeAttr");
}

void TQAttrGroupDefKYT::removeAttr(long memberId) {
    if (!_hasList) return;
    if (PDefCollectionKYT::removeFirst(_attrs, [&](auto* e) { return e->getGroupMemberId() == memberId; })) return;
    vloRaiseKYT<TQNotExistException>(3797, "TQAttrGroupDefKYT::removeAttr");
}

void TQAttrGroupDefKYT::setAttrs(tqCollection* attrs) {
    _deleteHeld();
    if (attrs == nullptr) return;
    PDefCollectionKYT::forEach<tqAttrDef>(attrs, [&](tqAttrDef* a) { addAttr(a); });
}

void TQAttrGroupDefKYT::clearCache() {
    _deleteHeld();
    _retrieved = 0;
}

void TQAttrGroupDefKYT::clearAttrCollection(tqCollection* attrs) {
    PDefCollectionKYT::forEach<tqAttrDef>(attrs, [](tqAttrDef* a) { delete a; });
    if (attrs != nullptr) attrs->removeAllElements();
}

tqCollection* TQAttrGroupDefKYT::cloneAttrCollection(tqCollection* attrs) {
    if (attrs == nullptr || attrs->cardinality() == 0) return nullptr;
    std::vector<TQAttrDefKYT*> copies;
    try {
        PDefCollectionKYT::forEach<tqAttrDef>(attrs, [&](tqAttrDef* a) {
            copies.push_back(static_cast<TQAttrDefKYT*>(a)->clone());
        });
        return PDefCollectionKYT::collect(copies);
    } catch (...) {
        for (TQAttrDefKYT* copy : copies) delete copy;
        throw;
    }
}

// Attributes read through the datastore definition.

tqCollection* TQAttrGroupDefKYT::listAttrs() { return listAttrs(TQAttrSelectionKYT::USER_NOT_RM); }

tqCollection* TQAttrGroupDefKYT::listAttrs(long selection) {
    const int cached = isCached();
    tqCollection* all = nullptr;
    if (cached && (_retrieved || _id < 1)) {
        // A group not yet on the server has nothing to read there: asking
        // would lose the members it was given.
        all = _cloneHeld();
    } else if (cached) {
        TQDatastoreDefKYT* def = _requireDatastoreDef("TQAttrGroupDefKYT::listAttrs");
        tqCollection* read = def->listAttrInGroup(_id);
        std::vector<TQAttrDefKYT*> copies;
        try {
            copies = PDefCollectionKYT::clones<TQAttrDefKYT>(read);
        } catch (...) {
            PDefCollectionKYT::deleteAll<tqAttrDef>(read);
            throw;
        }
        _deleteHeld();
        _hasList = true;
        _attrs = copies;
        _retrieved = 1;
        all = read;
    } else {
        all = _requireDatastoreDef("TQAttrGroupDefKYT::listAttrs")->listAttrInGroup(_id);
    }
    if (selection == TQAttrSelectionKYT::ALL) return all;
    if (all == nullptr || all->cardinality() == 0) {
        delete all;
        return nullptr;
    }
    return PDefCollectionKYT::keepOnly<TQAttrDefKYT>(all, [&](TQAttrDefKYT* attr) { return selects(selection, attr); });
}

// Server operations.

void TQAttrGroupDefKYT::add() { _requireDatastoreDef("TQAttrGroupDefKYT::add")->add(this); }
void TQAttrGroupDefKYT::del() { _requireDatastoreDef("TQAttrGroupDefKYT::del")->del(this); }
void TQAttrGroupDefKYT::update() { _requireDatastoreDef("TQAttrGroupDefKYT::update")->update(this); }
