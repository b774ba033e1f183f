/*
 * Holds an item type, the root kind of component type, together with the views, relations, link
 * rules and text search attribute it owns. Values kept by both code and name, such as the ACL, are
 * resolved through the datastore definition when first asked for. Views come from addItemTypeView,
 * setItemTypeView or a first listItemTypeViews, and _viewsLoaded then lets later listings be
 * served from memory if caching is on. Text search is on exactly while _textSearchAttr exists, so
 * every method that switches it creates or deletes that object.
 */
#include "TQItemTypeDefKYT.h"

#include <string>

#include "PDefCollectionKYT.h"
#include "PDefNameKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "TQAttrDefKYT.h"
#include "TQAutoLinkDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQXDOClassificationDefKYT.h"

namespace {
// The keyword class under which ACL codes and names are translated into each other.
constexpr short KW_ACL = 13;
constexpr const char* TEXT_XDO_CLASS = "TQTextKYT";
}  // namespace

// The ACL code 3 doubles as the mark for "not chosen": getItemTypeACLCode resolves a name only
// while the code is 3.
TQItemTypeDefKYT::TQItemTypeDefKYT(tqDatastore* datastore)
    : TQComponentTypeDefKYT(datastore),
      _classification(0),
      _itemLevelACL(0),
      _aclCode(3),
      _xdoClassId(0),
      _retentionUnit(0),
      _itemRetention(0),
      _textSearchAttr(nullptr),
      _viewsLoaded(0),
      _hasRelations(0) {
    setType(1);
    setParentId(0);
}

// Makes a deep copy: the text search attribute, views, rules and relations are duplicated, because
// each object deletes its own in the destructor.
TQItemTypeDefKYT::TQItemTypeDefKYT(const TQItemTypeDefKYT& other)
    : TQComponentTypeDefKYT(other),
      _classification(other._classification),
      _itemLevelACL(other._itemLevelACL),
      _aclCode(other._aclCode),
      _xdoClassId(other._xdoClassId),
      _xdoClassName(other._xdoClassName),
      _retentionUnit(other._retentionUnit),
      _itemRetention(other._itemRetention),
      _workflow(other._workflow),
      _defaults(other._defaults),
      _textSearchAttr(other._textSearchAttr ? other._textSearchAttr->clone() : nullptr),
      _viewsLoaded(other._viewsLoaded),
      _hasRelations(other._hasRelations),
      _partTables(other._partTables),
      _partIdsByName(other._partIdsByName),
      _partNamesById(other._partNamesById) {
    // The ACL name is derived again from the code when asked.
    for (auto it = other._views.rbegin(); it != other._views.rend(); ++it) _views.push_back((*it)->clone());
    for (TQAutoLinkDefKYT* rule : other._rules) _rules.push_back(new TQAutoLinkDefKYT(*rule));
    // Relations are read from the back, as the views are, so A, B is held as B, A in the copy. The
    // rules keep their order.
    for (auto it = other._relations.rbegin(); it != other._relations.rend(); ++it)
        _relations.push_back(new TQItemTypeRelationDefKYT(**it));
}

TQItemTypeDefKYT::~TQItemTypeDefKYT() {
    for (TQItemTypeViewDefKYT* v : _views) delete v;
    for (TQItemTypeRelationDefKYT* r : _relations) delete r;
    for (TQAutoLinkDefKYT* rule : _rules) delete rule;
    delete _textSearchAttr;
}

TQItemTypeDefKYT* TQItemTypeDefKYT::clone() const { return new TQItemTypeDefKYT(*this); }
int TQItemTypeDefKYT::isRoot() const { return 1; }
// The internal id, the entity id and the item type id are one number: the entity accessors call
// these, and these call the item type ones.
long TQItemTypeDefKYT::getIntId() { return getItemTypeId(); }
void TQItemTypeDefKYT::setIntId(long id) { setItemTypeId(id); }
long TQItemTypeDefKYT::getEntityID() { return getIntId(); }
void TQItemTypeDefKYT::setEntityID(long id) { setIntId(id); }

