// The item-type worker's read side: one KYTGETITEMTYPE call whose result
// sets become item types, component-type trees, attributes, groups, foreign
// keys, relations, views and auto-link rules.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "KYTDateTime.h"
#include "KYTResultSet.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDatastoreOption.h"
#include "PDefCachingKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PGetItemTypeImpKYT.h"
#include "PItemTypeRowsKYT.h"
#include "PKeyCollection.h"
#include "PLogManagerKYT.h"
#include "PSessionKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQAttrGroupDefKYT.h"
#include "TQAutoLinkDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQForeignKeyDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQSequentialCollection.h"
#include "TQTimestamp.h"
#include "TQXDOClassificationDefKYT.h"
#include "TextIndexReader.h"
#include "tqIterator.h"
#include <memory>

namespace {

// Both sizes count a closing zero byte: the binds pass one less, 32 and 254, so the last byte lies
// outside the bound length and keeps the zero that clear() wrote.
constexpr unsigned kName = 33;
constexpr unsigned kDescription = 255;

// Slot 0 holds the item types or item-type views and slot 1 the component types or component
// views, depending on which pair is passed. The cast from void* is unchecked, so a slot must hold
// exactly what newMapPair() put there, and the index must be 0 or 1. A null pair gives a null map.
PKeyLongCollection* mapAt(TQAny* pair, int index) {
    return pair != nullptr ? static_cast<PKeyLongCollection*>(pair[index].value()) : nullptr;
}


// A fixed-size text column whose buffer is cleared before every row.
template <unsigned N>
struct Text {
    char buffer[N];
    // Zeroing all N bytes keeps a shorter value from being followed by the tail of the previous
    // row's longer one, since stripped() reads up to the first zero.
    void clear() { std::memset(buffer, 0, N); }
    TQString stripped() const {
        TQString t(buffer);
        t.strip();
        return t;
    }
};


// The 26-character form of a timestamp column; anything else gives none.
bool timestampText(KYT::Timestamp& stamp, char (&text)[27]) {
    // The format yields 20 digits (4+2+2+2+2+2+6) and 6 separators, so a full stamp is 26
    // characters and the 27th byte of the array is for the closing zero. The text is to be used
    // only when the result is true.
    const int length = stamp.getTimestampString(text, sizeof text, "%4.4d-%2.2d-%2.2d-%2.2d.%2.2d.%2.2d.%6.6d");
    return length == 26;
}

}  // namespace

// ----------------------------------------------------------------- shared

int PItemTypeDefImpKYT::checkConnected() {
    // The result is the constant 1 and tells the caller nothing; modifyCompAttrs ignores it. A
    // missing connection can only be reported by requireConnectedKYT itself, by not returning
    // normally.
    requireConnectedKYT(_datastore, "PItemTypeDefImpKYT::checkConnected");
    return 1;
}

int PItemTypeDefImpKYT::cacheIsOn() {
    return definitionCachingKYT(_datastore, "PItemTypeDefImpKYT::cacheIsOn", nullptr);
}

// Brings the handle's answer to 0 or 1. Without a connect handle the flag becomes 0, and that
// result counts as checked too, so isLSVersion83() will not ask again by itself.
void PItemTypeDefImpKYT::initLSVersionFlag() {
    _lsVersion83 = _connectHandle != nullptr ? (_connectHandle->isLSVersion83() != 0 ? 1 : 0) : 0;
    if (_logger->isEnabled_trace())
        _logger->trace(TQString("PItemTypeDefImpKYT::LS version >= 8.3.0.0 : ") + TQString(_lsVersion83));
    _lsVersionChecked = 1;
}

// Asks the handle on the first call and answers from the stored flag afterwards. The readers take
// the value once before their row loop, because it decides how columns are bound or decoded.
int PItemTypeDefImpKYT::isLSVersion83() {
    if (_lsVersionChecked == 0) initLSVersionFlag();
    return _lsVersion83;
}

// The array comes from new[] and goes to the caller, who must release it with delete[]. The maps
// are stored as void*, so their type is known only by the convention that mapAt() follows. The
// count is optional and is set to 2.
TQAny* PItemTypeDefImpKYT::newMapPair(int* count) {
    auto* pair = new TQAny[2];
    pair[0] = TQAny(static_cast<void*>(new PKeyLongCollection(0, 1)));
    pair[1] = TQAny(static_cast<void*>(new PKeyLongCollection(0, 1)));
    if (count != nullptr) *count = 2;
    return pair;
}

// Each bit sets one property, and bit 2 works the other way round: set means not unique. For
// example, 19 (1+2+16) gives nullable, not unique and text searchable, while 0 gives an attribute
// that is not nullable but unique. Every property is written on each call, so no earlier setting
// survives.
void PItemTypeDefImpKYT::setAttrFlags(short flags, TQAttrDefKYT* attr) {
    attr->setNullable((flags & 1) != 0 ? 1 : 0);
    attr->setUnique((flags & 2) != 0 ? 0 : 1);
    attr->setRMAttr((flags & 4) != 0 ? 1 : 0);
    attr->setXMLRepresentation((flags & 8) != 0 ? 1 : 0);
    attr->setTextSearchable((flags & 16) != 0 ? 1 : 0);
}

// Copies the group's identity and, for a reference group, its sequence number and delete rule.
// With headerOnly the members are left out; _ownerAttrGroup asks for that because its callers add
// the members one row at a time.
void PItemTypeDefImpKYT::copyAttrGroup(TQComponentTypeAttrGroupDefKYT* target, TQAttrGroupDefKYT* source,
                                       int headerOnly) {
    target->setName(source->getName());
    target->setDescription(source->getDescription());
    target->setID(source->getID());
    if (source->isReferenceAttributeGroup()) {
        target->setReferenceAttributeGroup(1);
        target->setReferenceSequenceNumber(source->getReferenceSequenceNumber());
        target->setRefDeleteRule(source->getRefDeleteRule());
    }
    if (headerOnly) return;
    std::unique_ptr<tqCollection> members(source->getAttrs(90));   // the source's own objects
    // Each member is copied with new, so that the two groups do not share attribute objects and
    // changing or freeing one leaves the other intact.
    PDefCollectionKYT::forEach<tqAttrDef>(members.get(), [&](tqAttrDef* a) {
        target->addAttr(new TQAttrDefKYT(*static_cast<TQAttrDefKYT*>(a)));
    });
}

