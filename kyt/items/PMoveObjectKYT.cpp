/*
 * Checks that an item may move to another item type, prepares the destination DDO and re-indexes
 * the item with one stored procedure call inside an implicit transaction. The moveObject that
 * takes names and data objects refuses unfit pairs and lets mergeDDO carry attributes, ACL code
 * and item id into the target. The other moveObject then owns both definitions, has
 * storeReindexStruct load the parameters, makes the call and reads the reply back into the target.
 * The merge must come first, because the parameters are stored from the target alone. Refusals
 * raised up to the end of the merge leave no transaction to undo.
 */
#include "PMoveObjectKYT.h"

#include <cstring>
#include <memory>

#include "KYTStatement.h"
#include "PBuildCreateUpdateStructKYT.h"
#include "PConnectHandleKYT.h"
#include "PDBCallSpecKYT.h"
#include "PExtractCommonStructKYT.h"
#include "PLinkCRUDKYT.h"
#include "PParmElementsKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PTxManagerKYT.h"
#include "TQHandle.h"
#include "tqDatastore.h"

#include "PClsEnvKYT.h"
#include "PCoreStatics.h"
#include "PItemRequestKYT.h"
#include "PLogManagerKYT.h"
#include "PThrow.h"
#include "PUtilCRUDKYT.h"
#include "TQAttrDefKYT.h"
#include "TQComponentTypeDefKYT.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQPidKYT.h"
#include "TQXDOClassificationDefKYT.h"

using namespace parmelement;

namespace {

const char* const kFile = "PMoveObjectKYT";
const char* const kMove = "PMoveObjectKYT::moveObject";

// What follows a refusal's text: the insert in brackets, nothing for none.
TQString bracketed(const TQString& insert) { return insert.length() > 0 ? TQString(" [") + insert + "]" : TQString(); }

// Null for a null object, for one without a pid and for a pid of another class, so callers need a
// single test.
TQPidKYT* pidOf(tqDataObject* ddo) {
    const TQPid* pid = ddo != nullptr ? ddo->getPidObject() : nullptr;
    return pid != nullptr ? dynamic_cast<TQPidKYT*>(const_cast<TQPid*>(pid)) : nullptr;
}

// Blanks cut at both ends, ASCII letters upper-cased.
TQString folded(TQString name) {
    name.strip();
    return name.upperCase();
}

// What a move compares or reads of a definition, in one form for views and item types. The XDO
// class id is needed just for resource items.
struct Kind {
    short classification = 0;
    short versionControl = 0;
    long xdoClassId = 0;
};

// isView() picks the class to cast to; a definition that is not of the class it reports is refused
// with 4020. The raise must not return, since the pointer is used right after it.
Kind kindOf(TQComponentTypeDefKYT* def) {
    Kind kind;
    if (def->isView()) {
        auto* view = dynamic_cast<TQItemTypeViewDefKYT*>(def);
        if (view == nullptr) vloRaiseKYT<TQUsageError>(4020, {kFile, kMove, __LINE__});
        kind = {view->getClassification(), view->getVersionControl(), view->getXDOClassID()};
    } else {
        auto* type = dynamic_cast<TQItemTypeDefKYT*>(def);
        if (type == nullptr) vloRaiseKYT<TQUsageError>(4020, {kFile, kMove, __LINE__});
        kind = {type->getClassification(), type->getVersionControl(), type->getXDOClassID()};
    }
    return kind;
}

}  // namespace

PMoveObjectKYT::PMoveObjectKYT() : _log(PLogManagerKYT::makeLogManager("PMoveObjectKYT")) {}

PMoveObjectKYT::PMoveObjectKYT(tqDatastore* ds, PTxManagerKYT* tx)
    : PCreateUpdateItemKYT(ds, tx), _log(PLogManagerKYT::makeLogManager("PMoveObjectKYT", ds)) {}

PMoveObjectKYT::~PMoveObjectKYT() = default;

