// The write side of the item operations: add, update, delete, check-in and
// check-out. Each operation checks its argument, chooses the item worker
// from the item's definitions, makes it for the one call on the calling
// thread's transaction manager, and frees it.
#include <cstring>
#include <memory>
#include <vector>

#include "PCheckInOutItemKYT.h"
#include "PClsEnvKYT.h"
#include "PCreateUpdateDocKYT.h"
#include "PCreateUpdateItemKYT.h"
#include "PDeleteDocKYT.h"
#include "PDeleteItemAndLinksKYT.h"
#include "TQEventDefKYT.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PRaiseKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "PUtilCRUDKYT.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQPidKYT.h"
#include "TQSequentialCollection.h"
#include "tqCollection.h"
#include "tqIterator.h"
#include "PItemOptionsKYT.h"

namespace {

const char* const kUnit = "TQDatastoreCRUDKYT";

// Closes the root usage texts below. They stop after an opening quote, checkRoot adds the object
// type and then this. The long texts go to the error log only, and the exception carries numbered
// messages instead.
const char* const kCloseChild = "' detected.";
const char* const kAddText =
    "TQDatatoreKYT.addOjbect(): USAGE ERROR:  AddObject() was attempted on a component that was not a root component.  "
    "Only root components for a new item may be added.  Individual child components and parts may be added by adding "
    "them to the item tree under the root component and then call update on the root component DDO.  Child component "
    "type '";
const char* const kUpdateText =
    "TQDatatoreKYT.updateOjbect(): USAGE ERROR:  An item version can only be updated through the root component.  An "
    "update was attempted on a component that was not a root.  Modify the desired component under the root component "
    "and then call update on the root component DDO.  Child component type '";
// Used by updateObject alone, which appends the object type and the closing quote itself.
const char* const kFederatedText =
    "TQDatatoreKYT.updateOjbect(): USAGE ERROR:  Update is not supported for Federated DDOs in this connector.  "
    "Retreive and update the native item.  The item version specified for update has been detected to be a federated "
    "component DDO based on the object type '";
const char* const kDeleteText =
    "TQDatatoreKYT.deleteOjbect(): USAGE ERROR:  Delete was attempted on a component that was not a root component.  "
    "Item versions may only be deleted through the root component.  Individual child components and parts must be "
    "removed from the item tree under the root component and then call update on the root component DDO.  Child "
    "component type '";
const char* const kDeleteManyText =
    "TQDatatoreKYT.deleteOjbects(): USAGE ERROR:  Delete was attempted on a component that was not a root component.  "
    "Item versions may only be deleted through the root component.  Individual child components and parts must be "
    "removed from the item tree under the root component and then call update on the root component DDO.  Child "
    "component type '";
const char* const kCheckInText =
    "TQDatatoreKYT.checkIn(): USAGE ERROR:  Check In was attempted on a component that was not a root component.  "
    "Only entire items including all child components and parts may be checked in and out together through the root "
    "component of one of the item versions.  Child component type '";
const char* const kCheckOutText =
    "TQDatatoreKYT.checkOut(): USAGE ERROR:  Check Out was attempted on a component that was not a root component.  "
    "Only entire items including all child components and parts may be checked out together through the root "
    "component of one of the item versions.  Child component type '";

// An object without a pid gives an empty id, so that trace lines can be written for it too.
TQString itemIdOf(tqDataObject* ddo) {
    TQPidKYT* pid = PUtilCRUDKYT::pidOf(ddo);
    return pid != nullptr ? pid->getItemId() : TQString("");
}

// "tqDataObject*='Claim'" or, with the item id, "tqDataObject*='Claim[ITEMID='...']'".
TQString shown(tqDataObject* ddo, bool withId) {
    // The operations trace their argument before they test it, so null must be handled here.
    if (ddo == nullptr) return TQString("tqDataObject*=NULL");
    TQString text = TQString("tqDataObject*='") + ddo->getObjectType();
    if (withId) text += TQString("[ITEMID='") + itemIdOf(ddo) + "']";
    return text + "'";
}

// Also closes the parenthesis that the trace line opened: a null object with option 0 is traced as
// "(tqDataObject*=NULL,option='0')".
TQString optionText(long option) { return TQString(",option='") + TQString(option) + "')"; }

// A root the operation is given: refused with two messages in one usage
// error (the first text, " :  ", the second) when it is no DDO or a child,
// whose type is logged; `root` tells whether a held object is a root.
void checkRoot(tqLog* log, TQDDO* held, bool root, const char* usageText, const char* function, unsigned long line) {
    // Null stands for both a null argument and an object that is no TQDDO, because the callers
    // pass the result of a dynamic_cast. It has to be refused first, since the child branch reads
    // the object type.
    if (held == nullptr)
        vloRaise<TQUsageError>(PClsEnv::gantryMsg(303) + " :  " + PClsEnv::gantryMsg(385), 303,
                               PThrowSite{kUnit, function, line});
    if (root) return;
    if (log->isEnabled_error()) log->error(TQString(usageText) + held->getObjectType() + kCloseChild);
    vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(5251) + " :  " + PClsEnvKYT::gantryMsg(3921), 5251,
                           PThrowSite{kUnit, function, line});
}