namespace {

// Puts `child` below `parent` unless the parent holds one of its name
// already; false when it does.
template <class Parent, class Child>
bool attachedOnce(Parent* parent, Child* child, std::set<const void*>& attached) {
    // A refused child is neither linked nor entered in the set. For views this matters later:
    // setItemTypeViewInfo deletes whatever is not in the set.
    for (TQComponentTypeDefKYT* held : parent->getSubEntitiesFromMemory())
        if (held->getName() == child->getName()) return false;
    attached.insert(child);
    parent->addSubEntity(child);
    child->setParent(parent);
    return true;
}

// Attaches every component of the map whose parent id is the parent's id,
// each node once; rows that would form a cycle, name themselves as parent
// or repeat a name under one parent are skipped.
void attachComponents(TQComponentTypeDefKYT* parent, PKeyLongCollection* compTypes,
                      std::set<const void*>& attached, PLogManagerKYT* logger) {
    // Works down the tree by recursion, scanning the whole map at each node. With ids 1000 (parent
    // 0), 1001 (parent 1000) and 1002 (parent 1001), a call for 1000 attaches 1001, whose own call
    // attaches 1002. The order of the rows in the map therefore does not matter for the nesting.
    const long parentId = parent->getComponentTypeId();
    std::vector<TQComponentTypeDefKYT*> children;
    {
        // The matches are gathered first and the cursor's scope ends here, so no cursor of this
        // level is open on the map while the recursion walks it again.
        PKeyLongCollection::Cursor c(*compTypes);
        for (c.setToFirst(); c.isValid(); c.setToNext()) {
            auto* child = static_cast<TQComponentTypeDefKYT*>(c.element());
            // Roots are left out even if their parent id matches, because a root is an item type
            // of its own and heads its own tree.
            if (child == parent || child->getParentId() != parentId || child->isRoot()) continue;
            children.push_back(child);
        }
    }
    for (TQComponentTypeDefKYT* child : children) {
        // This stops endless recursion. If 1001 names 1000 as parent and 1000, not being a root,
        // names 1001, the call for 1001 finds 1000 already in the set and goes no deeper.
        if (attached.count(child) != 0) {
            if (logger->isEnabled_trace())
                logger->trace(TQString("PItemTypeDefImpKYT::attachSubComponents skips component ") +
                              TQString(child->getComponentTypeId()));
            continue;
        }
        if (!attachedOnce(parent, child, attached)) continue;
        attachComponents(child, compTypes, attached, logger);
    }
    // Set on leaves as well, so that a component without children can be told from one whose
    // children were not yet read.
    parent->setSubEntityRetrieved(1);
}

// Does for views what attachComponents does for components. It can recurse inside the loop because
// the vector is not changed on the way. setItemTypeViewInfo passes the same set for all its roots,
// so a view ends up in one tree at most, under the first parent that takes it.
void attachViews(TQComponentTypeViewDefKYT* parent, const std::vector<TQComponentTypeViewDefKYT*>& views,
                 std::set<const void*>& attached) {
    const long parentId = parent->getComponentViewId();
    for (TQComponentTypeViewDefKYT* child : views) {
        if (child == parent || child->getParentId() != parentId || attached.count(child) != 0) continue;
        if (!attachedOnce(parent, child, attached)) continue;
        attachViews(child, views, attached);
    }
    parent->setSubEntityRetrieved(1);
}

}  // namespace

void PItemTypeDefImpKYT::attachSubComponents(TQComponentTypeDefKYT* parent, PKeyLongCollection* compTypes) {
    if (compTypes == nullptr || parent == nullptr) return;
    // The start node is in the set from the beginning, so rows that lead back to it cannot attach
    // it below its own descendants. If either argument is null, nothing is attached and the
    // retrieved flag stays as it was.
    std::set<const void*> attached{parent};
    attachComponents(parent, compTypes, attached, _logger);
}

void PItemTypeDefImpKYT::attachSubViews(TQComponentTypeViewDefKYT* parent, TQSequentialCollection* views) {
    if (views == nullptr || parent == nullptr) return;
    // The collection is flattened once, since attachViews goes through the full list again for
    // each view it attaches.
    std::vector<TQComponentTypeViewDefKYT*> list;
    PDefCollectionKYT::forEach<tqEntityDef>(views, [&](tqEntityDef* v) {
        list.push_back(static_cast<TQComponentTypeViewDefKYT*>(v));
    });
    std::set<const void*> attached{parent};
    attachViews(parent, list, attached);
}

// Reads the number that follows the first four characters of a column name: "ABCD1005" gives 1005,
// and reading ends at the first character that is not a digit. A null or empty name gives -1; a
// name of four characters or fewer, or one without a digit in fifth place, gives 0. The name
// NUVREF has no number and stands for id 20.
long PItemTypeDefImpKYT::getAttrIdFromIndexColumn(const char* name) {
    if (name == nullptr || name[0] == '\0') return -1;
    TQString stripped(name);
    stripped.strip();
    if (stripped == "NUVREF") return 20;
    const size_t length = std::strlen(name);
    if (length <= 4) return 0;
    long id = 0;
    for (const char* p = name + 4; *p >= '0' && *p <= '9'; ++p) {
        // Keeps the multiplication within a 32-bit long: the largest value that still takes a
        // digit is 100000000, which gives at most 1000000009. A longer run of digits is cut off
        // here, not rejected.
        if (id > 100000000L) break;
        id = id * 10 + (*p - '0');
    }
    return id;
}

