/*
 * Turns lists of qualified attribute names into one table per item type view, and later writes the
 * chosen attributes into a request. processProjectionList must run first: it resolves each name
 * against the definitions, gathers entries in _currentTable, checks that every component is linked
 * to the item type, then files the table under the view's name. getNumOfProjections and
 * createProjectionStruct afterwards work from such a finished table. _itemTypeName and
 * _currentTable are shared working state for the list being processed, so the helper methods
 * depend on the loop having set them.
 */
#include "PRetrieveProjectionUtilKYT.h"

#include <algorithm>

#include "PClsEnvKYT.h"
#include "PDefCollectionKYT.h"
#include "PHeldDefKYT.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQNVPair.h"
#include "tqAttrGroupDef.h"
#include "tqCollection.h"
#include "tqIterator.h"

using namespace parmelement;

namespace {

// The qualified name of a member of the projection list, as locations read.
TQString qualifiedOf(const char* fn) { return TQString("PRetrieveProjectionUtilKYT::") + fn; }

const char* const kFile = "PRetrieveProjectionUtilKYT";
// A parent chain longer than this is a cycle in the definitions.
const int kMaxDepth = 256;

// Tables are keyed by std::string, so each TQString name passes through here before a lookup or an
// insert.
std::string key(const TQString& text) { return std::string(static_cast<const char*>(text)); }

// Pairs a definition pointer with the mustDelete flag that the _RO calls fill in, so the
// definition is dealt with correctly on return and on a raise alike.
template <class T>
using Held = PHeldDefKYT<T>;

}  // namespace

PRetrieveProjectionUtilKYT::PRetrieveProjectionUtilKYT(TQDatastoreDefKYT* def)
    : _def(def), _currentTable(std::make_unique<PProjectionTableKYT>()),
      _log(PLogManagerKYT::makeLogManager("PRetrieveProjectionUtilKYT", def)) {}

PRetrieveProjectionUtilKYT::~PRetrieveProjectionUtilKYT() = default;

// Paired with leave by hand: every normal return path has to call leave itself, while a raise
// skips it and leaves the entry line unmatched in the trace.
void PRetrieveProjectionUtilKYT::enter(const char* fn) {
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(TQString(" + PRetrieveProjectionUtilKYT::") + fn);
}

void PRetrieveProjectionUtilKYT::leave(const char* fn) {
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(TQString(" - PRetrieveProjectionUtilKYT::") + fn);
}

// The check only spares the concatenation and the write; the value has already been built by the
// caller even when tracing is off.
void PRetrieveProjectionUtilKYT::traceValue(const char* label, const TQString& value) {
    if (!_log->isEnabled_trace()) return;
    _traceText = TQString(label) + value;
    _log->trace(_traceText);
}

// Joins the message for the id with the detail, keeps the text in _errorText and returns it for
// the raise.
TQString PRetrieveProjectionUtilKYT::_failure(unsigned long id, const TQString& detail) {
    _errorText = PClsEnvKYT::gantryMsg(static_cast<int>(id)) + detail;
    return _errorText;
}

// ---------------------------------------------------------------- the list

