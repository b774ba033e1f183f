/*
 * Fills in the part lists of a block of documents through a single stored procedure call inside an
 * implicit transaction. The collection overload of retrievePartItem drives the work:
 * prepareGetItemStruct writes one request structure per document, the call runs, and
 * extractGetItemStruct reads the reply back in the same collection order. Request and reply are
 * matched by position alone, so the collection must not change between the two passes. Each part
 * becomes a new data object whose pid is completed by setPartInfoInDDOPid.
 */
#include "PRetrievePartItemKYT.h"

#include <charconv>
#include <cstring>
#include <memory>

#include "KYTStatement.h"
#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PRaiseKYT.h"
#include "PResourceMetaKYT.h"
#include "PRetrieveCastsKYT.h"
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
#include "TQParts.h"
#include "TQPidKYT.h"
#include "TQSequentialCollection.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqEntityDef.h"
#include "tqIterator.h"

using namespace parmelement;

namespace {

const char* const kFile = "PRetrievePartItemKYT";

// A null element gives a null result instead of a cast, so the caller decides what a missing
// document means.
TQDDO* ddoOf(TQAny* element) {
    return element != nullptr ? retrievecasts::ddoOf(static_cast<tqDataObjectBase*>(element->value())) : nullptr;
}

// The ids of a reply are read onto the stack: each is only copied into a
// part's pid.
const char* readText(PSpParmKYT* reply, short id, long maxLength, char* buffer) {
    PSpReplySourceKYT source(reply);
    return PGetItemReplyKYT::readText(source, id, maxLength, buffer);
}

}  // namespace

PRetrievePartItemKYT::PRetrievePartItemKYT(tqDatastore* ds, PTxManagerKYT* tx)
    : tqAbstractItemCRUDKYT(ds, tx), _log(PLogManagerKYT::makeLogManager("PRetrievePartItemKYT", ds)) {}

PRetrievePartItemKYT::~PRetrievePartItemKYT() = default;

void PRetrievePartItemKYT::retrievePartItem(tqDataObject* ddo) {
    TQSequentialCollection one;
    // The pointer is stored as tqDataObjectBase* because ddoOf casts the element's value back to
    // exactly that base.
    one.addElement(TQAny(static_cast<tqDataObjectBase*>(ddo)));
    retrievePartItem(&one);
}

// Every failure between the start of the transaction and its commit passes through one of the two
// handlers, which roll back and rethrow. The commit comes after the reply is read, so a reply that
// cannot be parsed also ends in a rollback.
void PRetrievePartItemKYT::retrievePartItem(tqCollection* ddos) {
    const char* fn = "PRetrievePartItemKYT::retrievePartItem";
    short cardinality = static_cast<short>(ddos->cardinality());
    startImplicitTransaction();
    try {
        auto* handle = static_cast<PConnectHandleKYT*>(baseOfKYT(_ds)->connection()->handle());
        KYT::Statement statement(*handle->getConnection(), "KYTGETDOCTOC", PDBCallSpecKYT::getInstance());
        // The third argument grows with the block: 3 documents give 32000 + 600 = 32600. The long
        // literals keep the sum out of short arithmetic.
        PSpParmKYT parms(&statement, 1, 32000L + 200L * cardinality, handle, 1, 0);
        statement.bind(10, cardinality, KYT::PARAM_IN, nullptr);
        prepareGetItemStruct(&parms, ddos);
        // Has to precede callSP, since the output parameters must be in place when the procedure
        // runs.
        parms.setLobParametersForOutput(11);
        sessionOfKYT(*_ds).callSP(&parms);
        _lsRC = parms.returnCode();
        // The statement is closed before the throw, and the throw then lands in the handlers
        // below, which roll the transaction back.
        if (_lsRC != 0) {
            statement.close();
            throwSQLError(_lsRC, parms.extReturnCode(), parms.getState(), {kFile, "", __LINE__});
        }
        // Runs only after a zero return code and before extractGetItemStruct, which reads what
        // this step has taken from the LOB parameters.
        parms.extractLobParameters();
        extractGetItemStruct(&parms, ddos);
        commitImplicitTransaction();
        statement.close();
    } catch (TQException& e) {
        try {
            rollbackImplicitTransaction();
        } catch (TQException&) {
            // The failure that made the rollback is the one to report.
        }
        e.addLocation(vloLocation({kFile, fn, __LINE__}));
        throw;
    } catch (...) {
        // Exceptions of other types carry no location list, so they are rethrown as they came once
        // the rollback has been tried.
        try {
            rollbackImplicitTransaction();
        } catch (TQException&) {
        }
        throw;
    }
}

