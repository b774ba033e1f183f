/*
 * Deletes a set of items in one "KYTDELETEITEM" call and keeps the DDOs in memory in step with the
 * result. The work runs in two passes: the first marks every DDO as not deleted and collects them
 * in a vector, the second stores one element group for each from that vector. After the call has
 * succeeded, the same vector is used to mark the DDOs deleted and to remove links to them. The
 * option check and its message text are shared with PDeleteDocKYT.
 */
#include "PDeleteItemAndLinksKYT.h"

#include <memory>
#include <vector>

#include "KYTStatement.h"
#include "PClsEnvKYT.h"
#include "PDeleteStepsKYT.h"
#include "PLinkCRUDKYT.h"
#include "PLogManagerKYT.h"
#include "PParmElementsKYT.h"
#include "PRaiseKYT.h"
#include "PSessionKYT.h"
#include "PSpParmKYT.h"
#include "PThrow.h"
#include "PTxManagerKYT.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQSequentialCollection.h"
#include "tqAbstractItemCRUDKYT.h"
#include "tqCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

using namespace parmelement;

namespace {


// The USAGE ERROR text of a deletion that a restrict delete rule refused.
const char* const kRestrictText =
    "\n USAGE ERROR:  Deletion of this item violates a"
    " foreign key constraint delete rule that is set to restrict."
    " This is most likely a result of a user-defined foreign key"
    " constraint, reference attribute delete rule, or child"
    " component delete rule.  In order to successfully delete"
    " this item, delete or remove all references to other items"
    " or components that would be subject to this referencial"
    " constraint 'restrict' delete rule.  Please be advised that"
    " the purpose of this delete rule specification was most"
    " likely to prevent deletion while such references exist or"
    " to require intentional removal or deletion of such"
    " referenced items or components.";

}  // namespace

// Compares whole values and does not test bits, so options combined into a value outside these
// four are refused. Returns 1 or 0.
int PDeleteItemAndLinksKYT::isValidOption(long option) {
    return option == 0 || option == TQ_KYT_DELETE_ALL_VERSIONS || option == TQ_LU_DESTROY_DELETE ||
                   option == TQ_KYT_DESTROY_ALL_VERSIONS
               ? 1
               : 0;
}

// Inserted into error 312 by both deleters. It must list the same options as isValidOption; the
// leading blanks separate it from the message before it.
const char* PDeleteItemAndLinksKYT::validOptionsText() {
    return "  Valid options are: 0, TQ_KYT_DELETE_ALL_VERSIONS, TQ_LU_DESTROY_DELETE,"
           " and TQ_KYT_DESTROY_ALL_VERSIONS.";
}

namespace {

// The manager is left unnamed because it is not checked here; the parameter exists to fit the
// function type that the base constructor takes.
TQDatastoreKYT* connectedForItems(tqDatastore* datastore, PTxManagerKYT*) {
    return deletesteps::connected(datastore, "PDeleteItemAndLinksKYT::PDeleteItemAndLinksKYT");
}

}  // namespace

PDeleteItemAndLinksKYT::PDeleteItemAndLinksKYT(tqDatastore* datastore, PTxManagerKYT* txManager)
    : PDeleteWorkerKYT(datastore, txManager, "PDeleteItemAndLinksKYT", &connectedForItems) {}

PDeleteItemAndLinksKYT::~PDeleteItemAndLinksKYT() = default;

// A single item takes the same path as many: _deleteOne wraps it and the lambda forwards to the
// collection overload with the caller's option.
void PDeleteItemAndLinksKYT::deleteItem(tqDataObject* item, long option) {
    _deleteOne(item, "PDeleteItemAndLinksKYT::deleteItem(tqDataObject*)",
               [&](tqCollection* items) { deleteItem(items, option); });
}

