// The cache maintenance that the subclasses share with the component type:
// storing into each of the five caches, starting one afresh, and the
// look-ups of held entries.
#include "PDefCollectionKYT.h"
#include "PDefNameKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQComponentTypeIndexDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQForeignKeyDefKYT.h"

// Attributes.

tqAttrDef* TQComponentTypeDefKYT::getEntityAttrFromCache(const char* name) {
    // While the cache flag is down the answer is null, whatever is held. The search runs from the
    // front, so of two matching names the first stored is found, whereas getAttr finds the last.
    if (!_attrCache) return nullptr;
    const TQString wanted(name ? name : "");
    for (TQAttrDefKYT* attr : _attrs)
        if (PDefNameKYT::matches(attr->getName(), wanted)) return attr;
    return nullptr;
}

tqAttrDef* TQComponentTypeDefKYT::getEntityAttrFromCache(long id) {
    if (!_attrCache) return nullptr;
    for (TQAttrDefKYT* attr : _attrs)
        if (attr->getGroupMemberId() == id) return attr;
    return nullptr;
}

// 0 means not stored, because the int id is already held or the object is null or of another
// class. The caller then still owns it.
int TQComponentTypeDefKYT::addEntityAttrToCache(tqAttrDef* attr) {
    auto* plain = dynamic_cast<TQAttrDefKYT*>(attr);
    if (plain == nullptr) return 0;
    return _addEntityAttrToCache(plain);
}

// Leaves the cache switched on but incomplete, so that entries can be added one by one and
// listAttrs still reads the server.
void TQComponentTypeDefKYT::initEntityAttrCache() {
    PDefCollectionKYT::clearOwned(_attrs);
    _attrCache = 1;
    _attrsRetrieved = 0;
}

// Attribute groups: the last held entry wins, as the group operations look.

tqAttrGroupDef* TQComponentTypeDefKYT::getEntityAttrGroupFromCache(const char* name) {
    if (!_groupCache) return nullptr;
    const TQString wanted(name ? name : "");
    for (auto it = _groups.rbegin(); it != _groups.rend(); ++it)
        if (PDefNameKYT::matches((*it)->getName(), wanted)) return *it;
    return nullptr;
}

tqAttrGroupDef* TQComponentTypeDefKYT::getEntityAttrGroupFromCache(long id) {
    if (!_groupCache) return nullptr;
    for (auto it = _groups.rbegin(); it != _groups.rend(); ++it)
        if ((*it)->getID() == id) return *it;
    return nullptr;
}

void TQComponentTypeDefKYT::addEntityAttrGroupToCache(tqAttrGroupDef* group) {
    if (group == nullptr) return;
    _groupCache = 1;
    // Groups are appended without a check for duplicates. If two held groups share a name, the
    // look-ups above find the one added later, because they start at the back.
    _groups.push_back(_asComponentGroup(group));
}

void TQComponentTypeDefKYT::initEntityAttrGroupCache() {
    PDefCollectionKYT::clearOwned(_groups);
    _groupCache = 1;
    _groupsRetrieved = 0;
}

// Children.

int TQComponentTypeDefKYT::checkAlreadyExist(tqEntityDef* child) { return _checkAlreadyExist(child); }

void TQComponentTypeDefKYT::addSubEntityToCache(tqEntityDef* child) {
    if (child != nullptr) _addSubEntityToCache(child);
}

void TQComponentTypeDefKYT::initSubEntityCache() { clearSubEntityCache(); }

tqEntityDef* TQComponentTypeDefKYT::getSubEntityFromCache(const char* name) {
    if (!_childCache) return nullptr;
    const TQString wanted(name ? name : "");
    for (tqEntityDef* child : _children)
        if (child->getName() == wanted) return child;
    return nullptr;
}

// Children that are not component types have no int id to compare and are passed over.
tqEntityDef* TQComponentTypeDefKYT::getSubEntityFromCache(long id) {
    if (!_childCache) return nullptr;
    for (tqEntityDef* child : _children) {
        auto* comp = dynamic_cast<TQComponentTypeDefKYT*>(child);
        if (comp != nullptr && comp->getIntId() == id) return child;
    }
    return nullptr;
}