// Writes five values per document in a fixed sequence: structure marker, item type view id,
// component view id, item id, version. The store calls must keep this order, and a document
// without a pid stops the whole block.
void PRetrievePartItemKYT::prepareGetItemStruct(PSpParmKYT* request, tqCollection* ddos) {
    const char* fn = "PRetrievePartItemKYT::prepareGetItemStruct";
    std::unique_ptr<tqIterator> it(ddos->createIterator());
    // The documents of a block mostly share a type: the view's ids found
    // for the last type serve the next document of that type.
    TQString lastType;
    bool held = false;
    long itemTypeViewId = 0, compViewId = 0;
    while (it->more()) {
        TQDDO* ddo = ddoOf(it->next());
        auto* pid = ddo != nullptr ? retrievecasts::pidOf(ddo->getPidObject()) : nullptr;
        if (pid == nullptr) vloRaiseKYT<TQException>(3856, {kFile, fn, __LINE__});
        const TQString type = PUtilCRUDKYT::getObjectType(pid, 1);
        if (!held || !(type == lastType)) {
            int mustDelete = 0;
            // mustDelete reports whether this caller owns the returned view. Both ids are
            // therefore copied out before the view may be deleted.
            TQComponentTypeViewDefKYT* view = _dsDef->getComponentTypeView_RO(static_cast<const char*>(type), mustDelete);
            if (view == nullptr)
                vloRaise<TQException>(PClsEnvKYT::gantryMsg(3962) + "\nObject Type: " + type, 3962, PThrowSite{kFile, fn, __LINE__});
            itemTypeViewId = view->getItemTypeViewId();
            compViewId = view->getComponentViewId();
            if (mustDelete) delete view;
            lastType = type;
            held = true;
        }
        // An id longer than the server's ids would be cut to another item's.
        const TQString itemId = pid->getItemId();
        // A length of 26 passes and 27 raises. The check comes before the first store for this
        // document.
        if (itemId.length() > 26) vloRaiseKYT<TQException>(3974, {kFile, fn, __LINE__});
        request->store(kRequestStructure, kRetrieveStructure);
        request->store(kItemTypeViewId, itemTypeViewId);
        request->store(kCompViewId, compViewId);
        request->store(kItemId, static_cast<const char*>(itemId));
        request->store(kVersion, static_cast<short>(pid->getVersionNumber().asInt()));
    }
}

