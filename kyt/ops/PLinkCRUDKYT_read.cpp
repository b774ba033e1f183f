// Reading an item's links from the library server (KYTGETLINKEDITEMS, one
// call per direction), the skeleton DDOs that stand for linked items and
// link items, the one query that completes a pass's link items, and the
// listing of the links a DDO holds.
#include <cstdio>
#include <cstring>
#include <string>

#include "KYTConnection.h"
#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PDefSpCallKYT.h"
#include "PItemOptionsKYT.h"
#include "PLinkSupportKYT.h"
#include "PMutexWrapper.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PTxManagerKYT.h"
#include "PUtilCRUDKYT.h"
#include "TQAny.h"
#include "TQDatastoreDefKYT.h"
#include "TQFolder.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLink.h"
#include "TQLinkCollection.h"
#include "TQNVPair.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqResultSetCursor.h"


namespace {

constexpr const char* kSkeletonMarker = "LINK RETRIEVAL PROCESS - Skeleton DDO that is not yet complete.";
// Item ids are at most 26 characters, component ids at most 18.
constexpr unsigned kItemIdMax = 26;
constexpr unsigned kCompIdMax = 18;

// A character column read into a buffer one character longer than the
// column may hold: a longer value shows, instead of passing cut.
struct TextColumn {
    char buffer[kItemIdMax + 3] = {};
    unsigned max = kItemIdMax;
    TQString read(KYT::ResultSet& rows, unsigned column) {
        // The null test comes first, as the buffer says nothing about a null column; null reads as
        // an empty text. As an example of the length test, a component id of 20 characters exceeds
        // its `max` of 18 and raises 3853.
        if (rows.isNull(column)) return TQString("");
        if (std::strlen(buffer) > max)
            vloRaiseKYT<TQDatastoreError>(3853, "PLinkCRUDKYT::retrieveLinks",
                                    (TQString(" [column ") + TQString(static_cast<long>(column)) + " too long]"));
        return TQString(buffer);
    }
};

// The link item of a link, still the skeleton the pass made.
bool isSkeleton(tqDataObject* item) {
    TQPidKYT* pid = plinks::pidOf(item);
    return pid != nullptr && pid->getComponentId() == TQString(kSkeletonMarker);
}

// A copy of a fetched DDO for a second link with the same link item: its
// identifier, properties and plain values (collections stay with the
// first).
TQDDO* copyOf(TQDDO* from) {
    // Objects and collections are left out because two DDOs would otherwise hold the same
    // pointers. A property with such a value is dropped altogether, while a data item is still
    // created with its name and properties and just stays without a value.
    const TQPid* pid = from->getPidObject();
    auto copy = pid != nullptr ? std::make_unique<TQDDO>(from->getDatastore(), *pid, 10)
                               : std::make_unique<TQDDO>(from->getDatastore(), "", 10);
    for (unsigned short p = 1; p <= from->propertyCount(); ++p) {
        TQAny value = from->getProperty(p);
        if (value.typeCode() == TQAny::tc_collection || value.typeCode() == TQAny::tc_dobase) continue;
        copy->addProperty(from->getPropertyName(p), value);
    }
    for (unsigned short d = 1; d <= from->dataCount(); ++d) {
        unsigned short id = copy->addData(static_cast<const char*>(from->getDataNameSpace(d)),
                                          static_cast<const char*>(from->getDataName(d)));
        for (unsigned short q = 1; q <= from->dataPropertyCount(d); ++q)
            copy->addDataProperty(id, from->getDataPropertyName(d, q), from->getDataProperty(d, q));
        TQAny value = from->getData(d);
        if (value.typeCode() == TQAny::tc_collection || value.typeCode() == TQAny::tc_dobase) continue;
        if (!value.isNull()) copy->setData(id, value);
    }
    return copy.release();
}

// '"' inside an item id is doubled, as the query language reads a quoted
// text.
TQString quoted(const TQString& text) {
    // The text ab"c, for example, comes out as "ab""c", outer quotes included.
    std::string out = "\"";
    for (const char* c = static_cast<const char*>(text); *c != '\0'; ++c) {
        out += *c;
        if (*c == '"') out += '"';
    }
    out += '"';
    return TQString(out.c_str());
}

}  // namespace