// The held children themselves: the server is read only while nothing is
// held, and what it lists is kept whole, so that a later listing under
// another filter still finds every child.
tqCollection* TQComponentTypeDefKYT::listSubEntities_RO(long filter, int& mustDelete) {
    mustDelete = 0;
    checkConnected();
    // Read for its check alone: a value other than 0 or 1 is refused (313)
    // before anything is listed.
    isCached();
    if (!_childrenRetrieved && !_childrenAdded) {
        _childCache = 1;
        // -1 marks an id that has not been looked up yet; once another value is stored, later
        // calls skip this request.
        if (_componentTypeId == -1) _componentTypeId = datastoreDefKYT()->retrieveID(5, getName());
        tqCollection* list = listSubEntityInternal();
        if (list == nullptr || list->cardinality() == 0) {
            // _childrenRetrieved stays 0 here, so a type without children is asked about again at
            // the next call.
            _hasChildren = 0;
            delete list;
            return PDefCollectionKYT::collect(std::vector<tqEntityDef*>{});
        }
        clearSubEntityCache();
        _hasChildren = 1;
        // The pointers are moved to a vector so that next can tell which children have been dealt
        // with if something throws.
        std::vector<tqEntityDef*> listed;
        PDefCollectionKYT::forEach<tqEntityDef>(list, [&](tqEntityDef* c) { listed.push_back(c); });
        delete list;
        size_t next = 0;
        try {
            for (; next < listed.size(); ++next) {
                tqEntityDef* child = listed[next];
                // A child of another class, or one that is already held, is deleted here, as
                // nobody else owns it once the list is gone.
                if (dynamic_cast<TQComponentTypeDefKYT*>(child) != nullptr && _checkAlreadyExist(child) == 0)
                    _children.push_back(child);
                else
                    delete child;
            }
        } catch (...) {
            // Children before next are held or deleted already. If the check throws at position 2
            // of 5, those at 2, 3 and 4 are deleted here.
            for (; next < listed.size(); ++next) delete listed[next];
            throw;
        }
        // Set after the whole list has been stored, so an exception half way does not mark the
        // children as complete.
        _childrenRetrieved = 1;
    }
    // The filter works on a fresh collection, which leaves _children whole. Its entries are the
    // held children, hence mustDelete is 0.
    return _filterChildren(filter, PDefCollectionKYT::collect(_children), 1);
}

int TQComponentTypeDefKYT::isDeleteParentRequired() const { return _deleteParentRequired; }
void TQComponentTypeDefKYT::setDeleteParentRequired(int flag) { _deleteParentRequired = flag; }

// Indexes.

void TQComponentTypeDefKYT::initComponentTypeIndexCache() {
    PDefCollectionKYT::clearOwned(_indexes);
    _indexesRetrieved = 0;
}

// Stores the pointer itself without looking for an index of the same name. Null is ignored.
void TQComponentTypeDefKYT::addComponentTypeIndexToCache(TQComponentTypeIndexDefKYT* index) {
    if (index != nullptr) _indexes.push_back(index);
}

TQComponentTypeIndexDefKYT* TQComponentTypeDefKYT::getComponentTypeIndexFromCache(const char* name) {
    return getComponentTypeIndex(name);
}

// Foreign keys.

void TQComponentTypeDefKYT::initForeignKeyCache() {
    // Old keys go first, then the cache is on and marked incomplete, ready for
    // addForeignKeyToCache.
    PDefCollectionKYT::clearOwned(_keys);
    _keyCache = 1;
    _keysRetrieved = 0;
}

void TQComponentTypeDefKYT::addForeignKeyToCache(TQForeignKeyDefKYT* key) {
    if (key != nullptr) _storeForeignKey(key);
}

TQForeignKeyDefKYT* TQComponentTypeDefKYT::getForeignKeyFromCache(const char* name) {
    // The flag is tested before getForeignKey is called, so a cache that was not started gives
    // null.
    if (!_keyCache) return nullptr;
    return getForeignKey(name);
}