// With isSecondMethod set, destDDO is changed in place and holds the result. Without it the target
// is made here and destroyed on return, so the caller sees the move just in the stored item.
void PMoveObjectKYT::moveObject(tqDataObject* srcDDO, tqDataObject* destDDO, TQString destItemTypeName, long options,
                                int isSecondMethod) {
    const TQString args = TQString("tqDataObject *destDDO, TQString destItemTypeName = ") + destItemTypeName +
                          ", long options = " + TQString(options) + ", TQBoolean isSecondMethod = " +
                          TQString(static_cast<long>(isSecondMethod));
    if (_log->isEnabled_trace_entry_exit())
        _log->trace_entry_exit(TQString(" + PMoveObjectKYT::moveObject(tqDataObject *srcDDO, ") + args + ") - Enter");
    if (srcDDO == nullptr) vloRaiseCore<TQUsageError>(303, {kFile, kMove, __LINE__}, "");
    // destDDO matters just with isSecondMethod and destItemTypeName just without it, so each one
    // is required in its own mode and ignored in the other.
    if (isSecondMethod && destDDO == nullptr) vloRaiseCore<TQUsageError>(303, {kFile, kMove, __LINE__}, "");
    if (!isSecondMethod && destItemTypeName.length() == 0)
        vloRaiseCore<TQUsageError>(303, {kFile, kMove, __LINE__}, "");
    // A DDO without our pid is no item that can move.
    TQPidKYT* srcPid = pidOf(srcDDO);
    if (srcPid == nullptr || (isSecondMethod && pidOf(destDDO) == nullptr))
        vloRaiseCore<TQUsageError>(303, {kFile, kMove, __LINE__}, "");
    // mergeDDO works with the data ids and properties of TQDDO, so any other kind of data object
    // is refused before a definition is looked up.
    auto* source = dynamic_cast<TQDDO*>(srcDDO);
    if (source == nullptr || (isSecondMethod && dynamic_cast<TQDDO*>(destDDO) == nullptr))
        vloRaiseCore<TQUsageError>(303, {kFile, kMove, __LINE__}, "");

    // A worker kept by the datastore binds again at every move: the
    // definitions of the current session, the calling thread's manager.
    setDatastore(datastoreKYTOf(baseOfKYT(_ds)));

    const TQString srcName = srcPid->getObjectType();
    TQString destName;
    // These own the definitions until the re-indexing call takes them over, so a refusal in
    // between frees both.
    std::unique_ptr<tqEntityDef> srcEntity, destEntity;
    try {
        srcEntity.reset(_dsDef->retrieveEntity(static_cast<const char*>(srcName)));
        // pidOf can't give null here: the pid of destDDO was checked above for this mode.
        destName = isSecondMethod ? pidOf(destDDO)->getObjectType() : destItemTypeName;
        destEntity.reset(_dsDef->retrieveEntity(static_cast<const char*>(destName)));
    } catch (TQException&) {
        // A failed lookup of either name is reported as usage error 4020, whatever exception the
        // lookup raised.
        vloRaiseKYT<TQUsageError>(4020, {kFile, kMove, __LINE__});
    }
    auto* src = dynamic_cast<TQComponentTypeDefKYT*>(srcEntity.get());
    auto* dest = dynamic_cast<TQComponentTypeDefKYT*>(destEntity.get());
    // Null stands for two cases, no entity found and an entity that is no component type. The name
    // is appended in brackets: for "Claim" the insert is " [Claim]".
    if (src == nullptr) vloRaiseKYT<TQUsageError>(3721, {kFile, kMove, __LINE__}, bracketed(srcName));
    if (dest == nullptr) vloRaiseKYT<TQUsageError>(3721, {kFile, kMove, __LINE__}, bracketed(destName));
    // Whole items move, so both ends must be root components; a child component on either side is
    // refused.
    if (!src->isRoot()) vloRaiseKYT<TQUsageError>(4021, {kFile, kMove, __LINE__}, bracketed(src->getName()));
    if (!dest->isRoot()) vloRaiseKYT<TQUsageError>(4021, {kFile, kMove, __LINE__}, bracketed(dest->getName()));
    // Valid ids start at 1. With a source id of 0 and a destination id of 1005 the insert reads "
    // [sourceID = 0, destID = 1005]".
    if (dest->getComponentTypeId() < 1 || src->getComponentTypeId() < 1)
        vloRaiseKYT<TQUsageError>(3898, {kFile, kMove, __LINE__},
                                  bracketed(TQString("sourceID = ") + TQString(src->getComponentTypeId()) +
                                            ", destID = " + TQString(dest->getComponentTypeId())));
    Kind srcKind, destKind;
    try {
        srcKind = kindOf(src);
        destKind = kindOf(dest);
    } catch (TQUsageError&) {
        // Lets the 4020 raised by kindOf pass unchanged. This handler has to stand before the
        // general one, which turns other failures of the getters into 4020.
        throw;
    } catch (TQException&) {
        vloRaiseKYT<TQUsageError>(4020, {kFile, kMove, __LINE__});
    }
    if (srcKind.classification != destKind.classification) vloRaiseKYT<TQUsageError>(4026, {kFile, kMove, __LINE__});
    // Two tests, because different names can lead to one item type. The first compares the names
    // asked for, the second the item types behind them, so two views of the same item type are
    // refused as well. Folding makes " claim " and "CLAIM" equal.
    if (folded(srcName) == folded(destName)) vloRaiseKYT<TQUsageError>(4031, {kFile, kMove, __LINE__});
    if (folded(src->getItemTypeName()) == folded(dest->getItemTypeName()))
        vloRaiseKYT<TQUsageError>(4031, {kFile, kMove, __LINE__});
    TQString groupName;
    if (srcKind.classification == TQ_KYT_CLASS_RESOURCE_ITEM) {
        // A resource item can't be moved together with the new version option, which is bit 0x2.
        if (options & 0x2) vloRaiseKYT<TQUsageError>(4027, {kFile, kMove, __LINE__});
        const TQString detail = TQString(" : XDO Classification Id = [") + TQString(srcKind.xdoClassId) + "]";
        std::unique_ptr<TQXDOClassificationDefKYT> xdo(_dsDef->retrieveXdoClassification(srcKind.xdoClassId));
        // A resource item needs a known XDO classification with a named attribute group. Both are
        // checked here, before the target is built and the transaction starts; either refusal
        // shows the classification id.
        if (xdo == nullptr) vloRaiseCore<TQUsageError>(303, {kFile, kMove, __LINE__}, static_cast<const char*>(detail));
        groupName = xdo->getAttrGroupName();
        if (groupName.length() == 0)
            vloRaiseCore<TQUsageError>(303, {kFile, kMove, __LINE__}, static_cast<const char*>(detail));
    }
    if (_log->isEnabled_debug())
        _log->debug(TQString("version control = ") + TQString(srcKind.versionControl) + ", TQ_LU_VERSION_NEW = " +
                    TQString(static_cast<long>((options & 0x2) != 0)) + ", TQ_LU_CHECKIN = " +
                    TQString(static_cast<long>((options & 0x2000) != 0)) + ", resource attribute group = " + groupName);

    std::unique_ptr<TQDDO> made;
    // Borrowed in both modes: it points at the caller's destDDO or at the object that made owns.
    TQDDO* target = nullptr;
    if (isSecondMethod) {
        target = dynamic_cast<TQDDO*>(destDDO);
    } else {
        long flags = 0;
        // The new DDO takes its kind from the source: semantic-type if the source has that
        // property, else item-type, else 0. A property id of 0 means that the property is absent.
        if (source->propertyId("semantic-type") != 0) flags = static_cast<long>(source->getPropertyByName("semantic-type"));
        else if (source->propertyId("item-type") != 0) flags = static_cast<long>(source->getPropertyByName("item-type"));
        made.reset(sessionOfKYT(*_ds).ops().createDDO(static_cast<const char*>(destName), flags));
        target = made.get();
    }
    mergeDDO(source, target, dest);
    // Wider than its name: document parts count as well. The destination's class serves for both
    // ends, since the classifications were found equal above.
    const int bIsResource = destKind.classification == TQ_KYT_CLASS_RESOURCE_ITEM || destKind.classification == TQ_KYT_CLASS_DOCUMENT_PART ? 1 : 0;
    // Ownership passes with release(), and the callee deletes both definitions; src and dest must
    // not be used after this call. The casts hold because both pointers passed the dynamic_cast
    // above.
    moveObject(target, static_cast<TQComponentTypeDefKYT*>(srcEntity.release()), srcKind.classification,
               static_cast<TQComponentTypeDefKYT*>(destEntity.release()), bIsResource, options, isSecondMethod, groupName);
    if (_log->isEnabled_trace_entry_exit())
        _log->trace_entry_exit(TQString(" - PMoveObjectKYT::moveObject(tqDataObject *srcDDO, ") + args + ") - Exit");
}