// The shared body of the three public reads below: `op` only names the call in the trace,
// `direction` decides what is read. The lock is taken here, as the retrieveLinks overload with a
// direction does not take it.
void PLinkCRUDKYT::_retrieveLinksTraced(const char* op, TQDDO* ddo, int direction, int retrieveOptions) {
    PMutexWrapper lock(&mutex, 1);
    auto args = [&] { return obj2String(ddo) + "," + TQString(static_cast<long>(retrieveOptions)); };
    _enter(op, "TQDDO* ddo, int retrieveOptions", args);
    retrieveLinks(ddo, direction, retrieveOptions);
    _exit(op, "TQDDO* ddo, int retrieveOptions", args);
}

void PLinkCRUDKYT::retrieveLinks(TQDDO* ddo, int retrieveOptions) {
    _retrieveLinksTraced("retrieveLinks", ddo, DIRECTION_ALL, retrieveOptions);
}

void PLinkCRUDKYT::retrieveOnlyInboundLinks(TQDDO* ddo, int retrieveOptions) {
    _retrieveLinksTraced("retrieveOnlyInboundLinks", ddo, DIRECTION_INBOUND, retrieveOptions);
}

void PLinkCRUDKYT::retrieveOnlyOutboundLinks(TQDDO* ddo, int retrieveOptions) {
    _retrieveLinksTraced("retrieveOnlyOutboundLinks", ddo, DIRECTION_OUTBOUND, retrieveOptions);
}

// DIRECTION_ALL becomes two separate passes, inbound and then outbound, each with its own server
// call and its own implicit transaction. If the outbound pass fails, the inbound links already
// read stay on the DDO. A direction that is none of the three is refused by _retrievePass.
void PLinkCRUDKYT::retrieveLinks(TQDDO* ddo, int direction, int retrieveOptions) {
    auto args = [&] {
        return obj2String(ddo) + ",direction=" + constantName(direction) + "," + TQString(static_cast<long>(retrieveOptions));
    };
    _enter("retrieveLinks", "TQDDO* ddo, int direction, int retrieveOptions", args);
    if (ddo == nullptr) vloRaiseCore<TQDatastoreError>(310, "PLinkCRUDKYT::retrieveLinks", "");
    if (direction == DIRECTION_ALL) {
        retrieveLinks(ddo, DIRECTION_INBOUND, retrieveOptions);
        retrieveLinks(ddo, DIRECTION_OUTBOUND, retrieveOptions);
    } else {
        _retrievePass(ddo, direction, retrieveOptions);
    }
    _exit("retrieveLinks", "TQDDO* ddo, int direction, int retrieveOptions", args);
}

namespace {

// The failure of a links read: its message, chosen by the library server's
// return code, with the server's code in it.
PComposedTextKYT linkedItemsFailureText(long lsRC) {
    // Return code 7123 gives message 5136, 7015 gives 5138, and other codes give 3853, among them
    // 0, which occurs when the call itself failed. The message number travels with the text, so
    // the exception carries the matching id.
    const int message = lsRC == 7123 ? 5136 : (lsRC == 7015 ? 5138 : 3853);
    return {PClsEnvKYT::gantryMsg(message, static_cast<int>(lsRC)), static_cast<unsigned long>(message)};
}

}  // namespace