// Consumes the reply strictly forward: a document header with its part count, then that many part
// structures. An extract call left out or moved would make the following ones read the wrong
// values, which is why even unused fields are read.
void PRetrievePartItemKYT::extractGetItemStruct(PSpParmKYT* reply, tqCollection* ddos) {
    const char* fn = "PRetrievePartItemKYT::extractGetItemStruct";
    std::unique_ptr<tqIterator> it(ddos->createIterator());
    // The parts of a block mostly share an item type: the name found for
    // the last one serves the next part of it.
    TQString typeName;
    long heldTypeId = 0;
    bool typeHeld = false;
    while (it->more()) {
        TQDDO* ddo = ddoOf(it->next());
        long ignored = 0;
        short version = 0, count = 0;
        PUtilCRUDKYT::checkParseRC(reply->extractLong(kRequestStructure, ignored), kRequestStructure);
        // The buffer is one byte longer than the length passed to readText, leaving room for the
        // terminator; the component id below follows the same pattern with 20 and 19.
        char itemId[28];
        readText(reply, kItemId, 27, itemId);
        PUtilCRUDKYT::checkParseRC(reply->extractShort(kVersion, version), kVersion);
        PUtilCRUDKYT::checkParseRC(reply->extractShort(kNumOfDocParts, count), kNumOfDocParts);
        // The unique_ptr frees the half-built list if a later part raises. Tracking is off while
        // the list is filled, so that loading parts is not recorded as edits; it is switched on
        // once the document holds the list.
        auto parts = std::make_unique<TQParts>();
        parts->setTracking(0);
        // A count of 0 skips the loop, and the document still receives an empty list.
        for (short p = 0; p < count; ++p) {
            long itemTypeId = 0, compTypeId = 0, partNumber = 0;
            short partVersion = 0;
            PUtilCRUDKYT::checkParseRC(reply->extractLong(kRequestStructure, ignored), kRequestStructure);
            PUtilCRUDKYT::checkParseRC(reply->extractLong(kItemTypeId, itemTypeId), kItemTypeId);
            PUtilCRUDKYT::checkParseRC(reply->extractLong(kTargetCompType, compTypeId), kTargetCompType);
            char partItemId[28], partCompId[20];
            readText(reply, kItemId, 27, partItemId);
            readText(reply, kCompId, 19, partCompId);
            PUtilCRUDKYT::checkParseRC(reply->extractShort(kVersion, partVersion), kVersion);
            PUtilCRUDKYT::checkParseRC(reply->extractLong(kPartNumber, partNumber), kPartNumber);
            if (!typeHeld || itemTypeId != heldTypeId) {
                int mustDelete = 0;
                tqEntityDef* entity = _dsDef->retrieveEntity_RO(itemTypeId, mustDelete);
                if (entity == nullptr)
                    vloRaise<TQException>(PClsEnvKYT::gantryMsg(3897) + "\nItemTypeId: " + TQString(itemTypeId), 3897,
                                          PThrowSite{kFile, fn, __LINE__});
                // The name is taken before the entity may be deleted, and it stays in typeName for
                // the following parts of the same type.
                typeName = entity->getName();
                if (mustDelete) delete entity;
                heldTypeId = itemTypeId;
                typeHeld = true;
            }
            // Held by a unique_ptr until addElement, so a type that turns out not to be a content
            // object is freed when the check below raises.
            std::unique_ptr<TQDDO> made(sessionOfKYT(*_ds).ops().createDDO(static_cast<const char*>(typeName), 0));
            auto* lob = retrievecasts::lobOf(made.get());
            if (lob == nullptr) vloRaiseKYT<TQException>(3897, {kFile, fn, __LINE__});
            lob->_getResourceMeta()->setMetaChanged(0);
            setPartInfoInDDOPid(compTypeId, partCompId, partItemId, partVersion, lob);
            lob->setPartNumber(static_cast<int>(partNumber));
            parts->addElement(TQAny(static_cast<tqDataObjectBase*>(made.release())));
        }
        // An id of 0 means the document has no such data item yet, so it is added with its type
        // property. Otherwise the existing item is reused and its value replaced.
        unsigned short id = ddo->dataId("ATTR", "TQParts");
        if (id == 0) {
            id = ddo->addData("ATTR", "TQParts");
            ddo->addDataProperty(id, "type", TQAny(static_cast<unsigned short>(1073)));
        }
        TQParts* held = parts.release();
        ddo->setData(id, TQAny(static_cast<tqCollection*>(held)));
        held->setTracking(1);
        // Comes last because setData counts as a change; without it a document that was only read
        // would look modified.
        ddo->resetDataChanged();
    }
}

void PRetrievePartItemKYT::setPartInfoInDDOPid(long compTypeId, const char* compId, const char* itemId, short version,
                                               TQLobKYT* part) {
    // Set where the part holds it: the part was just made for this reply,
    // and a copy set over it cost a copy, a clone and two deletions a part.
    if (part->getPidObject() == nullptr) {
        TQPidKYT made;
        part->setPidObject(&made);
    }
    // The pid is fetched again from the part rather than taken from the local object above, which
    // ends with its block.
    auto* pid = const_cast<TQPidKYT*>(part->getPidObject());
    // The end passed to to_chars is one short of the buffer, which keeps a byte for the
    // terminator. The 23 characters left hold any 64-bit long, which needs at most 20 with its
    // sign.
    char text[24];
    *std::to_chars(text, text + sizeof text - 1, compTypeId).ptr = '\0';
    pid->setComponentTypeId(text);
    pid->setComponentId(compId);
    pid->setItemId(itemId);
    *std::to_chars(text, text + sizeof text - 1, static_cast<long>(version)).ptr = '\0';
    pid->setVersionNumber(text);
}