// Walks the source's attributes and matches them to the destination by name. Values the caller has
// set in the destination win: an attribute is overwritten just when it is unset or still holds its
// default. The pid is handled last.
void PMoveObjectKYT::mergeDDO(TQDDO* src, TQDDO* dest, TQComponentTypeDefKYT* destItemType) {
    const char* fn = "PMoveObjectKYT::mergeDDO";
    const bool resource = PItemRequestKYT::isResourceDDO(src) != 0;
    long count = 0;
    // The array belongs to the caller. A null array is handled by the loop condition and counts as
    // no attributes.
    std::unique_ptr<unsigned short[]> ids(src->dataIdsByNameSpace("ATTR", count));
    bool matched = false;
    for (long i = 0; ids != nullptr && i < count; ++i) {
        const unsigned short srcId = ids[static_cast<size_t>(i)];
        const TQString name = src->getDataName(srcId);
        const unsigned short destId = dest->dataId(static_cast<const char*>(name));
        // Id 0 means that the destination has no attribute of this name; the source's value is
        // left behind without an error.
        if (destId < 1) continue;
        const TQAny value = src->getData(srcId);
        // A collection (folder members, parts) belongs to its DDO: carrying
        // it would leave one object owned by two.
        if (value.typeCode() == TQAny::tc_collection || dest->getData(destId).typeCode() == TQAny::tc_collection) continue;
        // For an attribute with default "NEW", a destination still holding "NEW" takes the
        // source's value, while one holding "OPEN" keeps it. An attribute that is set but has no
        // definition under this name is skipped.
        bool writable = dest->isDataSet(destId) == 0;
        if (!writable) {
            std::unique_ptr<tqAttrDef> held(destItemType->retrieveAttr(static_cast<const char*>(name)));
            auto* attr = dynamic_cast<TQAttrDefKYT*>(held.get());
            if (attr == nullptr) continue;
            // A default type of 0 counts as having no default, so a set value then stays.
            writable = attr->getDefaultType() != 0 && dest->getData(destId).toString() == attr->getDefaultValue();
        }
        if (!writable) continue;
        const short srcType = static_cast<short>(src->getDataPropertyByName(srcId, "type"));
        const short destType = static_cast<short>(dest->getDataPropertyByName(destId, "type"));
        // Values aren't converted: attributes of the same name but of different types are passed
        // over.
        if (srcType != destType) continue;
        // Set before the value is looked at. A source value with type code 0 is not copied, yet
        // the attribute counts as shared and prevents the 4022 refusal below.
        matched = true;
        if (value.typeCode() != 0) {
            if (_log->isEnabled_debug())
                _log->debug(TQString(" copy attr [") + name + "], value = [" + value.toString() + "] ");
            dest->setData(destId, value);
        }
    }
    // Refused when nothing matched, the source is no resource and the destination holds no data of
    // its own. A destination with a single value set by the caller goes through. Data ids run from
    // 1 to dataCount() inclusive.
    if (!matched && !resource) {
        bool empty = true;
        for (unsigned short id = 1; empty && id <= dest->dataCount(); ++id)
            if (dest->isDataSet(id)) empty = false;
        if (empty) vloRaiseKYT<TQUsageError>(4022, {kFile, fn, __LINE__});
    }
    const unsigned short srcAcl = src->propertyId("SYSROOTATTRS.ACLCODE");
    if (srcAcl != 0) {
        const TQString acl = src->getProperty(srcAcl).toString();
        if (acl.length() > 0 && !(src->getProperty(srcAcl).isNull())) {
            const unsigned short destAcl = dest->propertyId("SYSROOTATTRS.ACLCODE");
            if (destAcl == 0) {
                dest->addProperty("SYSROOTATTRS.ACLCODE", TQAny(acl));
            } else {
                const TQAny held = dest->getProperty(destAcl);
                const TQString current = held.isNull() ? TQString("") : held.toString();
                // A chosen ACL code in the destination is kept; a null, empty or "DEFAULTACL" one
                // gives way. With source "TeamACL", a destination holding "DEFAULTACL" becomes
                // "TeamACL", and one holding "PrivateACL" stays.
                if (!(current == acl) && (current.length() == 0 || current == "DEFAULTACL"))
                    dest->setProperty(destAcl, TQAny(acl));
            }
        }
    }
    TQPidKYT* srcPid = pidOf(src);
    TQPidKYT* destPid = pidOf(dest);
    if (srcPid == nullptr || destPid == nullptr) vloRaiseCore<TQUsageError>(303, {kFile, kMove, __LINE__}, "");
    // Starting from a copy of the destination's pid keeps its object type, while item id and
    // version come from the source. The target thus names the stored item under its new type.
    TQPidKYT pid(*destPid);
    pid.setItemId(static_cast<const char*>(srcPid->getItemId()));
    pid.setVersionNumber(static_cast<const char*>(srcPid->getVersionNumber()));
    dest->setPidObject(&pid);
}