// The DDO's item id, and the DDO without the links of the direction read:
// an outbound read starts from an empty folder, which the links read fill.
TQString PLinkCRUDKYT::_startLinkPass(TQDDO* ddo, int direction) {
    const char* fn = "PLinkCRUDKYT::retrieveLinks";
    // The item id goes into a 27-byte field: a longer one would name
    // another item once cut.
    TQPidKYT* pid = plinks::pidOf(ddo);
    if (pid == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nPid object for ddo does not exist.");
    const TQString itemId = pid->getItemId();
    if (itemId.length() > kItemIdMax) vloRaiseCore<TQUsageError>(303, fn, " [item id]");

    // The checks above come first, so a DDO that is refused keeps its links. From here on the old
    // links of this direction are gone, even if the server read fails afterwards.
    removeLinkObjectsFromDDO(ddo, direction);
    sessionOfKYT(*datastore).ops().reSetupAsKYTFolder(ddo);
    if (direction == DIRECTION_OUTBOUND && sessionOfKYT(*datastore).ops().isSetupLikeKYTFolder(ddo)) _emptyFolderOf(ddo);
    return itemId;
}

void PLinkCRUDKYT::_emptyFolderOf(TQDDO* ddo) {
    const char* fn = "PLinkCRUDKYT::retrieveLinks";
    unsigned short id = ddo->dataId("ATTR", "TQFolder");
    if (id == 0) vloRaiseKYT<TQDatastoreError>(5047, fn);
    auto* folder = dynamic_cast<TQFolder*>(plinks::collectionAt(ddo, id));
    if (folder == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn);
    // With tracking on, emptying the folder would record a removal for each member, and a later
    // updateKYTFolderRelationships would unlink them on the server although this is a mere read.
    folder->setTracking(0);
    folder->removeAllElements();
    folder->setTracking(1);
}

// A folder link read outbound puts the linked item in the folder, untracked;
// the folder takes the skeleton over.
void PLinkCRUDKYT::_addToFolder(TQDDO* ddo, std::unique_ptr<TQDDO>& skeleton) {
    const char* fn = "PLinkCRUDKYT::retrieveLinks";
    if (!sessionOfKYT(*datastore).ops().isSetupLikeKYTFolder(ddo)) sessionOfKYT(*datastore).ops().setupAsKYTFolder(ddo);
    unsigned short id = ddo->dataId("ATTR", "TQFolder");
    if (id < 1) vloRaiseKYT<TQDatastoreError>(5047, fn);
    auto* folder = dynamic_cast<TQFolder*>(plinks::collectionAt(ddo, id));
    if (folder == nullptr) {
        folder = new TQFolder();
        ddo->setData(id, TQAny(static_cast<tqCollection*>(folder)));
    }
    // Tracking is switched back on both after success and after a raise; left off, later additions
    // and removals by the program would go unrecorded and would not be written. The skeleton is
    // released after addElement has succeeded, so on a raise the caller's unique_ptr still frees
    // it.
    folder->setTracking(0);
    try {
        folder->addElement(TQAny(static_cast<tqDataObjectBase*>(skeleton.get())));
    } catch (...) {
        folder->setTracking(1);
        throw;
    }
    skeleton.release();
    folder->setTracking(1);
}

// Any other link row becomes a link of the DDO, untracked, between it and
// the skeleton in the row's direction; a link with a link item is kept in
// `withItems` for that item's read.
void PLinkCRUDKYT::_addLinkRow(TQDDO* ddo, std::unique_ptr<TQDDO>& skeleton, const TQString& linkItemId,
                               const TQString& versionText, const TQString& typeName, int direction,
                               PVector* withItems) {
    // Null when the row has no link item id. The link is then made without a link item and is not
    // put in `withItems`, so the later query sees just links that have something to fetch.
    std::unique_ptr<TQDDO> itemSkeleton(createDDO(linkItemId, versionText));
    const bool outbound = direction == DIRECTION_OUTBOUND;
    TQDDO* skeletonEnd = skeleton.release();
    TQDDO* itemEnd = itemSkeleton.release();
    // The row describes the far end only, and `direction` settles the places: outbound makes `ddo`
    // the source and the skeleton the target, inbound the other way round.
    auto link = std::make_unique<TQLink>(typeName, outbound ? ddo : skeletonEnd, outbound ? skeletonEnd : ddo, itemEnd,
                                         outbound ? 1 : 0, outbound ? 0 : 1, 0);
    // The link was just read from the server, so recording it as an addition would send it there a
    // second time.
    addLinkToDDOWithoutTracking(ddo, link.get());
    TQLink* held = link.release();
    if (itemEnd != nullptr) plinks::append(withItems, held);
}

// Runs one direction: read the options from the DDO and `retrieveOptions`, clear what an earlier
// read left, make one server call, and sort its rows into folder members, folder sources and
// links. Link items start as skeletons and are completed by one query after the commit. Invalid
// options raise before the old links are removed.
void PLinkCRUDKYT::_retrievePass(TQDDO* ddo, int direction, int retrieveOptions) {
    const char* fn = "PLinkCRUDKYT::retrieveLinks";
    if (direction != DIRECTION_INBOUND && direction != DIRECTION_OUTBOUND)
        vloRaiseCore<TQDatastoreError>(310, fn, "");
    long linkType = getLinkTypeSelection(ddo);
    short detail = getLinkRetrievalDetailChoice(retrieveOptions);
    TQBoolean recordSources = 0;
    tqCollection* sources = nullptr;
    // Seen from a member, the folder that contains it is the source of an inbound link, so sources
    // are recorded in this direction alone. `sources` stays with the DDO's property, and rows go
    // straight into it.
    if (direction == DIRECTION_INBOUND) {
        recordSources = getRecordFolderSourceChoice(ddo);
        if (recordSources) sources = setNewFolderSourcesProperty(ddo);
    }
    PTxManagerKYT* tx = _tx();
    const TQString itemId = _startLinkPass(ddo, direction);
    if (debugMode != 0) debugPrint(TQString("Retrieving Links... (Direction = ") + TQString(static_cast<long>(direction)) + ")");

    plinks::Borrowed withItems(new PVector(10, 10));
    tx->startImplicitTx();
    try {
        PConnectHandleKYT* handle = _refreshHandle();
        KYT::Connection* conn = tx->getConnection() != nullptr ? tx->getConnection() : handle->getConnection();
        KYT::Statement statement(*conn, "KYTGETLINKEDITEMS", PDBCallSpecKYT::getInstance());
        char idField[kItemIdMax + 1] = {};
        // The field starts as zeros and has 27 bytes, and _startLinkPass lets at most 26
        // characters through, so a terminating zero remains after the copy.
        std::memcpy(idField, static_cast<const char*>(itemId), itemId.length());
        long code = linkType;
        short sense = direction == DIRECTION_INBOUND ? 0 : 1;
        short choice = detail;
        statement.bindChar(10, idField, sizeof idField, KYT::PARAM_IN, nullptr);
        statement.bind(11, code, KYT::PARAM_IN, nullptr);
        statement.bind(12, sense, KYT::PARAM_IN, nullptr);
        statement.bind(13, choice, KYT::PARAM_IN, nullptr);
        PSpParmKYT parms(&statement, 0, handle, 1, 0);
        const int columns = detail == 0 ? 8 : 10;
        KYT::ResultSet rows(columns);
        statement.bind(14, rows);
        const long rc = sessionOfKYT(*datastore).callSP(&parms, fn);
        if (debugMode != 0) debugPrint("Finished Executing, retrieving links...");
        const long lsRC = parms.returnCode();
        if (rc != 0 || lsRC != 0) {
            TQString state = parms.getState();
            if (rc != 0) state += TQString(" [ODBC/CLI RC = ") + TQString(rc) + "]";
            const PComposedTextKYT failure = linkedItemsFailureText(lsRC);
            vloRaise<TQDatastoreError>(failure.text, failure.id, PThrowSite{fn}, PCoreStatics::emptyInserts(), lsRC,
                                       state);
        }
        // The two row layouts place the same values differently: the link code is column 4 of 8
        // but column 1 of 10, and the linked item id moves from 1 to 3. Columns 6 and 7 keep their
        // meaning. A wrong position here would bind a value of another kind.
        const unsigned cCode = detail == 0 ? 4 : 1, cItem = detail == 0 ? 1 : 3, cType = detail == 0 ? 2 : 4,
                       cComp = detail == 0 ? 8 : 5, cCompType = 6, cVersion = 7, cLinkItem = detail == 0 ? 5 : 10;
        long linkCode = 0;
        int itemTypeId = 0, compTypeId = 0, subLinks = 0;
        short version = 0;
        TextColumn item, comp, linkItem;
        comp.max = kCompIdMax;
        rows.bind(cCode, linkCode);
        rows.bind(cItem, item.buffer, kItemIdMax + 1);
        rows.bind(cType, itemTypeId);
        rows.bind(cComp, comp.buffer, kItemIdMax + 1);
        rows.bind(cCompType, compTypeId);
        rows.bind(cVersion, version);
        if (detail == 1) rows.bind(9, subLinks);
        rows.bind(cLinkItem, linkItem.buffer, kItemIdMax + 1);
        TQDatastoreDefKYT* def = _def();
        while (rows.next()) {
            // The step through unsigned short keeps a large version positive: a stored -1 becomes
            // "65535" and not a huge sign-extended number.
            const TQString versionText(static_cast<unsigned long>(static_cast<unsigned short>(version)));
            const TQString linkedId = item.read(rows, cItem);
            const TQString compId = comp.read(rows, cComp);
            const TQString linkItemId = linkItem.read(rows, cLinkItem);
            std::unique_ptr<TQDDO> skeleton(createDDO(linkedId, itemTypeId, compId, compTypeId, versionText));
            if (detail == 1 && skeleton) setSubLinksCount(skeleton.get(), direction, subLinks);
            // Cleared before the row can be skipped, so the next row starts from zeros in each
            // case and no tail of a longer value remains behind a shorter one. The texts were
            // already copied out.
            std::memset(item.buffer, 0, sizeof item.buffer);
            std::memset(comp.buffer, 0, sizeof comp.buffer);
            std::memset(linkItem.buffer, 0, sizeof linkItem.buffer);
            if (!skeleton) continue;
            TQString name = def->retrieveName(4, linkCode);
            // Folder rows do not become TQLinks. Outbound, the skeleton is a member and goes into
            // the folder; inbound, it is a containing folder and is kept if sources are recorded.
            // Otherwise the unique_ptr deletes it at `continue`.
            if (name == TQString("TQFolder")) {
                if (direction == DIRECTION_OUTBOUND) {
                    _addToFolder(ddo, skeleton);
                } else if (recordSources) {
                    sources->addElement(TQAny(static_cast<tqDataObjectBase*>(skeleton.release())));
                }
                continue;
            }
            _addLinkRow(ddo, skeleton, linkItemId, versionText, def->getLinkTypeNameByID(linkCode), direction,
                        withItems.get());
        }
        rows.close();
        statement.close();
        tx->commitImplicitTx();
    } catch (TQException& e) {
        // The rollback ends the implicit transaction but does not undo the DDO: links already
        // added from earlier rows stay on it. A TQException travels on with this location added;
        // anything else is replaced by a TQException with 3854.
        rollbackQuietlyKYT(tx);
        e.addLocation(vloLocation(fn));
        throw;
    } catch (...) {
        rollbackQuietlyKYT(tx);
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{fn});
    }
    // Runs after the commit, outside the try block, because it makes a query of its own. If that
    // query raises, the links are already on the DDO and there is no transaction of this pass to
    // roll back.
    createLinkItemDDOsWorkaround(withItems.get());
    if (debugMode != 0) debugPrint(TQString("Retried Links.   (Direction = ") + TQString(static_cast<long>(direction)) + ")");
}

