// The check of a process's route before it is written: every step names
// two nodes and a selection, the graph leads from START to END through
// steps that are reached and continued, no step or selection is there
// twice, a collection point has one way out and no chain of collection
// points comes back to where it began.
#include <memory>
#include <set>
#include <string>

#include "PClsEnvKYT.h"
#include "PDocRoutingCacheKYT.h"
#include "PRoutingDDOKYT.h"
#include "PRoutingGuardKYT.h"
#include "PRoutingLookupKYT.h"
#include "TQDDO.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQRouteListEntryKYT.h"
#include "TQWorkNodeKYT.h"
#include "pHashTableKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

PThrowSite here(const char* method, unsigned long line) { return routing::mgmtSite(method, line); }

TQRouteListEntryKYT* stepOf(const TQAny* element) { return static_cast<TQRouteListEntryKYT*>(element->value()); }

bool isCollectionPoint(pHashTableKYT* points, const TQString& name) {
    return points != nullptr && name.length() < pHashTableKYT::KEY_SIZE && points->find(name) != nullptr;
}

}  // namespace

TQString TQDocRoutingServiceMgmtKYT::_routeEntryMessage(int messageId, const char* from, const char* to,
                                                        const char* selection) {
    return PClsEnvKYT::gantryMsg(messageId) + " [FromNode=" + from + ":ToNode=" + to + ":Selection=" + selection +
           "]";
}

void TQDocRoutingServiceMgmtKYT::_checkEmptyNodeName(TQRouteListEntryKYT* step) {
    const TQString from = step->getFrom(), to = step->getTo();
    if (from.length() == 0 || to.length() == 0)
        vloRaise<TQUsageError>(_routeEntryMessage(4126, from, to, step->getSelection()), 4126,
                               here("TQDocRoutingServiceMgmtKYT::_checkEmptyNodeName", __LINE__));
}

void TQDocRoutingServiceMgmtKYT::_checkEmptyActionName(TQRouteListEntryKYT* step) {
    const TQString selection = step->getSelection();
    if (selection.length() == 0)
        vloRaise<TQUsageError>(_routeEntryMessage(4127, step->getFrom(), step->getTo(), selection), 4127,
                               here("TQDocRoutingServiceMgmtKYT::_checkEmptyActionName", __LINE__));
}

void TQDocRoutingServiceMgmtKYT::_checkSelfLoop(TQRouteListEntryKYT* step) {
    const TQString from = step->getFrom(), to = step->getTo();
    if (from == to)
        vloRaise<TQUsageError>(_routeEntryMessage(4119, from, to, step->getSelection()), 4119,
                               here("TQDocRoutingServiceMgmtKYT::_checkSelfLoop", __LINE__));
}

void TQDocRoutingServiceMgmtKYT::_checkStartToEndRoute(TQRouteListEntryKYT* step) {
    if (step->getFrom() == "START" && step->getTo() == "END")
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(4131), 4131,
                               here("TQDocRoutingServiceMgmtKYT::_checkStartToEndRoute", __LINE__));
}

void TQDocRoutingServiceMgmtKYT::_checkUnauthorizedNode(TQRouteListEntryKYT* step) {
    TQString from = step->getFrom(), to = step->getTo();
    from.upperCase();
    to.upperCase();
    if (from == routing::maskedName() || to == routing::maskedName())
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(303) + " : " + routing::maskedName(), 303,
                               here("TQDocRoutingServiceMgmtKYT::_checkUnauthorizedNode", __LINE__));
}

void TQDocRoutingServiceMgmtKYT::_checkDuplicateRouteEntry(TQRouteListEntryKYT* step, int stepIndex,
                                                           TQRouteListEntryKYT* other, int otherIndex) {
    if (stepIndex == otherIndex) return;
    if (step->getFrom() == other->getFrom() && step->getTo() == other->getTo())
        vloRaise<TQUsageError>(_routeEntryMessage(4120, step->getFrom(), step->getTo(), step->getSelection()), 4120,
                               here("TQDocRoutingServiceMgmtKYT::_checkDuplicateRouteEntry", __LINE__));
}

void TQDocRoutingServiceMgmtKYT::_checkDuplicateMenuName(TQRouteListEntryKYT* step, int stepIndex,
                                                         TQRouteListEntryKYT* other, int otherIndex) {
    if (stepIndex == otherIndex) return;
    if (step->getFrom() != other->getFrom() || step->getSelection() != other->getSelection()) return;
    if (step->getFromNode()->getType() == 2) return;
    vloRaise<TQUsageError>(_routeEntryMessage(4125, other->getFrom(), other->getTo(), other->getSelection()), 4125,
                           here("TQDocRoutingServiceMgmtKYT::_checkDuplicateMenuName", __LINE__));
}

void TQDocRoutingServiceMgmtKYT::_checkDuplicateBranchesOutForCollPoint(TQRouteListEntryKYT* step, int stepIndex,
                                                                        TQRouteListEntryKYT* other, int otherIndex,
                                                                        pHashTableKYT* collectionPoints) {
    if (!isCollectionPoint(collectionPoints, step->getFrom()) || stepIndex == otherIndex) return;
    if (step->getFrom() == other->getFrom())
        vloRaise<TQUsageError>(_routeEntryMessage(4128, other->getFrom(), other->getTo(), other->getSelection()),
                               4128, here("TQDocRoutingServiceMgmtKYT::_checkDuplicateBranchesOutForCollPoint", __LINE__));
}

