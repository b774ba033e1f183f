/*
 * Answers a query engine's catalogue questions from vectors and maps that the add, carry and
 * filter methods fill. Views and attributes are appended and never moved, because the name indexes
 * hold their positions. Questions pass through _read, which counts them and can make one fail,
 * except getItemTypeViewId, getClassification and isLSVersionAtLeast. Whether the caller gets a
 * held view or a clone is settled by copies, mostly in _out and _list. A parent view has to be
 * added before its children, and an attribute before a filter on it.
 */
#include "QueryCatalogue.h"

#include "PThrow.h"
#include "TQAny.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQSequentialCollection.h"

namespace querycat {

QueryCatalogue::QueryCatalogue() = default;
QueryCatalogue::~QueryCatalogue() = default;

void QueryCatalogue::addItemType(long id, const char* name, short classification) {
    auto view = std::make_unique<TQItemTypeViewDefKYT>();
    view->setName(name);
    view->setItemTypeViewId(id);
    view->setComponentViewId(id);
    view->setComponentTypeId(id);
    view->setItemTypeId(id);
    view->setClassification(classification);
    // The position is taken before the push, so it is the index the view is about to get. emplace
    // keeps an existing entry: with a duplicate name both views are stored, but a look-up by name
    // finds the first.
    _viewByName.emplace(name, _views.size());
    _views.push_back(std::move(view));
}

void QueryCatalogue::addView(long id, long compTypeId, long parentId, const char* name, short compClass) {
    int ignored = 0;
    // The parent must already be there, as its ids are read below. This look-up is an ordinary
    // read: it honours copies and raises the read count, so building the standard model leaves
    // reads at 10 and the filtered one at 12. A test that sets failAt afterwards has to count from
    // there or reset reads.
    TQComponentTypeDefKYT* parent = getView(parentId, ignored);
    auto view = std::make_unique<TQComponentTypeViewDefKYT>();
    view->setName(name);
    view->setComponentViewId(id);
    view->setComponentTypeId(compTypeId);
    view->setParentId(parentId);
    // The root's id is handed down level by level: Remark 1012 takes 1001 from Note 1011, which
    // took it from Entry 1010.
    view->setItemTypeViewId(getItemTypeViewId(parent));
    view->setItemTypeId(parent->getItemTypeId());
    view->setComponentTypeClass(compClass);
    // With copies on the parent is a clone owned here; it is freed once its ids have been read.
    if (ignored) delete parent;
    _viewByName.emplace(name, _views.size());
    _views.push_back(std::move(view));
}

void QueryCatalogue::addAttr(long id, const char* name, short type) {
    _attrByName.emplace(name, _attrs.size());
    // A plain attribute has group 0 and its own id as member id.
    _attrs.push_back({id, name, type, 0, id});
}

void QueryCatalogue::addGroup(long id, const char* name, bool reference) { _groups.push_back({id, name, reference}); }

void QueryCatalogue::addMember(long groupId, long memberId, const char* name, short type) {
    _attrByName.emplace(name, _attrs.size());
    // The shift binds tighter than the or, so member 7 of group 1000 becomes 65536000 + 7 =
    // 65536007 and cannot be mistaken for plain attribute 7. Member ids must stay below 65536, or
    // they would run into the group's bits.
    _attrs.push_back({groupId << 16 | memberId, name, type, groupId, memberId});
}

// Just the id is stored, in carrying order. An id that matches no attribute is left out when the
// view's attributes are listed.
void QueryCatalogue::carry(long viewId, long attrIntId) { _carriedAttrs[viewId].push_back(attrIntId); }
void QueryCatalogue::carryGroup(long viewId, long groupId) { _carriedGroups[viewId].push_back(groupId); }
void QueryCatalogue::addLinkType(const char* name, long code) { _linkTypes[name] = code; }

void QueryCatalogue::filter(long viewId, const char* attrName, const char* value, short op) {
    auto attr = std::make_unique<TQAttrDefKYT>();
    attr->setName(attrName);
    const auto found = _attrByName.find(attrName);
    // The type is copied now, so the attribute has to be added first; a name not yet known falls
    // back to 1, character. "Pages" gives 4, for example.
    attr->setType(static_cast<unsigned short>(found == _attrByName.end() ? 1 : _attrs[found->second].type));
    attr->setViewOperator(op);
    attr->setViewCompareValue(value);
    // A view holds one filter: a second call for the same view replaces the first and frees its
    // attribute.
    _filters[viewId] = FilterRec{attrName, std::move(attr)};
}

// The standard model and, each a root of its own unless told otherwise,
// views filtered on an integer (Ledger 1005 on Pages = 5), a character
// (Roster 1006 on Title = O'Neil), a decimal (Tariff 1007 on Price =
// 12.50) and a date attribute (Almanac 1008 on Issued = 2020-01-31); the
// view Draft 1014 under Ledger, of Entry's component type and filtered on
// Pages = 7, beside the unfiltered Memo 1016; the view with reference attributes Digest 1009 (CitedWork),
// filtered on Title = cited; and the document Folio 1015, filtered on
// Title = bound. The filtered root views' component types are 1005, 1006,
// 1007, 1008, 1009 and 1015.
void QueryCatalogue::filtered(QueryCatalogue& c) {
    // Has to come first: the filters below take their types from its attributes, and Digest
    // carries its group 1100.
    standard(c);
    c.addItemType(1005, "Ledger");
    c.carry(1005, 8);
    c.filter(1005, "Pages", "5");
    c.addView(1014, 1010, 1005, "Draft");
    c.carry(1014, 8);
    c.filter(1014, "Pages", "7");
    c.addView(1016, 1016, 1005, "Memo");
    c.addItemType(1006, "Roster");
    c.carry(1006, 7);
    c.filter(1006, "Title", "O'Neil");
    c.addItemType(1007, "Tariff");
    c.carry(1007, 9);
    c.filter(1007, "Price", "12.50");
    c.addItemType(1008, "Almanac");
    c.carry(1008, 10);
    c.filter(1008, "Issued", "2020-01-31");
    c.addItemType(1009, "Digest");
    c.carry(1009, 7);
    c.carryGroup(1009, 1100);
    c.filter(1009, "Title", "cited");
    c.addItemType(1015, "Folio", 2);
    c.carry(1015, 7);
    c.filter(1015, "Title", "bound");
}

// Item types (the root view's id is also its component type's and item
// type's): Journal 1001 with Entry 1010 > Note 1011 > Remark 1012 and
// EntryBrief 1013 (a second view of Entry's component type); the document
// Dossier 1002 with Page 1020 and its parts view DossierParts 1021; Citation
// 1003 with the reference attribute CitedWork 1100, its child Quote 1030 and
// grandchild Excerpt 1031;
// Gauge 1004 with Sprout 1040 (component type 7) and Vast 1041 (component
// type 123456). Attributes of every type the engine tells apart, plain and
// in the group Address 1000; the catalogue attributes SEMANTICTYPE and
// RTARGET...; the link type Supersedes.
void QueryCatalogue::standard(QueryCatalogue& c) {
    c.addItemType(1001, "Journal");
    c.addView(1010, 1010, 1001, "Entry");
    c.addView(1011, 1011, 1010, "Note");
    c.addView(1012, 1012, 1011, "Remark");
    c.addView(1013, 1010, 1001, "EntryBrief");
    c.addItemType(1002, "Dossier", 2);
    c.addView(1020, 1020, 1002, "Page");
    c.addView(1021, 1021, 1002, "DossierParts", 1);
    c.addItemType(1003, "Citation");
    c.addView(1030, 1030, 1003, "Quote");
    c.addView(1031, 1031, 1030, "Excerpt");
    c.addItemType(1004, "Gauge");
    c.addView(1040, 7, 1004, "Sprout");
    c.addView(1041, 123456, 1004, "Vast");

    c.addAttr(7, "Title", kCharacter);
    c.addAttr(8, "Pages", kInteger);
    c.addAttr(9, "Price", kDecimal);
    c.addAttr(10, "Issued", kDate);
    c.addAttr(11, "Slot", kTime);
    c.addAttr(12, "Stamp", kTimestamp);
    c.addAttr(999, "Label", kCharacter);
    c.addAttr(20, "SEMANTICTYPE", kInteger);
    c.addAttr(21, "RTARGETITEMID", kCharacter);
    c.addAttr(22, "RTARGETCOMPID", kCharacter);
    c.addAttr(23, "RTARGETVERSIONID", kInteger);
    c.addAttr(24, "RTARGETCOMPTYPEID", kInteger);
    c.addAttr(25, "RTARGETITEMTYPEID", kInteger);
    c.addGroup(1000, "Address", false);
    c.addMember(1000, 1, "Street", kCharacter);
    c.addMember(1000, 7, "Moved", kDate);
    // This group gets no members, so a view carrying it shows it in listReferenceGroups but gains
    // nothing from it in listAllAttributes.
    c.addGroup(1100, "CitedWork", true);

    c.carry(1001, 7);
    c.carry(1001, 10);
    c.carry(1010, 8);
    c.carry(1011, 9);
    c.carry(1012, 11);
    c.carry(1012, 999);
    c.carry(1013, 8);
    c.carry(1020, 12);
    c.carry(1031, 12);
    c.carryGroup(1010, 1000);
    c.carryGroup(1003, 1100);
    c.addLinkType("Supersedes", 4100);
}

void QueryCatalogue::_read() {
    // The count goes up before the test, so the first read is number 1 and a failAt of 0 never
    // matches. The test is for equality, so a single read fails: with failAt 3, reads 1 and 2
    // succeed, 3 raises and 4 succeeds again.
    if (++reads == failAt) vloRaiseCore<TQDatastoreError>(310, "QueryCatalogue::read");
}

TQComponentTypeDefKYT* QueryCatalogue::_out(TQComponentTypeDefKYT* held, int& mustDelete) {
    // Null is never marked for deletion. With copies off the catalogue keeps ownership, and the
    // pointer is good only as long as the catalogue lives.
    mustDelete = held != nullptr && copies ? 1 : 0;
    return mustDelete ? held->clone() : held;
}

tqCollection* QueryCatalogue::_list(const std::vector<TQComponentTypeDefKYT*>& views, int& mustDelete) {
    auto* list = new TQSequentialCollection();
    // Tells who owns the elements, and follows copies even when the list is empty. The list object
    // itself is new on each call, whatever the flag says.
    mustDelete = copies ? 1 : 0;
    for (TQComponentTypeDefKYT* view : views) {
        TQComponentTypeDefKYT* out = copies ? view->clone() : view;
        // A void pointer remembers no type, so the view is first converted to tqEntityDef, and a
        // reader must cast back to exactly that type. Storing the derived pointer directly could
        // give a different address.
        list->addElement(TQAny(static_cast<void*>(static_cast<tqEntityDef*>(out))));
    }
    return list;
}

TQComponentTypeDefKYT* QueryCatalogue::getView(long id, int& mustDelete) {
    _read();
    // The first view added with this id wins.
    for (auto& view : _views)
        if (view->getComponentViewId() == id) return _out(view.get(), mustDelete);
    mustDelete = 0;
    return nullptr;
}

TQComponentTypeDefKYT* QueryCatalogue::getView(const char* name, int& mustDelete) {
    _read();
    // Counted after _read, so a look-up that fails there raises reads but not lookUps.
    ++lookUps;
    auto found = _viewByName.find(name);
    if (found != _viewByName.end()) return _out(_views[found->second].get(), mustDelete);
    mustDelete = 0;
    return nullptr;
}

TQComponentTypeDefKYT* QueryCatalogue::getParent(TQComponentTypeDefKYT* view, int& mustDelete) {
    _read();
    // Set before the early return, so a root leaves the caller nothing to delete.
    mustDelete = 0;
    if (view->isRoot() || view->getParentId() == 0) return nullptr;
    // getView reads as well, so finding a parent counts as two reads and a root as one; failAt has
    // to allow for that.
    return getView(view->getParentId(), mustDelete);
}

long QueryCatalogue::getItemTypeViewId(TQComponentTypeDefKYT* view) {
    if (auto* root = dynamic_cast<TQItemTypeViewDefKYT*>(view)) return root->getItemTypeViewId();
    // The unchecked cast relies on addItemType and addView being the sole makers of views:
    // whatever is not an item-type view is a TQComponentTypeViewDefKYT. The view must not be null.
    return static_cast<TQComponentTypeViewDefKYT*>(view)->getItemTypeViewId();
}

short QueryCatalogue::getClassification(TQComponentTypeDefKYT* view) {
    auto* root = dynamic_cast<TQItemTypeViewDefKYT*>(view);
    // Views below a root have no classification and answer -1, as does null. In the standard model
    // Journal answers 0 and Dossier 2.
    return root != nullptr ? root->getClassification() : static_cast<short>(-1);
}

tqCollection* QueryCatalogue::listActiveItemTypeViews(int& mustDelete) {
    _read();
    std::vector<TQComponentTypeDefKYT*> roots;
    for (auto& view : _views)
        if (view->isRoot()) roots.push_back(view.get());
    return _list(roots, mustDelete);
}

tqCollection* QueryCatalogue::listActiveCompTypeViews(int& mustDelete) {
    _read();
    std::vector<TQComponentTypeDefKYT*> all;
    for (auto& view : _views) all.push_back(view.get());
    return _list(all, mustDelete);
}

tqCollection* QueryCatalogue::listChildren(TQComponentTypeDefKYT* parent, int& mustDelete) {
    _read();
    std::vector<TQComponentTypeDefKYT*> children;
    // Matches on the view id, not the component type, and goes one level down: Journal 1001 gives
    // Entry 1010 and EntryBrief 1013, but not Note 1011.
    const long id = parent->getComponentViewId();
    for (auto& view : _views)
        if (!view->isRoot() && view->getParentId() == id) children.push_back(view.get());
    return _list(children, mustDelete);
}

tqCollection* QueryCatalogue::listItemTypeViews() {
    _read();
    auto* list = new TQSequentialCollection();
    for (auto& view : _views)
        if (view->isRoot())
            list->addElement(TQAny(static_cast<void*>(static_cast<tqEntityDef*>(view->clone()))));
    return list;
}

short QueryCatalogue::getAttrType(long attrId) {
    _read();
    for (const AttrRec& a : _attrs)
        if (a.intId == attrId) return a.type;
    // An unknown attribute answers -3 here, while the look-ups of ids by name answer -1.
    return -3;
}

long QueryCatalogue::getAttrIdByName(const char* name) {
    _read();
    ++lookUps;
    auto found = _attrByName.find(name);
    // For a group member this is the combined id: "Moved" gives 65536007, not 7.
    return found == _attrByName.end() ? -1 : _attrs[found->second].intId;
}

TQString QueryCatalogue::getAttrNameByID(long id) {
    _read();
    for (const AttrRec& a : _attrs)
        if (a.intId == id) return TQString(a.name.c_str());
    return TQString("");
}

long QueryCatalogue::getAttrGroupIdByName(const char* name) {
    _read();
    // Groups have no name index and are scanned in order; this look-up by name does not count in
    // lookUps.
    for (const GroupRec& g : _groups)
        if (g.name == name) return g.id;
    return -1;
}

TQString QueryCatalogue::getAttrGroupNameById(long id) {
    _read();
    for (const GroupRec& g : _groups)
        if (g.id == id) return TQString(g.name.c_str());
    return TQString("");
}

long QueryCatalogue::getLinkTypeCode(const char* name) {
    _read();
    auto found = _linkTypes.find(name);
    // "Supersedes" gives 4100 in the standard model; an unknown name gives -1.
    return found == _linkTypes.end() ? -1 : found->second;
}

std::vector<PQueryCatalogueKYT::Group> QueryCatalogue::listReferenceGroups() {
    _read();
    std::vector<Group> out;
    for (const GroupRec& g : _groups)
        if (g.reference) out.push_back({g.id, TQString(g.name.c_str())});
    return out;
}

std::vector<PQueryCatalogueKYT::Group> QueryCatalogue::listReferenceGroups(TQComponentTypeDefKYT* view) {
    _read();
    std::vector<Group> out;
    // The subscript makes an empty entry for a view that carries no group, so the loop runs zero
    // times. Groups come out in the order they were carried.
    for (long id : _carriedGroups[view->getComponentViewId()])
        for (const GroupRec& g : _groups)
            if (g.id == id && g.reference) out.push_back({g.id, TQString(g.name.c_str())});
    return out;
}

std::vector<PQueryCatalogueKYT::Attr> QueryCatalogue::listAllAttributes(TQComponentTypeDefKYT* view) {
    _read();
    std::vector<Attr> out;
    const long id = view->getComponentViewId();
    // Attributes carried singly come first, in carrying order, then the members of each carried
    // group in the order they were added. Entry 1010 gives 8, then 65536001 and 65536007.
    for (long attrId : _carriedAttrs[id])
        for (const AttrRec& a : _attrs)
            if (a.intId == attrId) out.push_back({a.intId, a.groupId, a.memberId});
    for (long groupId : _carriedGroups[id])
        for (const AttrRec& a : _attrs)
            if (a.groupId == groupId) out.push_back({a.intId, a.groupId, a.memberId});
    return out;
}

TQString QueryCatalogue::getFilterAttrName(TQComponentTypeDefKYT* view) {
    _read();
    const auto found = _filters.find(view->getComponentViewId());
    // An empty name means that the view has no filter.
    return TQString(found == _filters.end() ? "" : found->second.attrName.c_str());
}

TQAttrDefKYT* QueryCatalogue::getViewAttr(TQComponentTypeDefKYT* view, const char* name, int& mustDelete) {
    _read();
    mustDelete = 0;
    const auto found = _filters.find(view->getComponentViewId());
    // Answers for the filter's attribute alone: on Ledger 1005 "Pages" is found, but another name
    // gives null even if the view carries that attribute.
    if (found == _filters.end() || found->second.attrName != name) return nullptr;
    // Only an attribute the view carries.
    const auto attr = _attrByName.find(name);
    if (attr == _attrByName.end()) return nullptr;
    bool carried = false;
    // Looks at singly carried attributes only; a group member that the view has through carryGroup
    // does not count as carried here.
    for (long id : _carriedAttrs[view->getComponentViewId()]) carried = carried || id == _attrs[attr->second].intId;
    if (!carried) return nullptr;
    // Raised only now, so that each null return above leaves it at 0.
    mustDelete = copies ? 1 : 0;
    return copies ? found->second.attr->clone() : found->second.attr.get();
}

int QueryCatalogue::isLSVersionAtLeast(int major, int minor, int release, int fix) {
    const int wanted[4] = {major, minor, release, fix};
    for (int i = 0; i < 4; ++i)
        if (version[i] != wanted[i]) return version[i] > wanted[i] ? 1 : 0;
    return 1;
}

}  // namespace querycat