short TQItemTypeDefKYT::getClassification() const { return _classification; }
void TQItemTypeDefKYT::setClassification(short c) { _classification = c; }
short TQItemTypeDefKYT::getItemLevelACLFlag() const { return _itemLevelACL; }
void TQItemTypeDefKYT::setItemLevelACLFlag(short flag) { _itemLevelACL = flag; }
long TQItemTypeDefKYT::getXDOClassID() const { return _xdoClassId; }
void TQItemTypeDefKYT::setXDOClassID(long id) { _xdoClassId = id; }
TQString TQItemTypeDefKYT::getXDOClassName() const { return _xdoClassName; }
void TQItemTypeDefKYT::setXDOClassName(const char* name) { _xdoClassName = name ? name : ""; }
TQAttrDefKYT* TQItemTypeDefKYT::getTextSearchAttr() const { return _textSearchAttr; }

// The ACL: a name set while the code is the default resolves the code.

long TQItemTypeDefKYT::getItemTypeACLCode() {
    // Once a name has resolved to a code other than 3, the look-up is not repeated.
    if (_aclCode == 3 && _aclName.length() > 0) _aclCode = datastoreDefKYT()->retrieveID(KW_ACL, _aclName);
    return _aclCode;
}

void TQItemTypeDefKYT::setItemTypeACLCode(long code) { _aclCode = code; }

TQString TQItemTypeDefKYT::getItemTypeACLName() {
    // A name is derived only for a code of 0 or more and is then kept. With a negative code and no
    // name set, the result is empty.
    if (_aclCode >= 0 && _aclName.length() == 0) _aclName = datastoreDefKYT()->retrieveName(KW_ACL, _aclCode);
    return _aclName;
}

void TQItemTypeDefKYT::setItemTypeACLName(const char* name) { _aclName = name ? name : ""; }

short TQItemTypeDefKYT::getDefaultRetentionUnit() const { return _retentionUnit; }
void TQItemTypeDefKYT::setDefaultRetentionUnit(short unit) { _retentionUnit = unit; }
long TQItemTypeDefKYT::getDefaultItemRetention() const { return _itemRetention; }
void TQItemTypeDefKYT::setDefaultItemRetention(long retention) { _itemRetention = retention; }
TQString TQItemTypeDefKYT::getProcessName() const { return _workflow.processName; }
void TQItemTypeDefKYT::setProcessName(const char* name) { _workflow.processName = name ? name : ""; }
long TQItemTypeDefKYT::getDefaultPriority() const { return _workflow.defaultPriority; }
void TQItemTypeDefKYT::setDefaultPriority(long priority) { _workflow.defaultPriority = priority; }
short TQItemTypeDefKYT::getDefaultACLChoice() const { return _workflow.defaultACLChoice; }

void TQItemTypeDefKYT::setDefaultACLChoice(short choice) {
    // Only 0 and 1 are accepted, and the check comes before the assignment, so a refused choice
    // leaves the old one in place.
    if (choice != 0 && choice != 1) {
        PLogManagerKYT* log = logger();
        if (log->isEnabled_error())
            log->error(TQString("+ TQItemTypeDefImpKYT::setDefaultACLChoice() - invalid default ACL code supplied : ") +
                       TQString(static_cast<long>(choice)));
        vloRaiseKYT<TQUsageError>(3634, "TQItemTypeDefKYT::setDefaultACLChoice");
    }
    _workflow.defaultACLChoice = choice;
}

// Text search.

int TQItemTypeDefKYT::isTextSearchable() { return _textSearchAttr != nullptr; }

tqTextIndexKYT* TQItemTypeDefKYT::getTextIndex() {
    return _textSearchAttr != nullptr ? _textSearchAttr->getTextIndex() : nullptr;
}

void TQItemTypeDefKYT::setTextIndex(tqTextIndexKYT* index) {
    // Null switches text search off altogether: the attribute goes, and the index definition it
    // holds goes with it.
    if (index == nullptr) {
        delete _textSearchAttr;
        _textSearchAttr = nullptr;
        return;
    }
    _textSearchHolder()->setTextIndex(index);
}

TQTextIndexDefKYT* TQItemTypeDefKYT::getTextIndexDef() {
    return _textSearchAttr != nullptr ? _textSearchAttr->getTextIndexDef() : nullptr;
}

void TQItemTypeDefKYT::setTextIndexDef(TQTextIndexDefKYT* definition) {
    if (definition == nullptr) {
        // Takes the same way as a null index, so both setters remove the attribute.
        setTextIndex(nullptr);
        return;
    }
    _textSearchHolder()->setTextIndexDef(definition);
}

