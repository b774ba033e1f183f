// Processes as ROUTINGPROCESS items: the item's DDO built from a process
// with one ROUTINGSTEPS child per step and, at level 2, its diagram; the
// process read back with the work nodes its steps name; and the operations
// that write, delete, read and list processes.
#include <memory>
#include <utility>
#include <vector>

#include "PClsEnv.h"
#include "PClsEnvKYT.h"
#include "PDocRoutingCacheKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PRoutingDDOKYT.h"
#include "PRoutingGuardKYT.h"
#include "PRoutingLookupKYT.h"
#include "PRoutingNamedItemKYT.h"
#include "PSessionKYT.h"
#include "TQByteArray.h"
#include "TQChildCollection.h"
#include "TQDDO.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQPid.h"
#include "TQPidKYT.h"
#include "TQProcessKYT.h"
#include "TQRouteListEntryKYT.h"
#include "TQSequentialCollection.h"
#include "TQTimestamp.h"
#include "TQWorkNodeKYT.h"
#include "tqIterator.h"

namespace {

PThrowSite here(const char* method, unsigned long line) { return routing::mgmtSite(method, line); }

// The data items a step is read from, looked up in one walk over its DDO.
enum StepItem { FROM, TO, SELECTION, EXTERNAL_RULE, INTERNAL_RULE, PRECEDENCE, STEP_ITEMS };
constexpr const char* STEP_ITEM_NAMES[STEP_ITEMS] = {"FROMWNITEMID",   "TOWNITEMID",     "MENUNAME",
                                                     "KYTEXTERNALSQL", "KYTINTERNALSQL", "KYTPRECEDENCE"};

}  // namespace

// What a process read took from one step's DDO: the item ids of its ends
// (none for START and END) and, at level 2, its rules and precedence.
struct PRouteStepKYT {
    bool fromEnd = false, toEnd = false;
    TQString from, to, selection, external, internal;
    short precedence = 0;
};

namespace {

// The steps of a process DDO as a read took them, kept beside a DDO the
// process cache holds: a held DDO and its step children are never changed
// in place. Their nodes are looked up at every read, since nodes change
// on their own.
struct RouteSteps : PTQDDOCache::Kept {
    std::vector<PRouteStepKYT> steps;
};

bool hasSteps(tqCollection* route) { return route != nullptr && route->cardinality() > 0; }

// The last-changed time as the server keeps it; a value that is no time
// leaves the process as it was.
void takeLastChanged(TQProcessKYT* process, TQDDO* ddo) {
    const TQAny value = ddo->getPropertyByName("SYSROOTATTRS.LASTCHANGEDTS");
    if (value.typeCode() == TQAny::tc_timestamp)
        process->setLastChangedTime(static_cast<TQTimestamp>(value));
    else if (value.typeCode() == TQAny::tc_string)
        process->setLastChangedTime(TQTimestamp(static_cast<const char*>(static_cast<TQString>(value))));
}

}  // namespace

// ---------------------------------------------------------------- the stored form

