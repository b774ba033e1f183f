// Work nodes as WORKNODE items: the conversions between a node and its
// item's DDO, resume-list entries as COLLRESUMELIST children, the item id
// behind a node name, and the operations that write, delete, read and list
// work nodes.
#include <memory>

#include "PClsEnv.h"
#include "PClsEnvKYT.h"
#include "PDocRoutingCacheKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PRoutingDDOKYT.h"
#include "PRoutingFrameKYT.h"
#include "PRoutingGuardKYT.h"
#include "PRoutingLookupKYT.h"
#include "PRoutingNamedItemKYT.h"
#include "PSessionKYT.h"
#include "TQChildCollection.h"
#include "TQCollectionResumeListEntryKYT.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQLogAccessor.h"
#include "TQLogMessageInserts.h"
#include "TQPid.h"
#include "TQPidKYT.h"
#include "TQSequentialCollection.h"
#include "TQWorkFlowActionListKYT.h"
#include "TQWorkNodeContainerDefKYT.h"
#include "TQWorkNodeKYT.h"
#include "tqIterator.h"
#include "tqLog.h"

namespace {

// Converts work nodes to and from their stored items and offers the operations on them. A write
// builds a fresh DDO from the node, with children for the resume list and, at library server level
// 2, container definitions, action list and long description. A read takes its plain values from a
// record kept beside the cached DDO where there is one, and its children from the DDO itself.
// Names of item types and action lists are stored as numbers, so each direction has to translate
// them. The public methods check their input first and then go through shared query, update and
// delete helpers.
PThrowSite here(const char* method, unsigned long line) { return routing::mgmtSite(method, line); }

// The data items a node is read from, looked up in one walk over the DDO.
enum NodeItem {
    // The values are indexes into NODE_ITEM_NAMES and NODE_ITEM_SPACES. A new entry needs its
    // place in both tables at the same position.
    NAME,
    DESCRIPTION,
    TYPE,
    OVERLOAD_FUNCTION,
    OVERLOAD_DLL,
    ENTER_FUNCTION,
    ENTER_DLL,
    LEAVE_FUNCTION,
    LEAVE_DLL,
    TIME_LIMIT,
    OVERLOAD_LIMIT,
    ACTION_LIST_CODE,
    LONG_DESCRIPTION,
    // Index 13, and 14 for the next one. These are the two places where NODE_ITEM_SPACES holds
    // "CHILD" instead of null.
    RESUME_LIST,
    CONTAINER_DEFS,
    // The number of entries, 15, which sizes both tables and the id array. It has to stay last.
    NODE_ITEMS
};
// In the order of NodeItem. An exchanged pair would still compile, but the node would read one
// item's value as another's.
constexpr const char* NODE_ITEM_NAMES[NODE_ITEMS] = {
    "WORKNODENAME",  "WORKNODEDESC",      "WORKNODETYPE",   "OVERLOADFUNC",   "OVERLOADDLLPATH",
    "ENTERFUNC",     "ENTERDLLPATH",      "LEAVEFUNC",      "LEAVEDLLPATH",   "MAXNODETIME",
    "OVERLOADLIMIT", "KYTACTIONLISTCODE", "KYTWORKNODEDOC", "COLLRESUMELIST", "CONTDATADEF"};
// The child collections are components: only their "CHILD" items count.
constexpr const char* NODE_ITEM_SPACES[NODE_ITEMS] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                      nullptr, nullptr, nullptr, nullptr, nullptr, "CHILD",  "CHILD"};

