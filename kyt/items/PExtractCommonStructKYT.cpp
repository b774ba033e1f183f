#include "PExtractCommonStructKYT.h"

#include <charconv>
#include <memory>
#include <vector>

#include "PClsEnvKYT.h"
#include "PExtractRSStructKYT.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PRaiseKYT.h"
#include "PSpParmKYT.h"
#include "PSpParmRunKYT.h"
#include "PItemRequestKYT.h"
#include "PUtilCRUDKYT.h"
#include "PVector.h"
#include "TQChildCollection.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDDO.h"
#include "TQException.h"
#include "TQLobKYT.h"
#include "TQLogPriority_default.h"
#include "TQPidKYT.h"
#include "tqDatastore.h"
#include "tqEntityDef.h"
#include "tqIterator.h"

namespace {

using namespace parmelement;

// Largest values a reply may carry, and buffers with room for the terminator.
constexpr long kItemIdLength = 26;
constexpr long kCompIdLength = 18;

// Most reads succeed: only a failed one goes out to be reported.
inline void parsed(long rc, short elementId) {
    if (rc != 0) PUtilCRUDKYT::checkParseRC(rc, elementId);
}

// A child definition the look-up handed over.
tqEntityDef* childDefinition(tqEntityDef* parentDef, TQDDOBase* child, const char* function) {
    TQPidKYT* pid = PUtilCRUDKYT::pidOf(child);
    if (pid == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {function, __LINE__}, "\nPid for DDO does not exist.");
    const TQString name = PUtilCRUDKYT::getObjectType(pid, 0);
    tqEntityDef* def = parentDef != nullptr ? parentDef->retrieveSubEntity(name) : nullptr;
    if (def == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {function, __LINE__}, "");
    return def;
}

}  // namespace

// ---------------------------------------------------------------- child tree

PExtractCompStructKYT::PExtractCompStructKYT() = default;

PExtractCompStructKYT::~PExtractCompStructKYT() = default;

void PExtractCompStructKYT::_remakeLogger(TQDDO* ddo) {
    tqDatastore* ds = ddo != nullptr ? ddo->getDatastore() : nullptr;
    if (_logger.get() != nullptr && ds == _loggedFor) return;
    _logger.reset(PLogManagerKYT::makeLogManager("PExtractCompStructKYT", ds));
    _loggedFor = ds;
}

namespace {

// The child types of `ddo`. Most items have none: the item id becomes a
// text only when a child tree follows (`held`, when the caller has one).
// `count` is the number the reply gave.
void readChildTypes(PExtractCompStructKYT& reader, PSpParmKYT* parm, short count, const char* itemId,
                    const TQString* held, tqEntityDef* entityDef, TQDDO* root, TQDDOBase* ddo) {
    if (count == 0) return;
    auto* holder = dynamic_cast<TQDDO*>(ddo);
    auto* component = dynamic_cast<TQComponentTypeDefKYT*>(entityDef);
    std::unique_ptr<PVector> collections(
        holder != nullptr && component != nullptr ? PItemRequestKYT::getSubEntityCollectionFromDDO(holder, component)
                                                  : nullptr);
    if (collections == nullptr || collections->size() == 0) return;
    const TQString made = held != nullptr ? TQString() : TQString(itemId);
    const TQString& id = held != nullptr ? *held : made;
    for (short i = 0; i < count; ++i) {
        // The vector refuses an index past its end.
        auto* coll = static_cast<tqCollection*>((*collections)[static_cast<unsigned long>(i)]);
        reader.extractChildStruct(parm, dynamic_cast<TQChildCollection*>(coll), id, entityDef, root, ddo);
    }
}

}  // namespace

void PExtractCompStructKYT::extract(PSpParmKYT* parm, TQString itemId, tqEntityDef* entityDef, TQDDO* root,
                                    TQDDOBase* ddo) {
    short count = 0;
    parsed(parm->extractShort(kNumChildTypes, count), kNumChildTypes);
    readChildTypes(*this, parm, count, nullptr, &itemId, entityDef, root, ddo);
}