PVector* PLinkCRUDKYT::getLinkObjects(TQDDO* ddo) {
    PMutexWrapper lock(&mutex, 1);
    return getLinkObjects(ddo, DIRECTION_ALL);
}

PVector* PLinkCRUDKYT::getOnlyInboundLinkObjects(TQDDO* ddo) {
    PMutexWrapper lock(&mutex, 1);
    return getLinkObjects(ddo, DIRECTION_INBOUND);
}

PVector* PLinkCRUDKYT::getOnlyOutboundLinkObjects(TQDDO* ddo) {
    PMutexWrapper lock(&mutex, 1);
    return getLinkObjects(ddo, DIRECTION_OUTBOUND);
}

// Tries the name of each defined link type as a data item of the DDO and skips types it does not
// have, so the result is grouped by type. The caller deletes the vector but not the links, which
// stay in the DDO's collections.
PVector* PLinkCRUDKYT::getLinkObjects(TQDDO* ddo, int direction) {
    auto args = [&] { return obj2String(ddo) + ",direction=" + constantName(direction); };
    _enter("getLinkObjects", "TQDDO* ddo, int direction", args);
    const char* fn = "PLinkCRUDKYT::getLinkObjects";
    if (ddo == nullptr) vloRaiseKYT<TQDatastoreError>(3854, fn, "\nDDO object is null.");
    plinks::Borrowed result(new PVector(10, 10));
    long count = 0;
    std::unique_ptr<TQString[]> names(_def()->listLinkTypeNames(count));
    for (long n = 0; n < count; ++n) {
        unsigned short id = ddo->dataId("LINK", names[n]);
        if (id == 0) continue;
        tqCollection* collection = plinks::collectionAt(ddo, id);
        if (collection == nullptr)
            vloRaiseKYT<TQDatastoreError>(3854, fn, "\nTQLinkCollection object for ddo does not exist.");
        if (collection->cardinality() == 0) continue;
        const char* noIterator = "\nIterator of TQLinkCollection is not created.";
        plinks::forEachElement<TQLink>(collection, noIterator, fn, [&](TQLink* link) {
            // The direction is judged by the link's source end. A direction that is none of the
            // three constants takes no link and leaves the result empty.
            bool take = direction == DIRECTION_ALL;
            if (direction == DIRECTION_INBOUND) take = isInbound(plinks::ddoOf(link->getSource()), ddo) != 0;
            if (direction == DIRECTION_OUTBOUND) take = isOutbound(plinks::ddoOf(link->getSource()), ddo) != 0;
            if (take) plinks::append(result.get(), link);
        });
    }
    if (debugMode != 0) {
        if (debugMode != 0) debugPrint(TQString("Got Link Objects of direction  = ") + TQString(static_cast<long>(direction)) + " from DDO:");
        TQString text("[");
        for (unsigned long i = 0; i < result->size(); ++i)
            text += PLink::toString(static_cast<TQLink*>((*result)[i])) + ",";
        if (debugMode != 0) debugPrint(text);
    }
    _exit("getLinkObjects", "TQDDO* ddo, int direction", args, obj2String(result.get()), "PVector* links");
    return result.release();
}