TQString TQDocRoutingServiceMgmtKYT::_toNextCollPoint(tqCollection* route, pHashTableKYT* collectionPoints,
                                                      const char* node) {
    return routing::guarded(here("TQDocRoutingServiceMgmtKYT::_toNextCollPoint", __LINE__), [&] {
        std::unique_ptr<tqIterator> it(route->createIterator());
        while (it->more()) {
            TQRouteListEntryKYT* step = stepOf(it->next());
            if (step->getFrom() != node) continue;
            const TQString to = step->getTo();
            return isCollectionPoint(collectionPoints, to) ? to : TQString("");
        }
        return TQString("");
    });
}

void TQDocRoutingServiceMgmtKYT::_checkSelfLoopForCollPoint(TQRouteListEntryKYT* step, tqCollection* route,
                                                            pHashTableKYT* collectionPoints) {
    const TQString start = step->getTo();
    if (!isCollectionPoint(collectionPoints, start)) return;
    // The walk stops at the first node it meets a second time: a cycle
    // that does not pass through `start` is reported by its own steps.
    std::set<std::string> passed{std::string(static_cast<const char*>(start))};
    TQString next = _toNextCollPoint(route, collectionPoints, start);
    while (next.length() != 0 && next != start) {
        if (!passed.insert(std::string(static_cast<const char*>(next))).second) return;
        next = _toNextCollPoint(route, collectionPoints, next);
    }
    if (next.length() != 0)
        vloRaise<TQUsageError>(_routeEntryMessage(4130, step->getFrom(), "", ""), 4130,
                               here("TQDocRoutingServiceMgmtKYT::_checkSelfLoopForCollPoint", __LINE__));
}

bool TQDocRoutingServiceMgmtKYT::_isRouteToEnd(TQRouteListEntryKYT* step) { return step->getTo() == "END"; }

bool TQDocRoutingServiceMgmtKYT::_isFromNodeReached(TQRouteListEntryKYT* step, int stepIndex,
                                                    TQRouteListEntryKYT* other, int otherIndex) {
    if (stepIndex == otherIndex) return false;
    const TQString from = step->getFrom();
    return from == "START" || other->getTo() == from;
}

bool TQDocRoutingServiceMgmtKYT::_isToNodeContinued(TQRouteListEntryKYT* step, int stepIndex,
                                                    TQRouteListEntryKYT* other, int otherIndex) {
    if (stepIndex == otherIndex) return false;
    const TQString to = step->getTo();
    return to == "END" || other->getFrom() == to;
}

void TQDocRoutingServiceMgmtKYT::_checkRoute(tqCollection* route) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::_checkRoute";
    tqCollection* nodes = nullptr;
    std::unique_ptr<pHashTableKYT> points;
    routing::guarded(
        here(qualified, __LINE__),
        [&] {
            nodes = _cachedQuery(static_cast<int>(_record->cachePolicy), 4, "1", 7);
            points = std::make_unique<pHashTableKYT>(static_cast<int>(nodes != nullptr ? nodes->cardinality() : 0) + 1);
            points->setType(2);
            points->setOwnsValues(1);
            if (nodes != nullptr) {
                std::unique_ptr<tqIterator> it(nodes->createIterator());
                while (it->more()) {
                    TQDDO* ddo = routing::ddoOf(it->next());
                    const TQString name = ddo != nullptr ? getDataAsString(ddo, "WORKNODENAME") : TQString("");
                    if (name.length() == 0 || name.length() >= pHashTableKYT::KEY_SIZE) continue;
                    auto value = std::make_unique<TQString>("");
                    if (points->add(value.get(), name)) value.release();
                }
            }
            bool toEnd = false;
            int starts = 0;
            std::unique_ptr<tqIterator> outer(route->createIterator());
            std::unique_ptr<tqIterator> inner(route->createIterator());
            for (int s = 0; outer->more(); ++s) {
                TQRouteListEntryKYT* step = stepOf(outer->next());
                _checkEmptyNodeName(step);
                _checkEmptyActionName(step);
                if (!toEnd) toEnd = _isRouteToEnd(step);
                _checkSelfLoop(step);
                if (step->getFrom() == "START") ++starts;
                _checkSelfLoopForCollPoint(step, route, points.get());
                _checkStartToEndRoute(step);
                _checkUnauthorizedNode(step);
                inner->reset();
                bool reached = false, continued = false;
                for (int t = 0; inner->more(); ++t) {
                    TQRouteListEntryKYT* other = stepOf(inner->next());
                    _checkDuplicateRouteEntry(step, s, other, t);
                    if (!reached) reached = _isFromNodeReached(step, s, other, t);
                    _checkDuplicateMenuName(step, s, other, t);
                    _checkDuplicateBranchesOutForCollPoint(step, s, other, t, points.get());
                    if (!continued) continued = _isToNodeContinued(step, s, other, t);
                }
                if (!reached)
                    vloRaise<TQUsageError>(
                        _routeEntryMessage(4121, step->getFrom(), step->getTo(), step->getSelection()), 4121,
                        here(qualified, __LINE__));
                if (!continued)
                    vloRaise<TQUsageError>(_routeEntryMessage(4129, "*", step->getTo(), "*"), 4129,
                                           here(qualified, __LINE__));
            }
            if (!toEnd) vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(4124), 4124, here(qualified, __LINE__));
            if (starts != 1) vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(4122), 4122, here(qualified, __LINE__));
            points.reset();
            routing::releaseLookup(nodes);
            nodes = nullptr;
        },
        [&] {
            points.reset();
            routing::releaseLookup(nodes);
        });
}