void PExtractCompStructKYT::extractChildStruct(PSpParmKYT* parm, TQChildCollection* children, TQString itemId,
                                               tqEntityDef* entityDef, TQDDO* root, TQDDOBase* parent) {
    const char* const fn = "PExtractCompStructKYT::extractChildStruct";
    _remakeLogger(root);
    long ignored = -1;
    parsed(parm->extractLong(kCompTypeId, ignored), kCompTypeId);
    short entries = 0;
    parsed(parm->extractShort(kNumOfChildren, entries), kNumOfChildren);
    if (children == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {fn, __LINE__}, "\nTQChildcollection pointer is NULL.");

    std::vector<TQDDOBase*> removed;
    {
        long k = 0;
        std::unique_ptr<void*[]> list(children->listRemovedTracks(k));
        if (list == nullptr && k > 0) vloRaiseKYT<TQDatastoreError>(3854, {fn, __LINE__}, "");
        for (long i = 0; i < k; ++i) {
            auto* gone = dynamic_cast<TQDDOBase*>(static_cast<tqDataObjectBase*>(list[i]));
            if (gone == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {fn, __LINE__}, "");
            removed.push_back(gone);
        }
    }
    if (static_cast<unsigned long>(entries < 0 ? -1L : entries) != children->cardinality() + removed.size())
        vloRaiseKYT<TQDatastoreError>(3854, {fn, __LINE__}, "");
    std::unique_ptr<tqIterator> it(children->createIterator());
    if (it == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {fn, __LINE__}, "\nIterator for TQChildCollection is not created.");

    TQPidKYT* parentPid = PUtilCRUDKYT::pidOf(parent);
    const TQString parentVersion = parentPid != nullptr ? parentPid->getVersionNumber() : TQString();
    size_t nextRemoved = 0;
    for (short e = 0; e < entries; ++e) {
        char componentId[kCompIdLength + 1] = {};
        const int deleted = _extractChildAction(parm, componentId);
        TQDDOBase* child = nullptr;
        if (!deleted) {
            TQAny* element = it->more() ? it->next() : nullptr;
            if (element == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {fn, __LINE__}, "");
            child = dynamic_cast<TQDDOBase*>(static_cast<tqDataObjectBase*>(*element));
            if (child == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {fn, __LINE__}, "");
        } else {
            if (nextRemoved >= removed.size()) vloRaiseKYT<TQDatastoreError>(3854, {fn, __LINE__}, "");
            child = removed[nextRemoved++];
        }
        std::unique_ptr<tqEntityDef> def(childDefinition(entityDef, child, fn));
        if (!deleted) {
            TQPidKYT* pid = PUtilCRUDKYT::pidOf(child);
            auto* component = dynamic_cast<TQComponentTypeDefKYT*>(def.get());
            char typeId[24] = {};
            std::to_chars(typeId, typeId + sizeof typeId - 1,
                          component != nullptr ? component->getComponentTypeId() : -1L);
            auto* held = dynamic_cast<TQDDO*>(child);
            tqDatastore* ds = held != nullptr ? held->getDatastore() : nullptr;
            const TQString dsName = ds != nullptr ? ds->datastoreName() : TQString();
            pid->setComponentId(componentId);
            pid->setItemId(static_cast<const char*>(itemId));
            pid->setObjectType(static_cast<const char*>(def->getName()));
            pid->setVersionNumber(static_cast<const char*>(parentVersion));
            pid->setComponentTypeId(typeId);
            pid->setDatastoreName(static_cast<const char*>(dsName));
            child->setParent(parent);
            child->setRootObject(root);
            child->resetDataChanged();
            if (_logger->isEnabled_debug())
                _logger->debug(TQString("strItemID : ") + itemId + "\nstrObjectType : " + def->getName() +
                               "\nszCompTypeID : " + typeId + "\nstrDatastoreName : " + dsName);
        }
        extract(parm, itemId, def.get(), root, child);
    }
    _clearTracking(children);
}

