/*
 * Keeps the members of an attribute group as they stand in one component type or view, and fills
 * them on demand from the datastore definition. The listing path resolves the component type's
 * name, has the group read, hands one set of copies to the caller and keeps a second in _list.
 * _retrievedHere and isCached together decide whether a later listing is copied from _list
 * instead. The get look-ups and the name lists use _list alone, so before a first listing they see
 * just what was added by hand.
 */
#include "TQComponentTypeAttrGroupDefKYT.h"

#include "PDefCollectionKYT.h"
#include "PRaiseKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQException.h"
#include "TQNLSKeywordDefKYT.h"

namespace {

const long REFERENCE_GROUP_KIND = 98;
const long REFERENCE_MEMBER_IDS[] = {100, 101, 105, 110, 115, 120};

TQString stripped(const char* text) {
    TQString s(text);
    s.strip();
    return s;
}

}  // namespace

TQComponentTypeAttrGroupDefKYT::TQComponentTypeAttrGroupDefKYT()
    : TQComponentTypeAttrGroupDefKYT(static_cast<tqDatastore*>(nullptr)) {}

TQComponentTypeAttrGroupDefKYT::TQComponentTypeAttrGroupDefKYT(tqDatastore* datastore)
    : TQAttrGroupDefKYT(datastore), _retrievedHere(0), _entityId(0), _entity(nullptr), _componentTypeId(-1),
      _isView(0) {
    setType(2);
}

TQComponentTypeAttrGroupDefKYT::TQComponentTypeAttrGroupDefKYT(tqDatastore* datastore, long kind)
    : TQComponentTypeAttrGroupDefKYT(datastore) {
    // A kind other than 98 leaves the group just as the constructor without a kind makes it.
    if (kind != REFERENCE_GROUP_KIND) return;
    setReferenceAttributeGroup(1);
    try {
        TQDatastoreDefKYT* def = datastoreDef();
        if (def == nullptr) return;
        for (long id : REFERENCE_MEMBER_IDS) {
            // Each attribute found is handed over to addAttr, which deletes one that has no member
            // name or repeats a held one.
            TQAttrDefKYT* attr = def->retrieveAttr(id);
            if (attr != nullptr) addAttr(attr);
        }
    } catch (const TQException&) {
        // The group stays as far as it was filled.
    }
}

TQComponentTypeAttrGroupDefKYT::TQComponentTypeAttrGroupDefKYT(const TQComponentTypeAttrGroupDefKYT& other)
    : TQAttrGroupDefKYT(other),
      _retrievedHere(other._retrievedHere),
      _entityId(other._entityId),
      _entityName(other._entityName),
      _entity(other._entity),
      _componentTypeId(other._componentTypeId),
      _componentTypeName(other._componentTypeName),
      _isView(other._isView) {
    try {
        for (TQAttrDefKYT* attr : other._list) _list.push_back(attr->clone());
    } catch (...) {
        // The destructor does not run for an object whose constructor raises, so the copies made
        // so far are deleted here.
        _deleteList();
        throw;
    }
}

TQComponentTypeAttrGroupDefKYT::~TQComponentTypeAttrGroupDefKYT() {
    _deleteList();
    _entity = nullptr;
}

TQComponentTypeAttrGroupDefKYT* TQComponentTypeAttrGroupDefKYT::clone() const {
    return new TQComponentTypeAttrGroupDefKYT(*this);
}

// Leaves _retrievedHere alone: a caller that wants the next listing to read again must reset it,
// as clearCache does.
void TQComponentTypeAttrGroupDefKYT::_deleteList() {
    for (auto it = _list.rbegin(); it != _list.rend(); ++it) delete *it;
    _list.clear();
}

int TQComponentTypeAttrGroupDefKYT::equalsCaseSensitive(const char* a, const char* b) {
    return stripped(a) == stripped(b) ? 1 : 0;
}

// Plain accessors.

long TQComponentTypeAttrGroupDefKYT::getEntityId() const { return _entityId; }
void TQComponentTypeAttrGroupDefKYT::setEntityId(long id) { _entityId = id; }
TQString TQComponentTypeAttrGroupDefKYT::getEntityName() const { return _entityName; }
void TQComponentTypeAttrGroupDefKYT::setEntityName(const char* name) { _entityName = name; }
void TQComponentTypeAttrGroupDefKYT::setEntity(tqEntityDef* entity) { _entity = entity; }
long TQComponentTypeAttrGroupDefKYT::getComponentTypeId() const { return _componentTypeId; }
void TQComponentTypeAttrGroupDefKYT::setComponentTypeId(long id) { _componentTypeId = id; }
TQString TQComponentTypeAttrGroupDefKYT::getComponentTypeName() const { return _componentTypeName; }
void TQComponentTypeAttrGroupDefKYT::setComponentTypeName(const char* name) { _componentTypeName = name; }
int TQComponentTypeAttrGroupDefKYT::isView() const { return _isView; }
void TQComponentTypeAttrGroupDefKYT::setIsView(int flag) { _isView = flag; }
int TQComponentTypeAttrGroupDefKYT::isRetrieved() { return _retrievedHere; }
// With a nonzero flag and caching on, the next listAttrs answers copies of the held list, even an
// empty one, and reads nothing.
void TQComponentTypeAttrGroupDefKYT::setRetrieved(int flag) { _retrievedHere = flag; }

