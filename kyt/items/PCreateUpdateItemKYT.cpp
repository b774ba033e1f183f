/*
 * Sends item creations, updates and resource prepares to the library server and brings the DDOs in
 * memory in line with the outcome. The public calls bind a datastore, gather the DDOs into a
 * PVector and pass it to _run, which stores each one in a shared parameter stream, executes once
 * and has _readReplies read the answers back. A Snapshot taken before the send holds copies of the
 * identifiers, so that a failure can put them back. Creates and updates then go through _finish,
 * which commits; the prepare calls stop after _run and commit nothing.
 */
#include "PCreateUpdateItemKYT.h"

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "PBuildCreateUpdateStructKYT.h"
#include "PClsEnvKYT.h"
#include "PExtractCommonStructKYT.h"
#include "PExtractRSStructKYT.h"
#include "PHeldDefKYT.h"
#include "PItemRequestKYT.h"
#include "PLinkCRUDKYT.h"
#include "PLogManagerKYT.h"
#include "PRaiseKYT.h"
#include "PSPBuilderKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "PUtilCRUDKYT.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQChildCollection.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQException.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQPidKYT.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

const char* const kClass = "PCreateUpdateItemKYT";
// Added to the options of the two resource prepares only; plain creates and updates pass the
// caller's options unchanged.
constexpr long kNoComponentData = 0x400;

const char* const kAddUsage =
    "TQDatatoreKYT.addOjbect(): USAGE ERROR:  AddObject() was attempted on a component that was not a root "
    "component.  Only root components for a new item may be added.  Individual child components and parts may be "
    "added by adding them to the item tree under the root component and then call update on the root component DDO.  "
    "Child component type '";
const char* const kUpdateUsage =
    "TQDatatoreKYT.updateOjbect(): USAGE ERROR:  An item version can only be updated through the root component.  "
    "An update was attempted on a component that was not a root.  Modify the desired component under the root "
    "component and then call update on the root component DDO.  Child component type '";

// The version is kept as text in the PID and converted with atoi: "3" gives 3, text that does not
// start with a number gives 0, and so does a DDO without a PID.
short pidVersion(TQDDO* ddo) {
    TQPidKYT* pid = PUtilCRUDKYT::pidOf(ddo);
    return pid != nullptr ? static_cast<short>(std::atoi(static_cast<const char*>(pid->getVersionNumber()))) : 0;
}

using HeldView = PHeldDefKYT<TQItemTypeViewDefKYT>;

// The cast is unchecked, so a list passed here must hold TQDDO pointers. A null entry comes back
// as null and is for the caller to test.
TQDDO* ddoAt(PVector* ddos, unsigned long i) { return static_cast<TQDDO*>((*ddos)[i]); }

}  // namespace

// What a call may change in the DDOs it sends and must give back when the
// server's work is rolled back: the identifiers of every DDO and child, and
// the change tracking of the child collections the reply was read into.
class PCreateUpdateItemKYT::Snapshot {
public:
    // Filled by PExtractCommonStructKYT through setDeferredTracking while replies are read. It is
    // emptied by clearTracked after success or by forget after a failure.
    PVector tracked{10, 0};