// Takes the attribute from the snapshot when there is one and otherwise from the cache. The result
// belongs to the caller in both cases: _keyAttrName deletes it, and the row readers either hand it
// to an owner or delete it. It is null when the id is unknown.
TQAttrDefKYT* PItemTypeDefImpKYT::_attrCopy(long attrId, PTempAttrDefCacheKYT* attrs) {
    if (attrs != nullptr) return attrs->retrieveAttr(attrId);
    return _cache->getAttr(attrId);
}

void PItemTypeDefImpKYT::skipResultSet(KYT::ResultSet* rows) {
    // The rows are given up unread; closing is all that is done with a result set the caller has
    // no use for.
    if (rows != nullptr) rows->close();
}

// ----------------------------------------------------------- type readers

PKeyLongCollection* PItemTypeDefImpKYT::getItemTypeInfo(TQAny* typeMaps, KYT::ResultSet* rows) {
    // Slot 0 must hold a map, which is filled in place and also returned; the result is not a new
    // collection. This reader has to run before the others, which look up their item types by id
    // in this map.
    PKeyLongCollection* itemTypes = mapAt(typeMaps, 0);
    const int v83 = isLSVersion83();
    Text<kName> name;
    Text<kDescription> description;
    Text<kName> process;
    long id = 0, aclCode = 0, retention = 0, xdoId = 0, priority = 0;
    short classification = 0, aclFlags = 0, rmCode = 0, collCode = 0, prefetch = 0, retentionUnit = 0;
    short autoLink = 0, autoLinkColl = 0, versionControl = 0, versionMax = 0, eventFlag = 0;
    rows->bind(1, name.buffer, kName - 1);
    rows->bind(2, description.buffer, kDescription - 1);
    rows->bind(3, id);
    rows->bind(4, classification);
    rows->bind(5, aclFlags);
    rows->bind(6, aclCode);
    rows->bind(7, rmCode);
    rows->bind(8, collCode);
    rows->bind(9, prefetch);
    rows->bind(10, retentionUnit);
    rows->bind(11, retention);
    rows->bind(12, xdoId);
    rows->bind(13, autoLink);
    rows->bind(14, autoLinkColl);
    // The numbers are column positions in the result set, and positions 15 to 18, 22 and 23 are
    // not read. The gap before the next bind is therefore intended, and renumbering would shift
    // values into the wrong variables.
    rows->bind(19, versionControl);
    rows->bind(20, versionMax);
    rows->bind(21, eventFlag);
    rows->bind(24, process.buffer, kName - 1);
    rows->bind(25, priority);
    for (;;) {
        // The buffers must be cleared before next(), which writes the new row into them; clearing
        // afterwards would wipe the row just fetched. That is why the loop tests for the end in
        // its middle.
        name.clear();
        description.clear();
        process.clear();
        if (!rows->next()) break;
        // An id of -1 is treated as an error report, not as an item type. The result set is closed
        // first because raising leaves the method. Item types from earlier rows stay in the
        // caller's map.
        if (id == -1) {
            rows->close();
            vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3654), 3654,
                                   PThrowSite{"PItemTypeDefImpKYT::getItemTypeInfo"});
        }
        // When an id is repeated, the first row wins and later ones are ignored.
        if (itemTypes->elementWithKey(id) != nullptr) continue;
        auto* itemType = new TQItemTypeDefKYT(_datastore);
        // Entered in the map before its properties are set, so that the object can still be
        // reached through the map if one of the calls below throws.
        itemTypes->add(itemType, id);
        const TQString n = name.stripped();
        itemType->setName(n);
        itemType->setItemTypeName(n);
        itemType->setDescription(description.stripped());
        itemType->setIntId(id);
        itemType->setClassification(classification);
        // From this version on, the column carries two values: the lowest bit is the item-level
        // flag and the bits above it are the default choice. For example, 5 gives choice 2 and
        // flag 1. On older servers the whole number is the flag.
        if (v83) {
            itemType->setDefaultACLChoice(static_cast<short>(aclFlags >> 1));
            itemType->setItemLevelACLFlag(static_cast<short>(aclFlags & 1));
        } else {
            itemType->setItemLevelACLFlag(aclFlags);
        }
        itemType->setItemTypeACLCode(aclCode);
        itemType->setDefaultRMCode(rmCode);
        itemType->setDefaultCollCode(collCode);
        itemType->setDefaultPrefchCollCode(prefetch);
        // Only the value 1 switches the setting on; with any other value the object keeps the
        // state it was constructed with.
        if (autoLink == 1) itemType->setAutoLinkEnable(1);
        itemType->setAutoLinkSMS(autoLinkColl);
        itemType->setVersionControl(versionControl);
        itemType->setVersionMax(versionMax);
        itemType->setItemEventFlag(eventFlag);
        itemType->setDefaultRetentionUnit(retentionUnit);
        itemType->setDefaultItemRetention(retention);
        // Starts from 0, so that an item type without a class, or with a class id the cache cannot
        // resolve, does not carry an id without a matching name.
        itemType->setXDOClassID(0);
        if (classification != TQ_KYT_CLASS_ITEM && xdoId != 0) {
            if (TQXDOClassificationDefKYT* xdo = _cache->getXDOClass(xdoId)) {
                itemType->setXDOClassName(xdo->getCppXdoClassName());
                itemType->setXDOClassID(xdoId);
                // The object from getXDOClass belongs to this method; only its class name and the
                // id are kept.
                delete xdo;
            }
        }
        itemType->setProcessName(process.stripped());
        itemType->setDefaultPriority(priority);
    }
    rows->close();
    return itemTypes;
}