// Runs a worker's call; its failure gets the operation's location.
template <class Call>
void located(const char* function, Call&& call) {
    // The worker is a local of the callable, so it is already destroyed when the handler adds the
    // location. The bare throw keeps the exception's own class, and anything that is not a
    // TQException passes through unchanged.
    try {
        call();
    } catch (TQException& e) {
        e.addLocation(vloLocation({kUnit, function, __LINE__}));
        throw;
    }
}

}  // namespace

// Returns the same object seen as a TQDDO, still owned by the caller. The result is never null,
// because checkRoot raises for null and for a child.
TQDDO* TQDatastoreKYT::_root(tqDataObject* ddo, const char* rootText, const char* function) {
    auto* held = dynamic_cast<TQDDO*>(ddo);
    // isRoot is asked only for an object that passed the cast.
    checkRoot(_log, held, held != nullptr && isRoot(held), rootText, function, __LINE__);
    return held;
}

// The entry test for delete, check-in and check-out. The root test comes first because the later
// steps use the object without a null test. Add and update call _root instead, so they do not
// refuse a document part.
TQDDO* TQDatastoreKYT::_rootToChange(tqDataObject* ddo, const char* rootText, const char* function) {
    TQDDO* held = _root(ddo, rootText, function);
    _verifyObject(held);
    _refusePart(held, function);
    return held;
}

// A part is deleted, checked in or out only through its document.
void TQDatastoreKYT::_refusePart(TQDDO* ddo, const char* function) {
    // The definition object is loaded on first use. The call is made for its effect on
    // _datastoreDef, which is used right below.
    if (_datastoreDef == nullptr) datastoreDef();
    const TQString objectType = PUtilCRUDKYT::getObjectType(PUtilCRUDKYT::pidOf(ddo), 0);
    int mustDelete = 0;
    // mustDelete reports who owns the returned view: non-zero means it was handed over and must be
    // freed here, zero means it is only borrowed.
    TQItemTypeViewDefKYT* view = _datastoreDef->retrieveItemTypeView_RO(objectType, mustDelete);
    // The classification is read into a local because the view may be gone after the next line.
    // Freeing it before the raise also keeps it from leaking when the part is refused. An object
    // type without a view counts as no part.
    const bool part = view != nullptr && view->getClassification() == TQ_KYT_CLASS_DOCUMENT_PART;
    if (mustDelete) delete view;
    if (part) vloRaiseKYT<TQDatastoreError>(7181, {kUnit, function, __LINE__});
}

void TQDatastoreKYT::deleteObject(tqDataObject* ddo) { deleteObject(ddo, 0); }

void TQDatastoreKYT::deleteObject(tqDataObject* ddo, long option) {
    const char* fn = "TQDatastoreKYT::deleteObject";
    // The option is tested before the object, so a bad option is reported as 312 even when the
    // object is null or a child.
    if (!PDeleteItemAndLinksKYT::isValidOption(option))
        vloRaiseCore<TQUsageError>(312, {kUnit, fn, __LINE__}, PDeleteItemAndLinksKYT::validOptionsText());
    if (_log->isEnabled_perf()) _log->perf(TQString(" + ") + fn + "(" + shown(ddo, true) + optionText(option));
    TQDDO* held = _rootToChange(ddo, kDeleteText, fn);
    located(fn, [&] {
        // Documents and other items have different delete workers, and the choice is made from the
        // item's definitions at each call. The worker lives for this block only, with the
        // transaction manager of the calling thread.
        if (isDocument(held)) {
            PDeleteDocKYT worker(this, getTxManagerKYT());
            worker.del(held, option);
        } else {
            PDeleteItemAndLinksKYT worker(this, getTxManagerKYT());
            worker.deleteItem(static_cast<tqDataObject*>(held), option);
        }
    });
    if (_log->isEnabled_perf()) _log->perf(TQString(" - ") + fn + "(" + shown(ddo, true) + optionText(option));
}