    // Must run before the send: once a reply has been read, the PIDs may already carry the
    // server's new values.
    void take(PVector* ddos) {
        for (unsigned long i = 0; i < ddos->size(); ++i) _walk(ddoAt(ddos, i), 0);
    }
    void restore() {
        // The PID is looked up again and overwritten in place, so a DDO that no longer has one is
        // skipped. The DDOs themselves must still be alive, since only their addresses were kept.
        for (auto& [ddo, pid] : _pids)
            if (TQPidKYT* live = PUtilCRUDKYT::pidOf(ddo)) *live = pid;
    }
    // The removed children are forgotten only once the server kept the call.
    void clearTracked() {
        // The list is emptied afterwards, so a second call finds nothing left to clear.
        for (unsigned long i = 0; i < tracked.size(); ++i) static_cast<TQChildCollection*>(tracked[i])->_deleteItemList();
        forget();
    }
    // Drops the pointers but leaves the collections' item lists alone. After a failed call this
    // keeps the record of removed children for another attempt.
    void forget() {
        while (tracked.size() > 0) tracked.remove(tracked.size() - 1);
    }

private:
    // Depth-first over the child collections. Roots are depth 0 and the last level visited is 64,
    // so a tree that leads back to itself still ends. Null arrives here when an element is not a
    // TQDDOBase, and is ignored.
    void _walk(TQDDOBase* ddo, int depth) {
        if (ddo == nullptr || depth > 64) return;
        // The PID is copied by value; a pointer would show the changes that restore has to undo.
        if (TQPidKYT* pid = PUtilCRUDKYT::pidOf(ddo)) _pids.emplace_back(ddo, *pid);
        // Data ids run from 1 to dataCount() inclusive. Only the "CHILD" name space is followed,
        // so DDOs held under other name spaces, such as link targets, get no entry through this
        // walk.
        for (unsigned short id = 1; id <= ddo->dataCount(); ++id) {
            if (!(ddo->getDataNameSpace(id) == "CHILD")) continue;
            const TQAny value = ddo->getData(id);
            // A child component that has no collection yet holds nothing to remember.
            if (value.typeCode() != TQAny::tc_collection || value.value() == nullptr) continue;
            std::unique_ptr<tqIterator> it(static_cast<tqCollection*>(value.value())->createIterator());
            if (it == nullptr) continue;
            for (TQAny* element = it->next(); element != nullptr; element = it->next())
                if (element->typeCode() == TQAny::tc_dobase)
                    _walk(dynamic_cast<TQDDOBase*>(static_cast<tqDataObjectBase*>(*element)), depth + 1);
        }
    }

    // One entry for each DDO or child that had a PID when take ran; those without one are not
    // listed and so are not touched by restore.
    std::vector<std::pair<tqDataObject*, TQPidKYT>> _pids;
};

PCreateUpdateItemKYT::PCreateUpdateItemKYT() : _logger(PLogManagerKYT::makeLogManager(kClass)) {}

PCreateUpdateItemKYT::PCreateUpdateItemKYT(tqDatastore* ds, PTxManagerKYT* tx)
    : tqAbstractItemCRUDKYT(ds, tx), _logger(PLogManagerKYT::makeLogManager(kClass, ds)) {}

PCreateUpdateItemKYT::~PCreateUpdateItemKYT() = default;

void PCreateUpdateItemKYT::setDatastore(TQDatastoreKYT* ds) {
    _logger.reset(PLogManagerKYT::makeLogManager(kClass, baseOfKYT(ds)));
    // A bound datastore replaces any waiting one, so getDatastore and _bindPending no longer see
    // the old pointer.
    _pending = nullptr;
    tqAbstractItemCRUDKYT::setDatastore(ds);
}

void PCreateUpdateItemKYT::setDatastore(tqDatastore* ds) {
    auto* kyt = datastoreKYTOf(ds);
    // Only a connected datastore is bound at once. Otherwise the pointer is merely remembered, and
    // it has to stay valid until the first operation picks it up in _bindPending.
    if (kyt != nullptr && baseOfKYT(kyt)->isConnected() == 1) {
        setDatastore(kyt);
        return;
    }
    _logger.reset(PLogManagerKYT::makeLogManager(kClass, ds));
    _pending = ds;
}

tqDatastore* PCreateUpdateItemKYT::getDatastore() const {
    return _ds != nullptr ? baseOfKYT(_ds) : _pending;
}

// Each public operation calls this first. It returns at once when the bound datastore is
// connected; otherwise it tries the waiting datastore, or the bound one if none waits, and raises
// 310 if that is still not connected.
void PCreateUpdateItemKYT::_bindPending(const char* function) {
    if (_ds != nullptr && baseOfKYT(_ds)->isConnected() == 1) return;
    auto* kyt = datastoreKYTOf(_pending != nullptr ? _pending : baseOfKYT(_ds));
    if (kyt == nullptr || baseOfKYT(kyt)->isConnected() != 1) vloRaiseCore<TQUsageError>(310, function, "");
    setDatastore(kyt);
}

