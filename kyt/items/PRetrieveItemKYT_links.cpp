// The steps of item retrieval beyond attribute values: security tokens and
// replica records of content objects, links, and the parts of documents.
#include <cstring>
#include <memory>
#include <vector>

#include "PClsEnvKYT.h"
#include "PFreshRecordsKYT.h"
#include "PItemRequestKYT.h"
#include "PLinkCRUDKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PResourceMetaKYT.h"
#include "PRetrieveCastsKYT.h"
#include "PRetrieveItemKYT.h"
#include "PRetrievePartItemKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PSpReplySourceKYT.h"
#include "PThrow.h"
#include "PUtilCRUDKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQHandle.h"
#include "TQLobKYT.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "TQRMInfoKYT.h"
#include "TQReplicaInfoKYT.h"
#include "TQSequentialCollection.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

const char* const kFile = "PRetrieveItemKYT";

}  // namespace

void PRetrieveItemKYT::extractSecurityToken(PSpParmKYT* reply) {
    const char* fn = "PRetrieveItemKYT::extractSecurityToken";
    PSpReplySourceKYT source(reply);
    _tokenType.held = false;
    try {
        // Each part keeps the reply's flags with its token, where its
        // content fetch reads them.
        PGetItemReplyKYT::readTokens(source, _viewCount,
                                     [&](const PTokenEntryKYT& t) { applyToken(t, t.lanCacheFlags); });
    } catch (TQException& e) {
        e.addLocation(vloLocation({kFile, fn, __LINE__}));
        throw;
    }
}

bool PRetrieveItemKYT::applyToken(const PTokenEntryKYT& t, short lanCacheFlags) {
    _compKeyInto(_lookupKey, nullptr, t.itemId, t.compId, TQString(static_cast<long>(t.version)));
    const auto filed = _keyTree.find(_lookupKey);
    TQDDO* ddo = filed != _keyTree.end() ? filed->second : nullptr;
    if (ddo == nullptr || ddo->getDatastore() == nullptr) return false;
    // The objects a reply names mostly share a type: whether it is a
    // resource type is asked of the definitions once for a run of them.
    const TQString type = PUtilCRUDKYT::getEntityNameFromDDO(ddo);
    if (!_tokenType.held || _tokenType.datastore != ddo->getDatastore() || !(type == _tokenType.name)) {
        _tokenType.resource = PItemRequestKYT::isResourceDDO(ddo) != 0;
        _tokenType.name = type;
        _tokenType.datastore = ddo->getDatastore();
        _tokenType.held = true;
    }
    if (!_tokenType.resource) return false;
    auto* lob = retrievecasts::lobOf(ddo);
    if (lob == nullptr) return false;
    PResourceMetaKYT* meta = lob->_getResourceMeta();
    meta->setToken(t.token);
    meta->setLanCacheFlags(lanCacheFlags);
    TQReplicaInfoKYT* replicas = lob->getReplicaInfo();
    // A part made for this reply holds no records yet: nothing to clear.
    if (const unsigned long held = replicas->cardinality(); held != 0) {
        for (unsigned long i = 0; i < held; ++i) PFreshRecordsKYT::forget(replicas->getSpecificRMInfo(i));
        replicas->clearAll();
    }
    auto* primary = new TQRMInfoKYT();
    primary->setRMFlag(t.primaryFlag);
    replicas->addRMInfo(primary);
    meta->setTokenFlag(t.primaryFlag);
    if (t.replicaRM >= 1 && t.replicaColl >= 1) {
        auto* second = new TQRMInfoKYT();
        second->setRMCode(t.replicaRM);
        second->setCollectionId(t.replicaColl);
        second->setRMFlag(t.replicaFlag);
        second->setResourceFlag(t.replicaResourceFlag);
        // With a datastore the set completes the record from the
        // configuration as it files it.
        const bool completing = replicas->getDatastore() != nullptr;
        replicas->addRMInfo(second);
        if (completing) PFreshRecordsKYT::completed(second);
    }
    return true;
}