// Fills slot 1 from slot 0, so getItemTypeInfo must have run first. The root component of an item
// type is the item-type object itself, which is then held by both maps and must be freed only
// once. The parent ids are merely stored here; attachSubComponents builds the tree from them.
PKeyLongCollection* PItemTypeDefImpKYT::getCompTypeInfo(TQAny* typeMaps, KYT::ResultSet* rows) {
    PKeyLongCollection* itemTypes = mapAt(typeMaps, 0);
    PKeyLongCollection* compTypes = mapAt(typeMaps, 1);
    Text<kName> name;
    Text<kDescription> description;
    long id = 0, itemTypeId = 0, parentId = 0;
    short cardMin = 0, cardMax = 0, deleteRule = 0, compClass = 0;
    rows->bind(1, name.buffer, kName - 1);
    rows->bind(2, description.buffer, kDescription - 1);
    rows->bind(3, id);
    rows->bind(4, itemTypeId);
    rows->bind(5, parentId);
    rows->bind(6, cardMin);
    rows->bind(7, cardMax);
    rows->bind(8, deleteRule);
    rows->bind(9, compClass);
    std::set<const void*> roots;
    for (;;) {
        name.clear();
        description.clear();
        if (!rows->next()) break;
        // Rows with id 0 and repeated ids are dropped before anything is allocated, so the first
        // row for an id is the one that counts.
        if (id == 0 || compTypes->elementWithKey(id) != nullptr) continue;
        auto* itemType = static_cast<TQItemTypeDefKYT*>(_cache->getObjectFromPKeyColl(itemTypes, itemTypeId));
        // A component whose item type was not read has no tree to join.
        if (itemType == nullptr) continue;
        const TQString n = name.stripped();
        TQComponentTypeDefKYT* comp = nullptr;
        // The root row is recognized by its name, which equals that of the item type, and not by
        // its parent id. Any other row gets a component object of its own.
        if (_cache->isSameName(itemType->getName(), n)) {
            // A second root row would key the item type twice, and free it
            // twice with the map.
            if (roots.count(itemType) != 0) {
                if (_logger->isEnabled_trace())
                    _logger->trace(TQString("PItemTypeDefImpKYT::getCompTypeInfo skips a second root ") + TQString(id));
                continue;
            }
            roots.insert(itemType);
            comp = itemType;
        } else {
            comp = new TQComponentTypeDefKYT(_datastore);
        }
        comp->setName(n);
        comp->setComponentTypeName(n);
        comp->setDescription(description.stripped());
        comp->setComponentTypeId(id);
        comp->setItemTypeId(itemTypeId);
        // Zero and negative parent ids all become 0, which gives "no parent" a single form for the
        // comparisons made when the tree is built.
        comp->setParentId(parentId < 1 ? 0 : parentId);
        comp->setCardinalityMin(cardMin);
        comp->setCardinalityMax(cardMax);
        comp->setDeleteRule(deleteRule);
        comp->setComponentTypeClass(compClass);
        comp->setItemTypeName(itemType->getName());
        compTypes->add(comp, id);
    }
    rows->close();
    return compTypes;
}

// Each row places one attribute in a component, directly when the group id is 0 and otherwise
// inside a group that is created when its first row arrives. Components that are not in the map
// are skipped, so getCompTypeInfo must have filled it.
void PItemTypeDefImpKYT::getAllCompAttrInfo(KYT::ResultSet* rows, PKeyLongCollection* compTypes,
                                            PTempAttrDefCacheKYT* attrs, PTempAttrGroupDefCacheKYT* groups) {
    PCompAttrRowKYT row;
    row.bind(rows);
    while (row.next(rows)) {
        auto* comp = static_cast<TQComponentTypeDefKYT*>(_cache->getObjectFromPKeyColl(compTypes, row.compId));
        if (comp == nullptr) continue;
        TQAttrDefKYT* attr = _attrCopy(row.attrId, attrs);
        // An unknown attribute id does not end the row: its group is still created below and the
        // component is still marked as retrieved.
        if (attr != nullptr) {
            attr->setGroupId(row.groupId);
            attr->setGroupMemberId(row.attrId);
            attr->setName(attr->getAttrGroupMemberName());
            attr->setAttrGroupName("");
            row.fill(attr);
            attr->setEntityId(row.entityId);
        }
        if (row.groupId == 0) {
            if (attr != nullptr) comp->addAttr(attr);
        } else {
            TQComponentTypeAttrGroupDefKYT* group = _ownerAttrGroup(comp, row.compId, row.groupId, groups, 0);
            if (group == nullptr) {
                // Without its group the attribute has no owner, so the copy is freed here.
                delete attr;
                continue;
            }
            if (attr != nullptr) {
                // A grouped attribute goes by its qualified name: member CITY in group ADDR
                // becomes "ADDR.CITY". This replaces the plain member name set above, which stays
                // right for attributes without a group.
                attr->setName(group->getName() + "." + attr->getAttrGroupMemberName());
                attr->setAttrGroupName(group->getName());
                // The row for attribute id 100 also supplies the sequence number of the whole
                // reference group; the number is not taken from other members.
                if (row.attrId == 100) group->setReferenceSequenceNumber(row.sequence);
                // Bit 2 makes the attribute both readable and writeable; without it only writeable
                // is cleared and readable keeps its value. Bit 4 marks it as representative. A
                // usage of 6 thus gives all three, and 4 gives a representative attribute that
                // cannot be written.
                if ((row.usage & 2) != 0) {
                    attr->setReadable(1);
                    attr->setWriteable(1);
                } else {
                    attr->setWriteable(0);
                }
                attr->setRepresentative((row.usage & 4) != 0 ? 1 : 0);
                group->addAttr(attr);
            }
            comp->setEntityAttrGroupRetrieved(1);
        }
        comp->setEntityAttrRetrieved(1);
        // Comes after the attributes have been added, so that a component just loaded from the
        // server does not count as changed by the user.
        comp->setComponentModified(0);
    }
    rows->close();
}

