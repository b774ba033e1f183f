// Updating and retrieving workflow actions and action lists, the common
// read path through the caches, and the deep copies.
#include <memory>

#include "PClsEnvKYT.h"
#include "PDocRoutingCacheKYT.h"
#include "PRoutingDefsCallKYT.h"
#include "PRoutingGuardKYT.h"
#include "PRoutingListsKYT.h"
#include "PRoutingLookupKYT.h"
#include "PSessionKYT.h"
#include "TQChildCollection.h"
#include "TQDDO.h"
#include "TQDocRoutingServiceMgmtKYT.h"
#include "TQSequentialCollection.h"
#include "TQWorkFlowActionKYT.h"
#include "TQWorkFlowActionListKYT.h"
#include "tqIterator.h"

namespace {

PThrowSite here(const char* method, unsigned long line) { return routing::mgmtSite(method, line); }

}  // namespace

void TQDocRoutingServiceMgmtKYT::update(TQWorkFlowActionKYT* action) {
    _validateActionParameters(action);
    // The code is looked up by name and overwrites whatever the object carried, so an action can
    // be updated only under a name the server already knows. Renaming an action and then updating
    // it ends in message 7203, or changes another action that has the new name.
    action->_actionCode = _knownActionCode(action->getName(), here("TQDocRoutingServiceMgmtKYT::update", __LINE__));
    _defineWorkFlowAction(action, 2, action->_actionCode);
    // Done after the server call, so a define that throws leaves the cache as it was. The cache
    // gets a copy because the caller keeps the original and may change or delete it. The policy is
    // not asked here: an entry is renewed even while reads bypass the cache.
    if (_isCached()) _record->actionCache->add(_cloneWorkFlowAction(action), action->getName());
}

void TQDocRoutingServiceMgmtKYT::update(TQWorkFlowActionListKYT* list) {
    _validateActionListParameters(list);
    // As for actions, the name decides which list is rewritten; an unknown one is refused with
    // 7209.
    list->_actionListCode = _knownActionListCode(list->getName(), here("TQDocRoutingServiceMgmtKYT::update", __LINE__));
    _defineWorkFlowActionList(list, 2, list->_actionListCode);
    // The clone takes the member actions along, so the cached list shares none of them with the
    // caller's list.
    if (_isCached()) _record->actionListCache->add(_cloneWorkFlowActionList(list), list->getName());
}

namespace {

// Gives a cache hit the same shape as a server read, a collection of void pointers. A null object
// makes an empty collection, not one holding null.
template <class T>
TQSequentialCollection* one(T* object) {
    auto* out = new TQSequentialCollection();
    if (object != nullptr) out->addElement(TQAny(static_cast<void*>(object)));
    return out;
}

template <class T>
void deleteAll(tqCollection* list) {
    routing::deleteOwned<T>(list);
}

}  // namespace

