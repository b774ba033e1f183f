/*
 * Writes a document and its parts to the library server in two stored procedure calls inside one
 * implicit transaction. The first call prepares: it carries no component data, and its reply
 * supplies what the parts' content is then sent to the resource managers with. The second call
 * writes the data itself, and the commit follows in the public create or update method. Part
 * groups are written and read back by position, so the request side and the reply side must sort
 * the changed parts by the same rules. One small struct on the stack carries the builder, the item
 * type view and the parts collection between the calls.
 */
#include "PCreateUpdateDocKYT.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <new>
#include <type_traits>
#include <vector>

#include "PBuildCreateUpdateStructKYT.h"
#include "PClsEnvKYT.h"
#include "PCoreStatics.h"
#include "PExactCast.h"
#include "PExtractCommonStructKYT.h"
#include "PFreshRecordsKYT.h"
#include "PHeldDefKYT.h"
#include "PItemOptionsKYT.h"
#include "PItemRequestKYT.h"
#include "PLinkCRUDKYT.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PPidReadKYT.h"
#include "PRaiseKYT.h"
#include "PResourceMetaKYT.h"
#include "PSPBuilderKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PSpParmRunKYT.h"
#include "PThrow.h"
#include "PUtilCRUDKYT.h"
#include "PVector.h"
#include "TQChildCollection.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQItemTypeDefKYT.h"
#include "TQItemTypeRelationDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQLobKYT.h"
#include "TQLogPriority_default.h"
#include "TQNVPair.h"
#include "TQParts.h"
#include "TQPidKYT.h"
#include "TQTextKYT.h"
#include "tqCollection.h"
#include "tqIterator.h"

using namespace parmelement;

namespace {

const char* const kFile = "PCreateUpdateDocKYT";
// Bit in the caller's options that asks for a new document version. It decides the result just
// where the item type's version control is 2; the storage move clears it before its own prepare
// step.
constexpr long kVersionNew = 0x2;
// Added to the options of the two prepare steps, so options of 0x2 go out as 0x402 there and as
// 0x2 in the final call.
constexpr long kNoComponentData = 0x400;

using HeldView = PHeldDefKYT<TQItemTypeViewDefKYT>;

// A part as a collection holds it.
TQLobKYT* asPart(tqDataObjectBase* object) { return PItemRequestKYT::contentOf(object); }

// An array of tracked parts, freed on leaving.
struct Tracks {
    // The holder owns the array and not the parts: delete[] on an array of void pointers frees the
    // array alone, so a part reached through at() outlives it. Copying is disabled because two
    // holders would free the same array twice.
    void** list = nullptr;
    long count = 0;
    Tracks() = default;
    Tracks(const Tracks&) = delete;
    Tracks& operator=(const Tracks&) = delete;
    ~Tracks() { delete[] list; }
    // The index is not checked; it has to lie between 0 and count - 1.
    TQLobKYT* at(long i) const { return asPart(static_cast<tqDataObjectBase*>(list[i])); }
};

// Most reads succeed: only a failed one goes out to be reported.
inline void parsed(long rc, short elementId) {
    if (rc != 0) PUtilCRUDKYT::checkParseRC(rc, elementId);
}

// The cast is unchecked, so a list given here must hold TQLobKYT pointers and nothing else, as the
// lists filled by _updatedPartsInto do.
TQLobKYT* partAt(PVector* list, unsigned long i) {
    return static_cast<TQLobKYT*>((*list)[i]);
}

// Answers null instead of raising when there is no object or it has no pid. Callers that cannot go
// on without a pid have to test for it and raise their own error.
TQPidKYT* pidOf(tqDataObject* ddo) {
    const TQPid* pid = ddo != nullptr ? ddo->getPidObject() : nullptr;
    return pid != nullptr ? vloExactCast<TQPidKYT>(const_cast<TQPid*>(pid)) : nullptr;
}

// The pid keeps the version as text: "3" gives 3. A missing pid gives 0, and so does text that
// does not start with a number, because atoi answers 0 for it.
short pidVersion(tqDataObject* ddo) {
    TQPidKYT* pid = pidOf(ddo);
    TQString room;
    return pid != nullptr
               ? static_cast<short>(std::atoi(PPidReadKYT::text(*pid, PPidReadKYT::versionNumber, room).GetString()))
               : 0;
}

// Calls `visit` with each element of `collection` as a T; a visit that
// answers true ends the walk, and the walk then answers true. No iterator,
// or an element that is no T: TQDatastoreError 3854 for `fn`.
template <class T, class Visit>
bool eachOf(tqCollection* collection, const char* fn, Visit&& visit) {
    std::unique_ptr<tqIterator> it(collection->createIterator());
    if (it == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {kFile, fn, __LINE__});
    while (it->more()) {
        TQAny* element = it->next();
        auto* held = element != nullptr ? static_cast<tqDataObjectBase*>(element->value()) : nullptr;
        T* object = nullptr;
        // The type is settled at compile time: parts go through asPart, as in the hand-written
        // loops below, and other types through dynamic_cast. An empty element stays null on either
        // path and is refused by the check that follows.
        if constexpr (std::is_same_v<T, TQLobKYT>)
            object = asPart(held);
        else
            object = dynamic_cast<T*>(held);
        if (object == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {kFile, fn, __LINE__});
        // The visitor's return type picks the behaviour. One that returns bool can end the walk
        // early, as the search for a changed child does; one that returns nothing sees the whole
        // collection, and the function then answers false.
        if constexpr (std::is_same_v<std::invoke_result_t<Visit&, T*>, bool>) {
            if (visit(object)) return true;
        } else {
            visit(object);
        }
    }
    return false;
}

bool partWantsNewVersion(TQLobKYT* part) { return part->getNewVersion() != 0; }
void askPartForNewVersion(TQLobKYT* part, bool wanted) { part->setNewVersion(wanted ? 1 : 0); }
bool partChangeSMSRequested(TQLobKYT* part) { return part->isChangeSMSRequested() != 0; }

}  // namespace

PCreateUpdateDocKYT::PCreateUpdateDocKYT() = default;

PCreateUpdateDocKYT::PCreateUpdateDocKYT(tqDatastore* ds, PTxManagerKYT* tx)
    : tqAbstractItemCRUDKYT(ds, tx) {
    _log.reset(ds);
}

PCreateUpdateDocKYT::~PCreateUpdateDocKYT() = default;

void PCreateUpdateDocKYT::setDatastore(TQDatastoreKYT* ds) {
    // The log holder and the base class are given the same datastore, here as in the constructor.
    // Changing one without the other would leave them on different datastores.
    _log.reset(baseOfKYT(ds));
    tqAbstractItemCRUDKYT::setDatastore(ds);
}

void PCreateUpdateDocKYT::_traceLine(const char* sign, const char* step) {
    _logger()->trace(TQString(sign) + "PCreateUpdateDocKYT::" + step + "()");
}

// One failure can come through here more than once: a refused reply rolls back before it raises,
// and the catch block of the same step rolls back again. A TQException from the rollback is
// dropped so that it cannot replace the error already on its way; other exception types still
// pass.
void PCreateUpdateDocKYT::_rollbackQuietly() {
    try {
        rollbackImplicitTransaction();
    } catch (TQException&) {
        // The failure that ended the operation is the one to report.
    }
}