// The names a key row's ids stand for; "" for id 0 or an unknown one.
TQString PItemTypeDefImpKYT::_keyAttrName(long id, PTempAttrDefCacheKYT* attrs) {
    // The name is copied out before the attribute is deleted, as the object was fetched for its
    // name alone.
    if (id == 0) return TQString("");
    TQAttrDefKYT* a = _attrCopy(id, attrs);
    if (a == nullptr) return TQString("");
    TQString n = a->getName();
    delete a;
    return n;
}

TQString PItemTypeDefImpKYT::_keyGroupName(long id, PTempAttrGroupDefCacheKYT* groups) {
    if (id == 0) return TQString("");
    // With a snapshot, the group is a copy that must be freed here. Without one, the cache is
    // asked for the name only; 6 is the same kind number that modifyCompAttrs uses to look up
    // group ids by name.
    if (groups != nullptr) {
        TQAttrGroupDefKYT* g = groups->retrieveAttrGroup(id);
        if (g == nullptr) return TQString("");
        TQString n = g->getName();
        delete g;
        return n;
    }
    return _cache->retrieveName(6, id);
}

// The component keeps the key, or frees one without pairs; a key it
// refuses is freed here. Returns the key while the component holds it.
TQForeignKeyDefKYT* PItemTypeDefImpKYT::_handKeyToComponent(TQComponentTypeDefKYT* current,
                                                            TQForeignKeyDefKYT* pending) {
    try {
        current->addForeignKeyInternal(pending, 0);
    } catch (...) {
        delete pending;
        throw;
    }
    TQForeignKeyDefKYT* key = nullptr;
    std::unique_ptr<tqCollection> held(current->getForeignKeys());
    if (held != nullptr) {
        tqIterator* it = held->createIterator();
        // Only addresses are compared. The component may already have freed the key, so pending
        // must not be dereferenced until it is found in the list; if it is not found, the result
        // is null and the caller drops its pointer.
        while (it->more())
            if (it->next()->value() == pending) key = pending;
        delete it;
    }
    current->setForeignKeyRetrieved(1);
    return key;
}

TQComponentTypeAttrGroupDefKYT* PItemTypeDefImpKYT::_ownerAttrGroup(TQComponentTypeDefKYT* owner, long compTypeId,
                                                                   long groupId, PTempAttrGroupDefCacheKYT* groups,
                                                                   int isView) {
    // The first row of a group creates it and later rows find it here, so all members of a group
    // gather in one object. The returned group belongs to the owner, and callers only add members
    // to it.
    auto* group = static_cast<TQComponentTypeAttrGroupDefKYT*>(owner->getAttrGroup(groupId));
    if (group != nullptr) return group;
    // Without a snapshot the cache's own group is copied and stays the cache's.
    TQAttrGroupDefKYT* base =
        groups != nullptr ? groups->retrieveAttrGroup(groupId) : _cache->getAttrGroup(groupId, 1);
    if (base == nullptr) return nullptr;
    group = new TQComponentTypeAttrGroupDefKYT(_datastore);
    // Only the header is copied: the members must come from the rows, since copying them as well
    // would list each of them twice.
    copyAttrGroup(group, base, 1);
    group->setComponentTypeId(compTypeId);
    group->setComponentTypeName(owner->getName());
    group->setRetrieved(1);
    group->setIsView(isView);
    owner->addAttrGroup(group);
    if (groups != nullptr) delete base;
    return group;
}

// Builds keys from rows that each carry one column pair. Only the key in progress is compared, so
// the rows of one key must be adjacent. The rows (1001, FK1), (1001, FK1) and (1001, FK2) give two
// keys, the first with two pairs. Row order is thus part of what this method needs.
void PItemTypeDefImpKYT::getForeignKeyCursorForAllCompTypes(PKeyLongCollection* compTypes,
                                                            PTempAttrDefCacheKYT* attrs,
                                                            PTempAttrGroupDefCacheKYT* groups, KYT::ResultSet* rows) {
    const int v83 = isLSVersion83();
    PForeignKeyRowKYT row;
    row.bind(rows, v83);
    auto attrName = [&](long id) { return _keyAttrName(id, attrs); };
    auto groupName = [&](long id) { return _keyGroupName(id, groups); };
    // Gives "group.attribute", or the bare attribute name when there is no group.
    auto compose = [](const TQString& group, const TQString& attr) {
        return group.length() > 0 ? group + "." + attr : attr;
    };
    TQComponentTypeDefKYT* current = nullptr;
    TQForeignKeyDefKYT* key = nullptr;
    bool keyAdded = false;
    // Ends work on the current key. A key already held by its component is only forgotten here;
    // one that was not handed over is deleted.
    auto finishKey = [&] {
        if (key == nullptr || current == nullptr) return;
        if (!keyAdded) delete key;
        key = nullptr;
    };
    // A key not yet held by its component is this reader's until then: a
    // pair or a key the component refuses must not leave it behind.
    try {
    while (row.next(rows)) {
        const TQString constraintName = strippedCopyKYT(row.constraint);
        // The key's pointer is tested as well: after a component has dropped a key, the next row
        // with the same constraint name has to start a new one.
        const bool sameKey = current != nullptr && key != nullptr && current->getComponentTypeId() == row.sourceComp &&
                             _cache->isSameName(key->getConstraintName(), constraintName);
        if (!sameKey) {
            finishKey();
            // The lookup is repeated only when the source component changes. For a component
            // outside the map, current stays null and its rows are passed over until a known one
            // appears.
            if (current == nullptr || current->getComponentTypeId() != row.sourceComp) {
                current = static_cast<TQComponentTypeDefKYT*>(_cache->getObjectFromPKeyColl(compTypes, row.sourceComp));
                if (current == nullptr) continue;
            }
            // For source attribute 120, the key's delete rule is also recorded on the reference
            // group it starts from. The group is found only if getAllCompAttrInfo has run, because
            // that is what adds groups to the component.
            if (row.sourceAttr == 120) {
                PDefCollectionKYT::forEach<tqAttrGroupDef>(current->getAttrGroups(95), [&](tqAttrGroupDef* g) {
                    auto* group = static_cast<TQAttrGroupDefKYT*>(g);
                    if (group->getID() == row.sourceGroup) group->setRefDeleteRule(row.deleteRule);
                });
            }
            key = current->createForeignKey();
            keyAdded = false;
            key->setTargetCompTypeID(row.targetComp);
            auto* target =
                static_cast<TQComponentTypeDefKYT*>(_cache->getObjectFromPKeyColl(compTypes, row.targetComp));
            // The target may lie outside the components that were read; the key then keeps the
            // target's id with an empty name.
            key->setTargetCompTypeName(target != nullptr ? static_cast<const char*>(target->getName()) : "");
            key->setDeleteRule(row.deleteRule);
            key->setUpdateRule(row.updateRule);
            key->setConstraintName(constraintName);
            key->setTargetSchemaName(strippedCopyKYT(row.schema));
            key->setTargetTableName(strippedCopyKYT(row.table));
        }
        const TQString source = compose(groupName(row.sourceGroup), attrName(row.sourceAttr));
        TQString targetName = compose(groupName(row.targetGroup), attrName(row.targetAttr));
        // Falls back on the raw column name when the target attribute cannot be named. The id is
        // tested separately because, with a group present, compose turns an empty attribute name
        // into "group.", which is not empty.
        if (row.targetAttr == 0 || targetName.length() == 0) targetName = strippedCopyKYT(row.targetColumn);
        key->addSrcAndTgtAttrName(source, targetName, row.number, row.pairFlag != 0 ? 1 : 0);
        // The hand-over waits until the first pair is in, since the component frees a key that has
        // none. Further pairs are added through the same pointer to the key the component now
        // holds.
        if (!keyAdded) {
            TQForeignKeyDefKYT* pending = key;
            // Both variables are changed before the call because _handKeyToComponent deletes the
            // key itself when the component throws. Were key still set and unmarked, the outer
            // handler would delete it a second time.
            key = nullptr;
            keyAdded = true;
            key = _handKeyToComponent(current, pending);
        }
    }
    } catch (...) {
        if (!keyAdded) delete key;
        throw;
    }
    finishKey();
    rows->close();
}