void PRetrieveItemKYT::retrieveLinks() {
    const bool out = _options.outboundLinks() != 0;
    const bool in = _options.inboundLinks() != 0;
    if (!out && !in) return;
    // The whole option word goes on: the link worker takes the detail of
    // the linked items from it.
    const int options = static_cast<int>(_options.getOptions());
    for (const std::string& key : _keys) {
        int mustDelete = 0;
        const long id = std::atol(key.c_str());
        TQComponentTypeViewDefKYT* view = _dsDef->getComponentTypeView_RO(id, mustDelete);
        if (view == nullptr)
            vloRaise<TQException>(PClsEnvKYT::gantryMsg(3962) + "\nCompTypeViewId: " + TQString(id), 3962,
                                  PThrowSite{kFile, "PRetrieveItemKYT::retrieveLinks", __LINE__});
        const bool root = view->isRoot() != 0;
        if (mustDelete) delete view;
        if (!root) continue;
        for (TQDDO* ddo : _byView[key]) {
            const TQAny last = ddo->getPropertyByName("last_operation");
            const TQNVPair pair = static_cast<TQNVPair>(last);
            if (pair.getName() != "RETRIEVE" || pair.getValue().toString() != "SUCCESS") continue;
            if (out && in) _links()->retrieveLinks(ddo, options);
            else if (in) _links()->retrieveOnlyInboundLinks(ddo, options);
            else _links()->retrieveOnlyOutboundLinks(ddo, options);
        }
    }
}

namespace {

// Documents whose parts are listed by one call at a time: the reply of each
// must fit the call's block, which grows by 200 bytes a document.
constexpr int kDocumentsPerListing = 50;

TQDDO* ddoOf(TQAny* element) {
    return element != nullptr ? retrievecasts::ddoOf(static_cast<tqDataObjectBase*>(element->value())) : nullptr;
}

// Lists the parts of `documents` in one call; when that call fails for a
// group, each document is listed alone, so that one document's failure
// costs only it and is raised as it would be on its own.
void listParts(PRetrievePartItemKYT& parts, TQSequentialCollection& documents) {
    if (documents.cardinality() == 1) {
        parts.retrievePartItem(&documents);
        return;
    }
    try {
        parts.retrievePartItem(&documents);
    } catch (TQException&) {
        std::unique_ptr<tqIterator> it(documents.createIterator());
        while (it->more()) parts.retrievePartItem(static_cast<tqDataObject*>(ddoOf(it->next())));
    }
}

// The metadata of the parts of `documents`, asked for by a retrieve that
// wants their content: one get-item call for all of them instead of one
// per part when each is read. A part the call did not answer keeps reading
// its own metadata when its content is read, and gets its own error there.
void retrievePartMeta(tqDatastore* ds, PTxManagerKYT* tx, TQSequentialCollection& documents) {
    TQSequentialCollection lobs;
    std::vector<TQLobKYT*> held;
    std::unique_ptr<tqIterator> docs(documents.createIterator());
    while (docs->more()) {
        TQDDO* doc = ddoOf(docs->next());
        const unsigned short id = doc != nullptr ? doc->dataId("ATTR", "TQParts") : 0;
        if (id == 0) continue;
        const TQAny value = doc->getData(id);
        if (value.typeCode() != TQAny::tc_collection) continue;
        auto* list = static_cast<tqCollection*>(value);
        if (list == nullptr) continue;
        std::unique_ptr<tqIterator> it(list->createIterator());
        while (it->more()) {
            auto* lob = retrievecasts::lobOf(ddoOf(it->next()));
            if (lob == nullptr) continue;
            lobs.addElement(TQAny(static_cast<tqDataObjectBase*>(static_cast<TQDDO*>(lob))));
            held.push_back(lob);
        }
    }
    if (held.empty()) return;
    // The manager records the tokens of this retrieve file complete are not
    // filled again when the metadata below looks them up.
    PFreshRecordsKYT fresh;
    try {
        PRetrieveItemKYT meta(ds, tx);
        meta.retrieveItem(&lobs, 512);
    } catch (TQException&) {
        return;
    }
    for (TQLobKYT* lob : held) {
        // Read where the object and its value hold it, as the cursor reads
        // the mark.
        const TQAny* heldMark = tqAbstractItemCRUDKYT::heldProperty(lob, "last_operation");
        const TQAny copied = heldMark != nullptr ? TQAny() : lob->getPropertyByName("last_operation");
        const TQAny& mark = heldMark != nullptr ? *heldMark : copied;
        const bool inPlace = mark.typeCode() == TQAny::tc_nvpair && mark.value() != nullptr;
        const TQNVPair converted = inPlace ? TQNVPair() : static_cast<TQNVPair>(mark);
        const TQNVPair& last = inPlace ? *static_cast<const TQNVPair*>(mark.value()) : converted;
        if (last.getName() != "RETRIEVE" || last.getValue().toString() != "SUCCESS") continue;
        lob->_setMetaRetrieved(1);
        lob->_retrieveMeta(512);  // with the metadata there, the manager's record alone
    }
}

}  // namespace