// ---------------------------------------------------------------- operations

namespace {

// The mark an add or an update leaves on its document, made once: each was
// two texts and a pair made, copied and freed for every document. Never
// freed, so that no thread's last document outlives it.
const TQAny& operationMark(const char* operation, bool success) {
    // The order of the four entries is what the index below relies on: add before update, and
    // failure before success within each. The initialisation of a local static runs once even when
    // several threads arrive together.
    static const TQAny* const marks[4] = {
        new TQAny(tqAbstractItemCRUDKYT::lastOperationMark("ADD", "FAIL")),
        new TQAny(tqAbstractItemCRUDKYT::lastOperationMark("ADD", "SUCCESS")),
        new TQAny(tqAbstractItemCRUDKYT::lastOperationMark("UPDATE", "FAIL")),
        new TQAny(tqAbstractItemCRUDKYT::lastOperationMark("UPDATE", "SUCCESS")),
    };
    // "ADD" with success gives 0 + 1 = 1, and "UPDATE" without success gives 2 + 0 = 2. Any text
    // other than "ADD" is taken as an update.
    return *marks[(std::strcmp(operation, "ADD") == 0 ? 0 : 2) + (success ? 1 : 0)];
}

}  // namespace

// What the prepare call, the final call and the flag reset share for one document. Nothing in it
// is keyed by the document, so an instance must serve a single document; createDoc and updateDoc
// each make a fresh one on their stack.
struct PCreateUpdateDocKYT::DocumentCalls {
    // In place: one is made for every document sent.
    std::optional<PBuildCreateUpdateStructKYT> builder;
    // Filled by the first call that needs it and reused by the second call and by _resetAttrs. It
    // is still empty after an update that found nothing to write, and _resetAttrs then reads the
    // view itself.
    HeldView view;
    // The document's parts collection, found by its item's name once for
    // the calls: nothing between them replaces it.
    TQParts* parts = nullptr;
    // Needed beside the pointer because null is a valid answer: a document without parts would
    // otherwise be searched again on each request.
    bool partsFound = false;
    TQParts* partsOf(TQDDO* document) {
        if (!partsFound) {
            parts = getParts(document);
            partsFound = true;
        }
        return parts;
    }
};

// Runs the prepare step and then the final step, and leaves the commit to the caller. The order is
// fixed: the final call sends the part numbers that the prepare reply put on the parts, and the
// content has gone to the resource managers by then. A null document is refused before a
// transaction is started.
void PCreateUpdateDocKYT::_sendDoc(TQDDO* document, long options, const char* function, const char* operation,
                                   long prepareStep, long step, DocumentCalls& calls) {
    if (document == nullptr) vloRaiseCore<TQUsageError>(385, {kFile, function, __LINE__}, "");
    // The failure mark is set before anything is sent, so whatever exception ends the operation
    // leaves the document marked as failed. The callers replace it with the success mark as their
    // last act after the commit.
    setLastOperation(document, operationMark(operation, false));
    startImplicitTransaction();
    // The document and its parts are the same in both calls: their views
    // are read once, for the first.
    _createUpdateDoc(document, options, prepareStep, &calls);
    _createUpdateDoc(document, options, step, &calls);
}

void PCreateUpdateDocKYT::createDoc(TQDDO* document, long options) {
    if (_logs(TQLogPriority_default::PERF_INT)) _logger()->perf(" + PCreateUpdateDocKYT::createDoc()");
    DocumentCalls calls;
    _sendDoc(document, options, "PCreateUpdateDocKYT::createDoc", "ADD", kOpPrepareCreateDocPart, kOpCreateDocPart,
             calls);
    // Just the commit is guarded here. A failure inside either call has already been rolled back
    // by _createUpdateDoc before it reaches this method.
    try {
        commitImplicitTransaction();
    } catch (TQException&) {
        _rollbackQuietly();
        throw;
    }
    // Runs after the commit, so a failed commit leaves the document's own change flags set and its
    // attributes still count as changed.
    _resetAttrs(document, calls);
    setLastOperation(document, operationMark("ADD", true));
    if (_logs(TQLogPriority_default::PERF_INT)) _logger()->perf(" - PCreateUpdateDocKYT::createDoc()");
}

void PCreateUpdateDocKYT::updateDoc(TQDDO* document, long options) {
    if (_logs(TQLogPriority_default::PERF_INT)) _logger()->perf(" + PCreateUpdateDocKYT::updateDoc()");
    DocumentCalls calls;
    _sendDoc(document, options, "PCreateUpdateDocKYT::updateDoc", "UPDATE", kOpPrepareUpdateDocPart, kOpUpdateDocPart,
             calls);
    // Everything between the final call and the commit is rolled back on
    // failure; the change flags are reset only once the commit went through.
    try {
        // The storage move comes after the final call and before the commit, so it belongs to the
        // same transaction: if the move fails, the update is undone with it. The test also marks
        // the parts concerned, so it must run before _changeSMS.
        if (_isChangeSMS(document)) _changeSMS(document, options);
        commitImplicitTransaction();
    } catch (TQException& e) {
        _rollbackQuietly();
        e.addLocation(vloLocation({kFile, "PCreateUpdateDocKYT::updateDoc", __LINE__}));
        throw;
    } catch (...) {
        _rollbackQuietly();
        throw;
    }
    _resetAttrs(document, calls);
    setLastOperation(document, operationMark("UPDATE", true));
    if (_logs(TQLogPriority_default::PERF_INT)) _logger()->perf(" - PCreateUpdateDocKYT::updateDoc()");
}

// ---------------------------------------------------------------- one step

void PCreateUpdateDocKYT::_createUpdateDoc(TQDDO* document, long options, long operation) {
    _createUpdateDoc(document, options, operation, nullptr);
}