// Each relation is added to its source item type, so a row whose source was not read is skipped. A
// missing target is tolerated: the relation then carries the target's id but no target name.
void PItemTypeDefImpKYT::readRelations(PKeyLongCollection* itemTypes, KYT::ResultSet* rows) {
    long sourceId = 0, targetId = 0, aclCode = 0;
    short rmCode = 0, collCode = 0, prefetch = 0, versionControl = 0;
    rows->bind(1, sourceId);
    rows->bind(2, targetId);
    rows->bind(3, rmCode);
    rows->bind(4, collCode);
    rows->bind(5, aclCode);
    rows->bind(6, prefetch);
    rows->bind(7, versionControl);
    while (rows->next()) {
        auto* source = static_cast<TQItemTypeDefKYT*>(_cache->getObjectFromPKeyColl(itemTypes, sourceId));
        if (source == nullptr) continue;
        auto* target = static_cast<TQItemTypeDefKYT*>(_cache->getObjectFromPKeyColl(itemTypes, targetId));
        auto* relation = new TQItemTypeRelationDefKYT(_datastore);
        relation->setSourceItemTypeName(source->getName());
        if (target != nullptr) relation->setTargetItemTypeName(target->getName());
        relation->setSourceItemTypeID(sourceId);
        relation->setTargetItemTypeID(targetId);
        relation->setDefaultRMCode(rmCode);
        relation->setDefaultCollCode(collCode);
        relation->setDefaultACLCode(aclCode);
        relation->setDefaultPrefetchCollCode(prefetch);
        relation->setVersionControl(versionControl);
        source->addItemTypeRelation(relation);
    }
    rows->close();
}

// ----------------------------------------------------------- view readers

void PItemTypeDefImpKYT::setComponentViewInfo(TQAny* viewMaps, PKeyLongCollection* compTypes, KYT::ResultSet* rows) {
    // Creates the views flat, in slot 1, without linking parents and children; setItemTypeViewInfo
    // does that later. compTypes must be filled beforehand, because class, names and cardinalities
    // are taken from the underlying component and a view without one is skipped.
    PKeyLongCollection* views = mapAt(viewMaps, 1);
    Text<kName> name;
    Text<kDescription> description;
    Text<kName> unused;
    Text<9> module;
    Text<9> previous;
    Text<kName> user;
    long viewId = 0, compId = 0, itemTypeId = 0, moduleResult = 0, parentId = 0;
    short segment = 0, moduleStatus = 0, moduleVersion = 0;
    // The stamp is built on the open connection, so a connect handle is required here; there is no
    // null test.
    KYT::Timestamp created(*_connectHandle->getConnection());
    rows->bind(1, name.buffer, kName - 1);
    rows->bind(2, description.buffer, kDescription - 1);
    rows->bind(3, viewId);
    rows->bind(4, compId);
    rows->bind(5, segment);
    rows->bind(6, itemTypeId);
    rows->bind(7, unused.buffer, kName - 1);
    rows->bind(8, module.buffer, 8);
    rows->bind(9, moduleStatus);
    rows->bind(10, moduleResult);
    rows->bind(11, moduleVersion);
    rows->bind(12, previous.buffer, 8);
    rows->bind(13, user.buffer, kName - 1);
    rows->bind(14, created);
    rows->bind(15, parentId);
    for (;;) {
        name.clear();
        description.clear();
        unused.clear();
        module.clear();
        previous.clear();
        user.clear();
        if (!rows->next()) break;
        if (viewId == 0 || views->elementWithKey(viewId) != nullptr) continue;
        auto* base = static_cast<TQComponentTypeDefKYT*>(_cache->getObjectFromPKeyColl(compTypes, compId));
        if (base == nullptr) continue;
        // The choice of class matters beyond this method: setItemTypeViewInfo casts every view
        // with parent id 0 to TQItemTypeViewDefKYT. A parent id of 0 must therefore go together
        // with that type.
        TQComponentTypeViewDefKYT* view = parentId == 0 ? new TQItemTypeViewDefKYT(_datastore)
                                                        : new TQComponentTypeViewDefKYT(_datastore);
        view->setName(name.stripped());
        view->setItemTypeName(base->getItemTypeName());
        view->setDescription(description.stripped());
        view->setComponentViewId(viewId);
        view->setComponentTypeId(compId);
        view->setComponentTypeClass(base->getComponentTypeClass());
        view->setComponentTypeName(base->getName());
        view->setSegmentId(segment);
        view->setItemTypeId(itemTypeId);
        view->setAccessModuleName(module.stripped());
        view->setAccessModuleStatus(moduleStatus);
        view->setAccessModuleResult(moduleResult);
        view->setAccessModuleVers(moduleVersion);
        view->setPrevAccessModule(previous.stripped());
        view->setUserId(user.stripped());
        view->setCardinalityMax(base->getCardinalityMax());
        view->setCardinalityMin(base->getCardinalityMin());
        char text[27] = {};
        // The null test comes first because the stamp object is shared by all rows and could still
        // hold an earlier row's time. A null or badly formed stamp leaves the view without a
        // creation time.
        if (!rows->isNull(14) && timestampText(created, text)) {
            TQTimestamp stamp(text);
            view->setCreatedTimestamp(&stamp);
        } else {
            view->setCreatedTimestamp(nullptr);
        }
        view->setParentId(parentId);
        views->add(view, view->getComponentViewId());
    }
    rows->close();
}