// Answers from the cache or the server, and either way returns a new collection whose objects the
// caller must free. At level 1 the answer is an empty collection, without touching the server or
// the caches.
tqCollection* TQDocRoutingServiceMgmtKYT::_getWorkFlowObjects(long kind, const char* name) {
    if (_record->lsLevel == 1) return new TQSequentialCollection();
    PWorkFlowActionCache& actions = *_record->actionCache;
    PWorkFlowActionListCache& lists = *_record->actionListCache;
    // The collections hold untyped pointers, so this flag picks the right cache below and the
    // right type to delete when a step fails.
    const bool actionKind = kind == kActionByName || kind == kAllActions;
    // A cached answer needs the caching option on and policy 1; under 0 or 9 the read goes to the
    // server. A name that misses falls through to the server as well.
    if (_isCached() && _record->cachePolicy == 1) {
        if (kind == kActionByName) {
            if (TQWorkFlowActionKYT* hit = actions.get(name)) return one(hit);
        } else if (kind == kActionListByName) {
            if (TQWorkFlowActionListKYT* hit = lists.get(name)) return one(hit);
        } else if (kind == kAllActions && actions.isComplete()) {
            return actions.cloneCache();
        } else if (kind == kAllActionLists && lists.isComplete()) {
            return lists.cloneCache();
        }
    }
    tqCollection* read = nullptr;
    if (kind == kActionByName) read = _retrieveWorkFlowActionByName(name);
    else if (kind == kAllActions) read = _retrieveWorkFlowActions(-1);
    else if (kind == kActionListByName) read = _retrieveWorkFlowActionListByName(name);
    else read = _retrieveWorkFlowActionLists(-1);
    try {
        // Asked inside the try because a bad option value raises 314, and `read` must then be
        // freed. With caching off, the objects just read go straight to the caller.
        if (!_isCached()) return read;
        if (kind == kActionByName || kind == kActionListByName) {
            // Nothing is cached for an unknown name, so the next lookup asks the server again. The
            // retrieve methods turn the empty collection into null.
            if (read->cardinality() == 0) return read;
            if (actionKind) {
                // Called whatever the policy is, so a read that bypassed the cache still renews
                // it.
                actions.adjustCache(read);
                // Puts the caller's object back into `read`, which relies on adjustCache having
                // taken the original out. Were it still there, a single list would come back
                // twice, and retrieveWorkFlowActionList would raise 562.
                if (TQWorkFlowActionKYT* hit = actions.get(name)) read->addElement(TQAny(static_cast<void*>(hit)));
            } else {
                lists.adjustCache(read);
                if (TQWorkFlowActionListKYT* hit = lists.get(name)) read->addElement(TQAny(static_cast<void*>(hit)));
            }
            return read;
        }
        if (actionKind) {
            // Flushed before refilling, so that definitions deleted on the server since the last
            // read do not linger. The complete flag is raised last, once all that was read has
            // been handed over.
            actions.flushCache();
            actions.adjustCache(read);
            actions.setComplete(true);
        } else {
            lists.flushCache();
            lists.adjustCache(read);
            lists.setComplete(true);
        }
        delete read;
        // cloneCache below may throw; without the null the handler would free the collection a
        // second time.
        read = nullptr;
        // The caller gets copies, since the cached objects stay with the cache.
        return actionKind ? actions.cloneCache() : lists.cloneCache();
    } catch (...) {
        if (actionKind) deleteAll<TQWorkFlowActionKYT>(read);
        else deleteAll<TQWorkFlowActionListKYT>(read);
        throw;
    }
}

TQWorkFlowActionKYT* TQDocRoutingServiceMgmtKYT::retrieveWorkFlowAction(const char* name) {
    // Outside the guarded steps because a throw here leaves nothing to free.
    tqCollection* found = _getWorkFlowObjects(kActionByName, name);
    return routing::guarded(
        routing::mgmtSite("TQDocRoutingServiceMgmtKYT::retrieveWorkFlowAction", __LINE__),
        [&]() -> TQWorkFlowActionKYT* {
            TQWorkFlowActionKYT* result = nullptr;
            std::unique_ptr<tqIterator> it(found->createIterator());
            if (it->more()) result = static_cast<TQWorkFlowActionKYT*>(it->next()->value());
            // Only the first is kept; any further one is freed with the collection.
            if (result != nullptr) {
                // Restarts the iterator and steps onto the first element, the one removeElementAt
                // has to take out. Left inside, the result would be freed by deleteAll below.
                it->reset();
                it->next();
                found->removeElementAt(*it);
            }
            // The iterator goes before the collection it walks.
            it.reset();
            deleteAll<TQWorkFlowActionKYT>(found);
            // Keeps the failure handler from freeing the collection again.
            found = nullptr;
            return result;
        },
        [&] { deleteAll<TQWorkFlowActionKYT>(found); });
}