tqEntityDef* TQComponentTypeAttrGroupDefKYT::getEntity() {
    // A held entity that is not a component type answers null too.
    auto* type = dynamic_cast<TQComponentTypeDefKYT*>(_entity);
    return type != nullptr ? type->clone() : nullptr;
}

// Held attributes.

tqCollection* TQComponentTypeAttrGroupDefKYT::getAttrs(long selection) {
    // The collection carries the held attributes themselves, not copies, so its entries are valid
    // only until the group deletes or replaces them.
    std::vector<TQAttrDefKYT*> kept;
    for (TQAttrDefKYT* attr : _list)
        if (selects(selection, attr)) kept.push_back(attr);
    return PDefCollectionKYT::collect(kept);
}

tqCollection* TQComponentTypeAttrGroupDefKYT::getAttrs() { return getAttrs(TQAttrSelectionKYT::USER_NOT_RM); }

TQAttrDefKYT* TQComponentTypeAttrGroupDefKYT::getAttr(long memberId) {
    for (auto it = _list.rbegin(); it != _list.rend(); ++it)
        if ((*it)->getGroupMemberId() == memberId) return *it;
    return nullptr;
}

TQAttrDefKYT* TQComponentTypeAttrGroupDefKYT::getAttr(const char* memberName) {
    // Compared as given, without stripping: blanks around a name count here, though removeAttr
    // ignores them.
    const TQString wanted(memberName);
    for (auto it = _list.rbegin(); it != _list.rend(); ++it)
        if ((*it)->getAttrGroupMemberName() == wanted) return *it;
    return nullptr;
}

TQString* TQComponentTypeAttrGroupDefKYT::listAttrNames(long selection, long& count) {
    return PDefCollectionKYT::names<tqAttrDef>(getAttrs(selection), count, 0);
}

TQString* TQComponentTypeAttrGroupDefKYT::listAttrNames(long& count) {
    return listAttrNames(TQAttrSelectionKYT::USER_NOT_RM, count);
}

// Takes the argument over: it is stored, or deleted when it is of another kind, has no member name
// or repeats a held member id or name. With member 7 named A held, a new 7 named B is deleted, and
// so is one with id -1 named A; id -1 named B is stored, since -1 never counts as a match.
void TQComponentTypeAttrGroupDefKYT::addAttr(tqAttrDef* attrDef) {
    if (attrDef == nullptr) return;
    auto* attr = dynamic_cast<TQAttrDefKYT*>(attrDef);
    if (attr == nullptr) {
        delete attrDef;
        return;
    }
    const long memberId = attr->getGroupMemberId();
    const TQString memberName = attr->getAttrGroupMemberName();
    bool duplicate = false;
    bool held = false;
    for (TQAttrDefKYT* h : _list) {
        // The walk goes on after a duplicate is found, because the very same object may sit
        // further down the list.
        held |= h == attr;
        if (!duplicate && ((memberId != -1 && memberId == h->getGroupMemberId()) ||
                           (memberName.length() > 0 && equalsCaseSensitive(memberName, h->getAttrGroupMemberName()))))
            duplicate = true;
    }
    // The object is already in the list; deleting it as a duplicate would leave a dangling pointer
    // there.
    if (held) return;
    if (!duplicate && memberName.length() > 0) {
        attr->setAttrGroupName(getName());
        _list.push_back(attr);
        return;
    }
    delete attr;
}

void TQComponentTypeAttrGroupDefKYT::updateAttr(tqAttrDef* attrDef) {
    auto* attr = dynamic_cast<TQAttrDefKYT*>(attrDef);
    if (attr == nullptr) return;
    const int cached = isCached();
    attr->setAttrGroupName(getName());
    // The group id has to be set before the search below, which compares composite ids: group 3
    // and member 5 give 3 x 65536 + 5 = 196613.
    attr->setGroupId(getID());
    if (!cached) return;
    for (auto it = _list.begin(); it != _list.end(); ++it)
        if ((*it)->getIntId() == attr->getIntId()) {
            // Updating the held object itself must not delete it; it keeps its place, whereas a
            // replacement goes to the end of the list.
            if (*it == attr) return;
            delete *it;
            _list.erase(it);
            // The erase has invalidated the iterator, so the loop cannot go on.
            break;
        }
    _list.push_back(attr);
}

