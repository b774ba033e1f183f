// New attributes and attribute groups of a stored component type, sent to
// the server with KYTMODIFYCOMPATTR during an item-type update. What is new
// is judged by id against the stored form, attribute by attribute: a list
// of the same length may still hold a replaced attribute.
#include <algorithm>
#include <memory>
#include <vector>

#include "KYTStatement.h"
#include "PParmElementsKYT.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDatastoreDefCacheKYT.h"
#include "PDefCollectionKYT.h"
#include "PDefManagementImpKYT.h"
#include "PDefSpCallKYT.h"
#include "PItemTypeRowsKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeAttrGroupDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQSequentialCollection.h"
#include "TextIndexWriter.h"

namespace {

using namespace parmelement;

// The ids of the attributes getAttrs(92) would list, read in place once:
// an unchanged update asks for the new attributes of every component type.
std::vector<long> heldAttrIds(TQComponentTypeDefKYT* def) {
    const std::vector<TQAttrDefKYT*> held = def->heldAttrs(92);
    std::vector<long> ids;
    ids.reserve(held.size());
    for (TQAttrDefKYT* a : held) ids.push_back(a->getIntId());
    return ids;
}

bool holdsId(const std::vector<long>& ids, long id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

// The submitted attributes the stored component lacks, by id. The ids are
// compared whatever the two counts are: comparing only when the counts
// differ would miss an attribute that replaced another (the same count, a
// new id), which the server then never receives. With equal counts and the
// same ids the result is null, as before; null also when nothing is new.
tqCollection* PItemTypeDefImpKYT::getNewAttrs(TQComponentTypeDefKYT* def) {
    TQComponentTypeDefKYT* stored = findCompType(getOriginalItemType(), def->getComponentTypeId());
    if (stored == nullptr) return nullptr;
    const std::vector<long> heldIds = heldAttrIds(stored);
    tqCollection* result = nullptr;
    for (TQAttrDefKYT* a : def->heldAttrs(92)) {
        if (holdsId(heldIds, a->getIntId())) continue;
        if (result == nullptr) result = new TQSequentialCollection();
        PDefCollectionKYT::add<tqAttrDef>(result, new TQAttrDefKYT(*a));
    }
    return result;
}

tqCollection* PItemTypeDefImpKYT::getNewAttrGroups(TQComponentTypeDefKYT* def) {
    TQComponentTypeDefKYT* stored = findCompType(getOriginalItemType(), def->getComponentTypeId());
    if (stored == nullptr) return nullptr;
    std::unique_ptr<tqCollection> submitted(def->getAttrGroups(96));
    if (submitted == nullptr) return nullptr;
    std::unique_ptr<tqCollection> storedList(stored->getAttrGroups(96));
    const auto held = PDefCollectionKYT::elements<TQComponentTypeAttrGroupDefKYT>(storedList.get());
    tqCollection* result = nullptr;
    for (auto* g : PDefCollectionKYT::elements<TQComponentTypeAttrGroupDefKYT>(submitted.get())) {
        bool known = false;
        for (auto* s : held) known = known || s->getID() == g->getID();
        if (known) continue;
        if (result == nullptr) result = new TQSequentialCollection();
        PDefCollectionKYT::add<tqAttrGroupDef>(result, new TQComponentTypeAttrGroupDefKYT(*g));
    }
    return result;
}

template <class T>
void PItemTypeDefImpKYT::deleteCollectionElements(tqCollection* coll) {
    if (coll == nullptr || coll->cardinality() == 0) return;
    PDefCollectionKYT::forEach<T>(coll, [](T* element) { delete element; });
}
template void PItemTypeDefImpKYT::deleteCollectionElements<tqAttrDef>(tqCollection*);
template void PItemTypeDefImpKYT::deleteCollectionElements<tqAttrGroupDef>(tqCollection*);

// What getNewAttrs would find, asked without copying what it finds.
int PItemTypeDefImpKYT::hasNewAttrs(TQComponentTypeDefKYT* def) {
    TQComponentTypeDefKYT* stored = findCompType(getOriginalItemType(), def->getComponentTypeId());
    if (stored == nullptr) return 0;
    const std::vector<long> heldIds = heldAttrIds(stored);
    for (TQAttrDefKYT* a : def->heldAttrs(92))
        if (!holdsId(heldIds, a->getIntId())) return 1;
    return 0;
}

int PItemTypeDefImpKYT::hasNewAttrGroups(TQComponentTypeDefKYT* def) {
    tqCollection* list = getNewAttrGroups(def);
    const int found = list != nullptr && list->cardinality() > 0 ? 1 : 0;
    deleteCollectionElements<tqAttrGroupDef>(list);
    delete list;
    return found;
}

long PItemTypeDefImpKYT::modifyCompAttrs(tqEntityDef* entity) {
    const char* const method = "PItemTypeDefImpKYT::modifyCompAttrs";
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("+ PItemTypeDefImpKYT::modifyCompAttrs");
    auto* comp = static_cast<TQComponentTypeDefKYT*>(entity);
    long id = comp->getComponentTypeId();
    const TQString name = comp->getName();
    std::unique_ptr<tqCollection> attrs(getNewAttrs(comp));
    std::unique_ptr<tqCollection> groups(getNewAttrGroups(comp));
    struct Free {
        tqCollection* attrs;
        tqCollection* groups;
        ~Free() {
            deleteCollectionElements<tqAttrDef>(attrs);
            deleteCollectionElements<tqAttrGroupDef>(groups);
        }
    } freeCopies{attrs.get(), groups.get()};
    if (id < 0) id = _cache->retrieveID(5, name);
    if (id < 0) vloRaiseKYT<TQUsageError>(3898, {method}, name);
    if (!(id >= 1000 || (id >= 200 && id <= 304))) vloRaiseKYT<TQUsageError>(3896, {method}, name);

    const short dbType = sessionOfKYT(*datastoreKYTOf(_datastore)).dbType();
    char languageField[4] = {0, 0, 0, 0};
    if (const char* language = _connectHandle != nullptr ? _connectHandle->getLanguageCode() : nullptr)
        for (int i = 0; i < 4 && language[i] != '\0'; ++i) languageField[i] = language[i];
    long sentId = id;
    short entries = 0;
    long returnCode = 0;
    runDefSpKYT(
        _datastore, method, "KYTMODIFYCOMPATTR", 1,
        [&](PDefSpCallKYT& call) {
            checkConnected();
            PSpParmKYT& block = *call.parms;
            TextIndexImpl::ParmWriter textIndexes(&block, dbType);
            long written = 0;
            auto entry = [&](TQAttrDefKYT* a, long attrId, long groupId, short deleteRule) {
                const short flag = attrId == 20 && a->isTextSearchable() ? 23 : a->getAttrFlag();
                block.store(kAttributeId, attrId);
                block.store(kCompositeAttrId, groupId);
                storeAttrSettingsKYT(block, a, flag);
                textIndexes.storeTextIndex(a, flag);
                block.store(kDeleteRule, deleteRule);
                ++written;
            };
            for (TQAttrDefKYT* a : PDefCollectionKYT::elements<TQAttrDefKYT>(attrs.get())) {
                long attrId = a->getGroupMemberId();
                if (attrId < 0) attrId = _cache->retrieveID(1, a->getAttrGroupMemberName());
                if (attrId == -1) vloRaiseNamedKYT<TQUsageError>(3729, method, a->getName());
                // System attributes are the server's own: nothing to add.
                if (attrId < 1000) continue;
                if (a->isUnique() && a->isNullable()) vloRaiseKYT<TQUsageError>(3973, {method}, name);
                entry(a, attrId, 0, 0);
            }
            for (auto* g : PDefCollectionKYT::elements<TQComponentTypeAttrGroupDefKYT>(groups.get())) {
                long groupId = g->getID();
                if (groupId < 0) groupId = _cache->retrieveID(6, g->getName());
                if (groupId == -1) vloRaiseKYT<TQUsageError>(3798, {method}, name);
                if (groupId < 1000) continue;
                const short deleteRule = g->isReferenceAttributeGroup() ? g->getRefDeleteRule() : 0;
                std::unique_ptr<tqCollection> members(g->getAttrs(90));
                for (TQAttrDefKYT* m : PDefCollectionKYT::elements<TQAttrDefKYT>(members.get())) {
                    long memberId = m->getGroupMemberId();
                    if (memberId < 0) memberId = _cache->retrieveID(1, m->getAttrGroupMemberName());
                    if (memberId == -1) vloRaiseNamedKYT<TQUsageError>(3729, method, m->getAttrGroupMemberName());
                    entry(m, memberId, groupId, deleteRule);
                }
            }
            // The server reads as many entries as this says: only those written.
            entries = static_cast<short>(written);
            KYT::Statement& st = *call.statement;
            st.bindChar(10, languageField, sizeof languageField, KYT::PARAM_IN, nullptr);
            st.bind(11, sentId, KYT::PARAM_IN, nullptr);
            st.bind(12, entries, KYT::PARAM_IN, nullptr);
            block.bind(13, KYT::PARAM_IN);
        },
        [&](PDefSpCallKYT& call) {
            returnCode = call.returnCode;
            if (call.failed()) vloRaiseLSKYT<TQUsageError>(3894, method, call.returnCode, call.state, name);
        },
        nullptr);
    if (_logger->isEnabled_trace_entry_exit()) _logger->trace_entry_exit("- PItemTypeDefImpKYT::modifyCompAttrs");
    return returnCode;
}