void PRetrieveProjectionUtilKYT::processProjectionList(const TQNVPair* list, long count, long isFed) {
    const char* fn = "processProjectionList";
    enter(fn);
    traceValue(" --numOfItemTypes: ", TQString(count));
    traceValue(" --fedDDO: ", TQString(isFed));
    _isFed = isFed;
    // A null list is treated like a count of 0: nothing is processed and no table is replaced.
    for (long i = 0; list != nullptr && i < count; ++i) {
        // Set before any name is parsed, because getAttrInfo takes it as the owner of unqualified
        // names and storeDataCollected uses it to recognise the root entry. An empty name skips
        // the lookup and raises 7134.
        _itemTypeName = list[i].getName();
        Held<TQItemTypeViewDefKYT> view;
        if (_itemTypeName.length() > 0)
            view.def = _def->retrieveItemTypeView_RO(static_cast<const char*>(_itemTypeName), view.mustDelete);
        if (view.def == nullptr)
            vloRaise<TQException>(_failure(7134, TQString(" [") + _itemTypeName + "]"), 7134,
                                  {kFile, qualifiedOf(fn), __LINE__});
        const TQAny value = list[i].getValue();
        // The type code is tested before the cast below, which is only meaningful for a collection
        // value.
        if (value.isNull() || value.typeCode() != TQAny::tc_collection)
            vloRaise<TQException>(_failure(7137, TQString(" [") + _itemTypeName + "]"), 7137,
                                  {kFile, qualifiedOf(fn), __LINE__});
        auto* names = static_cast<tqCollection*>(value);
        if (names != nullptr) {
            std::unique_ptr<tqIterator> it(names->createIterator());
            while (it->more()) {
                TQAny* element = it->next();
                // A null element becomes an empty name, which has no parts and so raises 7159 in
                // getAttrInfo.
                getAttrInfo(element != nullptr ? element->toString() : TQString(""));
            }
        }
        // Runs after all names are in, since a parent may be listed later than its child. Only a
        // table that passes is filed.
        verifyChildParentRelationship();
        // A later list for the same view (the next batch of a federated
        // retrieval) replaces the earlier table.
        _itemTypeTables[key(list[i].getName())] = std::move(_currentTable);
        // The move has emptied the pointer, and storeDataCollected dereferences it for the next
        // item type.
        _currentTable = std::make_unique<PProjectionTableKYT>();
    }
    leave(fn);
}

// Splits at slashes and drops empty pieces, so "/B//x" gives B and x, and an empty name gives an
// empty vector. For "B/x", start goes 0, 2, 4 and the loop ends because 4 is past the size of 3.
std::vector<TQString> PRetrieveProjectionUtilKYT::parseQualifiedName(const TQString& qualifiedName) {
    const char* fn = "parseQualifiedName";
    enter(fn);
    traceValue(" --qName: ", qualifiedName);
    std::vector<TQString> parts;
    const std::string text = key(qualifiedName);
    std::string::size_type start = 0;
    while (start <= text.size()) {
        std::string::size_type slash = text.find('/', start);
        if (slash == std::string::npos) slash = text.size();
        if (slash > start) parts.emplace_back(text.substr(start, slash - start).c_str());
        start = slash + 1;
    }
    leave(fn);
    return parts;
}

void PRetrieveProjectionUtilKYT::getAttrInfo(const TQString& qualifiedName) {
    const char* fn = "getAttrInfo";
    enter(fn);
    traceValue(" --qualifiedName: ", qualifiedName);
    std::vector<TQString> parts = parseQualifiedName(qualifiedName);
    if (parts.empty())
        vloRaise<TQException>(_failure(7159, TQString(" [") + qualifiedName + "]"), 7159,
                              {kFile, qualifiedOf(fn), __LINE__});
    const size_t n = parts.size();
    const TQString attr = parts[n - 1];
    TQString owner = n == 1 ? _itemTypeName : parts[n - 2];
    TQString parent = n == 1 ? TQString("") : n == 2 ? _itemTypeName : parts[n - 3];
    if (parent == owner) parent = "";
    traceValue(" --attrOwner: ", owner);
    traceValue(" --attr: ", attr);
    traceValue(" --parentComp: ", parent);
    const bool marker = attr == ALL_ATTRS || attr == SYSTEM_ATTRS;
    // Called for the two marker names as well: the result does not matter for them, but an owner
    // without a view still raises here.
    const bool found = verifyAttributeAndOwner(owner, attr);
    if (!found && !marker) {
        // Groups are tried only when no attribute has the name, so an attribute wins over a group
        // of the same name. The group call has already stored its members, hence the return
        // without an entry for the group itself.
        if (verifyAttributeGroupAndOwner(owner, attr)) {
            leave(fn);
            return;
        }
        vloRaise<TQUsageError>(_failure(5131, TQString(" [") + attr + ", " + owner + "]"), 5131,
                               {kFile, qualifiedOf(fn), __LINE__});
    }
    if (found && !marker) {
        Held<TQComponentTypeViewDefKYT> view;
        view.def = _def->getComponentTypeView_RO(static_cast<const char*>(owner), view.mustDelete);
        if (view.def == nullptr)
            vloRaise<TQException>(_failure(3962, TQString("\nObject Type: ") + owner), 3962,
                                  {kFile, qualifiedOf(fn), __LINE__});
        std::unique_ptr<tqAttrDef> def(view.def->retrieveAttr(static_cast<const char*>(attr)));
        if (def == nullptr)
            vloRaise<TQUsageError>(_failure(3729, TQString(" [") + attr + "]"), 3729,
                                   {kFile, qualifiedOf(fn), __LINE__});
        const TQString defined = def->getQualifiedName();
        // The comparison is on the full text, stricter than the split above: a name with a doubled
        // slash parses to the same pieces but does not equal the defined "B/x". Marker names have
        // no definition and skip this test; their parent is checked in
        // verifyChildParentRelationship.
        if (!(defined == qualifiedName))
            vloRaise<TQException>(
                _failure(7159, TQString(" [") + qualifiedName + ", " + defined + ", " + owner + ", " + attr + "]"),
                7159, {kFile, qualifiedOf(fn), __LINE__});
    }
    // The length leaves out the attribute at the end of the path: "B/C/x" passes three pieces with
    // a length of 2, so only B and C are later looked up as components.
    storeDataCollected(owner, attr, parent, parts, static_cast<long>(n) - 1);
    leave(fn);
}