// ---------------------------------------------------------------- options and skeletons

short PLinkCRUDKYT::getLinkRetrievalDetailChoice(int retrieveOptions) {
    // The larger choice is tested first, so it wins when both bits are set. 0 selects the rows of
    // 8 columns, 1 and 2 those of 10; just 1 also reads the sub-link count.
    if (retrieveOptions & TQ_LU_CONTENT_LEVELTWO) return 2;
    if (retrieveOptions & TQ_LU_CONTENT_LEVELTWO_COUNT) return 1;
    return 0;
}

// -1 stands for no selection, given by a missing property or an empty name, and goes to the server
// call as it is. A name that is not a link type raises 3846 and does not fall back to -1.
long PLinkCRUDKYT::getLinkTypeSelection(TQDDO* ddo) {
    unsigned short id = ddo->propertyId("link type selection");
    if (id == 0) return -1;
    TQString name = static_cast<TQString>(ddo->getProperty(id));
    if (name.length() == 0) return -1;
    long code = _def()->getLinkTypeIDByName(name);
    if (code < 1) {
        if (log->isEnabled_error())
            log->error(TQString("   ERROR: PLinkCRUDKYT.getLinkTypeSelection(TQDDO*) detected an invalid link type selection "
                                "in property TQ_LU_PROPERTY_LINKTYPE_SELECTED ('link type selection').  Link type '") +
                       name + "' does not exist.");
        vloRaiseKYT<TQException>(3846, "PLinkCRUDKYT::getLinkTypeSelection", TQString(" (") + name + ")");
    }
    return code;
}