TQWorkFlowActionListKYT* TQDocRoutingServiceMgmtKYT::retrieveWorkFlowActionList(const char* name) {
    const char* const qualified = "TQDocRoutingServiceMgmtKYT::retrieveWorkFlowActionList";
    tqCollection* found = _getWorkFlowObjects(kActionListByName, name);
    return routing::guarded(
        routing::mgmtSite(qualified, __LINE__),
        [&]() -> TQWorkFlowActionListKYT* {
            // Two lists of one name raise 562, whereas retrieveWorkFlowAction keeps the first and
            // drops the rest. The throw comes from inside the guarded steps, so the handler frees
            // them all.
            if (found->cardinality() > 1) {
                const PThrowSite at = routing::mgmtSite(qualified, __LINE__);
                vloRaise<TQException>(routing::internalText(at), 562, at);
            }
            TQWorkFlowActionListKYT* result = nullptr;
            std::unique_ptr<tqIterator> it(found->createIterator());
            if (it->more()) result = static_cast<TQWorkFlowActionListKYT*>(it->next()->value());
            it.reset();
            // Detaches the result so that it outlives the collection. At most one element is left
            // at this point, so no other object is lost.
            found->removeAllElements();
            delete found;
            found = nullptr;
            return result;
        },
        [&] { deleteAll<TQWorkFlowActionListKYT>(found); });
}

TQWorkFlowActionKYT* TQDocRoutingServiceMgmtKYT::_cloneWorkFlowAction(TQWorkFlowActionKYT* action) {
    auto copy = std::make_unique<TQWorkFlowActionKYT>();
    routing::guarded(routing::mgmtSite("TQDocRoutingServiceMgmtKYT::_cloneWorkFlowAction", __LINE__), [&] {
        copy->_auditComment = action->_auditComment;
        // The qualified calls name the base class's setters, passing over any the derived class
        // declares or overrides.
        copy->tqWorkFlowAction::setCommand(action->getCommand());
        copy->setDatastore(action->getDatastore());
        copy->tqWorkFlowAction::setDescription(action->getDescription());
        const long length = action->getIconDataLen();
        // setIconData receives a bare pointer, so the length has to be in the copy beforehand.
        copy->setIconDataLen(length);
        // A length without bytes is allowed and copies no data. A length of 500 with 200 bytes
        // held raises 303.
        if (length != 0 && action->getIconData() != nullptr) {
            // The length may have been set alone: never read past the bytes held.
            if (length > action->_heldIconBytes())
                throwUsageError(303, {routing::MGMT_FILE, "TQDocRoutingServiceMgmtKYT::_cloneWorkFlowAction", __LINE__},
                                " [IconDataLen]");
            copy->setIconData(action->getIconData());
        }
        // Makes the copy end with the source's length whatever setIconData did to it.
        copy->setIconDataLen(length);
        copy->tqWorkFlowAction::setName(action->getName());
        copy->setPredefined(action->isPredefined());
        copy->tqWorkFlowAction::setPrompt(action->getPrompt());
        copy->tqWorkFlowAction::setShortcut(action->getShortcut());
        copy->tqWorkFlowAction::setWFUserExitClassName(action->getWFUserExitClassName());
        copy->tqWorkFlowAction::setWFUserExitDLL(action->getWFUserExitDLL());
        copy->setWFUserExitFlag(action->getWFUserExitFlag());
        copy->tqWorkFlowAction::setWFUserExitFunction(action->getWFUserExitFunction());
        copy->tqWorkFlowAction::setWFUserExitURL(action->getWFUserExitURL());
        copy->_actionCode = action->_actionCode;
    });
    return copy.release();
}

TQWorkFlowActionListKYT* TQDocRoutingServiceMgmtKYT::_cloneWorkFlowActionList(TQWorkFlowActionListKYT* list) {
    // Null gives null, unlike _cloneWorkFlowAction, which needs an object.
    if (list == nullptr) return nullptr;
    auto copy = std::make_unique<TQWorkFlowActionListKYT>();
    routing::guarded(routing::mgmtSite("TQDocRoutingServiceMgmtKYT::_cloneWorkFlowActionList", __LINE__), [&] {
        copy->setDatastore(list->getDatastore());
        copy->setDescription(list->getDescription());
        copy->setName(list->getName());
        copy->_actionListCode = list->_actionListCode;
        std::unique_ptr<tqIterator> it(list->listWorkFlowActions()->createIterator());
        while (it->more()) {
            std::unique_ptr<TQWorkFlowActionKYT> member(
                _cloneWorkFlowAction(static_cast<TQWorkFlowActionKYT*>(it->next()->value())));
            // The copy is let go only after addWorkFlowAction has returned, so a throw while
            // adding still frees it.
            copy->addWorkFlowAction(member.get());
            member.release();
        }
    });
    return copy.release();
}