// Enters `fn` and holds the view of the component that owns `name`; an
// owner with no view raises.
TQComponentTypeViewDefKYT* PRetrieveProjectionUtilKYT::ownerView(const char* fn, const TQString& owner,
                                                                 const TQString& name, int& mustDelete) {
    // The caller owns the closing leave call, and must honour mustDelete for the view it receives.
    enter(fn);
    traceValue(" --attrOwner: ", owner);
    traceValue(" --attr: ", name);
    TQComponentTypeViewDefKYT* view = _def->getComponentTypeView_RO(static_cast<const char*>(owner), mustDelete);
    if (view == nullptr)
        vloRaise<TQException>(_failure(3898, TQString(" [") + owner + "]"), 3898, {kFile, qualifiedOf(fn), __LINE__});
    return view;
}

bool PRetrieveProjectionUtilKYT::verifyAttributeAndOwner(const TQString& owner, const TQString& attr) {
    const char* fn = "verifyAttributeAndOwner";
    Held<TQComponentTypeViewDefKYT> view;
    view.def = ownerView(fn, owner, attr, view.mustDelete);
    // The definition is fetched only to see whether it exists, and the unique_ptr releases it on
    // return.
    std::unique_ptr<tqAttrDef> def(view.def->retrieveAttr(static_cast<const char*>(attr)));
    leave(fn);
    return def != nullptr;
}

// Expands a group by sending each member's qualified name back through getAttrInfo, so members get
// the same checks and entries as names listed one by one. False means only that the owner has no
// such group; a member that fails raises.
bool PRetrieveProjectionUtilKYT::verifyAttributeGroupAndOwner(const TQString& owner, const TQString& group) {
    const char* fn = "verifyAttributeGroupAndOwner";
    Held<TQComponentTypeViewDefKYT> view;
    view.def = ownerView(fn, owner, group, view.mustDelete);
    std::unique_ptr<tqAttrGroupDef> found(view.def->retrieveAttrGroup(static_cast<const char*>(group)));
    if (found == nullptr) {
        leave(fn);
        return false;
    }
    tqCollection* members = found->listAttrs();
    try {
        PDefCollectionKYT::forEach<tqAttrDef>(members, [&](tqAttrDef* member) { getAttrInfo(member->getQualifiedName()); });
    } catch (...) {
        // The member definitions belong to this method, so they are deleted on the failing path
        // too before the exception goes on.
        PDefCollectionKYT::deleteAll<tqAttrDef>(members);
        throw;
    }
    PDefCollectionKYT::deleteAll<tqAttrDef>(members);
    leave(fn);
    return true;
}