void TQComponentTypeAttrGroupDefKYT::removeAttr(const char* memberName) {
    const auto named = [&](TQAttrDefKYT* a) { return equalsCaseSensitive(memberName, a->getAttrGroupMemberName()); };
    if (PDefCollectionKYT::removeFirst(_list, named)) return;
    vloRaiseKYT<TQException>(3797, "TQComponentTypeAttrGroupDefKYT::removeAttr");
}

void TQComponentTypeAttrGroupDefKYT::removeAttr(long compositeId) {
    if (PDefCollectionKYT::removeFirst(_list, [&](auto* e) { return e->getIntId() == compositeId; })) return;
    vloRaiseKYT<TQException>(3797, "TQComponentTypeAttrGroupDefKYT::removeAttr");
}

void TQComponentTypeAttrGroupDefKYT::setAttrs(tqCollection* attrs) {
    // The old members go before the collection is read, so it must not contain attributes this
    // group still holds, such as those getAttrs answers.
    _deleteList();
    if (attrs == nullptr) return;
    PDefCollectionKYT::forEach<tqAttrDef>(attrs, [&](tqAttrDef* a) { addAttr(a); });
}

void TQComponentTypeAttrGroupDefKYT::clearCache() {
    _deleteList();
    _retrievedHere = 0;
}

// Attributes read through the datastore definition.

tqCollection* TQComponentTypeAttrGroupDefKYT::readAttrsFromDefinition() {
    TQDatastoreDefKYT* def = datastoreDef();
    if (def == nullptr)
        vloRaiseCore<TQDatastoreError>(310, "TQComponentTypeAttrGroupDefKYT::readAttrsFromDefinition", "");
    const TQString name = getName();
    // Both look-ups go by the component type's name, not its id, which is why listAttrs fills in
    // the name first.
    tqAttrGroupDef* read = _isView ? def->retrieveEntityAttrGroupView(_componentTypeName, name)
                                   : def->retrieveEntityAttrGroup(_componentTypeName, name);
    auto* group = dynamic_cast<TQAttrGroupDefKYT*>(read);
    if (group == nullptr) {
        delete read;
        return nullptr;
    }
    tqCollection* result = nullptr;
    try {
        tqCollection* members = group->getAttrs(TQAttrSelectionKYT::ALL);
        try {
            // The members are cloned while the group that was read still exists; the result must
            // not point into it, as it is deleted below.
            result = cloneAttrCollection(members);
        } catch (...) {
            delete members;
            throw;
        }
        delete members;
    } catch (...) {
        delete group;
        throw;
    }
    delete group;
    return result;
}

tqCollection* TQComponentTypeAttrGroupDefKYT::listAttrs() { return listAttrs(TQAttrSelectionKYT::USER_NOT_RM); }

tqCollection* TQComponentTypeAttrGroupDefKYT::listAttrs(long selection) {
    if (_componentTypeName.length() == 0 && _componentTypeId > 0) {
        TQDatastoreDefKYT* def = datastoreDef();
        if (def == nullptr)
            vloRaiseCore<TQDatastoreError>(310, "TQComponentTypeAttrGroupDefKYT::listAttrs", "");
        // Kept in the field, so later listings need no look-up.
        _componentTypeName = def->retrieveName(TQNLSKeywordClassKYT::COMPONENT_TYPE, _componentTypeId);
    }
    tqCollection* all = nullptr;
    // The flag is tested first, so a first listing does not ask isCached at all.
    if (_retrievedHere && isCached()) {
        std::vector<TQAttrDefKYT*> copies;
        try {
            for (TQAttrDefKYT* attr : _list) copies.push_back(attr->clone());
        } catch (...) {
            // Nothing else holds these copies yet, so a failing clone has to free the earlier
            // ones.
            for (TQAttrDefKYT* copy : copies) delete copy;
            throw;
        }
        all = PDefCollectionKYT::collect(copies);
    } else {
        all = readAttrsFromDefinition();
        std::vector<TQAttrDefKYT*> copies;
        try {
            copies = PDefCollectionKYT::clones<TQAttrDefKYT>(all);
        } catch (...) {
            PDefCollectionKYT::deleteAll<tqAttrDef>(all);
            throw;
        }
        // Replaced only once the new copies are complete, so a failure above leaves the held list
        // as it was. Pointers obtained earlier from getAttr end here, and so do attributes added
        // before this read.
        _deleteList();
        _list = copies;
        // Set with caching off as well; the test above then still sends every listing to the
        // definition.
        _retrievedHere = 1;
    }
    // The selection narrows the answer alone: _list holds the full set, so a filtered listing can
    // be followed by a complete one without another read.
    if (selection == TQAttrSelectionKYT::ALL) return all;
    return PDefCollectionKYT::keepOnly<TQAttrDefKYT>(all, [&](TQAttrDefKYT* attr) { return selects(selection, attr); });
}