tqCollection* TQDocRoutingServiceMgmtKYT::_renewChildren(TQDDO* ddo, TQDDO* stored, const char* itemTypeName,
                                                         const char* component) {
    if (stored != nullptr) {
        // Only an update passes a stored item. Its children are copied, and the copies hung into
        // `ddo`, so the stored item keeps its own. They are then removed again by emptiedChildren,
        // after _cloneChildCollection has switched tracking back on.
        tqCollection* kept = _cloneChildCollection(itemTypeName, routing::childrenOf(stored, component));
        if (kept != nullptr) routing::setChildren(ddo, component, kept);
    }
    return routing::emptiedChildren(ddo, component);
}

tqCollection* TQDocRoutingServiceMgmtKYT::_cloneChildCollection(const char* itemTypeName, tqCollection* children) {
    // Null tells _renewChildren that there is nothing to carry over.
    if (children == nullptr) return nullptr;
    auto* copy = new TQChildCollection();
    return routing::guarded(
        routing::mgmtSite("TQDocRoutingServiceMgmtKYT::_cloneChildCollection", __LINE__),
        [&]() -> tqCollection* {
            std::unique_ptr<tqIterator> it(children->createIterator());
            copy->setAssociatedAttrName(children->getAssociatedAttrName());
            copy->setOwner(children->getOwner());
            // Tracking is off while the copies go in, so that they do not count as changes, and on
            // again before the collection is handed out. Later additions and removals then count.
            copy->setTracking(0);
            while (it->more()) {
                // The pointer was stored as a tqDataObjectBase, so it must come out as that type
                // before the cast to TQDDO; going straight from the untyped pointer could give a
                // wrong address. The copy is stored below in the same form.
                auto* child = dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(it->next()->value()));
                // A child that cannot be copied fails the whole copy: a
                // half-copied child would be stored by the next update.
                std::unique_ptr<TQDDO> made(_cloneChildDDO(itemTypeName, child));
                copy->addElement(TQAny(static_cast<tqDataObjectBase*>(made.get())));
                made.release();
            }
            it.reset();
            copy->setTracking(1);
            return copy;
        },
        [&] { delete copy; });
}

TQDDO* TQDocRoutingServiceMgmtKYT::_cloneChildDDO(const char* itemTypeName, TQDDO* child) {
    std::unique_ptr<TQDDO> copy;
    return routing::guarded(routing::mgmtSite("TQDocRoutingServiceMgmtKYT::_cloneChildDDO", __LINE__), [&] {
        copy.reset(sessionOfKYT(*_datastore).ops().createChildDDO(TQString(itemTypeName), child->getObjectType()));
        // The copy carries the child's pid, so it names the same stored item as the original.
        copy->setPidObject(child->getPidObject());
        // Ids are 16-bit: counted wider, so that a count of 65,535 ends.
        const unsigned long dataCount = child->dataCount();
        for (unsigned long i = 1; i <= dataCount; ++i) {
            const auto id = static_cast<unsigned short>(i);
            // Data is copied by id, which works because the copy is created with the child's own
            // object type. An unset attribute stays unset, but its properties are still copied.
            if (child->isDataSet(id)) copy->setData(id, child->getData(id));
            const unsigned long properties = child->dataPropertyCount(id);
            for (unsigned long j = 1; j <= properties; ++j) {
                const auto property = static_cast<unsigned short>(j);
                if (child->isDataPropertySet(id, property))
                    copy->setDataProperty(id, property, child->getDataProperty(id, property));
            }
        }
        const unsigned long propertyCount = child->propertyCount();
        for (unsigned long k = 1; k <= propertyCount; ++k) {
            const auto property = static_cast<unsigned short>(k);
            // The try sits inside the loop, so a failure costs just that property. Data items and
            // their properties have no such shelter: a throw there ends the whole copy.
            try {
                if (child->isPropertySet(property)) copy->setProperty(property, child->getProperty(property));
            } catch (...) {
                // A property that cannot be copied is left out.
            }
        }
        return copy.release();
    });
}