// Keeps one entry per component. The first name creates it with its parent and path; later names
// for the same component only add their attribute, and the first path stays.
void PRetrieveProjectionUtilKYT::storeDataCollected(const TQString& owner, const TQString& attr, const TQString& parent,
                                                    std::vector<TQString> path, long pathLength) {
    const char* fn = "storeDataCollected";
    enter(fn);
    traceValue(" --compName: ", owner);
    PProjectionEntryKYT* entry = retrieveFromTable(_currentTable.get(), owner);
    if (entry != nullptr) {
        // A component can hang under one parent only: if C was first stored under A, a later name
        // that puts it under B raises 3845.
        if (!(parent == entry->parentName))
            vloRaise<TQException>(_failure(3845, TQString(" [") + owner + "]"), 3845,
                                  {kFile, qualifiedOf(fn), __LINE__});
        entry->attributes.insert(key(attr));
    } else {
        auto made = std::make_unique<PProjectionEntryKYT>();
        made->parentName = parent;
        made->path = std::move(path);
        made->pathLength = pathLength;
        made->attributes.insert(key(attr));
        // The item type's own entry starts out marked, which is what ends every climb through the
        // parents.
        made->marked = owner == _itemTypeName ? 1 : 0;
        (*_currentTable)[key(owner)] = std::move(made);
    }
    leave(fn);
}

// ---------------------------------------------------------------- parents

void PRetrieveProjectionUtilKYT::verifyChildParentRelationship() {
    const char* fn = "verifyChildParentRelationship";
    enter(fn);
    std::vector<std::string> keys;
    // The names are copied first because validatePaths can add generated entries to the table,
    // which must not happen while it is being iterated.
    for (const auto& [name, entry] : *_currentTable) keys.push_back(name);
    for (const std::string& name : keys) {
        Held<TQComponentTypeViewDefKYT> view;
        view.def = _def->getComponentTypeView_RO(name.c_str(), view.mustDelete);
        if (view.def == nullptr)
            vloRaise<TQException>(_failure(3700, TQString(" [") + name.c_str() + "]"), 3700,
                                  {kFile, qualifiedOf(fn), __LINE__});
        // The item type is the root and has no parent to compare, but its view has been checked by
        // this point.
        if (_itemTypeName == name.c_str()) continue;
        std::unique_ptr<tqEntityDef> parent(view.def->retrieveParent());
        if (parent == nullptr)
            vloRaise<TQException>(_failure(7141, TQString(" [") + name.c_str() + "]"), 7141,
                                  {kFile, qualifiedOf(fn), __LINE__});
        const TQString parentName = parent->getName();
        // Compares the parent taken from the listed name with the one in the definitions. For a
        // component listed only with a marker name, this is the test that catches a wrong parent.
        if (!(parentName == (*_currentTable)[name]->parentName))
            vloRaise<TQException>(_failure(3845, TQString(" [") + name.c_str() + "]"), 3845,
                                  {kFile, qualifiedOf(fn), __LINE__});
    }
    validatePaths(keys);
    leave(fn);
}

// Checks that each unmarked entry reaches the item type, then marks components along its path so
// that later climbs can stop at them. Entries generated on the way are not in keys and are reached
// only through their children.
void PRetrieveProjectionUtilKYT::validatePaths(const std::vector<std::string>& keys) {
    const char* fn = "validatePaths";
    enter(fn);
    for (const std::string& name : keys) {
        PProjectionEntryKYT* entry = retrieveFromTable(_currentTable.get(), TQString(name.c_str()));
        if (entry == nullptr || entry->marked) continue;
        // May insert parents into the table. The entry pointer stays usable because the table
        // holds its entries through owning pointers, and existing ones are not replaced.
        verifyChildParentRelationship(entry, 0);
        // The smaller of the two bounds the index, so a stored length can never run past the path.
        const long length = std::min<long>(entry->pathLength, static_cast<long>(entry->path.size()));
        for (long i = 0; i < length; ++i) {
            // A marker name may put a component without an entry on the
            // path: it is passed over.
            PProjectionEntryKYT* step = retrieveFromTable(_currentTable.get(), entry->path[static_cast<size_t>(i)]);
            if (step == nullptr) continue;
            if (step->marked) break;
            step->marked = 1;
        }
    }
    leave(fn);
}