// Performs one step: decides the versions for an update, builds the request, runs the procedure,
// turns a refusal into an exception and reads the reply. Without shared calls, as in the storage
// move, it works with a set of its own and looks up the view and the parts afresh. An exception
// leaves it with the statement closed and the transaction rolled back.
void PCreateUpdateDocKYT::_createUpdateDoc(TQDDO* document, long options, long operation, DocumentCalls* calls) {
    const char* fn = "PCreateUpdateDocKYT::createUpdateDoc";
    if (_logs(TQLogPriority_default::PERF_INT)) _logger()->perf(" + PCreateUpdateDocKYT::createUpdateDoc(TQDDO*, long, long)");
    // 2 for the two update operations and 1 for anything else. An operation that is none of the
    // four known ones therefore counts as a create here and is refused by the switch further down.
    const short action = (operation == kOpUpdateDocPart || operation == kOpPrepareUpdateDocPart) ? 2 : 1;
    // The call's builder lives on the stack: two are made for every
    // document added.
    std::optional<PSPBuilderKYT> caller;
    std::optional<PSpParmKYT> stream;
    DocumentCalls own;
    DocumentCalls& shared = calls != nullptr ? *calls : own;
    std::optional<PBuildCreateUpdateStructKYT>& builder = shared.builder;
    HeldView& view = shared.view;
    try {
        // A create keeps this 1 and so goes to the server in any case. An update can have it set
        // to 0 by _setDocumentAndPartVersion, and the step then skips the procedure but still
        // deals with links and the check-in.
        short callSP = 1;
        short versionFlag = 0;
        if (action == 2) versionFlag = _setDocumentAndPartVersion(document, options, &callSP, action);
        if (callSP) {
            caller.emplace(document, static_cast<int>(operation));
            // The second call of a document finds the view already set by the first. The
            // mustDelete member records from the lookup whether the holder has to free the
            // definition.
            if (view.def == nullptr)
                view.def = PItemRequestKYT::getItemTypeViewDefFromDDO(document, _dsDef, view.mustDelete);
            if (view.def == nullptr) vloRaiseKYT<TQSystemError>(3886, {kFile, fn, __LINE__});
            caller->setClassification(view.def->getClassification());
            caller->setSpParm(&caller->createSpParm(stream));
            if (!builder.has_value()) builder.emplace();
            // One builder serves both calls, so it is told that another call begins before
            // anything is stored. The view is lent to it, not handed over: the shared struct keeps
            // it for the second call and the reset.
            builder->nextCall();
            builder->lendView(document, view.def);
            switch (operation) {
                case kOpCreateDocPart:
                case kOpPrepareCreateDocPart: {
                    const long opts = operation == kOpPrepareCreateDocPart ? options | kNoComponentData : options;
                    builder->store(&*stream, document, opts, false, operation, 1);
                    _createUpdatedPartStructs(&*stream, document, shared.partsOf(document), 1, opts, operation, versionFlag,
                                              &*builder);
                    break;
                }
                case kOpUpdateDocPart:
                case kOpPrepareUpdateDocPart: {
                    const long opts = operation == kOpPrepareUpdateDocPart ? options | kNoComponentData : options;
                    // The prepare step sends -1 in place of a version. The final call reads the
                    // number from the document's pid at that moment, not from a value kept since
                    // the prepare.
                    const short version = operation == kOpPrepareUpdateDocPart ? -1 : pidVersion(document);
                    builder->store(&*stream, document, 0, opts, false, version, versionFlag, operation);
                    _createUpdatedPartStructs(&*stream, document, shared.partsOf(document), 2, opts, operation, versionFlag,
                                              &*builder);
                    break;
                }
                default: vloRaiseKYT<TQException>(3854, {kFile, fn, __LINE__});
            }
            caller->execute();
            const long rc = stream->returnCode();
            if (rc != 0) {
                _rollbackQuietly();
                const long sqlCode = stream->extReturnCode();
                const long sqlState = stream->extReasonCode();
                const TQString state = stream->getState();
                // A nonzero SQL code selects the error. A create that gets -438 with 88002, or
                // 20802, raises 7243; an update that gets -438 with 88001, or 20801, raises 7242.
                // The pairs are tied to the action, so a create that gets 88001 falls through to
                // throwSQLError. With an SQL code of 0 the message comes from the return code
                // instead.
                if (sqlCode != 0) {
                    if (action == 1 && ((sqlCode == -438 && sqlState == 88002) || sqlCode == 20802))
                        vloRaiseKYT<TQException>(7243, {kFile, fn, __LINE__});
                    if (action == 2 && ((sqlCode == -438 && sqlState == 88001) || sqlCode == 20801))
                        vloRaiseKYT<TQException>(7242, {kFile, fn, __LINE__});
                    throwSQLError(rc, sqlCode, state, {kFile, "", __LINE__});
                }
                vloRaise<TQException>(getErrorMessageKYT(static_cast<int>(rc)),
                                      static_cast<unsigned long>(getErrorMessageIdKYT(static_cast<int>(rc))),
                                      PThrowSite{kFile, fn, __LINE__}, PCoreStatics::emptyInserts(), rc, state);
            }
            stream->extractLobParameters();
            _extractDocReply(&*stream, document, shared.partsOf(document), view.def, operation, &*builder);
        }
        // Links are written in the final steps alone, so the prepare does not write them a first
        // time. This stands outside the callSP block on purpose of effect: an update whose only
        // change is a link skips the procedure and still has its links written.
        if (operation == kOpCreateDocPart || operation == kOpUpdateDocPart) {
            if (sessionOfKYT(*_ds).ops().isSetupLikeKYTDocumentModelFolder(document)) _links()->updateKYTFolderRelationships(document);
            if (ddoHasLinks(document)) _links()->updateLinks(document);
        }
        // Nothing to write, but the caller still wants the item checked in.
        if (!callSP && operation == kOpUpdateDocPart && (options & TQ_LU_CHECKIN)) sessionOfKYT(*_ds).ops().checkIn(document);
        if (caller.has_value()) caller->closeStatement();
    } catch (...) {
        // Catches every kind of exception, not just TQException, so that the statement is closed
        // before the rollback. The builder is empty when the failure came before it was made, for
        // example while the versions were being decided.
        if (caller.has_value()) caller->closeStatement();
        _rollbackQuietly();
        throw;
    }
    if (_logs(TQLogPriority_default::PERF_INT)) _logger()->perf(" - PCreateUpdateDocKYT::createUpdateDoc(TQDDO*, long, long)");
}

// ---------------------------------------------------------------- versions