TQDDO* TQDocRoutingServiceMgmtKYT::_createDDOForProcess(TQProcessKYT* process, TQDDO* stored) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::_createDDOForProcess";
    const TQString name = process->getName();
    routing::checkText(name, "PROCESSNAME", 1, 32, false, here(qualified, __LINE__));
    tqCollection* nodes = nullptr;
    TQDDO* ddo = nullptr;
    return routing::guarded(
        here(qualified, __LINE__),
        [&]() -> TQDDO* {
            tqCollection* route = process->getRoute();
            nodes = _cachedQuery(static_cast<int>(_record->cachePolicy), 13, "-1", 7);
            ddo = sessionOfKYT(*_datastore).ops().createDDO("ROUTINGPROCESS", 4);
            if (ddo == nullptr) {
                routing::releaseLookup(nodes);
                nodes = nullptr;
                return nullptr;
            }
            if (stored != nullptr) {
                ddo->setPidObject(stored->getPidObject());
                tqCollection* kept = _cloneChildCollection("ROUTINGPROCESS", routing::childrenOf(stored, "ROUTINGSTEPS"));
                if (kept != nullptr) routing::setChildren(ddo, "ROUTINGSTEPS", kept);
            }
            const TQString acl = process->getACLName();
            if (acl.length() != 0) {
                unsigned short id = ddo->propertyId("SYSROOTATTRS.ACLCODE");
                if (id == 0) id = ddo->addProperty("SYSROOTATTRS.ACLCODE");
                ddo->setProperty(id, TQAny(acl));
            }
            routing::setValue(ddo, "PROCESSNAME", TQAny(name));
            if (sessionOfKYT(*_datastore).dbType() == 1 && process->getDescription().length() == 0) process->setDescription(name);
            routing::setValue(ddo, "PROCESSDESC", TQAny(process->getDescription()));
            tqCollection* steps = routing::emptiedChildren(ddo, "ROUTINGSTEPS");
            if (route != nullptr) {
                std::unique_ptr<tqIterator> it(route->createIterator());
                while (it->more()) {
                    auto* step = static_cast<TQRouteListEntryKYT*>(it->next()->value());
                    std::unique_ptr<TQDDO> child(_getDDOFromRoute(step, nodes));
                    steps->addElement(TQAny(static_cast<tqDataObjectBase*>(child.get())));
                    child.release();
                }
            }
            routing::releaseLookup(nodes);
            nodes = nullptr;
            if (_record->lsLevel == 2) {
                tqCollection* diagrams = _renewChildren(ddo, stored, "ROUTINGPROCESS", "PROCESSDIAG");
                if (TQByteArray* diagram = process->getDiagramDefinition()) {
                    std::unique_ptr<TQDDO> child(
                        sessionOfKYT(*_datastore).ops().createChildDDO(TQString("ROUTINGPROCESS"), TQString("PROCESSDIAG")));
                    routing::setValue(child.get(), "KYTPROCESSDIAG", TQAny(*diagram));
                    diagrams->addElement(TQAny(static_cast<tqDataObjectBase*>(child.get())));
                    child.release();
                }
                const TQString doc = process->getLongDescription();
                if (doc.length() != 0) routing::setValue(ddo, "KYTPROCESSDOC", TQAny(doc), "ATTR");
                routing::setValue(ddo, "KYTPRSTATE", TQAny(static_cast<short>(process->getState())), "ATTR");
                routing::setValue(ddo, "KYTMAXPROCESSTIME", TQAny(static_cast<long>(process->getTimeLimit())), "ATTR");
            }
            return std::exchange(ddo, nullptr);
        },
        [&] {
            routing::releaseLookup(nodes);
            // A stored item's DDO is the caller's; only a new one is ours.
            delete ddo;
        });
}

TQDDO* TQDocRoutingServiceMgmtKYT::_getDDOFromRoute(TQRouteListEntryKYT* step, tqCollection* workNodes) {
    std::unique_ptr<TQDDO> child;
    return routing::guarded(here("TQDocRoutingServiceMgmtKYT::_getDDOFromRoute", __LINE__), [&] {
        const TQString from = step->getFrom(), to = step->getTo(), selection = step->getSelection();
        if (_record->logger->isEnabled_debug())
            _record->logger->debug(TQString(" TQDocRoutingServiceMgmtKYT::_getDDOFromRoute -> From = ") + from +
                                   ", To = " + to + ", menu = " + selection);
        child.reset(sessionOfKYT(*_datastore).ops().createChildDDO(TQString("ROUTINGPROCESS"), TQString("ROUTINGSTEPS")));
        routing::setValue(child.get(), "FROMWNITEMID", _getWorkNodeItemID(from, workNodes));
        routing::setValue(child.get(), "TOWNITEMID", _getWorkNodeItemID(to, workNodes));
        routing::setValue(child.get(), "MENUNAME", TQAny(selection));
        if (_record->lsLevel == 2) {
            const TQString external = step->getDecisionRuleExternal(), internal = step->getDecisionRuleInternal();
            if (external.length() != 0) routing::setValue(child.get(), "KYTEXTERNALSQL", TQAny(external));
            if (internal.length() != 0) routing::setValue(child.get(), "KYTINTERNALSQL", TQAny(internal));
            routing::setValue(child.get(), "KYTPRECEDENCE", TQAny(static_cast<short>(step->getPrecedence())));
        }
        return child.release();
    });
}

// ---------------------------------------------------------------- reading