// Climbs from an entry to its parent until it meets a marked one. If a parent has no entry, a
// federated retrieval generates it, and any other raises 5130. For "B/C/x" alone under item type
// I, C needs B: the federated case adds B and then I, where the climb ends.
void PRetrieveProjectionUtilKYT::verifyChildParentRelationship(PProjectionEntryKYT* entry, int depth) {
    if (entry == nullptr || entry->marked) return;
    const char* fn = "verifyChildParentRelationship";
    // Depth starts at 0 and rises by one for each parent, so 256 is still accepted and 257 raises.
    // This keeps a cyclic definition from recursing without end.
    if (depth > kMaxDepth)
        vloRaise<TQException>(_failure(3845, TQString(" [") + entry->parentName + "]"), 3845,
                              {kFile, qualifiedOf(fn), __LINE__});
    PProjectionEntryKYT* parent = retrieveFromTable(_currentTable.get(), entry->parentName);
    if (parent != nullptr) verifyChildParentRelationship(parent, depth + 1);
    else if (_isFed) generateProjList(entry->parentName, depth + 1);
    else
        vloRaise<TQException>(_failure(5130, TQString(" [") + entry->parentName + "]"), 5130,
                              {kFile, qualifiedOf(fn), __LINE__});
}

// Adds an entry for a component that no listed name mentioned, with SYSTEM_ATTRS as its only
// attribute, and then continues the climb from it. Its parent comes from the definitions, as there
// is no listed name to take it from.
void PRetrieveProjectionUtilKYT::generateProjList(const TQString& component, int depth) {
    const char* fn = "generateProjList";
    enter(fn);
    traceValue(" --compName: ", component);
    Held<TQComponentTypeViewDefKYT> view;
    if (component.length() > 0)
        view.def = _def->getComponentTypeView_RO(static_cast<const char*>(component), view.mustDelete);
    if (view.def == nullptr) vloRaise<TQException>(_failure(3700, component), 3700, {kFile, qualifiedOf(fn), __LINE__});
    TQString parentName;
    // The item type is stored with an empty parent name, matching what getAttrInfo stores for it.
    if (!(component == _itemTypeName)) {
        std::unique_ptr<tqEntityDef> parent(view.def->retrieveParent());
        if (parent == nullptr)
            vloRaise<TQException>(_failure(3700, component), 3700, {kFile, qualifiedOf(fn), __LINE__});
        parentName = parent->getName();
    }
    // The path of a generated entry is never walked: it records the parent
    // and the component.
    std::vector<TQString> path;
    if (parentName.length() > 0) path.push_back(parentName);
    path.push_back(component);
    storeDataCollected(component, SYSTEM_ATTRS, parentName, path, static_cast<long>(path.size()));
    // The entry must be stored before this lookup. If it is the item type, it is already marked
    // and the call returns at once; depth was raised by the caller and is passed on unchanged.
    verifyChildParentRelationship(retrieveFromTable(_currentTable.get(), component), depth);
    leave(fn);
}

// ---------------------------------------------------------------- the request

PProjectionTableKYT* PRetrieveProjectionUtilKYT::getProjectionTable(const TQString& itemTypeViewName) {
    auto found = _itemTypeTables.find(key(itemTypeViewName));
    return found != _itemTypeTables.end() ? found->second.get() : nullptr;
}

// Gives the size of the whole table, not the number of attributes of the component. With entries
// for I, B and C, asking for B gives 3, and asking for a component outside the table gives 0, as
// does a view without a table.
short PRetrieveProjectionUtilKYT::getNumOfProjections(long itemTypeViewId, long compTypeViewId) {
    const char* fn = "getNumOfProjections";
    enter(fn);
    traceValue(" --itemTypeId: ", TQString(itemTypeViewId));
    traceValue(" --compTypeId: ", TQString(compTypeViewId));
    Held<TQItemTypeViewDefKYT> itemView;
    itemView.def = _def->retrieveItemTypeView_RO(itemTypeViewId, itemView.mustDelete);
    if (itemView.def == nullptr)
        vloRaise<TQException>(_failure(3955, TQString("\nItemTypeId: ") + TQString(itemTypeViewId)), 3955,
                              {kFile, qualifiedOf(fn), __LINE__});
    PProjectionTableKYT* table = getProjectionTable(itemView.def->getName());
    short result = 0;
    if (table != nullptr) {
        Held<TQComponentTypeViewDefKYT> compView;
        compView.def = _def->getComponentTypeView_RO(compTypeViewId, compView.mustDelete);
        if (compView.def == nullptr)
            vloRaise<TQException>(_failure(3962, TQString("\nCompTypeId: ") + TQString(compTypeViewId)), 3962,
                                  {kFile, qualifiedOf(fn), __LINE__});
        if (retrieveFromTable(table, compView.def->getName()) != nullptr) result = static_cast<short>(table->size());
    }
    leave(fn);
    return result;
}