short PCreateUpdateDocKYT::_setDocumentAndPartVersion(TQDDO* document, long options, short* callSP, short action) {
    // Answers two questions for an update: whether the procedure has to be called, through callSP,
    // and whether the document gets a new version, through the return value. As a side effect it
    // sets or clears the new-version mark on changed parts, which _storePartStruct later sends. It
    // runs in the prepare step and again in the final step, so the part flags it reads must not be
    // reset between them.
    const char* fn = "PCreateUpdateDocKYT::_setDocumentAndPartVersion";
    _trace(" + ", "_setDocumentAndPartVersion");
    *callSP = 0;
    HeldView view;
    view.def = PItemRequestKYT::getItemTypeViewDefFromDDO(document, _dsDef, view.mustDelete);
    if (view.def == nullptr) vloRaiseKYT<TQDatastoreError>(3886, {kFile, fn, __LINE__});
    bool partsChanged = false;
    bool partNewVersion = false;
    long counter = 0;
    long u = 0;
    if (TQParts* parts = getParts(document)) {
        Tracks added, removed;
        added.list = parts->listAddedTracks(added.count);
        removed.list = parts->listRemovedTracks(removed.count);
        std::unique_ptr<PVector> attributeOnly(new (std::nothrow) PVector(10, 0));
        if (attributeOnly == nullptr) vloRaiseKYT<TQDatastoreError>(5372, {kFile, fn, __LINE__});
        // The changed parts come back in two lists: those with new content in the returned vector,
        // which is freed here, and those with other changes in attributeOnly.
        std::unique_ptr<PVector> updated(getUpdatedParts(parts, attributeOnly.get(), action, _dsDef, added.list, added.count));
        if (updated == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {kFile, fn, __LINE__});
        u = static_cast<long>(updated->size());
        const long p = static_cast<long>(attributeOnly->size());
        if (u + p + added.count + removed.count > 0) {
            partsChanged = true;
            counter = u == 0 ? -1 : 0;
            for (unsigned long i = 0; i < updated->size(); ++i) {
                if (partChangeSMSRequested(partAt(updated.get(), i))) ++counter;
                if (_setPartVersion(partAt(updated.get(), i), view.def, 2) == 1) partNewVersion = true;
            }
            if (counter == u) partNewVersion = false;
            for (unsigned long i = 0; i < attributeOnly->size(); ++i) {
                if (partChangeSMSRequested(partAt(attributeOnly.get(), i))) ++counter;
                if (_setPartVersion(partAt(attributeOnly.get(), i), view.def, 2) == 1) partNewVersion = true;
            }
            if (counter == p) partNewVersion = false;
            // These two loops may stop at the first part that makes a new version, because
            // _setPartVersion just answers for added and removed parts. The loops over changed
            // parts above have to visit each one, since there it also sets the mark on the part.
            for (long i = 0; !partNewVersion && i < added.count; ++i)
                if (_setPartVersion(added.at(i), view.def, 1) == 1) partNewVersion = true;
            for (long i = 0; !partNewVersion && i < removed.count; ++i)
                if (_setPartVersion(removed.at(i), view.def, 3) == 1) partNewVersion = true;
        }
    }
    // Covers the document's own attributes and those of its child components. Changed parts are
    // counted separately above.
    const bool attrsChanged = _attrsChanged(document, view.def) != 0;
    const bool newVersion = (options & kVersionNew) != 0;
    const short control = view.def->getVersionControl();
    short flag = 0;
    if (!attrsChanged) {
        // Parts changed but none of them takes a new version, and the document's attributes are
        // untouched. Under version control 2 a caller who asked for a new version is then refused
        // with an error; otherwise the document keeps its version.
        if (partsChanged && !partNewVersion) {
            if (control == 2 && newVersion)
                vloRaiseKYT<TQException>(3854, {kFile, fn, __LINE__}, "No Attributes were updated --> New Version NOT allow");
            flag = 0;
        } else {
            flag = counter == u ? 0 : 1;
        }
    } else if (partsChanged && partNewVersion) {
        flag = 1;
    } else {
        // With changed attributes the item type's control decides: 0 keeps the version, 1 makes a
        // new one, and 2 leaves it to the caller. Under control 2, options containing 0x2 give 1
        // and options without it give 0.
        flag = control == 0 ? 0 : control == 1 ? 1 : (control == 2 && newVersion ? 1 : 0);
    }
    *callSP = (attrsChanged || partsChanged || PItemRequestKYT::areDDOPropertiesChanged(document)) ? 1 : 0;
    if (_logs(TQLogPriority_default::DEBUG_INT))
        _logger()->debug(TQString("\n  --lOptions: ") + TQString(options) + "\n  --bNewVersion: " +
                    TQString(static_cast<long>(newVersion)) + "\n  --sDocVerFlag: " + TQString(flag) +
                    "\n  --sVerControl: " + TQString(control) + "\n  --sCallSP: " + TQString(*callSP));
    _trace(" - ", "_setDocumentAndPartVersion");
    return flag;
}

// Tells whether a change to this part makes a new version, by the version control of the relation
// between the document's item type and the part's type. The action is 1 for an added part, 2 for a
// changed one and 3 for a removed one. Control 1 answers 1, control 2 follows the part's own wish,
// and control 0 answers 0. A part type without a relation is treated like control 0.
int PCreateUpdateDocKYT::_setPartVersion(TQLobKYT* part, TQItemTypeViewDefKYT* view, short action) {
    const char* fn = "PCreateUpdateDocKYT::_setPartVersion";
    _trace(" + ", "_setPartVersion");
    std::unique_ptr<tqCollection> relations(_dsDef->retrieveItemTypeRelations(view->getItemTypeId()));
    if (relations == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {kFile, fn, __LINE__});
    std::unique_ptr<tqIterator> it(relations->createIterator());
    if (it == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {kFile, fn, __LINE__}, "\ntqCollection iterator cannot be created.");
    if (part == nullptr) vloRaiseCore<TQUsageError>(385, {kFile, fn, __LINE__}, "");
    int partDelete = 0;
    tqEntityDef* partEntity = _dsDef->retrieveEntity_RO(static_cast<const char*>(part->getPidObject()->getObjectType()), partDelete);
    // Freed here only when the lookup reported that the definition is the caller's to delete.
    std::unique_ptr<tqEntityDef> ownedPart(partDelete ? partEntity : nullptr);
    auto* partType = dynamic_cast<TQComponentTypeDefKYT*>(partEntity);
    if (partType == nullptr) vloRaiseKYT<TQDatastoreError>(3886, {kFile, fn, __LINE__});
    const long partTypeId = partType->getItemTypeId();
    short control = 0;
    bool found = false;
    // Takes ownership of each relation as the iterator hands it out. That is why the loop goes on
    // after the match: stopping there would leave the remaining relations without an owner.
    std::vector<std::unique_ptr<TQItemTypeRelationDefKYT>> seen;
    while (it->more()) {
        TQAny* element = it->next();
        auto* relation = element != nullptr ? static_cast<TQItemTypeRelationDefKYT*>(element->value()) : nullptr;
        if (relation == nullptr) vloRaiseKYT<TQDatastoreError>(4005, {kFile, fn, __LINE__});
        seen.emplace_back(relation);
        if (!found && relation->getTargetItemTypeID() == partTypeId) {
            control = relation->getVersionControl();
            found = true;
        }
    }
    int result = 0;
    if (control == 1) {
        // For a changed part the relation overrides what the part asked for: control 1 sets the
        // mark and control 0, below, clears it. Under control 2 the mark stays as the caller set
        // it.
        if (action == 2) askPartForNewVersion(part, true);
        result = 1;
    } else if (control == 2) {
        result = partWantsNewVersion(part) ? 1 : 0;
    } else if (control == 0 && action == 2) {
        askPartForNewVersion(part, false);
    }
    _trace(" - ", "_setPartVersion");
    return result;
}

// Answers 1 at the first change found, 0 if there is none. It looks at the data items in the
// "ATTR" name space, then at each child collection, where a removed child counts as a change and
// each remaining child is examined by recursion. A change in a child of a child is therefore found
// as well.
int PCreateUpdateDocKYT::_attrsChanged(TQDDO* ddo, tqEntityDef* definition) {
    const char* fn = "PCreateUpdateDocKYT::_attrsChanged";
    long count = 0;
    std::unique_ptr<unsigned short[]> ids(ddo->dataIdsByNameSpace("ATTR", count));
    for (long i = 0; ids != nullptr && i < count; ++i)
        if (ddo->isDataChanged(ids[static_cast<size_t>(i)])) return 1;
    auto* def = dynamic_cast<TQComponentTypeDefKYT*>(definition);
    // Without a component type definition, or with one that has no children, the object's own
    // attributes settle the answer.
    if (def == nullptr || !def->hasSubEntities()) return 0;
    std::unique_ptr<PVector> collections(PItemRequestKYT::getSubEntityCollectionFromDDO(ddo, def));
    for (unsigned long c = 0; collections != nullptr && c < collections->size(); ++c) {
        auto* children = static_cast<TQChildCollection*>((*collections)[c]);
        if (children == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {kFile, fn, __LINE__});
        long removed = 0;
        // Just the count is wanted; the array that comes with it is the caller's and is freed at
        // once.
        delete[] children->listRemovedTracks(removed);
        if (removed > 0) return 1;
        const bool childChanged = eachOf<TQDDO>(children, fn, [&](TQDDO* child) {
            // Each child gets its own copy of its definition, which has to live until the
            // recursion over that child has returned.
            std::unique_ptr<tqEntityDef> childDef(
                def->retrieveSubEntity(static_cast<const char*>(PUtilCRUDKYT::getEntityNameFromDDO(child))));
            if (childDef == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {kFile, fn, __LINE__});
            return _attrsChanged(child, childDef.get()) != 0;
        });
        if (childChanged) return 1;
    }
    return 0;
}