// What a node read takes from its DDO's own items and properties, in the
// order the read takes it. A process read builds a node for each end of
// each step, so the node cache keeps this beside each DDO it holds. The
// values of level-2 items stay raw: only a level-2 read converts them.
// Children are read from the DDO every time: their entries name item types
// by id, and action lists live in a cache of their own.
struct NodeValues : PTQDDOCache::Kept {
    // Resolves all item ids with a single dataIds call and then reads by id, which avoids a search
    // by name for each value.
    explicit NodeValues(TQDDO* ddo) {
        acl = getPropertyAsString(ddo, "SYSROOTATTRS.ACLCODE");
        pid = getPidString(ddo);
        unsigned short ids[NODE_ITEMS];
        ddo->dataIds(NODE_ITEM_NAMES, ids, NODE_ITEMS, NODE_ITEM_SPACES);
        name = getDataAsStringAt(ddo, ids[NAME]);
        description = getDataAsStringAt(ddo, ids[DESCRIPTION]);
        const TQAny typeValue = routing::valueAt(ddo, ids[TYPE]);
        // A null value reads as type 0. The two limits below treat null in the same way.
        type = typeValue.isNull() ? 0 : static_cast<short>(typeValue);
        overloadFunction = getDataAsStringAt(ddo, ids[OVERLOAD_FUNCTION]);
        overloadDll = getDataAsStringAt(ddo, ids[OVERLOAD_DLL]);
        enterFunction = getDataAsStringAt(ddo, ids[ENTER_FUNCTION]);
        enterDll = getDataAsStringAt(ddo, ids[ENTER_DLL]);
        leaveFunction = getDataAsStringAt(ddo, ids[LEAVE_FUNCTION]);
        leaveDll = getDataAsStringAt(ddo, ids[LEAVE_DLL]);
        const TQAny time = routing::valueAt(ddo, ids[TIME_LIMIT]);
        timeLimit = time.isNull() ? 0 : static_cast<int>(static_cast<long>(time));
        const TQAny overload = routing::valueAt(ddo, ids[OVERLOAD_LIMIT]);
        overloadLimit = overload.isNull() ? 0 : static_cast<int>(static_cast<long>(overload));
        actionListCode = routing::valueAt(ddo, ids[ACTION_LIST_CODE]);
        longDescription = routing::valueAt(ddo, ids[LONG_DESCRIPTION]);
        // Just the ids of the child collections are kept. The reader uses them to fetch the
        // children from the DDO each time.
        resumeListId = ids[RESUME_LIST];
        containerDefsId = ids[CONTAINER_DEFS];
    }

    TQString acl, pid, name, description;
    short type = 0;
    TQString overloadFunction, overloadDll, enterFunction, enterDll, leaveFunction, leaveDll;
    int timeLimit = 0, overloadLimit = 0;
    // Held as TQAny so that a null code can still be told from a code of 0 when the node is built.
    TQAny actionListCode, longDescription;
    unsigned short resumeListId = 0, containerDefsId = 0;
};

// The values of a node's DDO: those kept beside a held DDO, else read now
// (and kept when the cache holds the DDO).
const NodeValues& nodeValuesOf(PTQDDOCache* cache, TQDDO* ddo, std::unique_ptr<PTQDDOCache::Kept>& read) {
    // The cast gives null both when nothing is kept and when something of another type is kept,
    // and either way the values are read afresh. On a hit, read stays untouched.
    if (auto* kept = dynamic_cast<NodeValues*>(cache->keptOf(ddo))) return *kept;
    auto* values = new NodeValues(ddo);
    // Ownership goes to read before the cache is asked. The caller's read must therefore live as
    // long as the returned reference, because the values stay in it when the cache does not take
    // them.
    read.reset(values);
    cache->keep(ddo, read);
    return *values;
}

// Assigned through the base string: TQString's own assignment also hands
// back a copy, a block of its own for a longer text.
void assignText(TQString& to, const TQString& from) { static_cast<PBaseString&>(to) = from; }

// START and END are the server's own nodes, and an added node may not take
// the masked name either: TQUsageError 4132 with the name (on an update, as
// upper-cased).
void refuseServerNodeName(const TQString& name, bool adding, const PThrowSite& site) {
    // Comparing in upper case refuses every spelling: "Start" becomes "START" and is refused like
    // it. The masked name is checked for an add and let through here for an update.
    TQString upper = name;
    upper.upperCase();
    if (upper == "START" || upper == "END" || (adding && upper == routing::maskedName()))
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(4132) + ": " + (adding ? name : upper), 4132, site);
}

}  // namespace


// ---------------------------------------------------------------- conversions