// Returns only when the DDO's type is a root; every other outcome raises: 303 for a null DDO, 400
// for a type with no view, 5251 for a child component.
void PCreateUpdateItemKYT::_refuse(TQDDO* ddo, const char* function, const char* usageText) {
    if (ddo == nullptr) {
        const TQString text = PClsEnv::gantryMsg(303) + " :  " + PClsEnv::gantryMsg(385);
        vloRaise<TQUsageError>(text, 303, PThrowSite{function});
    }
    const TQString type = PUtilCRUDKYT::getObjectType(PUtilCRUDKYT::pidOf(ddo), 0);
    {
        // A child view is found among the component-type views, a root's
        // among the item-type views.
        int mustDelete = 0;
        TQComponentTypeDefKYT* view = _dsDef->getComponentTypeView_RO(type, mustDelete);
        if (view == nullptr) view = _dsDef->retrieveItemTypeView_RO(type, mustDelete);
        if (view == nullptr) vloRaiseCore<TQUsageError>(400, function, type);
        // isRoot must be read before the delete below, because the view may be a copy that this
        // method has to free.
        const int root = view->isRoot();
        if (mustDelete) delete view;
        if (root != 0) return;
    }
    // Both usage texts end with an open quote, which this line closes: a type named Page ends the
    // message with "Child component type 'Page' detected."
    if (_logger->isEnabled_error()) _logger->error(TQString(usageText) + type + "' detected.");
    const TQString text = PClsEnvKYT::gantryMsg(5251) + " :  " + PClsEnvKYT::gantryMsg(3921);
    vloRaise<TQUsageError>(text, 5251, PThrowSite{function});
}

// The caller owns the returned vector. If both arguments are null the vector is empty, which _run
// reports as error 385. The unique_ptr frees the vector if the iterator cannot be created.
PVector* PCreateUpdateItemKYT::_buildVertorOfDDOs(TQDDO* ddo, tqCollection* ddos) {
    auto vector = std::make_unique<PVector>(10, 0);
    if (ddo != nullptr) vector->addLast(ddo);
    if (ddos != nullptr) {
        std::unique_ptr<tqIterator> it(ddos->createIterator());
        if (it == nullptr)
            vloRaiseKYT<TQDatastoreError>(3854, "PCreateUpdateItemKYT::_buildVertorOfDDOs",
                                       "\ntqCollection iterator is not created.");
        for (TQAny* element = it->next(); element != nullptr; element = it->next()) {
            // Elements that are not data objects, or not TQDDOs, are passed over without an error,
            // so the vector can be shorter than the collection. Later counts use the vector's
            // size.
            if (element->typeCode() != TQAny::tc_dobase) continue;
            auto* held = dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(*element));
            if (held != nullptr) vector->addLast(held);
        }
    }
    return vector.release();
}

// Commits nothing, so whatever transaction is open stays open on success. When _run throws, it has
// already restored the identifiers and clearTracked is not reached.
void PCreateUpdateItemKYT::_createUpdateItem(PVector* ddos, long options, long operation) {
    Snapshot before;
    if (ddos != nullptr) before.take(ddos);
    _run(ddos, options, operation, before);
    before.clearTracked();
}

// What the server answered for each item: the resource reply of a token
// write, else the item's reply with its folder relations and links, which
// mark it a success.
void PCreateUpdateItemKYT::_readReplies(PVector* ddos, PSpParmKYT* stream, long writeAs, Snapshot& before) {
    const char* const fn = "PCreateUpdateItemKYT::_createUpdateItem";
    // Replies are read from the one stream in the same DDO order in which _run stored the
    // requests; the two loops must keep the same order.
    for (unsigned long i = 0; i < ddos->size(); ++i) {
        TQDDO* ddo = ddoAt(ddos, i);
        HeldView view;
        view.def = PItemRequestKYT::getItemTypeViewDefFromDDO(ddo, _dsDef, view.mustDelete);
        if (view.def == nullptr) vloRaiseKYT<TQDatastoreError>(3886, fn);
        const int resource = isResource(view.def);
        // Token replies end here: no folder relations, links or "SUCCESS" mark follow for a
        // prepared resource item.
        if (writeAs == kOpPrepareCreateResourceItem || writeAs == kOpPrepareUpdateResourceItem) {
            PExtractRSStructKYT reader;
            reader.extract(stream, ddo, writeAs);
            continue;
        }
        PExtractCommonStructKYT reader;
        // Hands the reader the snapshot's list, so that the child collections it touches are
        // cleared by clearTracked after the whole call has succeeded, not item by item.
        reader.setDeferredTracking(&before.tracked);
        // Only creates and updates get this far: the prepares have continued above and _run
        // refuses other operations. The last argument is therefore 1 for a create and 2 for an
        // update.
        reader.extract(stream, ddo, view.def, resource, writeAs, static_cast<short>(writeAs == kOpCreateItems ? 1 : 2));
        // Without a semantic type the object cannot be a folder (the
        // datastore's test would refuse to read the missing property).
        if (ddo->propertyId("semantic-type") > 0 && sessionOfKYT(*_ds).ops().isSetupLikeKYTDocumentModelFolder(ddo) != 0)
            _links()->updateKYTFolderRelationships(ddo);
        // Links are handled after extract, when the DDO already carries the identifier the server
        // gave it. New items create their added links, existing ones update theirs.
        if (_links()->ddoHasLinks(ddo) == 1) {
            if (writeAs == kOpCreateItems)
                _links()->createAddedLinks(ddo);
            else
                _links()->updateLinks(ddo);
        }
        // Replaces the "FAIL" that _run set before sending. If a later DDO of the same call fails,
        // the handler in _run sets this one back to "FAIL" as well.
        setLastOperation(ddo, writeAs == kOpCreateItems ? "ADD" : "UPDATE", "SUCCESS");
    }
}