// Returns a new vector that the caller must free; the parts in it are not copied. The parts whose
// change lies elsewhere are appended to attributeOnly, which the caller supplies.
PVector* PCreateUpdateDocKYT::getUpdatedParts(TQParts* parts, PVector* attributeOnly, short action,
                                             TQDatastoreDefKYT* definition, void** added, long addedCount) {
    const char* fn = "PCreateUpdateDocKYT::getUpdatedParts";
    std::unique_ptr<PVector> result(new (std::nothrow) PVector(10, 0));
    if (result == nullptr) vloRaiseKYT<TQDatastoreError>(5372, {kFile, fn, __LINE__});
    _updatedPartsInto(*result, parts, attributeOnly, action, definition, added, addedCount);
    return result.release();
}

// Sorts the parts for the request and, later, for the reply. A part with changed content goes into
// result alone, even if its attributes changed too, so no part is listed twice. The reply is
// matched to the parts by position, so a change to these rules or to the order of the walk affects
// both sides at once.
void PCreateUpdateDocKYT::_updatedPartsInto(PVector& result, TQParts* parts, PVector* attributeOnly, short action,
                                            TQDatastoreDefKYT* definition, void** added, long addedCount) {
    const char* fn = "PCreateUpdateDocKYT::getUpdatedParts";
    if (parts == nullptr || parts->cardinality() == 0) return;
    std::unique_ptr<tqIterator> it(parts->createIterator());
    if (it == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {kFile, fn, __LINE__}, "\nTQPart's iterator is NULL.");
    while (it->more()) {
        TQAny* element = it->next();
        auto* part = element != nullptr ? asPart(static_cast<tqDataObjectBase*>(element->value())) : nullptr;
        if (part == nullptr) vloRaiseCore<TQUsageError>(385, {kFile, fn, __LINE__}, "");
        if (part->isContentChanged()) {
            const TQPidKYT* pid = part->getPidObject();
            if (pid == nullptr) vloRaiseKYT<TQException>(3974, {kFile, fn, __LINE__});
            auto* ids = const_cast<TQPidKYT*>(pid);
            TQString room;
            // Changed content counts as an update only for a part that already has both an item id
            // and a component id. A part lacking either is left out of both lists; new parts reach
            // the request through the added tracks.
            if (PPidReadKYT::text(*ids, PPidReadKYT::itemId, room).length() > 0 &&
                PPidReadKYT::text(*ids, PPidReadKYT::componentId, room).length() > 0)
                result.addLast(part);
            continue;
        }
        // A create does not collect attribute changes: its request writes a full group for every
        // part of the collection.
        if (action != 2) continue;
        bool isAdded = false;
        for (long i = 0; !isAdded && added != nullptr && i < addedCount; ++i)
            isAdded = asPart(static_cast<tqDataObjectBase*>(added[i])) == part;
        // An added part already has a group of its own in the request; listing it here as well
        // would send it twice.
        if (isAdded) continue;
        PResourceMetaKYT* meta = part->_getResourceMeta();
        const bool lacksMeta = meta == nullptr || meta->getCreatedTimestamp().length() == 0 ||
                               meta->getUpdatedTimestamp().length() == 0;
        bool changed = PItemRequestKYT::areDDOPropertiesChanged(part) != 0;
        if (!changed && meta != nullptr) changed = meta->isMetaChanged() || meta->isOrgFileNameChanged();
        // The cheap flags are asked first. The view lookup and the walk over the attributes run
        // just for parts on which those flags showed nothing.
        if (!changed) {
            int mustDelete = 0;
            TQItemTypeViewDefKYT* view = PItemRequestKYT::getItemTypeViewDefFromDDO(part, definition, mustDelete);
            if (view == nullptr) vloRaiseKYT<TQSystemError>(3886, {kFile, fn, __LINE__});
            std::unique_ptr<TQItemTypeViewDefKYT> owned(mustDelete ? view : nullptr);
            changed = _attrsChanged(part, view) != 0;
        }
        if (!changed) continue;
        // The missing timestamps are reported here and not where they were noticed, so that an
        // unchanged part whose metadata was not retrieved does not stop the update.
        if (lacksMeta)
            vloRaiseKYT<TQUsageError>(7163, {kFile, fn, __LINE__}, "\n Not all required meta data for this part has been retrieved.");
        attributeOnly->addLast(part);
    }
}

// ---------------------------------------------------------------- part groups

int PCreateUpdateDocKYT::_createUpdatedPartStructs(PSpParmKYT* parm, TQDDO* document, TQParts* parts, short action,
                                                   long options, long operation, short versionFlag,
                                                   PBuildCreateUpdateStructKYT* builder) {
    // Writes the number of parts and then one group per part. An update sends them in the order
    // added, changed content, changed attributes, removed, and _extractDocReply reads the first
    // three kinds back in that order. A document without a parts collection still sends a count of
    // 0.
    const char* fn = "PCreateUpdateDocKYT::_createUpdatedPartStructs";
    _trace(" + ", "_createUpdatedPartStructs");
    if (parts == nullptr) {
        parm->store(kNumOfParts, static_cast<short>(0));
    } else if (action == 1) {
        parm->store(kNumOfParts, static_cast<short>(parts->cardinality()));
        eachOf<TQLobKYT>(parts, fn, [&](TQLobKYT* part) {
            _storePartStruct(parm, document, part, 1, options, operation, builder);
        });
    } else {
        Tracks added, removed;
        added.list = parts->listAddedTracks(added.count);
        removed.list = parts->listRemovedTracks(removed.count);
        std::unique_ptr<PVector> attributeOnly(new (std::nothrow) PVector(10, 0));
        if (attributeOnly == nullptr) vloRaiseKYT<TQDatastoreError>(5372, {kFile, fn, __LINE__});
        std::unique_ptr<PVector> updated(getUpdatedParts(parts, attributeOnly.get(), 2, _dsDef, added.list, added.count));
        if (updated == nullptr) vloRaiseKYT<TQSystemError>(3854, {kFile, fn, __LINE__});
        // When the document gets a new version, a part with changed attributes and unchanged
        // content cannot go along, and the whole update is refused before any part group is
        // written.
        if (attributeOnly->size() > 0 && versionFlag > 0)
            vloRaiseKYT<TQDatastoreError>(3735, {kFile, fn, __LINE__}, "\nCan't update document model parts with versioning on without content changes.");
        // The count must equal the number of groups the four loops below write: 2 added, 1 with
        // new content, 1 with new attributes and 1 removed make 5.
        parm->store(kNumOfParts, static_cast<short>(updated->size() + static_cast<unsigned long>(added.count + removed.count) +
                                            attributeOnly->size()));
        for (long i = 0; i < added.count; ++i) _storePartStruct(parm, document, added.at(i), 1, options, operation, builder);
        for (unsigned long i = 0; i < updated->size(); ++i)
            _storePartStruct(parm, document, partAt(updated.get(), i), 2, options, operation, builder);
        for (unsigned long i = 0; i < attributeOnly->size(); ++i)
            _storePartStruct(parm, document, partAt(attributeOnly.get(), i), 2, options, operation, builder);
        for (long i = 0; i < removed.count; ++i)
            _storePartStruct(parm, document, removed.at(i), 3, options, operation, builder);
    }
    _trace(" - ", "_createUpdatedPartStructs");
    return 0;
}