TQDDO* TQDocRoutingServiceMgmtKYT::_createDDOForWorkNode(TQWorkNodeKYT* node, TQDDO* stored) {
    // Declared outside the guarded lambda and released at its end. If a step in between throws,
    // the unique_ptr frees the unfinished DDO together with what was put into it.
    std::unique_ptr<TQDDO> ddo;
    return routing::guarded(here("TQDocRoutingServiceMgmtKYT::_createDDOForWorkNode", __LINE__), [&] {
        ddo.reset(sessionOfKYT(*_datastore).ops().createDDO("WORKNODE", 4));
        // With the stored PID the DDO stands for the existing item; for an add the DDO keeps the
        // PID it was created with.
        if (stored != nullptr) ddo->setPidObject(stored->getPidObject());
        const TQString acl = node->getACLName();
        if (acl.length() != 0) {
            // Property id 0 means that the DDO has no such property yet, so it is added before the
            // value is set.
            unsigned short id = ddo->propertyId("SYSROOTATTRS.ACLCODE");
            if (id == 0) id = ddo->addProperty("SYSROOTATTRS.ACLCODE");
            ddo->setProperty(id, TQAny(acl));
        }
        const TQString name = node->getName();
        routing::setValue(ddo.get(), "WORKNODENAME", TQAny(name));
        // With database type 1 an empty description becomes the node's name, and the node itself
        // is changed, not just the DDO.
        if (sessionOfKYT(*_datastore).dbType() == 1 && node->getDescription().length() == 0) node->setDescription(name);
        routing::setValue(ddo.get(), "WORKNODEDESC", TQAny(node->getDescription()));
        routing::setValue(ddo.get(), "WORKNODETYPE", TQAny(static_cast<short>(node->getType())));
        routing::setValue(ddo.get(), "MAXNODETIME", TQAny(static_cast<long>(node->getTimeLimit())));
        routing::setValue(ddo.get(), "OVERLOADLIMIT", TQAny(static_cast<long>(node->getOverloadLimit())));
        // Pairs each user exit attribute with its text, so that one loop can apply the same rule
        // to all six: a text that is empty is not set.
        const std::pair<const char*, TQString> exits[] = {
            {"OVERLOADDLLPATH", node->getOverloadUserDll()}, {"OVERLOADFUNC", node->getOverloadUserFunction()},
            {"ENTERDLLPATH", node->getEnterUserDll()},       {"ENTERFUNC", node->getEnterUserFunction()},
            {"LEAVEDLLPATH", node->getLeaveUserDll()},       {"LEAVEFUNC", node->getLeaveUserFunction()}};
        for (const auto& [attr, text] : exits)
            if (text.length() != 0) routing::setValue(ddo.get(), attr, TQAny(text));
        // The stored resume entries are cloned first, and the code below decides what becomes of
        // them. For type 1 with a list of entries they are replaced; for type 1 with a null or
        // empty list they stay as stored; for other types they are removed. So clearing the list
        // on a collecting node does not by itself delete its stored entries.
        if (stored != nullptr) {
            tqCollection* kept = _cloneChildCollection("WORKNODE", routing::childrenOf(stored, "COLLRESUMELIST"));
            if (kept != nullptr) routing::setChildren(ddo.get(), "COLLRESUMELIST", kept);
        }
        // Only a collecting node has a resume list. Any other type is written
        // without one (an update removes the stored entries): an item that
        // kept them would read back as a collecting node.
        tqCollection* resumeChildren = routing::childrenOf(ddo.get(), "COLLRESUMELIST");
        tqCollection* resumeList = node->getType() == 1 ? node->getCollectionResumeList() : nullptr;
        if (node->getType() != 1) {
            if (resumeChildren != nullptr) resumeChildren->removeAllElements();
        } else if (resumeList != nullptr && resumeList->cardinality() > 0) {
            // An add has no cloned children to start from, so the collection to fill is the one
            // returned here, not the one looked up before.
            resumeChildren = routing::emptiedChildren(ddo.get(), "COLLRESUMELIST");
            std::unique_ptr<tqIterator> it(resumeList->createIterator());
            while (it->more()) {
                auto* entry = static_cast<TQCollectionResumeListEntryKYT*>(it->next()->value());
                std::unique_ptr<TQDDO> child(_getDDOFromResume(entry));
                // Added first and released afterwards, so a throwing addElement does not leak the
                // child.
                resumeChildren->addElement(TQAny(static_cast<tqDataObjectBase*>(child.get())));
                child.release();
            }
        }
        // Container definitions, action list and long description are written at level 2 only;
        // _createWorkNodeFromDDO applies the same condition when reading.
        if (_record->lsLevel == 2) {
            tqCollection* defs = _renewChildren(ddo.get(), stored, "WORKNODE", "CONTDATADEF");
            std::unique_ptr<tqIterator> it(node->getContainerDef()->createIterator());
            while (it->more()) {
                auto* def = static_cast<TQWorkNodeContainerDefKYT*>(it->next()->value());
                std::unique_ptr<TQDDO> child(_getDDOFromContainerDef(def));
                defs->addElement(TQAny(static_cast<tqDataObjectBase*>(child.get())));
                child.release();
            }
            // The node names its action list, but the item stores the list's code, so the list has
            // to be retrieved to learn it. A name that finds no list raises 7209, and the node is
            // not written. An empty name leaves the code unset.
            const TQString actionList = node->getActionList();
            if (actionList.length() != 0) {
                std::unique_ptr<TQWorkFlowActionListKYT> list(retrieveWorkFlowActionList(actionList));
                if (list == nullptr) {
                    TQLogMessageInserts inserts;
                    inserts.insert(actionList);
                    TQException missing(PClsEnvKYT::gantryMsg(7209), 7209,
                                        static_cast<TQExceptionBase::TQSeverity>(1), 0, "", inserts);
                    vloPrepareThrow(missing, here("TQDocRoutingServiceMgmtKYT::_createDDOForWorkNode", __LINE__));
                    throw missing;
                }
                routing::setValue(ddo.get(), "KYTACTIONLISTCODE", TQAny(list->_actionListCode));
            }
            const TQString doc = node->getLongDescription();
            if (doc.length() != 0) routing::setValue(ddo.get(), "KYTWORKNODEDOC", TQAny(doc));
        }
        return ddo.release();
    });
}