void TQDatastoreKYT::deleteObjects(tqCollection* ddos) { deleteObjects(ddos, 0); }

void TQDatastoreKYT::deleteObjects(tqCollection* ddos, long option) {
    const char* fn = "TQDatastoreKYT::deleteObjects";
    // Built before _verifyObject runs, so it copes with null itself. Three elements and option 0
    // are traced as "(tqCollection*[3],option='0')".
    const TQString shownColl = ddos == nullptr ? TQString("(tqCollection*=NULL")
                                               : TQString("(tqCollection*[") +
                                                     TQString(static_cast<long>(ddos->cardinality())) + "]";
    if (_log->isEnabled_perf()) _log->perf(TQString(" + ") + fn + shownColl + optionText(option));
    _verifyObject(ddos);
    // Every element is tested before anything is deleted.
    TQSequentialCollection docs;
    TQSequentialCollection items;
    {
        // createIterator hands over the iterator, and the inner block frees it before the deletes
        // begin.
        std::unique_ptr<tqIterator> it(ddos->createIterator());
        while (it && it->more()) {
            TQAny* element = it->next();
            // A null element, or an object that is no TQDDO, becomes null here and is refused by
            // checkRoot. One such element therefore ends the whole call while both lists are still
            // only being filled.
            auto* held = element != nullptr ? dynamic_cast<TQDDO*>(static_cast<tqDataObjectBase*>(*element)) : nullptr;
            checkRoot(_log, held, held != nullptr && isRoot(held), kDeleteManyText, fn, __LINE__);
            _refusePart(held, fn);
            const TQAny value(static_cast<tqDataObjectBase*>(held));
            // Sorted by worker: of five elements with two documents, docs gets two and items
            // three. The order within each list follows the collection.
            if (isDocument(held)) docs.addElement(value);
            else items.addElement(value);
        }
    }
    located(fn, [&] {
        // Documents are deleted before the other items, and a worker is made only for a list that
        // has elements.
        if (docs.cardinality() != 0) {
            PDeleteDocKYT worker(this, getTxManagerKYT());
            worker.del(&docs, option);
        }
        if (items.cardinality() != 0) {
            PDeleteItemAndLinksKYT worker(this, getTxManagerKYT());
            worker.deleteItem(&items, option);
        }
    });
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(TQString(" - ") + fn + shownColl + optionText(option));
}

// Common body of checkIn and checkOut, which differ in the name they trace, the text logged for a
// child and the worker function chosen by `in`. Unlike delete, it uses one worker for documents
// and other items.
void TQDatastoreKYT::_checkInOrOut(tqDataObject* ddo, const char* fn, const char* rootText, bool in) {
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(TQString(" + ") + fn + "(" + shown(ddo, true) + ")");
    TQDDO* held = _rootToChange(ddo, rootText, fn);
    located(fn, [&] {
        PCheckInOutItemKYT worker(this, getTxManagerKYT());
        if (in) worker.checkInItem(held);
        else worker.checkOutItem(held);
    });
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(TQString(" - ") + fn + "(" + shown(ddo, true) + ")");
}

void TQDatastoreKYT::checkIn(tqDataObject* ddo) { _checkInOrOut(ddo, "TQDatastoreKYT::checkIn", kCheckInText, true); }

void TQDatastoreKYT::checkOut(tqDataObject* ddo) { _checkInOrOut(ddo, "TQDatastoreKYT::checkOut", kCheckOutText, false); }

int TQDatastoreKYT::isCheckedOut(tqDataObject* ddo) {
    // No root or part test is made for this query or for checkedOutUserid, so the object reaches
    // the worker as it was given.
    _verifyObject(ddo);
    // The answer is kept outside the callable because located returns nothing. On failure the
    // exception leaves and no answer is returned.
    int answer = 0;
    located("TQDatastoreKYT::isCheckedOut", [&] {
        PCheckInOutItemKYT worker(this, getTxManagerKYT());
        answer = worker.isCheckedOut(ddo);
    });
    return answer;
}