// A missing property means no, but a property that is there must hold one of the two texts; an
// empty one raises 314 too.
TQBoolean PLinkCRUDKYT::getRecordFolderSourceChoice(TQDDO* ddo) {
    unsigned short id = ddo->propertyId("record folder sources");
    if (id == 0) return 0;
    TQString value = static_cast<TQString>(ddo->getProperty(id));
    if (value == TQString("TRUE")) return 1;
    if (value == TQString("FALSE")) return 0;
    if (log->isEnabled_error())
        log->error("   ERROR: PLinkCRUDKYT.getRecordFolderSourceChoice(): Invalid choice for value of property "
                   "TQ_LU_PROPERTY_RECORD_FOLDER_SOURCES ('record folder sources').  Expected value \"TRUE\" or \"FALSE\".");
    vloRaiseKYT<TQException>(314, "PLinkCRUDKYT::getRecordFolderSourceChoice", TQString(" (") + value + ")");
}

// Whichever branch runs, the returned collection is empty and is the one the property refers to. A
// collection from an earlier read is reused and its DDOs are deleted, so a caller must not keep
// pointers to them across a new inbound read.
tqCollection* PLinkCRUDKYT::setNewFolderSourcesProperty(TQDDO* ddo) {
    unsigned short id = ddo->propertyId("folder sources");
    if (id < 1) {
        auto made = std::make_unique<TQSequentialCollection>();
        ddo->addProperty("folder sources", TQAny(static_cast<tqCollection*>(made.get())));
        return made.release();
    }
    auto* held = static_cast<tqCollection*>(ddo->getProperty(id));
    if (held == nullptr) {
        auto made = std::make_unique<TQSequentialCollection>();
        ddo->setProperty(id, TQAny(static_cast<tqCollection*>(made.get())));
        return made.release();
    }
    // The objects are deleted while the elements still lead to them; after removeAllElements they
    // could no longer be reached.
    _deleteDataObjects(held);
    held->removeAllElements();
    return held;
}