// Builds a node that the caller owns. The plain values come first, then the resume entries, and at
// level 2 the container definitions, action list and long description.
TQWorkNodeKYT* TQDocRoutingServiceMgmtKYT::_createWorkNodeFromDDO(TQDDO* ddo) {
    auto node = std::make_unique<TQWorkNodeKYT>();
    routing::guarded(here("TQDocRoutingServiceMgmtKYT::_createWorkNodeFromDDO", __LINE__), [&] {
        // Without a DDO the result is still a node, one that carries just the masked name. Callers
        // do not get null for it.
        if (ddo == nullptr) {
            node->setName(routing::maskedName());
            return;
        }
        // Has to be declared before values and outlive it, since values may refer to the object
        // held here.
        std::unique_ptr<PTQDDOCache::Kept> read;
        const NodeValues& values = nodeValuesOf(_record->workNodeCache, ddo, read);
        assignText(node->_aclName, values.acl);
        assignText(node->_pidString, values.pid);
        assignText(node->_name, values.name);
        assignText(node->_description, values.description);
        // Provisional: resume entries found further down set the type to 1, whatever was stored.
        node->setType(values.type);
        assignText(node->_overloadUserFunction, values.overloadFunction);
        assignText(node->_overloadUserDll, values.overloadDll);
        assignText(node->_enterUserFunction, values.enterFunction);
        assignText(node->_enterUserDll, values.enterDll);
        assignText(node->_leaveUserFunction, values.leaveFunction);
        assignText(node->_leaveUserDll, values.leaveDll);
        node->setTimeLimit(values.timeLimit);
        node->setOverloadLimit(values.overloadLimit);
        // A node without resume entries (most of them) makes no list for none.
        tqCollection* resumeChildren = routing::childrenAt(ddo, values.resumeListId);
        if (!routing::isEmpty(resumeChildren)) {
            auto entries = std::make_unique<TQSequentialCollection>();
            // The collection holds plain void pointers, so the entries need a delete of their own,
            // with the cast back to their type. Destroying the collection alone would not reach
            // them.
            auto freeEntries = [&] {
                std::unique_ptr<tqIterator> it(entries->createIterator());
                while (it->more()) delete static_cast<TQCollectionResumeListEntryKYT*>(it->next()->value());
                entries->removeAllElements();
            };
            try {
                std::unique_ptr<tqIterator> it(resumeChildren->createIterator());
                while (it->more()) {
                    std::unique_ptr<TQCollectionResumeListEntryKYT> entry(_getResumeFromDDO(routing::ddoOf(it->next())));
                    entries->addElement(TQAny(static_cast<void*>(entry.get())));
                    entry.release();
                }
                // The node takes over the collection with its entries. The release after it leaves
                // entries null, and both later tests then skip the freeing.
                if (entries->cardinality() > 0) {
                    node->setType(1);
                    node->setCollectionResumeList(entries.get());
                    entries.release();
                }
            } catch (...) {
                // Frees the entries converted so far when a later one fails. After the hand-over
                // entries is null and the node looks after them.
                if (entries) freeEntries();
                throw;
            }
            if (entries) freeEntries();
        }
        // At other levels the node is complete here, and the items below are not looked at.
        if (_record->lsLevel != 2) return;
        if (tqCollection* children = routing::childrenAt(ddo, values.containerDefsId)) {
            std::unique_ptr<tqIterator> it(children->createIterator());
            while (it->more()) {
                // Held by the unique_ptr until the node's collection has the pointer, so that a
                // failure in between does not lose the definition.
                std::unique_ptr<TQWorkNodeContainerDefKYT> def(_getContainerDefFromDDO(routing::ddoOf(it->next())));
                node->getContainerDef()->addElement(TQAny(static_cast<void*>(def.get())));
                def.release();
            }
        }
        const TQAny& code = values.actionListCode;
        if (!code.isNull()) {
            const long wanted = static_cast<long>(code);
            // The cache is asked by code. The object it returns is owned here and is freed once
            // the name has been copied out of it.
            std::unique_ptr<TQWorkFlowActionListKYT> found(_record->actionListCache->get(wanted));
            if (found == nullptr) {
                // When the cache has no such code, all action lists are read and searched. The
                // collection's destructor does not free the lists, so the loop must dispose of
                // each one.
                std::unique_ptr<tqCollection> all(listWorkFlowActionLists());
                std::unique_ptr<tqIterator> it(all->createIterator());
                while (it->more()) {
                    auto* list = static_cast<TQWorkFlowActionListKYT*>(it->next()->value());
                    // Exactly one match is kept and the rest are deleted. Looking for 7 among 3, 7
                    // and 9 deletes 3, keeps 7 and deletes 9.
                    if (found == nullptr && list->_actionListCode == wanted)
                        found.reset(list);
                    else
                        delete list;
                }
            }
            // A code that matches no list is not an error: the node is returned with its action
            // list name unset.
            if (found != nullptr) node->setActionList(found->getName());
        }
        // The raw value kept in NodeValues is converted to trimmed text at this point, so reads at
        // other levels never pay for it.
        node->setLongDescription(anyToTrimmedString(values.longDescription));
    });
    return node.release();
}