int PCreateUpdateDocKYT::_storePartStruct(PSpParmKYT* parm, TQDDO*, TQLobKYT* part, short action, long options,
                                          long operation, PBuildCreateUpdateStructKYT* builder) {
    const char* fn = "PCreateUpdateDocKYT::_storePartStruct";
    _trace(" + ", "_storePartStruct");
    if (part == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {kFile, fn, __LINE__});
    const long partNumber = part->getPartNumber();
    if (_logs(TQLogPriority_default::TRACE_INT))
        _logger()->trace(TQString(" --sAction: ") + TQString(action) + " --partNum: " + TQString(partNumber));
    if (_logs(TQLogPriority_default::DEBUG_INT))
        _logger()->debug(TQString("\n\tTQ_KYT_ID_ACTION : ") + TQString(action) + "\n\tTQ_KYT_ID_PARTNUM : " +
                    TQString(partNumber));
    // Action and part number open each group; the reply's groups open with the same pair. In the
    // final step the number is the one the prepare reply gave the part.
    PSpParmRunKYT::store(*parm, PSpParmRunKYT::asShort(kAction, action), PSpParmRunKYT::asLong(kPartNumber, partNumber));
    // _createUpdateDoc has already added the bit for a prepare step, and adding it again changes
    // nothing.
    const long opts = (operation == kOpPrepareCreateDocPart || operation == kOpPrepareUpdateDocPart) ? options | kNoComponentData : options;
    switch (action) {
        case 1: builder->store(parm, part, opts, true, operation, 1); break;
        case 2:
            // As for the document, the prepare sends -1 for the version and the final call sends
            // the one in the part's pid. The new-version mark sent with it is the one
            // _setPartVersion left on the part.
            if (operation == kOpPrepareUpdateDocPart)
                builder->store(parm, part, 0, opts, true, -1, static_cast<short>(partWantsNewVersion(part)), 8);
            else if (operation == kOpUpdateDocPart)
                builder->store(parm, part, 0, opts, true, pidVersion(part), static_cast<short>(partWantsNewVersion(part)), 6);
            break;
        // A removed part sends its base structure alone, in the prepare step as well as in the
        // final one.
        case 3: builder->storeCreateBaseStruct(parm, part, 2, options, true, 3); break;
        default: vloRaiseKYT<TQException>(3854, {kFile, fn, __LINE__});
    }
    _trace(" - ", "_storePartStruct");
    return 0;
}

// ---------------------------------------------------------------- the reply

void PCreateUpdateDocKYT::_extractDocReply(PSpParmKYT* parm, TQDDO* document, TQParts* parts,
                                           TQItemTypeViewDefKYT* view, long operation,
                                           const PBuildCreateUpdateStructKYT* builder) {
    // Reads the reply in the order the server wrote it: the document's group, the number of parts,
    // then one group per part. After a prepare it passes the parts' content to the resource
    // managers; after a final call it clears the parts' change state.
    const char* fn = "PCreateUpdateDocKYT::_extractDocReply";
    const short action = (operation == kOpUpdateDocPart || operation == kOpPrepareUpdateDocPart) ? 2 : 1;
    PExtractCommonStructKYT common;
    common.extract(parm, document, view, 0, operation, action);
    short count = 0;
    short failed = 0;
    parsed(PSpParmRunKYT::read(*parm, failed, PSpParmRunKYT::into(kNumOfParts, count)), failed);
    if (_logs(TQLogPriority_default::DEBUG_INT)) _logger()->debug(TQString("\nNumber of Parts : ") + TQString(count));
    if (parts == nullptr || count == 0) return;
    const bool preparing = operation == kOpPrepareCreateDocPart || operation == kOpPrepareUpdateDocPart;
    // A prepare's reply gives each part the manager record its content is
    // then stored with: the record completed as it is read is not filled
    // again from the same configuration by the store that follows.
    std::optional<PFreshRecordsKYT> fresh;
    // Stays alive until the method returns, so it also covers the storing of the content by
    // _storePartsInRM.
    if (preparing) fresh.emplace();
    Tracks added;
    added.list = parts->listAddedTracks(added.count);
    if (added.list == nullptr && added.count != 0) vloRaiseKYT<TQDatastoreError>(3854, {kFile, fn, __LINE__});
    // On the stack: every reply of a document with parts lists them.
    PVector attributeOnly(10, 0);
    // The changed parts' list on the stack too.
    PVector updatedRoom(10, 0);
    PVector* const updated = &updatedRoom;
    // The same classification as for the request, run again on flags that have not been touched
    // since. Resetting a content or attribute flag between request and reply would shift the
    // groups onto the wrong parts.
    _updatedPartsInto(updatedRoom, parts, &attributeOnly, action, _dsDef, added.list, added.count);
    auto readPart = [&](TQLobKYT* part) {
        if (part == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {kFile, fn, __LINE__});
        short partAction = 0;
        long partNumber = 0;
        short failed = 0;
        parsed(PSpParmRunKYT::read(*parm, failed, PSpParmRunKYT::into(kAction, partAction),
                                   PSpParmRunKYT::into(kPartNumber, partNumber)),
               failed);
        // The number from the reply replaces the part's own, and the final request then sends it.
        part->setPartNumber(static_cast<int>(partNumber));
        HeldView partView;
        // The view the builder read for this part while writing the request is borrowed when there
        // is one. Otherwise it is looked up, and mustDelete tells whether the holder frees it.
        partView.def = builder != nullptr ? builder->viewReadFor(part) : nullptr;
        if (partView.def == nullptr)
            partView.def = PItemRequestKYT::getItemTypeViewDefFromDDO(part, _dsDef, partView.mustDelete);
        common.extract(parm, part, partView.def, 1, operation, partAction);
    };
    // The order has to match the one in which _createUpdatedPartStructs wrote the groups. Removed
    // parts come last in the request, and no group is read for them here.
    for (long i = 0; i < added.count; ++i) readPart(added.at(i));
    for (unsigned long i = 0; i < updated->size(); ++i) readPart(partAt(updated, i));
    for (unsigned long i = 0; i < attributeOnly.size(); ++i) readPart(partAt(&attributeOnly, i));
    if (preparing) {
        // New content and changed content go to the resource managers now,
        // under the object tokens and the transaction the reply gave.
        PVector toSend(10, 0);
        for (long i = 0; i < added.count; ++i) toSend.addLast(added.at(i));
        _storePartsInRM(document, &toSend, updated, &attributeOnly);
        // A prepare ends here with the change flags and the tracking list as they were: the final
        // call has to find the same parts added, changed and removed.
        return;
    }
    // After the final call the present parts become the new starting point. With their flags
    // cleared and the tracking list emptied, the next update does not send them again unless they
    // change once more.
    parts->_deleteItemList();
    parts->setTracking(1);
    eachOf<TQLobKYT>(parts, fn, [](TQLobKYT* part) {
        part->resetDataChanged();
        part->setContentChanged(false);
        part->resetPropertyChanged();
    });
    if (tqCollection* tracking = parts->listTracking()) tracking->removeAllElements();
}