// Everything from the first check to closing the statement lies in one try block, so each failure,
// local or from the server, takes the same path of rollback, restore and rethrow.
void PCreateUpdateItemKYT::_run(PVector* ddos, long options, long operation, Snapshot& before) {
    const char* const fn = "PCreateUpdateItemKYT::_createUpdateItem";
    if (_logger->isEnabled_trace_entry_exit())
        _logger->trace_entry_exit(" + PCreateUpdateItemKYT::_createUpdateItem(TQDDO *,long,long)");
    try {
        if (ddos == nullptr || ddos->size() == 0) vloRaiseCore<TQDatastoreError>(385, fn, "");
        TQDDO* first = ddoAt(ddos, 0);
        if (first == nullptr) vloRaiseCore<TQUsageError>(385, fn, "");
        // The nothrow form yields null when memory runs out, and the next line turns that into a
        // TQSystemError. The first DDO stands for the whole list here, which is why it is checked
        // beforehand.
        std::unique_ptr<PSPBuilderKYT> caller(new (std::nothrow) PSPBuilderKYT(first, static_cast<int>(operation)));
        if (caller == nullptr) vloRaiseKYT<TQSystemError>(5372, fn);
        caller->setNumOfItems(static_cast<short>(ddos->size()));
        {
            HeldView view;
            view.def = PItemRequestKYT::getItemTypeViewDefFromDDO(first, _dsDef, view.mustDelete);
            if (view.def == nullptr) vloRaiseKYT<TQDatastoreError>(3886, fn);
        }
        // The stream is owned by this function; the builder is given a plain pointer to it, and
        // the stores, the return code and the replies all go through the same object.
        std::unique_ptr<PSpParmKYT> stream(caller->createSpParm());
        caller->setSpParm(stream.get());
        std::unique_ptr<PBuildCreateUpdateStructKYT> builder(new (std::nothrow) PBuildCreateUpdateStructKYT());
        if (builder == nullptr) vloRaiseKYT<TQSystemError>(5372, fn);
        // The storage-management token is written and read as a prepared update.
        const long writeAs = operation == kOpPrepareSMSToken ? long{kOpPrepareUpdateResourceItem} : operation;

        // All DDOs are stored before anything is executed, so a null entry or an unknown item type
        // anywhere in the list stops the call before the server sees any of it.
        for (unsigned long i = 0; i < ddos->size(); ++i) {
            TQDDO* ddo = ddoAt(ddos, i);
            if (ddo == nullptr) vloRaiseCore<TQUsageError>(385, fn, "");
            HeldView view;
            view.def = PItemRequestKYT::getItemTypeViewDefFromDDO(ddo, _dsDef, view.mustDelete);
            if (view.def == nullptr) vloRaiseKYT<TQDatastoreError>(3886, fn);
            const bool resource = isResource(view.def) != 0;
            const long control = view.def->getVersionControl();
            switch (writeAs) {
                case kOpCreateItems:
                    // The mark starts as "FAIL" and becomes "SUCCESS" only in _readReplies, so an
                    // operation cut short at any point is not shown as done.
                    setLastOperation(ddo, "ADD", "FAIL");
                    builder->store(stream.get(), ddo, options, resource, kOpCreateItems, 1);
                    break;
                case kOpUpdateItems:
                    setLastOperation(ddo, "UPDATE", "FAIL");
                    // An update also sends the item's version control, its present version from
                    // the PID and whether the options and the view ask for a new version.
                    builder->store(stream.get(), ddo, control, options, resource, pidVersion(ddo),
                                   PItemRequestKYT::isNewVersionRequested(view.def, options), kOpUpdateItems);
                    break;
                case kOpPrepareCreateResourceItem:
                    builder->store(stream.get(), ddo, options | kNoComponentData, resource, kOpPrepareCreateResourceItem, 1);
                    break;
                case kOpPrepareUpdateResourceItem:
                    // The same widened options go to store and to isNewVersionRequested, so both
                    // judge the request alike. A fixed -1 stands where a plain update passes the
                    // PID's version.
                    builder->store(stream.get(), ddo, control, options | kNoComponentData, resource, -1,
                                   PItemRequestKYT::isNewVersionRequested(view.def, options | kNoComponentData),
                                   kOpPrepareUpdateResourceItem);
                    break;
                // kOpPrepareSMSToken does not end up here, because writeAs has already turned it
                // into a prepared update.
                default: vloRaiseKYT<TQException>(3854, fn);
            }
        }

        caller->execute();
        // The return code is checked before any output is read. A nonzero SQL code goes to
        // throwSQLError; with an SQL code of 0, rc itself selects the message and its id.
        const long rc = stream->returnCode();
        if (rc != 0) {
            const TQString state = stream->getState();
            const long sqlCode = stream->extReturnCode();
            if (sqlCode != 0) throwSQLError(rc, sqlCode, state, "");
            vloRaise<TQException>(getErrorMessageKYT(static_cast<int>(rc)),
                                  static_cast<unsigned long>(getErrorMessageIdKYT(static_cast<int>(rc))),
                                  PThrowSite{fn}, PCoreStatics::emptyInserts(), rc, state);
        }
        stream->extractLobParameters();

        _readReplies(ddos, stream.get(), writeAs, before);
        caller->closeStatement();
    } catch (...) {
        // The rollback comes first, then the DDOs are put back to match it. forget follows without
        // clearing the collections, so their tracked changes survive the failure.
        rollbackImplicitTransaction();
        before.restore();
        // Prepares never set an "ADD" or "UPDATE" mark, so they get none here. Null entries are
        // skipped because such an entry may be the very reason for the failure.
        if (ddos != nullptr && (operation == kOpCreateItems || operation == kOpUpdateItems))
            for (unsigned long i = 0; i < ddos->size(); ++i)
                if (TQDDO* ddo = ddoAt(ddos, i)) setLastOperation(ddo, operation == kOpCreateItems ? "ADD" : "UPDATE", "FAIL");
        before.forget();
        throw;
    }
    if (_logger->isEnabled_trace_entry_exit())
        _logger->trace_entry_exit(" - PCreateUpdateItemKYT::_createUpdateItem(TQDDO *,long,long)");
}