// The caller receives a new array and gives it back through deleteKeys. A null or empty table
// gives null with a count of 0, which deleteKeys accepts.
TQString* PRetrieveProjectionUtilKYT::getKeysFromTable(const PProjectionTableKYT* table, long& count) {
    count = 0;
    if (table == nullptr || table->empty()) return nullptr;
    auto* keys = new TQString[table->size()];
    for (const auto& [name, entry] : *table) keys[count++] = name.c_str();
    return keys;
}

void PRetrieveProjectionUtilKYT::deleteKeys(TQString* keys, long) { delete[] keys; }

// Returns null both for a null table and for an unknown name, so callers can pass on the result of
// getProjectionTable unchecked.
PProjectionEntryKYT* PRetrieveProjectionUtilKYT::retrieveFromTable(const PProjectionTableKYT* table, const TQString& name) {
    if (table == nullptr) return nullptr;
    auto found = table->find(key(name));
    return found != table->end() ? found->second.get() : nullptr;
}

// Writes the component view id, the number of attributes and then one structure per attribute. The
// names are collected first because the count has to precede them and must match exactly.
void PRetrieveProjectionUtilKYT::createProjectionStruct(long compTypeViewId, PSpParmKYT* parms, const TQString& compName,
                                                        PProjectionTableKYT* table) {
    const char* fn = "createProjectionStruct";
    enter(fn);
    traceValue(" --compTypeId: ", TQString(compTypeViewId));
    traceValue(" --compName: ", compName);
    PProjectionEntryKYT* entry = retrieveFromTable(table, compName);
    std::vector<std::string> written;
    // An entry holding ALL_ATTRS writes no names, even if others were listed beside it.
    if (entry != nullptr && entry->attributes.count(ALL_ATTRS) == 0) {
        // The marker gives way to named attributes, and it is removed from the table entry itself,
        // not only from this request. An entry with SYSTEM_ATTRS, a and b therefore sends a count
        // of 2 and keeps two names.
        if (entry->attributes.count(SYSTEM_ATTRS) != 0 && entry->attributes.size() > 1)
            entry->attributes.erase(SYSTEM_ATTRS);
        for (const std::string& name : entry->attributes)
            if (name != SYSTEM_ATTRS) written.push_back(name);
    }
    parms->store(kCompViewId, compTypeViewId);
    parms->store(kNumOfAttrs, static_cast<short>(written.size()));
    for (const std::string& name : written) createAttributeStruct(name, parms);
    leave(fn);
}

// Splits a grouped name at its first dot: "G.a" is looked up as attribute a and group G, while
// plain "a" sends a group id of 0. Either lookup returning -1 raises before anything is stored for
// this name.
void PRetrieveProjectionUtilKYT::createAttributeStruct(const std::string& name, PSpParmKYT* parms) {
    const char* fn = "createAttributeStruct";
    enter(fn);
    traceValue(" --attrname: ", TQString(name.c_str()));
    const std::string::size_type dot = name.find('.');
    long attrId = -1;
    long groupId = 0;
    std::string attr = name;
    if (dot != std::string::npos) {
        const std::string group = name.substr(0, dot);
        attr = name.substr(dot + 1);
        attrId = _def->getAttrIdByName(attr.c_str());
        groupId = _def->getAttrGroupIdByName(group.c_str());
        if (attrId == -1)
            vloRaise<TQUsageError>(_failure(3729, TQString(" [") + attr.c_str() + "]"), 3729,
                                   {kFile, qualifiedOf(fn), __LINE__});
        if (groupId == -1)
            vloRaise<TQException>(_failure(3798, TQString(": attr group = ") + group.c_str()), 3798,
                                  {kFile, qualifiedOf(fn), __LINE__});
    } else {
        attrId = _def->getAttrIdByName(attr.c_str());
        if (attrId == -1)
            vloRaise<TQUsageError>(_failure(3729, TQString(" [") + attr.c_str() + "]"), 3729,
                                   {kFile, qualifiedOf(fn), __LINE__});
    }
    // Attribute id first, then group id: both are written for each name, so every structure has
    // the same shape whether or not a group is involved.
    parms->store(kAttributeId, attrId);
    parms->store(kCompositeAttrId, groupId);
    leave(fn);
}