// Makes the child for one resume entry, which the caller owns. Both names are translated before
// the child is created, so an unknown one fails early.
TQDDO* TQDocRoutingServiceMgmtKYT::_getDDOFromResume(TQCollectionResumeListEntryKYT* entry) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::_getDDOFromResume";
    return routing::guarded(here(qualified, __LINE__), [&] {
        auto idOf = [&](const TQString& name) -> long {
            // An empty name is allowed and stored as 0, which _getResumeFromDDO turns back into an
            // empty name. A name that is given but has no id raises 3886.
            if (name.length() == 0) return 0;
            const long id = _definition(qualified, __LINE__)->retrieveID(2, name);
            if (id < 0)
                vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3886, static_cast<const char*>(name)), 3886,
                                       here(qualified, __LINE__));
            return id;
        };
        const long folder = idOf(entry->getFolderItemTypeName());
        const long required = idOf(entry->getRequiredItemTypeName());
        std::unique_ptr<TQDDO> child(sessionOfKYT(*_datastore).ops().createChildDDO(TQString("WORKNODE"), TQString("COLLRESUMELIST")));
        routing::setValue(child.get(), "FOLDERITID", TQAny(folder));
        routing::setValue(child.get(), "REQUIREDITID", TQAny(required));
        routing::setValue(child.get(), "QUANTITYNEEDED", TQAny(static_cast<long>(entry->getQuantityNeeded())));
        return child.release();
    });
}