TQRouteListEntryKYT* TQDocRoutingServiceMgmtKYT::_createRouteListEntryFromDDO(TQDDO* stepDDO,
                                                                             tqCollection* workNodeDDOs,
                                                                             PRouteStepKYT* step) {
    auto entry = std::make_unique<TQRouteListEntryKYT>();
    std::unique_ptr<TQWorkNodeKYT> node;
    PRouteStepKYT read;
    PRouteStepKYT& values = step != nullptr ? *step : read;
    routing::guarded(here("TQDocRoutingServiceMgmtKYT::_createRouteListEntryFromDDO", __LINE__), [&] {
        unsigned short ids[STEP_ITEMS] = {};
        if (stepDDO != nullptr) stepDDO->dataIds(STEP_ITEM_NAMES, ids, STEP_ITEMS);
        // Each end is read, then its node made, as a read by name would.
        auto nodeOf = [&](StepItem item, bool& isEnd, TQString& itemId, const char* end) {
            if (stepDDO != nullptr) {
                // A step without the item is refused as a read by name refuses it.
                const TQAny value =
                    ids[item] != 0 ? stepDDO->getData(ids[item]) : stepDDO->getDataByName(STEP_ITEM_NAMES[item]);
                isEnd = value.isNull();
                if (!isEnd) itemId = value.toString();
            }
            if (isEnd) {
                node = std::make_unique<TQWorkNodeKYT>();
                node->setName(end);
                return;
            }
            TQDDO* found = _isCached() ? _record->workNodeCache->getByItemId(itemId)
                                       : _findDDOByValue(workNodeDDOs, "ITEMID", itemId);
            node.reset(_createWorkNodeFromDDO(found));
        };
        nodeOf(FROM, values.fromEnd, values.from, "START");
        entry->setFromNode(node.release());
        nodeOf(TO, values.toEnd, values.to, "END");
        entry->setToNode(node.release());
        if (stepDDO != nullptr) values.selection = getDataAsStringAt(stepDDO, ids[SELECTION]);
        entry->setSelection(values.selection);
        if (_record->lsLevel == 2) {
            if (stepDDO != nullptr) {
                values.external = getDataAsStringAt(stepDDO, ids[EXTERNAL_RULE]);
                values.internal = getDataAsStringAt(stepDDO, ids[INTERNAL_RULE]);
            }
            entry->setDecisionRuleExternal(const_cast<char*>(static_cast<const char*>(values.external)));
            entry->setDecisionRuleInternal(const_cast<char*>(static_cast<const char*>(values.internal)));
            if (stepDDO != nullptr) {
                // Read as getDataAsShort reads it: an absent item is refused.
                const TQAny precedence = stepDDO->getData(ids[PRECEDENCE]);
                values.precedence = precedence.isNull() ? 0 : static_cast<short>(precedence);
            }
            entry->setPrecedence(values.precedence);
        }
    });
    return entry.release();
}

TQSequentialCollection* TQDocRoutingServiceMgmtKYT::_createRouteCollection(tqCollection* stepDDOs, TQDDO* processDDO) {
    auto result = std::make_unique<TQSequentialCollection>();
    tqCollection* nodes = nullptr;
    routing::guarded(
        here("TQDocRoutingServiceMgmtKYT::_createRouteCollection", __LINE__),
        [&] {
            // Steps find their nodes in the node cache while caching is on; a
            // complete cache would only hand out a listing nobody reads.
            if (!(_isCached() && _record->cachePolicy == 1 && _record->workNodeCache->isCached(127)))
                nodes = _cachedQuery(static_cast<int>(_record->cachePolicy), 13, "-1", 7);
            auto add = [&](TQRouteListEntryKYT* made) {
                std::unique_ptr<TQRouteListEntryKYT> entry(made);
                result->addElement(TQAny(static_cast<void*>(entry.get())));
                entry.release();
            };
            PTQDDOCache* processes = _record->processCache;
            auto* kept = processDDO != nullptr ? dynamic_cast<RouteSteps*>(processes->keptOf(processDDO)) : nullptr;
            if (kept != nullptr) {
                for (PRouteStepKYT& step : kept->steps) add(_createRouteListEntryFromDDO(nullptr, nodes, &step));
            } else {
                auto read = std::make_unique<RouteSteps>();
                if (stepDDOs != nullptr) {
                    std::unique_ptr<tqIterator> it(stepDDOs->createIterator());
                    while (it->more()) {
                        read->steps.emplace_back();
                        add(_createRouteListEntryFromDDO(routing::ddoOf(it->next()), nodes, &read->steps.back()));
                    }
                }
                std::unique_ptr<PTQDDOCache::Kept> offered(read.release());
                if (processDDO != nullptr) processes->keep(processDDO, offered);
            }
            routing::releaseLookup(nodes);
            nodes = nullptr;
        },
        [&] {
            routing::releaseLookup(nodes);
            routing::deleteOwned<TQRouteListEntryKYT>(result.release());
        });
    return result.release();
}