TQString TQDatastoreKYT::checkedOutUserid(tqDataObject* ddo) {
    _verifyObject(ddo);
    TQString answer("");
    located("TQDatastoreKYT::checkedOutUserid", [&] {
        PCheckInOutItemKYT worker(this, getTxManagerKYT());
        answer = worker.checkedOutUserid(ddo);
    });
    return answer;
}

void TQDatastoreKYT::writeEvent(TQEventDefKYT* event) {
    inMethodFrameKYT(_log, "TQDatastoreKYT::writeEvent(TQEventDefKYT* event)", [&] {
        // The definition object does the writing, so it is loaded first when this datastore has
        // not used it yet.
        if (_datastoreDef == nullptr) datastoreDef();
        _datastoreDef->writeEvent(event);
    });
}

// ---------------------------------------------------------------- add and update

namespace {

// A document whose parts collection holds parts: only the document worker
// sends parts.
bool holdsParts(TQDDO* ddo) {
    // An id of 0 means the object has no such attribute, and getData must not be asked for it.
    const unsigned short id = ddo->dataId("ATTR", "TQParts");
    if (id == 0) return false;
    TQAny value = ddo->getData(id);
    // The type is tested before the conversion below, which makes sense only for a value that
    // holds a collection.
    if (value.typeCode() != TQAny::tc_collection) return false;
    auto* parts = static_cast<tqCollection*>(value);
    // An empty collection counts as no parts, so _addObjects sends such a document with the
    // ordinary items.
    return parts != nullptr && parts->cardinality() > 0;
}

// A resource object's own update, for the one call: a content object whose
// update comes back here for the same object would never end.
thread_local const void* resourceInUpdate = nullptr;

}  // namespace

void TQDatastoreKYT::addObject(tqDataObject* ddo) { addObject(ddo, TQ_LU_CHECKIN); }

void TQDatastoreKYT::addObject(tqDataObject* ddo, long option) {
    const char* fn = "TQDatastoreKYT::addObject";
    // The item id is left out on entry and shown on exit, where it is read from the pid after the
    // create has run.
    if (_log->isEnabled_perf()) _log->perf(TQString(" + ") + fn + "(" + shown(ddo, false) + optionText(option));
    TQDDO* held = _root(ddo, kAddText, fn);
    _verifyObject(held);
    // A single document goes to the document worker whether or not it holds parts. The parts only
    // decide the route in _addObjects.
    if (isDocument(held)) {
        PCreateUpdateDocKYT worker(this, getTxManagerKYT());
        worker.createDoc(held, option);
    } else {
        PCreateUpdateItemKYT worker(this, getTxManagerKYT());
        worker.createItem(held, option, true);
    }
    if (_log->isEnabled_perf()) _log->perf(TQString(" - ") + fn + "(" + shown(ddo, true) + optionText(option));
}

void TQDatastoreKYT::addObjects(tqCollection* ddos) {
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" + TQDatastoreKYT::addObject(tqCollection *)");
    _addObjects(ddos, TQ_LU_CHECKIN);
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" - TQDatastoreKYT::addObject(tqCollection *)");
}

void TQDatastoreKYT::addObjects(tqCollection* ddos, long option) {
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" + TQDatastoreKYT::addObject(tqCollection *, long)");
    _addObjects(ddos, option);
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" - TQDatastoreKYT::addObject(tqCollection *, long)");
}

// The item worker's create request carries no parts: documents that hold
// parts go to the document worker, one by one and first, the rest to one
// create request, all in one implicit transaction.
void TQDatastoreKYT::_addObjects(tqCollection* ddos, long option) {
    _verifyObject(ddos);
    std::vector<TQDDO*> documents;
    TQSequentialCollection items;
    {
        std::unique_ptr<tqIterator> it(ddos->createIterator());
        while (it && it->more()) {
            TQAny* element = it->next();
            tqDataObjectBase* object = nullptr;
            // The type code is tested before the conversion. Elements that hold something else
            // leave `object` null and end up in items, so that the item worker decides about them.
            if (element != nullptr && element->typeCode() == TQAny::tc_dobase) object = static_cast<tqDataObjectBase*>(*element);
            auto* held = dynamic_cast<TQDDO*>(object);
            // holdsParts guards the route: of five elements, two of them documents with parts,
            // documents gets two and items three. Null elements are dropped from both lists.
            if (held != nullptr && holdsParts(held) && isDocument(held)) documents.push_back(held);
            else if (element != nullptr) items.addElement(*element);
        }
    }
    PTxManagerKYT* tx = getTxManagerKYT();
    // Without such documents the caller's own collection goes to the worker unchanged, and no
    // implicit transaction is started here. The copy in items is then not used.
    if (documents.empty()) {
        PCreateUpdateItemKYT worker(this, tx);
        worker.createItem(ddos, option);
        return;
    }
    // Started outside the try block, so a failure to start is not answered with a rollback. From
    // here on the creates share one commit, and a failure in the last of them also undoes the
    // documents created before it.
    tx->startImplicitTx();
    try {
        for (TQDDO* document : documents) {
            PCreateUpdateDocKYT worker(this, tx);
            worker.createDoc(document, option);
        }
        if (items.cardinality() != 0) {
            PCreateUpdateItemKYT worker(this, tx);
            worker.createItem(&items, option);
        }
        tx->commitImplicitTx();
    } catch (...) {
        try {
            tx->rollbackImplicitTx();
        } catch (TQException&) {
            // The failure that made the rollback is the one to report.
        }
        // The inner handler has ended by now, so this rethrows the failure of the create or the
        // commit, not that of the rollback.
        throw;
    }
}

