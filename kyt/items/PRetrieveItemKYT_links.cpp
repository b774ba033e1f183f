// The steps of item retrieval beyond attribute values: security tokens and
// replica records of content objects, links, and the parts of documents.
#include <cstring>
#include <memory>

#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PLobUtilKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PResourceMetaKYT.h"
#include "PRetrieveItemKYT.h"
#include "PRetrievePartItemKYT.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "PUtilCRUDKYT.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQHandle.h"
#include "TQLobKYT.h"
#include "TQNVPair.h"
#include "TQPidKYT.h"
#include "TQRMInfoKYT.h"
#include "TQReplicaInfoKYT.h"
#include "TQResourceMgrDefKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

namespace {

const char* const kFile = "PRetrieveItemKYT";

// A character element read into a zeroed buffer one byte longer than the
// length passed, so that a value of full length stays terminated.
TQString readText(PSpParmKYT* reply, short id, long maxLength) {
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(maxLength) + 1]());
    PUtilCRUDKYT::checkParseRC(reply->extractString(id, maxLength, buffer.get()), id);
    return TQString(buffer.get());
}

short readShort(PSpParmKYT* reply, short id) {
    short value = 0;
    PUtilCRUDKYT::checkParseRC(reply->extractShort(id, value), id);
    return value;
}

}  // namespace

void PRetrieveItemKYT::extractSecurityToken(PSpParmKYT* reply) {
    const char* fn = "PRetrieveItemKYT::extractSecurityToken";
    try {
        const short lanCacheFlags = readShort(reply, 158);
        for (short v = 0; v < _viewCount; ++v) {
            const short entries = readShort(reply, 75);
            for (short e = 0; e < entries; ++e) {
                const TQString itemId = readText(reply, 53, 26);
                const TQString compId = readText(reply, 33, 26);
                const short version = readShort(reply, 107);
                const TQString token = readText(reply, 92, 256);
                const short primaryFlag = readShort(reply, 158);
                const short replRM = readShort(reply, 161);
                const short replColl = readShort(reply, 162);
                const short replResourceFlag = readShort(reply, 146);
                double replLength = 0;
                PUtilCRUDKYT::checkParseRC(reply->extractDouble(87, replLength), 87);
                const TQString created = readText(reply, 207, 27);
                const TQString updated = readText(reply, 208, 27);
                const short replRMFlag = readShort(reply, 158);

                TQDDO* ddo = findInTree(_keyTree, formCompKey(nullptr, itemId, compId, TQString(static_cast<long>(version))));
                if (ddo == nullptr || PUtilCRUDKYT::isResourceDDO(ddo) == 0) continue;
                auto* lob = dynamic_cast<TQLobKYT*>(ddo);
                if (lob == nullptr) continue;
                PResourceMetaKYT* meta = lob->_getResourceMeta();
                meta->setToken(token);
                auto* handle = static_cast<PConnectHandleKYT*>(_ds->connection()->handle());
                PLobUtilKYT util(_ds);
                int mustDelete = 0;
                TQResourceMgrDefKYT* rm = util.getRM_RO(handle->getRMCode(), &mustDelete);
                if (rm != nullptr) {
                    if (mustDelete) {
                        rm->setFlags(lanCacheFlags);
                        delete rm;
                    } else {
                        // The cache's definition is shared between threads:
                        // the flags go on a copy of it.
                        TQResourceMgrDefKYT copy(*rm);
                        copy.setFlags(lanCacheFlags);
                    }
                }
                meta->setLanCacheFlags(lanCacheFlags);
                TQReplicaInfoKYT* replicas = lob->getReplicaInfo();
                replicas->clearAll();
                auto* primary = new TQRMInfoKYT();
                primary->setRMFlag(primaryFlag);
                replicas->addRMInfo(primary);
                meta->setTokenFlag(primaryFlag);
                if (replRM >= 1 && replColl >= 1) {
                    auto* second = new TQRMInfoKYT();
                    second->setRMCode(replRM);
                    second->setCollectionId(replColl);
                    second->setRMFlag(replRMFlag);
                    second->setResourceFlag(replResourceFlag);
                    (void)replLength;
                    (void)created;
                    (void)updated;
                    replicas->addRMInfo(second);
                }
            }
        }
    } catch (TQException& e) {
        e.addLocation(vloLocation(kFile, fn, __LINE__));
        throw;
    }
}

void PRetrieveItemKYT::retrieveLinks() {
    const bool out = _options.outboundLinks() != 0;
    const bool in = _options.inboundLinks() != 0;
    if (!out && !in) return;
    bool anyFound = false;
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
            if (pair.getName() == "RETRIEVE" && pair.getValue().toString() == "SUCCESS") anyFound = true;
        }
    }
    // PLACEHOLDER: the link and folder worker reads the links of the found
    // root items; until it exists a retrieval that asks for links is refused
    // rather than answered without them.
    if (anyFound) vloRaiseCore<TQUsageError>(341, "PRetrieveItemKYT::retrieveLinks", kFile, __LINE__);
}

void PRetrieveItemKYT::retrieveParts(tqCollection* ddos) {
    const char* fn = "PRetrieveItemKYT::retrieveParts";
    PRetrievePartItemKYT parts(_ds, _ds->getTxManagerKYT());
    std::unique_ptr<tqIterator> it(ddos->createIterator());
    while (it->more()) {
        TQAny* element = it->next();
        auto* ddo = element != nullptr ? dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(element->value())) : nullptr;
        if (ddo == nullptr) continue;
        auto* pid = dynamic_cast<TQPidKYT*>(const_cast<TQPid*>(ddo->getPidObject()));
        const TQString type = PUtilCRUDKYT::getObjectType(pid, 1);
        int mustDelete = 0;
        TQComponentTypeViewDefKYT* view = _dsDef->getComponentTypeView_RO(static_cast<const char*>(type), mustDelete);
        if (view == nullptr)
            vloRaise<TQException>(PClsEnvKYT::gantryMsg(3962) + "\nObject Type: " + type, 3962, PThrowSite{kFile, fn, __LINE__});
        const bool root = view->isRoot() != 0;
        if (mustDelete) delete view;
        if (root && _ds->isDocument(ddo)) parts.retrievePartItem(ddo);
    }
}

void PRetrieveItemKYT::retrieveContentForParts(TQDDO* ddo) {
    const unsigned short id = ddo->dataId("ATTR", "TQParts");
    if (id == 0) return;
    const TQAny held = ddo->getData(id);
    if (held.typeCode() != 15 || (_options.getOptions() & 0x200) == 0) return;
    auto* parts = static_cast<tqCollection*>(held);
    if (parts->cardinality() == 0) return;
    std::unique_ptr<tqIterator> it(parts->createIterator());
    while (it->more()) {
        TQAny* element = it->next();
        auto* part = element != nullptr ? dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(element->value())) : nullptr;
        if (part != nullptr) part->retrieve(512);
    }
}