TQProcessKYT* TQDocRoutingServiceMgmtKYT::_createProcessFromDDO(TQDDO* processDDO) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::_createProcessFromDDO";
    auto process = std::make_unique<TQProcessKYT>();
    routing::guarded(here(qualified, __LINE__), [&] {
        process->_aclName = getPropertyAsString(processDDO, "SYSROOTATTRS.ACLCODE");
        process->_pidString = getPidString(processDDO);
        process->_name = getDataAsString(processDDO, "PROCESSNAME");
        process->_description = getDataAsString(processDDO, "PROCESSDESC");
        takeLastChanged(process.get(), processDDO);
        process->setRoute(_createRouteCollection(routing::childrenOf(processDDO, "ROUTINGSTEPS"), processDDO), nullptr);
        if (_record->lsLevel != 2) return;
        process->setDiagramDefinition(nullptr);
        if (tqCollection* diagrams = routing::childrenOf(processDDO, "PROCESSDIAG")) {
            if (diagrams->cardinality() > 1)
                vloRaise<TQException>(PClsEnv::gantryMsg(562) + " PROCESSDIAG.cardinality() = " +
                                          TQString(static_cast<unsigned long>(diagrams->cardinality())) + " > MAX = 1",
                                      562, here(qualified, __LINE__));
            std::unique_ptr<tqIterator> it(diagrams->createIterator());
            while (it->more()) {
                TQDDO* child = routing::ddoOf(it->next());
                const TQAny bytes = child != nullptr ? child->getDataByName("KYTPROCESSDIAG") : TQAny();
                if (bytes.isNull())
                    process->setDiagramDefinition(nullptr);
                else
                    process->setDiagramDefinition(new TQByteArray(static_cast<TQByteArray>(bytes)));
            }
        }
        process->setLongDescription(getDataAsString(processDDO, "KYTPROCESSDOC"));
        process->setState(getDataAsShort(processDDO, "KYTPRSTATE"));
        process->setTimeLimit(static_cast<int>(getDataAsLong(processDDO, "KYTMAXPROCESSTIME")));
    });
    return process.release();
}

tqCollection* TQDocRoutingServiceMgmtKYT::_listProcesses(int cachePolicy, const char* stateText) {
    return routing::allMade<TQProcessKYT>(
        here("TQDocRoutingServiceMgmtKYT::_listProcesses", __LINE__),
        [&] { return _cachedQuery(cachePolicy, 2, stateText, 6); },
        [&](TQDDO* stored) { return _createProcessFromDDO(stored); }, true);
}

tqCollection* TQDocRoutingServiceMgmtKYT::listProcesses(int cachePolicy) { return _listProcesses(cachePolicy, "1"); }

tqCollection* TQDocRoutingServiceMgmtKYT::listProcesses(int cachePolicy, int state) {
    if (state != 0 && state != 1)
        vloRaiseKYT<TQUsageError>(3657, here("TQDocRoutingServiceMgmtKYT::listProcesses", __LINE__),
                                  (TQString(" PROCESS_STATE = ") + TQString(static_cast<long>(state))));
    if (_record->lsLevel == 1 && state == 0) return new TQSequentialCollection();
    return _listProcesses(cachePolicy, TQString(static_cast<long>(state)));
}

TQString* TQDocRoutingServiceMgmtKYT::listProcessNames(long& count) {
    count = 0;
    return listProcessNames(count, 1);
}

TQString* TQDocRoutingServiceMgmtKYT::listProcessNames(long& count, int state) {
    count = 0;
    if (state != 0 && state != 1)
        vloRaiseKYT<TQUsageError>(3657, here("TQDocRoutingServiceMgmtKYT::listProcessNames", __LINE__),
                                  (TQString(" PROCESS_STATE = ") + TQString(static_cast<long>(state))));
    return _queryNames(1, 10, TQString(static_cast<long>(state)), 3, count);
}