// Deletes the objects but leaves the elements, which then hold dead pointers, so the caller has to
// empty or delete the collection next. Elements that are not data objects are passed over.
void PLinkCRUDKYT::_deleteDataObjects(tqCollection* collection) {
    std::unique_ptr<tqIterator> it(collection->createIterator());
    while (it && it->more()) {
        TQAny* element = it->next();
        if (element != nullptr && element->typeCode() == TQAny::tc_dobase)
            delete static_cast<tqDataObjectBase*>(*element);
    }
}

void PLinkCRUDKYT::setSubLinksCount(TQDDO* ddo, int direction, int count) {
    const char* name = direction == DIRECTION_INBOUND ? "selected inbound links" : "selected outbound links";
    unsigned short id = ddo->propertyId(name);
    TQAny value(static_cast<long>(count));
    if (id != 0) ddo->setProperty(id, value);
    else ddo->addProperty(name, value);
}

// Null means that the row is to be skipped: no item id, no type name found for the type id, or no
// active view of that type. The component type id of the row is not used; the pid gets the
// component view id of the active view instead, and its object type is the view's name.
TQDDO* PLinkCRUDKYT::createDDO(TQString itemid, int itemtypeid, TQString componentid, int, TQString version) {
    if (itemid.length() == 0) {
        _logDebug("   PLinkCRUDKYT::createDDO: no item id; the row is skipped.");
        return nullptr;
    }
    TQDatastoreDefKYT* def = _def();
    TQString typeName = def->getEntityNameById(itemtypeid);
    if (typeName.length() == 0) {
        _logDebug("   PLinkCRUDKYT::createDDO: no item type name for the user; the row is skipped.");
        return nullptr;
    }
    int mustDelete = 0;
    TQItemTypeViewDefKYT* view = def->getActiveItemTypeView_RO(typeName, mustDelete);
    if (view == nullptr) {
        _logDebug("   PLinkCRUDKYT::createDDO: no active view of the item type; the row is skipped.");
        return nullptr;
    }
    // `mustDelete` tells who owns the view. The unique_ptr takes it only when it is ours to free,
    // and otherwise holds null, so a view the definition keeps is not deleted.
    std::unique_ptr<TQItemTypeViewDefKYT> owned(mustDelete ? view : nullptr);
    char compTypeText[32];
    std::snprintf(compTypeText, sizeof compTypeText, "%ld", view->getComponentViewId());
    TQPidKYT pid;
    pid.setItemId(itemid);
    pid.setVersionNumber(version);
    pid.setComponentId(componentid);
    pid.setComponentTypeId(compTypeText);
    pid.setObjectType(view->getName());
    pid.setDatastoreName(baseOfKYT(datastore)->datastoreName());
    return sessionOfKYT(*datastore).ops().createDDO(&pid);
}