// Takes ownership of both definitions. A failure before the commit has finished rolls the implicit
// transaction back. A TQException goes on with a location added; any other exception becomes a
// TQException with id 3854.
void PMoveObjectKYT::moveObject(TQDDO* dataObject, TQComponentTypeDefKYT* srcItemType, short itemTypeClass,
                                TQComponentTypeDefKYT* destItemType, int bIsResource, long options, int isSecondMethod,
                                TQString srcXDOResAttrGroupName) {
    // Held before anything else is done, so that both definitions are deleted on each way out,
    // exceptions included.
    std::unique_ptr<TQComponentTypeDefKYT> srcHeld(srcItemType);
    std::unique_ptr<TQComponentTypeDefKYT> destHeld(destItemType);
    const TQString args = TQString("TQComponentTypeDefKYT *srcItemType, short itemTypeClass = ") +
                          TQString(itemTypeClass) + ", TQComponentTypeDefKYT *destItemType, TQBoolean bIsResource = " +
                          TQString(static_cast<long>(bIsResource)) + ", long options = " + TQString(options) +
                          ", TQBoolean isSecondMethod = " + TQString(static_cast<long>(isSecondMethod)) +
                          ", TQString srcXDOResAttrGroupName = " + srcXDOResAttrGroupName;
    if (_log->isEnabled_trace_entry_exit())
        _log->trace_entry_exit(TQString(" + PMoveObjectKYT::moveObject(TQDDO *dataObject, ") + args + ") - Enter");
    // True from a successful start until the commit has finished. A failed start therefore leaves
    // nothing to roll back, and a failure after the commit doesn't try to undo committed work.
    bool started = false;
    // The manager of the calling thread, asked at this move.
    PTxManagerKYT* tx = sessionOfKYT(*_ds).txManager();
    auto rollback = [&](const char* state) {
        if (!started) return;
        if (_log->isEnabled_debug()) _log->debug(TQString(state) + TQString(tx->getTxState()));
        try {
            rollbackImplicitTransaction();
        } catch (TQException&) {
            // The failure that ends the move is the one to report.
        }
    };
    try {
        if (_log->isEnabled_debug()) _log->debug(TQString("==> before start implicit TX,  Tx State = ") + TQString(tx->getTxState()));
        startImplicitTransaction();
        started = true;
        if (_log->isEnabled_debug()) _log->debug(TQString("==> after start implicit TX,  Tx State = ") + TQString(tx->getTxState()));
        // State and id are read after the start, so that the call receives the transaction just
        // opened and not the state before it.
        short txFlag = tx->getTxState();
        char txId[29] = {};
        const TQString currentId = tx->getTxID();
        // At most 26 characters go into 29 zeroed bytes, so the text stays terminated even when
        // strncpy cuts it.
        std::strncpy(txId, static_cast<const char*>(currentId), 26);
        char txToken[256] = {};
        long libraryId = 0;
        auto* handle = static_cast<PConnectHandleKYT*>(baseOfKYT(_ds)->connection()->handle());
        if (handle == nullptr || handle->getConnection() == nullptr)
            vloRaiseCore<TQDatastoreError>(310, {kFile, kMove, __LINE__}, "");
        KYT::Statement statement(*handle->getConnection(), "KYTREINDEXITEM", PDBCallSpecKYT::getInstance());
        // Holds a pointer to statement and is declared after it, so it is destroyed first.
        PSpParmKYT parm(&statement, 1, handle, 1, 0);
        storeReindexStruct(&parm, dataObject, options);
        statement.bind(10, libraryId, KYT::PARAM_IN, nullptr);
        parm.bind(11, KYT::PARAM_INOUT);
        statement.bind(13, txFlag, KYT::PARAM_IN, nullptr);
        // Bound in both directions: the id comes back in this same array, up to 28 characters,
        // which leaves the last byte for the terminator.
        statement.bindChar(14, txId, 28, KYT::PARAM_INOUT, nullptr);
        statement.bindVarchar(15, txToken, 255, KYT::PARAM_INOUT, nullptr);
        if (_log->isEnabled_debug())
            _log->debug(TQString("libraryId = 0, txFlag = ") + TQString(txFlag) + ", txId = " + txId);
        if (_log->isEnabled_trace()) _log->trace("=>> before SQLExecDirect ");
        sessionOfKYT(*_ds).callSP(&parm, {kFile, kMove, __LINE__});
        if (_log->isEnabled_trace()) _log->trace("=>> after SQLExecDirect ");
        const long rc = parm.returnCode();
        if (rc != 0) {
            const TQString state = parm.getState();
            if (_log->isEnabled_trace() && _log->isEnabled_error()) _log->error(state);
            // This code is raised under id 3629 with its own message; the return code and state of
            // the call travel along. The throw lands in the handler below, which rolls back.
            if (rc == 7405)
                vloRaise<TQException>(PClsEnvKYT::gantryMsg(3629, static_cast<int>(rc)), 3629,
                                      PThrowSite{kFile, kMove, __LINE__}, PCoreStatics::emptyInserts(), rc, state);
            vloRaise<TQException>(PClsEnvLS::gantryMsg(static_cast<int>(rc)), 0, PThrowSite{kFile, kMove, __LINE__},
                                  PCoreStatics::emptyInserts(), rc, state);
        }
        parm.extractLobParameters();
        txId[28] = '\0';
        // Cuts blanks and zero bytes from the end, back to the last other character. "AB12"
        // followed by 24 blanks becomes "AB12", and an id of blanks alone becomes empty.
        for (int i = 27; i >= 0 && (txId[i] == ' ' || txId[i] == '\0'); --i) txId[i] = '\0';
        tx->setTxID(TQString(txId));
        PExtractCommonStructKYT reader;
        // Reads the reply by the destination's definition, since the target now belongs to that
        // item type.
        reader.extract(&parm, dataObject, destHeld.get(), bIsResource, -1, -1);
        if (_log->isEnabled_trace()) _log->trace(" =>> after parse return param ");
        // Just a DDO supplied by the caller can bring folder members and links of its own;
        // mergeDDO carries no collections into a target made here. They are created before the
        // commit, so they stand or fall with the move.
        if (isSecondMethod) {
            if (sessionOfKYT(*_ds).ops().isSetupLikeKYTDocumentModelFolder(dataObject)) _links()->createAddedKYTFolderRelationships(dataObject);
            if (_links()->ddoHasLinks(dataObject) == 1) _links()->createAddedLinks(dataObject);
        }
        if (_log->isEnabled_debug()) _log->debug(TQString("==> before commit implicit Tx,  Tx State = ") + TQString(tx->getTxState()));
        commitImplicitTransaction();
        // Cleared straight after the commit, because the two calls that follow may still throw.
        started = false;
        clearAndSetChildCollectionTracking(1);
        statement.close();
    } catch (TQException& e) {
        // The statement and its parameters are already destroyed when this handler runs, as they
        // are local to the try block.
        rollback("==> before rollback implicit Tx,  Tx State = ");
        if (_log->isEnabled_trace()) _log->trace("==> exitting PMoveObjectKYT ");
        e.addLocation(vloLocation({kFile, kMove, __LINE__}));
        if (_log->isEnabled_error()) _log->error(e.text(0));
        throw;
    } catch (...) {
        rollback("==> before rollback implicit Tx,  Tx State = ");
        if (_log->isEnabled_trace()) _log->trace("==> exitting PMoveObjectKYT ");
        vloRaise<TQException>(PClsEnvKYT::gantryMsg(3854), 3854, PThrowSite{kFile, kMove, __LINE__});
    }
    if (_log->isEnabled_trace_entry_exit())
        _log->trace_entry_exit(TQString(" - PMoveObjectKYT::moveObject(TQDDO *dataObject, ") + args + ") - Exit");
}