// The reverse of _getDDOFromResume. The caller owns the entry.
TQCollectionResumeListEntryKYT* TQDocRoutingServiceMgmtKYT::_getResumeFromDDO(TQDDO* child) {
    auto entry = std::make_unique<TQCollectionResumeListEntryKYT>();
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::_getResumeFromDDO";
    routing::guarded(here(qualified, __LINE__), [&] {
        // Missing numbers read as 0, which for the two item types means no name and for the
        // quantity means 0.
        auto number = [&](const char* attr) -> long {
            const TQAny value = routing::valueOf(child, attr);
            return value.isNull() ? 0 : static_cast<long>(value);
        };
        const long folder = number("FOLDERITID");
        const long required = number("REQUIREDITID");
        const long quantity = number("QUANTITYNEEDED");
        TQDatastoreDefKYT* def = _definition(qualified, __LINE__);
        // Id 0 stands for "none given" and must not be looked up.
        entry->setFolderItemTypeName(folder != 0 ? def->retrieveName(2, folder) : TQString(""));
        entry->setRequiredItemTypeName(required != 0 ? def->retrieveName(2, required) : TQString(""));
        entry->setQuantityNeeded(static_cast<int>(quantity));
    });
    return entry.release();
}

// A route end has no work node behind it and gives a null TQAny, so callers can tell it from a
// node's id. Any other name must be found among nodes.
TQAny TQDocRoutingServiceMgmtKYT::_getWorkNodeItemID(const char* name, tqCollection* nodes) {
    if (routing::isRouteEnd(name)) return TQAny();
    TQString itemId("");
    if (TQDDO* found = _findDDOByValue(nodes, "WORKNODENAME", name)) itemId = routing::itemIdOf(found);
    // One test covers two cases, a name that is not found and a node whose item id is empty. Both
    // raise 4102 with the name in brackets.
    if (itemId.length() == 0)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(4102) + " : [" + (name != nullptr ? name : "") + "]", 4102,
                               here("TQDocRoutingServiceMgmtKYT::_getWorkNodeItemID", __LINE__));
    return TQAny(itemId);
}

// ---------------------------------------------------------------- operations

void TQDocRoutingServiceMgmtKYT::add(TQWorkNodeKYT* node) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::add";
    _validateWorkNodeParameters(node);
    const TQString name = node->getName();
    // Refused before a DDO is built, so nothing has to be undone.
    refuseServerNodeName(name, true, here(qualified, __LINE__));
    std::unique_ptr<TQDDO> ddo;
    routing::guarded(here(qualified, __LINE__), [&] {
        try {
            ddo.reset(_createDDOForWorkNode(node, nullptr));
            ddo->add();
        } catch (TQException& failure) {
            ddo.reset();
            // Gets the first chance to report a name that is already taken. If it returns, the
            // bare throw passes the original exception on unchanged.
            routing::checkDuplicate(failure, name, here(qualified, __LINE__));
            throw;
        }
        // Must come before the cache takes the DDO, because ddo is empty after release.
        node->setPidString(getPidString(ddo.get()));
        if (_isCached()) _record->workNodeCache->adjustCache(ddo.release(), 1);
    });
}

void TQDocRoutingServiceMgmtKYT::update(TQWorkNodeKYT* node) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::update";
    _validateWorkNodeParameters(node);
    const TQString name = node->getName();
    // The false selects the update rule, under which START and END are refused but the masked name
    // is not.
    refuseServerNodeName(name, false, here(qualified, __LINE__));
    _updateByName(
        qualified, 3, 7, name, node->getPidString(), 4102, _record->workNodeCache,
        [&](TQDDO* stored) { return _createDDOForWorkNode(node, stored); }, [](TQDDO*) {}, [](TQDDO*) {});
}

// The name has to have 1 to 32 characters. The empty callback means that deleting a node adds no
// step of its own.
void TQDocRoutingServiceMgmtKYT::delWorkNode(const char* name) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::delWorkNode";
    routing::checkText(name, "WORKNODENAME", 1, 32, false, here(qualified, __LINE__));
    _deleteByName(qualified, 8, name, 4102, " ", "WORKNODE", _record->workNodeCache, [] {});
}