// The parent id belongs to the caller, who sets it to kParentUnread before the first part; it is
// filled here and kept for the rest. It must not be carried over to another document.
short PCreateUpdateDocKYT::_relationVersionControl(TQDDO* document, long& parentId, TQLobKYT* part) {
    // The document's item type is found by its name for the first part only.
    if (parentId == kParentUnread)
        parentId = _dsDef->getEntityIdByName(static_cast<const char*>(PUtilCRUDKYT::getEntityNameFromDDO(document)));
    const long partId = _dsDef->getEntityIdByName(static_cast<const char*>(part->getPidObject()->getObjectType()));
    return _dsDef->_relationVersionControl(parentId, partId);
}

// Sends new parts, sends changed content, and for parts with other changes just notes the original
// file name for the update. The version flag is put on a part's record before its content goes
// out. An exception is given this location and passed on; _createUpdateDoc does the rollback.
void PCreateUpdateDocKYT::_storePartsInRM(TQDDO* document, PVector* toSend, PVector* updated, PVector* attributeOnly) {
    const char* fn = "PCreateUpdateDocKYT::_storePartsInRM";
    long parentId = kParentUnread;
    try {
        for (unsigned long i = 0; i < toSend->size(); ++i) {
            TQLobKYT* part = partAt(toSend, i);
            if (part == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {kFile, fn, __LINE__});
            part->_getResourceMeta()->setVersionFlag(_relationVersionControl(document, parentId, part));
            // Content another program placed on the resource manager is
            // only registered.
            if (part->get3rdPartyIngest())
                part->storeFrom();
            else
                part->storeResource();
        }
        for (unsigned long i = 0; i < updated->size(); ++i) {
            TQLobKYT* part = partAt(updated, i);
            if (part == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {kFile, fn, __LINE__});
            part->_getResourceMeta()->setVersionFlag(_relationVersionControl(document, parentId, part));
            // Content that another program placed is registered by replaceFrom and skips the rest
            // of the loop, so the move test below does not apply to it.
            if (part->get3rdPartyIngest()) {
                part->replaceFrom();
                continue;
            }
            // In the prepare step of a storage-collection move the marked
            // parts only move. Before it, a part whose content changed sends
            // that content even when a move is requested too: the move
            // alone would carry the old content over and lose the new.
            if (_movePass && partChangeSMSRequested(part)) continue;
            part->updateResource();
        }
        for (unsigned long i = 0; i < attributeOnly->size(); ++i) {
            TQLobKYT* part = partAt(attributeOnly, i);
            if (part == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {kFile, fn, __LINE__});
            part->_setOrgFileNameToUpdate();
        }
    } catch (TQException& e) {
        e.addLocation(vloLocation({kFile, fn, __LINE__}));
        throw;
    }
}

// ---------------------------------------------------------------- storage collections and flags

int PCreateUpdateDocKYT::_isChangeSMS(TQDDO* document) {
    // Answers 1 if at least one part asks for a move. It does not stop at the first such part,
    // because each of them has to be marked for the prepare step of the move. An empty element is
    // passed over, not refused.
    TQParts* parts = getParts(document);
    if (parts == nullptr) return 0;
    int any = 0;
    std::unique_ptr<tqIterator> it(parts->createIterator());
    while (it != nullptr && it->more()) {
        TQAny* element = it->next();
        auto* part = element != nullptr ? asPart(static_cast<tqDataObjectBase*>(element->value())) : nullptr;
        if (part == nullptr || !partChangeSMSRequested(part)) continue;
        // The move's prepare step then treats the part as content-changed.
        part->setContentChanged(true);
        any = 1;
    }
    return any;
}

// The storage-collection move: a further prepare step gives the library
// server's transaction and tokens for the marked parts (which send no content
// then), each part moves on its resource manager, and one "KYTUPDATEOBJDATA"
// call records the new object data of all of them. Any failure rolls the
// whole update back.
void PCreateUpdateDocKYT::_changeSMS(TQDDO* document, long options) {
    const char* fn = "PCreateUpdateDocKYT::_changeSMS";
    _trace(" + ", "_changeSMS");
    std::unique_ptr<PSPBuilderKYT> caller;
    std::unique_ptr<PSpParmKYT> stream;
    try {
        caller.reset(new (std::nothrow) PSPBuilderKYT(document, kOpUpdateObjectData));
        if (caller == nullptr) vloRaiseKYT<TQSystemError>(5372, {kFile, fn, __LINE__});
        stream.reset(caller->createSpParm());
        caller->setSpParm(stream.get());
        TQPidKYT* pid = pidOf(document);
        if (pid == nullptr) vloRaiseKYT<TQException>(3974, {kFile, fn, __LINE__});
        std::unique_ptr<tqEntityDef> entity(_dsDef->retrieveEntity(static_cast<const char*>(pid->getObjectType())));
        // The builder owns the definition it is given.
        if (auto* typeDef = dynamic_cast<TQItemTypeDefKYT*>(entity.get())) {
            // The holder lets go just when the definition is of the type the builder takes. A
            // definition of another type stays with the holder and is freed on leaving.
            entity.release();
            caller->setItemTypeDef(typeDef);
        }
        // The update before this has already settled the document's version, and the move must not
        // ask for another: options of 0x2 become 0 here.
        options &= ~kVersionNew;
        if (options & TQ_LU_CHECKIN) sessionOfKYT(*_ds).ops().checkOut(document);
        // _storePartsInRM reads this to skip the content of parts that just move. It is cleared on
        // both ways out, since a later update on the same object would otherwise leave out the
        // content of marked parts.
        _movePass = true;
        try {
            _createUpdateDoc(document, options, kOpPrepareUpdateDocPart);
        } catch (...) {
            _movePass = false;
            throw;
        }
        _movePass = false;
        // The groups are written into the stream first, and their number is what the builder is
        // told. Both must be done before execute.
        caller->setNumOfItems(static_cast<short>(_updateObjData(stream.get(), getParts(document))));
        caller->execute();
        const long rc = stream->returnCode();
        if (rc != 0) {
            const TQString state = stream->getState();
            vloRaise<TQException>(getErrorMessageKYT(static_cast<int>(rc)),
                                  static_cast<unsigned long>(getErrorMessageIdKYT(static_cast<int>(rc))),
                                  PThrowSite{kFile, fn, __LINE__}, PCoreStatics::emptyInserts(), rc, state);
        }
        caller->closeStatement();
        // The stream is declared after the builder and so destroyed before it. Detaching it keeps
        // the builder from holding a pointer to a stream that is gone; the error path does the
        // same.
        caller->setSpParm(nullptr);
        if (options & TQ_LU_CHECKIN) sessionOfKYT(*_ds).ops().checkIn(document);
    } catch (TQException& e) {
        if (caller != nullptr) {
            caller->closeStatement();
            caller->setSpParm(nullptr);
        }
        _rollbackQuietly();
        e.addLocation(vloLocation({kFile, fn, __LINE__}));
        throw;
    }
    _trace(" - ", "_changeSMS");
}