// Commits the implicit level the operation holds; a commit the server
// refuses is rolled back like a failed call.
void PCreateUpdateItemKYT::_finish(PVector* ddos, long operation, Snapshot& before, bool commit) {
    if (commit) {
        try {
            // By now _readReplies has marked the DDOs "SUCCESS" and given them new identifiers, so
            // a refused commit has to undo both before the exception goes on.
            commitImplicitTransaction();
        } catch (...) {
            rollbackImplicitTransaction();
            before.restore();
            for (unsigned long i = 0; i < ddos->size(); ++i)
                setLastOperation(ddoAt(ddos, i), operation == kOpCreateItems ? "ADD" : "UPDATE", "FAIL");
            before.forget();
            throw;
        }
    }
    // Comes after the commit, since the collections' item lists cannot be recovered once they are
    // dropped.
    before.clearTracked();
}

namespace {

// Writes the entry line when constructed and the exit line when destroyed, so the exit is traced
// even if the method throws. Only the name's pointer is kept; callers pass string literals.
struct Trace {
    PLogManagerKYT* log;
    const char* name;
    Trace(PLogManagerKYT* l, const char* n) : log(l), name(n) {
        if (log->isEnabled_trace_entry_exit()) log->trace_entry_exit((TQString(" + PCreateUpdateItemKYT::") + name + "()"));
    }
    ~Trace() {
        if (log->isEnabled_trace_entry_exit()) log->trace_entry_exit((TQString(" - PCreateUpdateItemKYT::") + name + "()"));
    }
};

}  // namespace