void PItemTypeDefImpKYT::setComponentViewAttrInfo(TQAny* viewMaps, PTempAttrDefCacheKYT* attrs,
                                                  PTempAttrGroupDefCacheKYT* groups, KYT::ResultSet* rows) {
    // Expects the views in slot 1 to exist already. Each row's attribute is this method's own copy
    // until a view or group takes it, which is why the early exits below delete it.
    PKeyLongCollection* views = mapAt(viewMaps, 1);
    PViewAttrRowKYT row;
    row.bind(rows);
    while (row.next(rows)) {
        TQAttrDefKYT* attr = _attrCopy(row.attrId, attrs);
        if (attr == nullptr) continue;
        row.fill(attr);
        if (row.op > 0 && row.compare[0] != '\0') attr->setViewCompareValue(row.compare);
        if (row.attrId == 0) {
            delete attr;
            continue;
        }
        auto* view = static_cast<TQComponentTypeViewDefKYT*>(_cache->getObjectFromPKeyColl(views, row.viewId));
        if (view == nullptr) {
            delete attr;
            if (_logger->isEnabled_info()) {
                _logger->info("- **** PItemTypeDefImpKYT::setComponentViewAttrInfo *****");
                _logger->info("- WARNING Could not locate compTypeView in cache for : ");
                _logger->info(TQString("attrID : ") + TQString(row.attrId));
                _logger->info(TQString("GroupID : ") + TQString(row.groupId));
                _logger->info(TQString("compTypeViewID : ") + TQString(row.viewId));
            }
            continue;
        }
        if (row.groupId == 0) {
            view->addAttr(attr);
        } else {
            // Passing 1 marks a newly created group as belonging to a view; the group is kept by
            // the view and not by its component type.
            TQComponentTypeAttrGroupDefKYT* group =
                _ownerAttrGroup(view, view->getComponentTypeId(), row.groupId, groups, 1);
            if (group == nullptr) {
                delete attr;
                continue;
            }
            group->addAttr(attr);
        }
        // An attribute with both an operator and a comparison value becomes the view's filter. The
        // view holds one filter name, so if several rows qualify, the last one stays.
        if (row.op != 0 && attr->getViewCompareValue().length() > 0) {
            view->setFilterAttrName(attr->getName());
            if (_logger->isEnabled_trace()) {
                _logger->trace("PItemTypeDefImpKYT::setComponentViewAttrInfo()");
                _logger->trace(TQString("set Filter Attr : ") + attr->getName());
                _logger->trace(TQString("compare Value : ") + attr->getViewCompareValue());
                _logger->trace(TQString("compare Operator : ") + TQString(static_cast<long>(row.op)));
            }
        }
        view->setEntityAttrRetrieved(1);
        view->setEntityAttrGroupRetrieved(1);
        view->setComponentModified(0);
    }
    rows->close();
}