// Moves each marked part and writes its group into the request; unmarked parts are skipped. The
// return value is the number of groups written, which _changeSMS passes on as the number of items.
// A null collection gives 0.
int PCreateUpdateDocKYT::_updateObjData(PSpParmKYT* parm, TQParts* parts) {
    const char* fn = "PCreateUpdateDocKYT::_updateObjData";
    _trace(" + ", "_updateObjData");
    int count = 0;
    std::unique_ptr<tqIterator> it(parts != nullptr ? parts->createIterator() : nullptr);
    if (parts != nullptr && it == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {kFile, fn, __LINE__});
    while (it != nullptr && it->more()) {
        TQAny* element = it->next();
        auto* part = element != nullptr ? asPart(static_cast<tqDataObjectBase*>(element->value())) : nullptr;
        if (part == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {kFile, fn, __LINE__});
        if (!partChangeSMSRequested(part)) continue;
        PResourceMetaKYT* meta = part->_getResourceMeta();
        TQPidKYT* pid = pidOf(part);
        if (meta == nullptr || pid == nullptr) vloRaiseKYT<TQDatastoreError>(3854, {kFile, fn, __LINE__});
        pid->setVersionNumber(static_cast<const char*>(TQString(meta->getUpdateState())));
        // The move has to come before storeRMSystemAttrs, because the attributes sent below are to
        // describe the object where it now is.
        part->_changeStorage();
        const short version = meta->getUpdateState();
        parm->store(kRelease, kClientRelease);
        parm->store(kReplicationFlag, static_cast<short>(0));
        TQString room;
        parm->store(kItemId, PPidReadKYT::text(*pid, PPidReadKYT::itemId, room).GetString());
        parm->store(kVersion, version);
        parm->store(kVersion, version);
        parm->store(kCheckIn, static_cast<short>(1));
        parm->store(kNumOfAttrs, static_cast<short>(2));
        meta->storeRMSystemAttrs(parm);
        // Stays 0 unless the part has class id 2 and is a TQTextKYT. The flag is sent in either
        // case, and a value above 0 announces one more structure, which is written directly after
        // it.
        short searchable = 0;
        if (part->getXDOClassId() == 2)
            if (auto* text = dynamic_cast<TQTextKYT*>(part)) searchable = text->getTextSearchable();
        parm->store(kNUVRefFlag, searchable);
        if (searchable > 0) PBuildCreateUpdateStructKYT::_createNUVRefStruct(parm, part);
        ++count;
    }
    _trace(" - ", "_updateObjData");
    return count;
}

void PCreateUpdateDocKYT::_resetAttrs(TQDDO* document) { _resetAttrs(document, nullptr); }

// For callers with no finished calls to draw on: the parts are looked up afresh, and the children
// are walked whether or not there are any.
void PCreateUpdateDocKYT::_resetAttrs(TQDDO* document, TQItemTypeViewDefKYT* known) {
    _resetAttrs(document, known, false, getParts(document));
}

// Takes over what the two calls found out. An update that skipped the procedure has left no
// builder and no view, so childless is false and the view is read again in the overload below.
void PCreateUpdateDocKYT::_resetAttrs(TQDDO* document, const DocumentCalls& calls) {
    // The document's final call walked its child collections by the same
    // view just before; an empty one has no child whose flags to reset.
    const bool childless = calls.builder.has_value() && calls.view.def != nullptr &&
                           calls.builder->foundChildless(document);
    // Their parts collection, found for them, is the document's still.
    _resetAttrs(document, calls.view.def, childless, calls.partsFound ? calls.parts : getParts(document));
}

// Clears the change flags of the document, of its child components and of the parts' metadata. The
// parts' own data and content flags are not touched here; _extractDocReply resets those after the
// final call.
void PCreateUpdateDocKYT::_resetAttrs(TQDDO* document, TQItemTypeViewDefKYT* known, bool childless, TQParts* parts) {
    const char* fn = "PCreateUpdateDocKYT::_resetAttrs";
    _trace(" + ", "_resetAttrs");
    HeldView read;
    // Filled just when the caller has no view to lend, and freed on leaving if the lookup says so.
    // A lent view stays with its owner.
    if (known == nullptr) read.def = PItemRequestKYT::getItemTypeViewDefFromDDO(document, _dsDef, read.mustDelete);
    TQItemTypeViewDefKYT* view = known != nullptr ? known : read.def;
    if (view == nullptr) vloRaiseKYT<TQDatastoreError>(3886, {kFile, fn, __LINE__});
    document->resetDataChanged();
    if (!childless && view->hasSubEntities()) {
        // Only the children's flags are reset: the collections' checks ran
        // when the document was written, and an empty collection has none.
        long count = 0;
        std::unique_ptr<TQString[]> names(view->listSubEntityNames(112, count));
        for (long c = 0; c < count; ++c) {
            tqCollection* children = PItemRequestKYT::getChildCollectionFromDDO(names[c], document);
            if (children == nullptr || children->cardinality() == 0) continue;
            std::unique_ptr<tqIterator> it(children->createIterator());
            while (it != nullptr && it->more()) {
                TQAny* element = it->next();
                // An element that is empty or not a TQDDO is skipped without an error, unlike in
                // eachOf.
                auto* child = element != nullptr ? vloExactCast<TQDDO>(static_cast<tqDataObjectBase*>(element->value())) : nullptr;
                if (child != nullptr) child->resetDataChanged();
            }
        }
    }
    if (parts != nullptr) {
        eachOf<TQLobKYT>(parts, fn, [](TQLobKYT* part) {
            // A part without a metadata record has nothing to clear and is passed over.
            if (PResourceMetaKYT* meta = part->_getResourceMeta()) {
                meta->setMetaChanged(0);
                meta->setOrgFileNameChanged(0);
                meta->clearResAttrsToUpdate();
            }
        });
    }
    _trace(" - ", "_resetAttrs");
}

// Finds the parts collection under the data item "TQParts". It answers null for a null object, for
// a missing item, where the id is 0, and for an item that does not hold a collection, so callers
// must expect null. The callers here do not free the result.
TQParts* PCreateUpdateDocKYT::getParts(TQDDO* ddo) {
    if (ddo == nullptr) return nullptr;
    const unsigned short id = ddo->dataId("TQParts");
    if (id == 0) return nullptr;
    const TQAny held = ddo->getData(id);
    if (held.typeCode() != TQAny::tc_collection) return nullptr;
    return vloExactCast<TQParts>(static_cast<tqCollection*>(held));
}