void TQDatastoreKYT::updateObject(tqDataObject* ddo) { updateObject(ddo, kItemCheckInOnCreate); }

void TQDatastoreKYT::updateObject(tqDataObject* ddo, long option) {
    const char* fn = "TQDatastoreKYT::updateObject";
    if (_log->isEnabled_perf()) _log->perf(TQString(" + ") + fn + "(" + shown(ddo, true) + optionText(option));
    // Only the root test is made. A document part is not refused here as it is in delete, check-in
    // and check-out.
    TQDDO* held = _root(ddo, kUpdateText, fn);
    const TQString objectType = held->getObjectType();
    // A semicolon marks a federated object type: "Claim" passes, "A;Claim" is refused. This stands
    // before the try block, so a refusal leaves the pid untouched.
    if (std::strchr(static_cast<const char*>(objectType), ';') != nullptr) {
        if (_log->isEnabled_error()) _log->error(TQString(kFederatedText) + objectType + "'.");
        vloRaise<TQUsageError>(PClsEnvKYT::gantryMsg(5251), 5251, {kUnit, fn, __LINE__});
    }
    _verifyObject(held);
    try {
        // Three routes: documents go to the document worker, a resource object (protocol 13) runs
        // its own update, and everything else goes to the item worker.
        if (isDocument(held)) {
            PCreateUpdateDocKYT worker(this, getTxManagerKYT());
            worker.updateDoc(held, option);
        } else if (held->protocol() == 13) {
            // The resource's own update may call updateObject again. If it comes back with the
            // object this thread is already updating, 341 ends the loop.
            if (resourceInUpdate == held) throwUsageError(341, {kUnit, "TQLobKYT::update", __LINE__});
            // The former value is kept so that a resource updated from within another one's update
            // can put the outer one back when it ends.
            const void* outer = resourceInUpdate;
            resourceInUpdate = held;
            try {
                held->update(option);
            } catch (...) {
                // Must be restored on failure too. A pointer left behind would make this thread
                // refuse the next update of the same object with 341.
                resourceInUpdate = outer;
                throw;
            }
            resourceInUpdate = outer;
        } else {
            PCreateUpdateItemKYT worker(this, getTxManagerKYT());
            worker.updateItem(held, option, true);
        }
    } catch (TQException& e) {
        // A failed update leaves the pid at the version it had before.
        try {
            // Without the property there is no earlier version to go back to, and the pid stays as
            // it is.
            const unsigned short id = held->propertyId("OLDVERSION");
            if (id >= 1) {
                const short version = static_cast<short>(held->getProperty(id));
                // The pid takes the version as text, so an OLDVERSION of 2 is set as "2". The
                // temporary string lives until the call has returned.
                PUtilCRUDKYT::pidOf(held)->setVersionNumber(static_cast<const char*>(TQString(version)));
            }
        } catch (TQException& restoring) {
            // When the version cannot be put back, this second failure is the one that leaves, in
            // place of the update's own.
            restoring.addLocation(vloLocation({kUnit, fn, __LINE__}));
            throw;
        }
        e.addLocation(vloLocation({kUnit, fn, __LINE__}));
        throw;
    }
    if (_log->isEnabled_perf()) _log->perf(TQString(" - ") + fn + "(" + shown(ddo, true) + optionText(option));
}