// Creates the attribute at first need, with the same member id 20 and sequence number 1 that
// setTextSearchable gives it. The object stays owned by the item type.
TQAttrDefKYT* TQItemTypeDefKYT::_textSearchHolder() {
    if (_textSearchAttr == nullptr) {
        _textSearchAttr = new TQAttrDefKYT(getDatastore());
        _textSearchAttr->setGroupMemberId(20);
        _textSearchAttr->setSequenceNo(1);
    }
    return _textSearchAttr;
}

void TQItemTypeDefKYT::setTextSearchable(int flag) {
    const short c = _classification;
    // Switching on depends on the classification: 0 is refused with 3937, 2 skips the XDO class
    // checks, and any other value has to pass them.
    if (c != 0 && flag) {
        // An item type without a class name gets the text class here, before the comparison below,
        // so it passes without a look-up.
        if (c != 2 && _xdoClassName.length() == 0) _xdoClassName = TEXT_XDO_CLASS;
        if (c != 2 && !PDefNameKYT::matches(_xdoClassName, TEXT_XDO_CLASS)) {
            TQDatastoreDefKYT* def = datastoreDefKYT();
            TQXDOClassificationDefKYT* xdo = def->retrieveXdoClassification(_xdoClassName);
            // The class is looked up by name first and by id only if that finds nothing and the id
            // is positive.
            if (xdo == nullptr && _xdoClassId > 0) xdo = def->retrieveXdoClassification(_xdoClassId);
            if (xdo != nullptr) {
                // The group name is copied out so that the classification, which this method has
                // to delete, can be freed before the check that may raise.
                const TQString group = xdo->getAttrGroupName();
                delete xdo;
                // The class in use must carry what text search reads.
                if (!def->isContainsAttrGroup(group, "RESOURCETEXT"))
                    vloRaiseKYT<TQUsageError>(3930, "TQItemTypeDefKYT::setTextSearchable",
                                           ", INVALID XDO CLASS IN USE FOR TEXT SEARCH");
            }
        }
        // An attribute already present is kept with its index settings, so switching on twice
        // changes nothing.
        if (_textSearchAttr == nullptr) {
            // The stored attribute is preferred, and a blank one stands in if there is none.
            // Either way the object becomes the item type's own.
            TQAttrDefKYT* attr = datastoreDefKYT()->retrieveAttr(20L);
            if (attr == nullptr) attr = new TQAttrDefKYT(getDatastore());
            attr->setGroupMemberId(20);
            attr->setTextSearchable(1);
            attr->setSequenceNo(1);
            _textSearchAttr = attr;
        }
    } else if (c == 0 && flag) {
        vloRaiseKYT<TQUsageError>(3937, "TQItemTypeDefKYT::setTextSearchable");
    }
    // Switching off works for every classification, 0 included, and does nothing if no attribute
    // is held.
    if (!flag) {
        delete _textSearchAttr;
        _textSearchAttr = nullptr;
    }
}

// Views held in memory.

void TQItemTypeDefKYT::addItemTypeView(TQItemTypeViewDefKYT* view) {
    // Takes ownership only of a view it adds. A view with the id (other than -1) or the nonempty
    // name of a held one is ignored without a sign, and remains the caller's to delete. With id 7
    // named "A" held, 7 "B" and -1 "A" are ignored, while -1 "B" is added.
    if (view == nullptr) return;
    const long id = view->getIntId();
    const TQString name = view->getName();
    for (auto it = _views.rbegin(); it != _views.rend(); ++it)
        if ((id != -1 && (*it)->getIntId() == id) || (name.length() > 0 && (*it)->getName() == name)) return;
    _views.push_back(view);
    // From now on a cached listing is answered from the held views.
    _viewsLoaded = 1;
}

void TQItemTypeDefKYT::update() {
    // Every view must have an id before the base class writes anything, so one view with -1 stops
    // the whole update.
    for (TQItemTypeViewDefKYT* view : _views)
        if (view->getIntId() == -1)
            vloRaiseCore<TQUsageError>(341, "TQItemTypeDefKYT::update", static_cast<const char*>(TQString(" TQItemTypeDefKYT::update(): item-type view [") +
                                                                view->getName() + "]"));
    TQComponentTypeDefKYT::update();
}