// Starts with the parameters that creating and updating share, then stores those for the move. The
// target must already be merged, since its values are read here.
void PMoveObjectKYT::storeReindexStruct(PSpParmKYT* parm, TQDDO* ddo, long options) {
    {
        PBuildCreateUpdateStructKYT builder;
        builder.store(parm, ddo, options, false, 10, 1);
    }
    const bool debug = _log->isEnabled_debug();
    if (PItemRequestKYT::isResourceDDO(ddo)) {
        // A resource item sends zero for these five ids. The cast makes the stored value a short
        // and not an int.
        for (short id : {kRetObjToken, kActualRM, kActualColl, kNumOfReplicas, kNUVRefFlag}) parm->store(id, static_cast<short>(0));
        if (debug) _log->debug("TQ_KYT_ID_RET_OBJTOKEN, ACTUAL_RMCODE, ACTUAL_SMSCOLLCODE, NUM_OF_REPLICAS, NUVREFFLAG = 0");
    }
    const short versionFlag = (options & 0x2) ? 1 : 0;
    // The option bit works in reverse: 0x10000 set stores 0. Options 0x2 give version flag 1 and
    // remove flag 1; options 0x10002 give 1 and 0; options 0 give 0 and 1.
    const short removeFromFolder = (options & 0x10000) ? 0 : 1;
    parm->store(kVersionFlag, versionFlag);
    parm->store(kRemoveFromFolder, removeFromFolder);
    parm->store(kMoveOption, static_cast<short>(0));
    if (debug)
        _log->debug(TQString("TQ_KYT_ID_VERSION_FLAG = ") + TQString(versionFlag) + ", 147 = " +
                    TQString(removeFromFolder) + ", 62 = 0");
}