void PItemTypeDefImpKYT::setItemTypeViewInfo(TQAny* viewMaps, PKeyLongCollection* itemTypes, KYT::ResultSet* rows) {
    // Turns the flat views into trees, one for each item-type view. It needs setComponentViewInfo
    // and getItemTypeInfo to have run. Trees are built in the loop, then item types receive their
    // views, and last of all the unused views are freed.
    PKeyLongCollection* itemTypeViews = mapAt(viewMaps, 0);
    PKeyLongCollection* views = mapAt(viewMaps, 1);
    PKeyLongCollection firstByItemType(0, 1);
    std::vector<TQComponentTypeViewDefKYT*> all;
    {
        PKeyLongCollection::Cursor c(*views);
        for (c.setToFirst(); c.isValid(); c.setToNext())
            all.push_back(static_cast<TQComponentTypeViewDefKYT*>(c.element()));
    }
    long itemTypeId = 0, itemTypeViewId = 0, viewId = 0, aclCode = 0;
    Text<kName> user;
    KYT::Timestamp created(*_connectHandle->getConnection());
    rows->bind(1, itemTypeId);
    rows->bind(2, itemTypeViewId);
    rows->bind(3, viewId);
    rows->bind(4, aclCode);
    rows->bind(5, user.buffer, kName - 1);
    rows->bind(6, created);
    std::set<const void*> attached;
    for (;;) {
        user.clear();
        if (!rows->next()) break;
        auto* view = static_cast<TQComponentTypeViewDefKYT*>(_cache->getObjectFromPKeyColl(views, viewId));
        if (view == nullptr) continue;
        view->setItemTypeId(itemTypeId);
        view->setItemTypeViewId(itemTypeViewId);
        view->setUserId(user.stripped());
        char text[27] = {};
        if (!rows->isNull(6) && timestampText(created, text)) {
            TQTimestamp stamp(text);
            view->setCreatedTimestamp(&stamp);
        } else {
            view->setCreatedTimestamp(nullptr);
        }
        auto* itemType = static_cast<TQItemTypeDefKYT*>(_cache->getObjectFromPKeyColl(itemTypes, itemTypeId));
        if (itemType == nullptr) continue;
        view->setItemTypeName(itemType->getName());
        view->setItemTypeId(itemTypeId);
        // Child views get their ids, user and time above and stop here; they enter the result only
        // through attachViews, below their root.
        if (view->getParentId() != 0 || !view->isRoot()) continue;
        auto* root = static_cast<TQItemTypeViewDefKYT*>(view);
        // A view that some row already filed stays where it is: filing it
        // twice would free it twice; a second root under one item-type view
        // id is left to be freed as loose.
        if (attached.count(root) != 0 || itemTypeViews->elementWithKey(itemTypeViewId) != nullptr) continue;
        // The access code is the view's own, from this row. The settings that follow are inherited
        // from the item type, so they reflect its values at the time of reading.
        root->setAclCode(aclCode);
        root->setClassification(itemType->getClassification());
        root->setDefaultCollCode(itemType->getDefaultCollCode());
        root->setDefaultRMCode(itemType->getDefaultRMCode());
        root->setVersionControl(itemType->getVersionControl());
        root->setVersionMax(itemType->getVersionMax());
        root->setVersioningType(itemType->getVersioningType());
        root->setXDOClassName(itemType->getXDOClassName());
        root->setXDOClassID(itemType->getXDOClassID());
        root->setDefaultPriority(itemType->getDefaultPriority());
        root->setProcessName(itemType->getProcessName());
        root->setParentId(0);
        // Entered before the children are attached, so that the root cannot become a child in its
        // own tree and is not taken for a loose view at the end.
        attached.insert(root);
        attachViews(root, all, attached);
        itemTypeViews->add(root, itemTypeViewId);
        // The first root found for an item type is remembered and becomes its active view below;
        // the order of the rows decides which one that is.
        if (firstByItemType.elementWithKey(itemTypeId) == nullptr) firstByItemType.add(root, itemTypeId);
    }
    rows->close();
    // Done after the loop, when all roots have their children. If the step is deferred,
    // giveItemTypesTheirViews must be called separately once the item types are to receive their
    // views.
    if (_viewClonesDeferred == 0) giveItemTypesTheirViews(viewMaps, itemTypes);
    PKeyLongCollection::Cursor c(firstByItemType);
    for (c.setToFirst(); c.isValid(); c.setToNext()) {
        auto* itemType = static_cast<TQItemTypeDefKYT*>(_cache->getObjectFromPKeyColl(itemTypes, firstByItemType.keyAt(c)));
        if (itemType != nullptr)
            _cache->setActiveItemTypeViewInternal(itemType, static_cast<TQItemTypeViewDefKYT*>(c.element()));
    }
    // Views that no item-type view took over would be freed by nobody.
    std::vector<long> loose;
    // Children of a root that was turned away are loose too, since attachViews runs only for
    // accepted roots. They were not linked to that root, so each can be deleted by itself. After
    // this, some pointers in the vector are dangling and it must not be used again.
    for (TQComponentTypeViewDefKYT* v : all)
        if (attached.count(v) == 0) loose.push_back(v->getComponentViewId());
    for (long id : loose) {
        delete static_cast<TQComponentTypeViewDefKYT*>(views->elementWithKey(id));
        views->removeElementWithKey(id);
    }
}

// Does nothing while all views are being read or when a map is missing. Otherwise it can run only
// after the item-type views have been filed, as it finds each owner through the root's item type
// id.
void PItemTypeDefImpKYT::giveItemTypesTheirViews(TQAny* viewMaps, PKeyLongCollection* itemTypes) {
    PKeyLongCollection* itemTypeViews = mapAt(viewMaps, 0);
    if (_readingAllViews != 0 || itemTypeViews == nullptr || itemTypes == nullptr) return;
    PKeyLongCollection::Cursor c(*itemTypeViews);
    for (c.setToFirst(); c.isValid(); c.setToNext()) {
        auto* root = static_cast<TQItemTypeViewDefKYT*>(c.element());
        auto* itemType =
            static_cast<TQItemTypeDefKYT*>(_cache->getObjectFromPKeyColl(itemTypes, root->getItemTypeId()));
        // The item type gets a clone while the original stays in the view map, so the two can be
        // freed independently.
        if (itemType != nullptr) itemType->addItemTypeView(root->clone());
    }
}

// Rules are attached to the item type they target, and rows whose target was not read are skipped.
// Each rule is created from the row's bound fields and then handed to the item type.
void PItemTypeDefImpKYT::setAutoLinkInfo(PKeyLongCollection* itemTypes, KYT::ResultSet* rows) {
    PAutoLinkRowKYT row;
    row.bind(rows);
    while (rows->next()) {
        auto* itemType = static_cast<TQItemTypeDefKYT*>(_cache->getObjectFromPKeyColl(itemTypes, row.targetEntity));
        if (itemType == nullptr || itemType->getIntId() != row.targetEntity) continue;
        TQAutoLinkDefKYT* rule = row.newRule(_datastore);
        rule->setAttrGroupId(row.groupId);
        // A group id below 1 means the rule has no group, so the name is emptied to agree with the
        // id; for other ids the name is left as newRule set it.
        if (row.groupId < 1) rule->setAttrGroupName("");
        itemType->addAutoLinkRule(rule);
    }
    rows->close();
}