TQProcessKYT* TQDocRoutingServiceMgmtKYT::retrieveProcess(const char* name, int cachePolicy) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::retrieveProcess";
    return routing::namedMade<TQProcessKYT>(
        name, "PROCESSNAME", here(qualified, __LINE__), [&] { return _cachedQuery(cachePolicy, 1, name, 2); },
        [&](TQDDO* first) { return _createProcessFromDDO(first); });
}

// ---------------------------------------------------------------- writing

void TQDocRoutingServiceMgmtKYT::_validateProcessParameters(TQProcessKYT* process) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::_validateProcessParameters";
    if (process == nullptr) vloRaiseKYT<TQUsageError>(3657, here(qualified, __LINE__), " : PROCESS = NULL");
    tqCollection* route = process->getRoute();
    if (_record->lsLevel == 2) {
        const int state = process->getState();
        if (state == 0) {
            if (process->getDiagramDefinition() == nullptr || hasSteps(route))
                vloRaiseKYT<TQUsageError>(3657, here(qualified, __LINE__), " : PROCESS_STATE = 0");
        } else if (state == 1) {
            if (route == nullptr)
                vloRaiseKYT<TQUsageError>(3657, here(qualified, __LINE__),
                                          " : PROCESS_STATE = 1 .AND. ROUTE_COLLECTION = {}");
        } else {
            vloRaiseKYT<TQUsageError>(3657, here(qualified, __LINE__), " : PROCESS_STATE .NOT IN. {0, 1}");
        }
    } else if (!hasSteps(route)) {
        vloRaiseKYT<TQUsageError>(3657, here(qualified, __LINE__), " ROUTE_COLLECTION = {}");
    }
    routing::checkText(process->getName(), "PROCESSNAME", 1, 32, false, here(qualified, __LINE__));
}

void TQDocRoutingServiceMgmtKYT::add(TQProcessKYT* process) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::add";
    _validateProcessParameters(process);
    const TQString name = process->getName();
    std::unique_ptr<TQDDO> ddo;
    routing::guarded(
        here(qualified, __LINE__),
        [&] {
            if (hasSteps(process->getRoute())) _checkRoute(process->getRoute());
            try {
                ddo.reset(_createDDOForProcess(process, nullptr));
                if (ddo == nullptr) {
                    const PThrowSite at = here(qualified, __LINE__);
                    vloRaise<TQException>(routing::internalText(at), 562, at);
                }
                ddo->add();
            } catch (TQDataObjectAlreadyExists& failure) {
                ddo.reset();
                routing::checkDuplicate(failure, name, here(qualified, __LINE__));
                throw;
            }
            _refreshDDOProperty(ddo.get(), "SYSROOTATTRS.LASTCHANGEDTS");
            process->setPidString(getPidString(ddo.get()));
            takeLastChanged(process, ddo.get());
            if (_isCached()) _record->processCache->adjustCache(ddo.release(), 1);
        },
        [&] { ddo.reset(); });
}

void TQDocRoutingServiceMgmtKYT::update(TQProcessKYT* process) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::update";
    _validateProcessParameters(process);
    // The steps carried over are those of the item found by name.
    _updateByName(
        qualified, 1, 2, process->getName(), process->getPidString(), 4100, _record->processCache,
        [&](TQDDO* stored) {
            TQDDO* ddo = _createDDOForProcess(process, stored);
            if (ddo == nullptr) {
                const PThrowSite at = here(qualified, __LINE__);
                vloRaise<TQException>(routing::internalText(at), 562, at);
            }
            return ddo;
        },
        [&](TQDDO*) {
            if (hasSteps(process->getRoute())) _checkRoute(process->getRoute());
        },
        [&](TQDDO* ddo) {
            _refreshDDOProperty(ddo, "SYSROOTATTRS.LASTCHANGEDTS");
            takeLastChanged(process, ddo);
        });
}

void TQDocRoutingServiceMgmtKYT::delProcess(const char* name) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::delProcess";
    routing::checkText(name, "PROCESSNAME", 1, 32, false, here(qualified, __LINE__));
    _deleteByName(qualified, 7, name, 4100, " : ", "ROUTINGPROCESS", _record->processCache,
                  [&] { _record->workNodeCache->flushCache(60); });
}