void PRetrieveItemKYT::retrieveParts(tqCollection* ddos) {
    const char* fn = "PRetrieveItemKYT::retrieveParts";
    PRetrievePartItemKYT parts(baseOfKYT(_ds), sessionOfKYT(*_ds).txManager());
    const bool content = (_options.getOptions() & 0x200) != 0;
    TQSequentialCollection documents;
    auto flush = [&] {
        if (documents.cardinality() == 0) return;
        listParts(parts, documents);
        if (content) retrievePartMeta(baseOfKYT(_ds), sessionOfKYT(*_ds).txManager(), documents);
        documents.removeAllElements();
    };
    // The objects of a retrieve mostly share a type: whether objects of a
    // type are documents with parts is decided once for each run of them.
    TQString lastType;
    bool decided = false, ofDocuments = false;
    std::unique_ptr<tqIterator> it(ddos->createIterator());
    while (it->more()) {
        TQDDO* ddo = ddoOf(it->next());
        if (ddo == nullptr) continue;
        auto* pid = retrievecasts::pidOf(ddo->getPidObject());
        const TQString type = PUtilCRUDKYT::getObjectType(pid, 1);
        if (!decided || !(type == lastType)) {
            int mustDelete = 0;
            TQComponentTypeViewDefKYT* view =
                _dsDef->getComponentTypeView_RO(static_cast<const char*>(type), mustDelete);
            if (view == nullptr)
                vloRaise<TQException>(PClsEnvKYT::gantryMsg(3962) + "\nObject Type: " + type, 3962,
                                      PThrowSite{kFile, fn, __LINE__});
            const bool root = view->isRoot() != 0;
            if (mustDelete) delete view;
            ofDocuments = root && sessionOfKYT(*_ds).ops().isDocument(ddo);
            lastType = type;
            decided = true;
        }
        if (!ofDocuments) continue;
        documents.addElement(TQAny(static_cast<tqDataObjectBase*>(ddo)));
        if (documents.cardinality() >= kDocumentsPerListing) flush();
    }
    flush();
}

void PRetrieveItemKYT::retrieveContentForParts(TQDDO* ddo) {
    const unsigned short id = ddo->dataId("ATTR", "TQParts");
    if (id == 0) return;
    const TQAny held = ddo->getData(id);
    if (held.typeCode() != TQAny::tc_collection || (_options.getOptions() & 0x200) == 0) return;
    auto* parts = static_cast<tqCollection*>(held);
    if (parts->cardinality() == 0) return;
    std::unique_ptr<tqIterator> it(parts->createIterator());
    while (it->more()) {
        TQAny* element = it->next();
        auto* part = element != nullptr ? retrievecasts::ddoOf(static_cast<tqDataObjectBase*>(element->value())) : nullptr;
        if (part != nullptr) part->retrieve(512);
    }
}