void PDeleteItemAndLinksKYT::deleteItem(tqCollection* items, long option) {
    const char* fn = "PDeleteItemAndLinksKYT::deleteItem";
    // Built before the null check, so even a refused call shows its arguments in the trace. Three
    // items with option 0 read "(tqCollection[3],option=0)".
    const TQString args = items == nullptr
                              ? TQString("(tqCollection=NULL,option=") + TQString(option) + ")"
                              : TQString("(tqCollection[") + TQString(static_cast<long>(items->cardinality())) +
                                    "],option=" + TQString(option) + ")";
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(TQString(" + ") + fn + args);
    if (items == nullptr || items->cardinality() == 0) vloRaiseCore<TQUsageError>(385, fn, "");
    if (!isValidOption(option)) vloRaiseCore<TQUsageError>(312, fn, validOptionsText());
    tqAbstractItemCRUDKYT base(_ds, _tx);
    // First pass, before anything is sent: every DDO counts as not deleted.
    const std::vector<TQDDO*> ddos =
        deletesteps::markNotDeleted(items, base, "\nIterator of tqCollection is not created.", fn);
    // The server is told this count while the groups come from ddos, so the two have to agree.
    short count = static_cast<short>(items->cardinality());

    short zero = 0;
    // The count and the zero are bound by address and must outlive the call. The first callback
    // fills the request, the second judges the reply.
    deletesteps::callInImplicitTx(
        _tx, _ds, _connectHandle, "KYTDELETEITEM", {{10, &count}, {13, &zero}},
        [&](KYT::Statement&, PSpParmKYT& parms) {
            // Second pass: one element group per item.
            for (TQDDO* ddo : ddos)
                deletesteps::storeDeletion(
                    parms, ddo, option, _log, "\n\tPDeleteItemAndLinksKYT::deleteItem() ", "",
                    [&](const TQString& itemId, short version) {
                        // These five values are the same for each item and follow the common
                        // fields written by storeDeletion. The trace text below spells them out as
                        // literals, so a change here needs the same change there.
                        parms.store(kDeleteParent, static_cast<short>(0));
                        parms.store(kParentLinkType, static_cast<short>(0));
                        parms.store(kDeleteChild, static_cast<short>(1));
                        parms.store(kChildLinkType, static_cast<short>(0));
                        parms.store(kForceDelete, static_cast<short>(1));
                        if (_log->isEnabled_trace()) {
                            _trace = TQString(" --itemId: ") + itemId + " --versionId: " + TQString(version) +
                                     " --deleteParent: 0 --ParentLinkType: 0 --deleteChild: 1 --childLinkType: 0"
                                     " --forceDelete: 1";
                            _log->trace(_trace);
                        }
                    },
                    fn);
            // Bound once, after the loop, so that the parameter covers the groups of all items.
            parms.bind(11, KYT::PARAM_IN);
        },
        [&](PSpParmKYT& parms) {
            const long rc = parms.returnCode();
            const TQString state = parms.getState();
            if (rc != 0) {
                const PThrowSite site{fn};
                const TQLogMessageInserts& none = PCoreStatics::emptyInserts();
                // Both codes must match: 7015 with -532 logs the long restrict text and raises
                // 3972, while 7015 with any other SQL code gets the general message for rc.
                if (rc == 7015 && parms.extReturnCode() == -532) {
                    if (_log->isEnabled_error()) _log->error(kRestrictText);
                    vloRaise<TQException>(PClsEnvKYT::gantryMsg(3972), 3972, site, none, rc, state);
                }
                vloRaise<TQException>(
                    tqAbstractItemCRUDKYT::getErrorMessageKYT(static_cast<int>(rc)),
                    static_cast<unsigned long>(tqAbstractItemCRUDKYT::getErrorMessageIdKYT(static_cast<int>(rc))), site,
                    none, rc, state);
            }
            // Reached only when rc is 0, since both branches above raise.
            parms.extractLobParameters();
        },
        false, fn);

    // Only now are the items gone: mark them, and take the links that
    // pointed at them out of the other DDOs in memory.
    deletesteps::markDeleted(ddos, base, _linkWorker, _log, fn);
    // An exception skips this line, so an entry trace without its exit marks a deletion that
    // failed.
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(TQString(" - ") + fn + args);
}