TQDDO* PLinkCRUDKYT::createDDO(TQString itemid, TQString) {
    if (itemid.length() == 0) return nullptr;
    TQPidKYT pid;
    pid.setItemId(itemid);
    pid.setComponentId(kSkeletonMarker);
    return new TQDDO(baseOfKYT(datastore), pid, 10);
}

void PLinkCRUDKYT::createLinkItemDDOsWorkaround(PVector* links) {
    const char* fn = "PLinkCRUDKYT::createLinkItemDDOsWorkaround";
    if (links == nullptr || links->size() == 0) {
        _logDebug("   PLinkCRUDKYT::createLinkItemDDOsWorkaround: no link items to complete.");
        return;
    }
    const unsigned long n = links->size();
    TQString query("/*[");
    for (unsigned long i = 0; i < n; ++i) {
        auto* link = static_cast<TQLink*>((*links)[i]);
        if (i > 0) query += " OR ";
        query += TQString("@ITEMID=") + quoted(plinks::pidOf(link->getLinkItem())->getItemId());
    }
    query += "]";
    _logDebug(TQString("Runing query for Link Items: ") + query);
    if (debugMode != 0) debugPrint(TQString("Runing query for Link Items: ") + query);
    char maxText[32];
    // The number of links bounds the result, as links that share an item repeat its id but match a
    // single item. More than `n` fetched items raise 5256 below.
    std::snprintf(maxText, sizeof maxText, "%ld", static_cast<long>(n));
    const TQNVPair options[4] = {TQNVPair("MAX_RESULTS", TQAny(TQString(maxText))),
                                 TQNVPair("RETRIEVE_OPTION", TQAny(4L)), TQNVPair("RETRIEVE_OPTION", TQAny(256L)),
                                 TQNVPair("End", TQAny())};
    std::unique_ptr<tqResultSetCursor> cursor(baseOfKYT(datastore)->execute(query, 7, options));
    unsigned long fetched = 0;
    while (cursor && cursor->isValid()) {
        std::unique_ptr<TQDDO> ddo(cursor->fetchNext());
        if (!ddo) break;
        ++fetched;
        TQPidKYT* pid = plinks::pidOf(ddo.get());
        if (pid == nullptr) continue;
        const TQString id = pid->getItemId();
        // Every link that waits for this item gets a DDO of its own: a link
        // deletes its link item.
        TQDDO* first = nullptr;
        for (unsigned long i = 0; i < n; ++i) {
            auto* link = static_cast<TQLink*>((*links)[i]);
            tqDataObject* item = link->getLinkItem();
            // The skeleton test keeps a completed link from being filled again. For links with the
            // items A, A, B, the fetched A goes to the first link and a copy to the second, and
            // the fetched B goes to the third. A DDO that matches none is freed by its unique_ptr.
            if (!isSkeleton(item) || !(plinks::pidOf(item)->getItemId() == id)) continue;
            if (first == nullptr) {
                first = ddo.release();
                link->setLinkItem(first, 0);
            } else {
                link->setLinkItem(copyOf(first), 0);
            }
        }
    }
    cursor.reset();
    if (fetched > n) vloRaiseKYT<TQUsageError>(5256, fn);
    // What is still a skeleton was not returned by the query. The link stays, but without a link
    // item, so that callers do not meet a DDO whose component id is the marker text.
    for (unsigned long i = 0; i < n; ++i) {
        auto* link = static_cast<TQLink*>((*links)[i]);
        if (isSkeleton(link->getLinkItem())) link->setLinkItem(nullptr, 0);
    }
}