void PCreateUpdateItemKYT::createItem(TQDDO* ddo, long options, bool implicitTx) {
    Trace trace(_logger, "createItem");
    const char* const fn = "PCreateUpdateItemKYT::createItem";
    // Binding precedes _refuse, which looks up views in _dsDef. The transaction starts after both,
    // so a refused DDO leaves none open.
    _bindPending(fn);
    _refuse(ddo, fn, kAddUsage);
    if (implicitTx) startImplicitTransaction();
    _buildAndRun(ddo, nullptr, options, kOpCreateItems, implicitTx);
}

void PCreateUpdateItemKYT::createItem(tqCollection* ddos, long options) {
    Trace trace(_logger, "createItem");
    _bindPending("PCreateUpdateItemKYT::createItem");
    // Started before the list is built; passing true below makes _buildAndRun roll it back if the
    // collection gives no iterator. An empty collection fails in _run, which rolls back too.
    startImplicitTransaction();
    _buildAndRun(nullptr, ddos, options, kOpCreateItems, true);
}

void PCreateUpdateItemKYT::updateItem(TQDDO* ddo, long options, bool implicitTx) {
    Trace trace(_logger, "updateItem");
    const char* const fn = "PCreateUpdateItemKYT::updateItem";
    _bindPending(fn);
    _refuse(ddo, fn, kUpdateUsage);
    if (implicitTx) {
        startImplicitTransaction();
        try {
            // Records the version before the update, since the reply may change the one in the
            // PID: an item at version "3" gets OLDVERSION 3. propertyId gives 0 for a missing
            // property, which is then added.
            const unsigned short id = ddo->propertyId("OLDVERSION");
            const TQAny version(pidVersion(ddo));
            if (id > 0)
                ddo->setProperty(id, version);
            else
                ddo->addProperty("OLDVERSION", version);
        } catch (...) {
            // _run has not started yet, so its handler cannot end the transaction; it has to be
            // done here.
            rollbackImplicitTransaction();
            throw;
        }
    }
    _buildAndRun(ddo, nullptr, options, kOpUpdateItems, implicitTx);
}

// Builds the call's DDO list (a failure there ends the implicit
// transaction when this call opened one), sends it and finishes it.
void PCreateUpdateItemKYT::_buildAndRun(TQDDO* ddo, tqCollection* ddos, long options, long operation,
                                        bool implicitTx) {
    std::unique_ptr<PVector> vector;
    try {
        vector.reset(_buildVertorOfDDOs(ddo, ddos));
    } catch (...) {
        if (implicitTx) rollbackImplicitTransaction();
        throw;
    }
    // The snapshot needs the finished list and must precede _run. From here on, _run and _finish
    // do their own rollback, which is why no handler surrounds them.
    Snapshot before;
    before.take(vector.get());
    _run(vector.get(), options, operation, before);
    _finish(vector.get(), operation, before, true);
}

void PCreateUpdateItemKYT::_prepare(TQDDO* ddo, long options, const char* step, const char* function,
                                    long operation) {
    Trace trace(_logger, step);
    _bindPending(function);
    // Nothing here commits; only a failure inside _run ends the transaction. A null DDO gives an
    // empty list, which fails there with 385 and is rolled back.
    startImplicitTransaction();
    std::unique_ptr<PVector> ddos(_buildVertorOfDDOs(ddo, nullptr));
    _createUpdateItem(ddos.get(), options, operation);
}

void PCreateUpdateItemKYT::prepCreateItem(TQDDO* ddo, long options) {
    _prepare(ddo, options, "prepCreateItem", "PCreateUpdateItemKYT::prepCreateItem", kOpPrepareCreateResourceItem);
}

void PCreateUpdateItemKYT::prepUpdateItem(TQDDO* ddo, long options) {
    _prepare(ddo, options, "prepUpdateItem", "PCreateUpdateItemKYT::prepUpdateItem", kOpPrepareUpdateResourceItem);
}

void PCreateUpdateItemKYT::prepSMSToken(TQDDO* ddo) {
    Trace trace(_logger, "prepSMSToken");
    _bindPending("PCreateUpdateItemKYT::prepSMSToken");
    std::unique_ptr<PVector> ddos(_buildVertorOfDDOs(ddo, nullptr));
    // Unlike the other prepares, this one starts no implicit transaction. The builder still
    // receives kOpPrepareSMSToken, while storing and reading treat the DDO as a prepared resource
    // update.
    _createUpdateItem(ddos.get(), 0, kOpPrepareSMSToken);
}