// Uses cache policy 1, not the policy set for the service.
TQWorkNodeKYT* TQDocRoutingServiceMgmtKYT::retrieveWorkNode(const char* name) { return retrieveWorkNode(name, 1); }

TQWorkNodeKYT* TQDocRoutingServiceMgmtKYT::retrieveWorkNode(const char* name, int cachePolicy) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::retrieveWorkNode";
    return routing::namedMade<TQWorkNodeKYT>(
        name, "WORKNODENAME", here(qualified, __LINE__), [&] { return _cachedQuery(cachePolicy, 3, name, 7); },
        [&](TQDDO* first) { return _createWorkNodeFromDDO(first); });
}

// The highest type depends on the level: 0 to 6 at level 2, otherwise 0 and 1. Type 3 is thus
// accepted at level 2 and raises 3657 elsewhere. The count is cleared before the check, so it is 0
// after an error as well.
TQString* TQDocRoutingServiceMgmtKYT::listWorkNodeNames(long& count, int type) {
    count = 0;
    const int highest = _record->lsLevel == 2 ? 6 : 1;
    if (type < 0 || type > highest)
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(3657) + " WORKNODE_TYPE = " + TQString(static_cast<long>(type)),
                               3657, here("TQDocRoutingServiceMgmtKYT::listWorkNodeNames", __LINE__));
    return _queryNames(1, 11, TQString(static_cast<long>(type)), 4, count);
}

TQString* TQDocRoutingServiceMgmtKYT::listWorkNodeNames(long& count) {
    count = 0;
    // "-1" asks for nodes of every type. The overload with a type cannot send it, since it refuses
    // negative numbers.
    return _queryNames(1, 11, "-1", 4, count);
}

tqCollection* TQDocRoutingServiceMgmtKYT::listWorkNodes(int type) {
    return _listWorkNodes(TQString(static_cast<long>(type)));
}

tqCollection* TQDocRoutingServiceMgmtKYT::listWorkNodes() { return _listWorkNodes("-1"); }

// The shared part of both listWorkNodes methods. The caller receives a collection even when
// nothing is found, and it holds plain pointers to nodes made for this call.
tqCollection* TQDocRoutingServiceMgmtKYT::_listWorkNodes(const char* typeText) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::_listWorkNodes";
    tqCollection* found = nullptr;
    auto out = std::make_unique<TQSequentialCollection>();
    return routing::guarded(
        here(qualified, __LINE__),
        [&]() -> tqCollection* {
            PLogManagerKYT* log = _record->logger;
            if (log->isEnabled_debug())
                log->debug(TQString("+ TQDocRoutingServiceMgmtKYT::_listWorkNode -> nodeType = ") + typeText +
                           ", cacheState = " + TQString(_record->workNodeCache->getCacheState()));
            found = _cachedQuery(static_cast<int>(_record->cachePolicy), 4, typeText, 7);
            // Even an empty result may be a real collection, so it is released before the empty
            // list is returned.
            if (routing::isEmpty(found)) {
                routing::releaseLookup(found);
                found = nullptr;
                return out.release();
            }
            std::unique_ptr<tqIterator> it(found->createIterator());
            while (it->more()) {
                std::unique_ptr<TQWorkNodeKYT> node(_createWorkNodeFromDDO(routing::ddoOf(it->next())));
                out->addElement(TQAny(static_cast<void*>(node.get())));
                node.release();
            }
            // The iterator walks over found, so it has to go before found is released.
            it.reset();
            routing::releaseLookup(found);
            found = nullptr;
            if (log->isEnabled_debug())
                log->debug(TQString("- TQDocRoutingServiceMgmtKYT::_listWorkNode -> nodeType = ") + typeText +
                           ", cacheState = " + TQString(_record->workNodeCache->getCacheState()));
            return out.release();
        },
        [&] {
            // Releases the query result and deletes the nodes made so far, one by one, because out
            // holds them as void pointers. The result was set to null wherever it had already been
            // released.
            routing::releaseLookup(found);
            if (out) {
                std::unique_ptr<tqIterator> it(out->createIterator());
                while (it->more()) delete static_cast<TQWorkNodeKYT*>(it->next()->value());
            }
        });
}