int PExtractCompStructKYT::_extractChildAction(PSpParmKYT* parm, char* componentId) {
    short action = 0;
    parsed(parm->extractShort(kAction, action), kAction);
    parsed(parm->extractString(kCompId, kCompIdLength, componentId), kCompId);
    return action == 3 ? 1 : 0;
}

void PExtractCompStructKYT::_clearTracking(TQChildCollection* children) {
    if (children == nullptr) return;
    if (_deferred != nullptr) {
        for (unsigned long i = 0; i < _deferred->size(); ++i)
            if ((*_deferred)[i] == children) return;
        _deferred->addLast(children);
        return;
    }
    children->_deleteItemList();
}

// ---------------------------------------------------------------- common group

// The manager is made by the first extract, for the item's datastore: none
// is made here only to be given back at once.
PExtractCommonStructKYT::PExtractCommonStructKYT() = default;

PExtractCommonStructKYT::~PExtractCommonStructKYT() = default;

void PExtractCommonStructKYT::extract(PSpParmKYT* parm, TQDDO* ddo, tqEntityDef* entityDef, int readObjectToken,
                                      long operation, short action) {
    const char* const fn = "PExtractCommonStructKYT::extract";
    tqDatastore* ds = ddo != nullptr ? ddo->getDatastore() : nullptr;
    // The log is made when a question about it can be answered yes at all:
    // while the level floor says no, none is made for a reply.
    auto log = [&]() -> PLogManagerKYT* {
        if (!_logged || ds != _loggedFor) {
            _logger.reset(PLogManagerKYT::makeLogManager("PExtractCommonStructKYT", ds));
            _loggedFor = ds;
            _logged = true;
        }
        return _logger.get();
    };
    auto entryExitOn = [&] {
        return !PLogManagerKYT::silentAt(TQLogPriority_default::TRACE_ENTRY_EXIT_INT) &&
               log()->isEnabled_trace_entry_exit();
    };
    if (entryExitOn()) log()->trace_entry_exit(" + PExtractCommonStructKYT::extract");
    char itemId[kItemIdLength + 1] = {};
    char componentId[kCompIdLength + 1] = {};
    short version = 0;
    long viewId = -1;
    using Run = PSpParmRunKYT;
    short failed = 0;
    parsed(Run::read(*parm, failed, Run::into(kItemId, kItemIdLength, itemId), Run::into(kVersion, version),
                     Run::into(kCompId, kCompIdLength, componentId), Run::into(kItemTypeViewId, viewId)),
           failed);

    TQPidKYT* pid = PUtilCRUDKYT::pidOf(ddo);
    if (pid == nullptr) vloRaiseKYT<TQDatastoreError>(3974, fn);
    char versionText[16] = {};
    std::to_chars(versionText, versionText + sizeof versionText - 1, version);
    pid->setVersionNumber(versionText);
    pid->setItemId(itemId);
    pid->setComponentId(componentId);
    if (!PLogManagerKYT::silentAt(TQLogPriority_default::TRACE_INT) && log()->isEnabled_debug())
        log()->debug(TQString("\nszItemID  : ") + itemId + "\nszCompID  : " + componentId + "\nszVersion : " +
                     versionText);

    short childTypes = 0;
    parsed(Run::read(*parm, failed, Run::into(kNumChildTypes, childTypes)), failed);
    // Most items have none: the reader of child trees is made for those
    // that do.
    if (childTypes != 0) {
        PExtractCompStructKYT children;
        children.setDeferredTracking(_deferred);
        readChildTypes(children, parm, childTypes, itemId, nullptr, entityDef, ddo, ddo);
    }

    short tokenFollows = 0;
    parsed(Run::read(*parm, failed, Run::into(kRetObjToken, tokenFollows)), failed);
    if (readObjectToken != 0 && tokenFollows != 0) {
        TQLobKYT* lob = PItemRequestKYT::contentOf(ddo);
        if (lob == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nObject token for an object without content.");
        PExtractRSTokenStructKYT tokens;
        tokens.extractRSToken(parm, lob, operation, action);
    }
    if (entryExitOn()) log()->trace_entry_exit(" - PExtractCommonStructKYT::extract");
}