void TQItemTypeDefKYT::removeItemTypeView(const char* name) {
    // Without any views the call returns quietly; with some, a name that none of them has raises
    // 3955.
    if (_views.empty()) return;
    const TQString wanted(name ? name : "");
    if (PDefCollectionKYT::removeLast(_views, [&](auto* e) { return e->getName() == wanted; })) return;
    vloRaiseKYT<TQNotExistException>(3955, "TQItemTypeDefKYT::removeItemTypeView");
}

// The collection holds the item type's own views, not copies, so the caller must not delete them.
// The last one added comes first, and without views the result is null.
tqCollection* TQItemTypeDefKYT::getItemTypeViewFromMemory() {
    if (_views.empty()) return nullptr;
    std::vector<tqEntityDef*> held(_views.rbegin(), _views.rend());
    return PDefCollectionKYT::collect(held);
}

void TQItemTypeDefKYT::setItemTypeView(tqCollection* views) {
    // The old views are deleted before the new ones are read, so the collection passed in must not
    // hold this object's own views.
    for (TQItemTypeViewDefKYT* v : _views) delete v;
    _views.clear();
    PDefCollectionKYT::forEach<tqEntityDef>(views, [&](tqEntityDef* e) {
        auto* view = dynamic_cast<TQItemTypeViewDefKYT*>(e);
        if (view == nullptr) return;
        // Clones are stored, which leaves the caller's collection and its views untouched.
        // Elements of another class are skipped.
        TQItemTypeViewDefKYT* copy = view->clone();
        // addItemTypeView reports nothing, so an unchanged size is how an ignored clone is
        // recognised and freed.
        const size_t before = _views.size();
        addItemTypeView(copy);
        if (_views.size() == before) delete copy;  // an equal view is held
    });
}

tqCollection* TQItemTypeDefKYT::listItemTypeViews() {
    checkConnected();
    // Memory serves only if the views are loaded and caching is on. The views are cloned so that
    // the caller owns the result here just as it does after a datastore listing.
    if (_viewsLoaded && isCached()) {
        std::vector<tqEntityDef*> copies;
        for (auto it = _views.rbegin(); it != _views.rend(); ++it) copies.push_back((*it)->clone());
        return PDefCollectionKYT::collect(copies);
    }
    // An id still unset is looked up by the type's name and kept, as the listing below goes by id.
    if (getIntId() == -1) setIntId(datastoreDefKYT()->retrieveID(2, getName()));
    tqCollection* list = datastoreDefKYT()->listItemTypeViews(getIntId());
    // The list itself goes to the caller, so memory gets clones. If views were loaded before, the
    // held ones stay as they are.
    if (!_viewsLoaded) {
        PDefCollectionKYT::forEach<tqEntityDef>(list, [&](tqEntityDef* e) {
            auto* view = static_cast<TQItemTypeViewDefKYT*>(e);
            TQItemTypeViewDefKYT* copy = view->clone();
            const size_t before = _views.size();
            addItemTypeView(copy);
            if (_views.size() == before) delete copy;
        });
        // Set here as well because an item type without views never reaches addItemTypeView, and
        // would otherwise be asked for again at each cached listing.
        _viewsLoaded = 1;
    }
    return list;
}

// Kind 1 asks for the names of all views.
TQString* TQItemTypeDefKYT::listItemTypeViewNames(long& count) { return listItemTypeViewNames(1L, count); }

TQString* TQItemTypeDefKYT::listItemTypeViewNames(long kind, long& count) {
    tqCollection* list = listItemTypeViews();
    count = list->cardinality();
    // Without views this is an array of length 0, not null, and the caller still has to delete[]
    // it.
    TQString* names = new TQString[count > 0 ? count : 0];
    long i = 0;
    PDefCollectionKYT::forEach<tqEntityDef>(list, [&](tqEntityDef* e) {
        auto* view = static_cast<TQItemTypeViewDefKYT*>(e);
        // For other kinds, a view whose id equals the item type id leaves an empty text at its
        // position, and the count still includes it. With three views of which the second is such
        // a one, the result is name, empty, name and a count of 3.
        if (kind == 1 || view->getItemTypeViewId() != view->getItemTypeId()) names[i] = view->getName();
        ++i;
        // The listed views belong to this method, so each is deleted once its name has been
        // copied, and the collection after them.
        delete e;
    });
    delete list;
    return names;
}
