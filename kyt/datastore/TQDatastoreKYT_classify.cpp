// Folder and document-model tests of a DDO: what its definitions say it is
// (root, document) and how it was shaped (folder and parts collections,
// semantic type).
#include <memory>

#include "PClsEnvKYT.h"
#include "PHeldDefKYT.h"
#include "PLogManagerKYT.h"
#include "PMethodFrameKYT.h"
#include "PRaiseKYT.h"
#include "PThrow.h"
#include "PUtilCRUDKYT.h"
#include "TQAny.h"
#include "TQComponentTypeViewDefKYT.h"
#include "TQItemTypeViewDefKYT.h"
#include "TQDDO.h"
#include "TQDatastoreDefKYT.h"
#include "TQDatastoreKYT.h"
#include "TQFolder.h"
#include "TQPidKYT.h"
#include "tqLog.h"

namespace {

bool hasAttrItem(TQDDO* ddo, const char* name) { return ddo->dataId("ATTR", name) >= 1; }

}  // namespace

void TQDatastoreKYT::_verifyObject(const void* object) {
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" + TQDatastoreKYT::_verifyObject");
    if (_connected == 0) vloRaiseCore<TQDatastoreAccessError>(391, "TQDatastoreKYT::_verifyObject", "");
    if (object == nullptr) vloRaiseCore<TQUsageError>(385, "TQDatastoreKYT::_verifyObject", "");
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" - TQDatastoreKYT::_verifyObject");
}

long TQDatastoreKYT::getSemanticTypeOfDDO(TQDDO* ddo) {
    return static_cast<long>(ddo->getPropertyByName("semantic-type"));
}

short TQDatastoreKYT::getItemTypePropertyOfDDO(TQDDO* ddo) {
    return static_cast<short>(static_cast<unsigned short>(ddo->getPropertyByName("item-type")));
}

int TQDatastoreKYT::isRoot(TQDDO* ddo) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::isRoot(TQDDO * ddo)", [&] {
        if (_datastoreDef == nullptr) datastoreDef();
        TQString objectType = PUtilCRUDKYT::getObjectType(PUtilCRUDKYT::pidOf(ddo), 0);
        PHeldDefKYT<TQComponentTypeDefKYT> view;
        view.def = _viewNamed(objectType, view.mustDelete);
        if (view.def == nullptr) vloRaiseCore<TQUsageError>(400, "TQDatastoreKYT::isRoot", objectType);
        return view.def->isRoot();
    });
}

// Only "no such definition" (5233) means a plain item: a failing server or
// cache must not route a document as a plain item.
int TQDatastoreKYT::isDocument(TQDDO* ddo) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::isDocument(TQDDO * ddo)", [&] {
        if (isConnected() == 0) vloRaiseCore<TQDatastoreError>(310, "TQDatastoreKYT::isDocument", "");
        TQPidKYT* pid = PUtilCRUDKYT::pidOf(ddo);
        if (pid == nullptr) return 0;
        TQString objectType = PUtilCRUDKYT::getObjectType(pid, 0);
        if (_datastoreDef == nullptr) datastoreDef();
        try {
            return _datastoreDef->getEntityClassification(objectType) == 2 ? 1 : 0;
        } catch (const TQUsageError& e) {
            if (e.errorId() != 5233) throw;
            return 0;
        }
    });
}

int TQDatastoreKYT::isSetupLikeKYTFolder(TQDDO* ddo) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::isSetupLikeKYTFolder(TQDDO * ddo)", [&] {
        if (isConnected() == 0)
            vloRaiseCore<TQDatastoreError>(310, "TQDatastoreKYT::isSetupLikeKYTFolder", "");
        if (!isRoot(ddo)) return 0;
        if (getSemanticTypeOfDDO(ddo) != 2) return 0;
        return hasAttrItem(ddo, "TQFolder") ? 1 : 0;
    });
}

int TQDatastoreKYT::isSetupLikeKYTDocumentModelFolder(TQDDO* ddo) {
    return inMethodFrameKYT(_log, "TQDatastoreKYT::isSetupLikeKYTDocumentModelFolder(TQDDO * ddo)", [&] {
        return getSemanticTypeOfDDO(ddo) == 2 && hasAttrItem(ddo, "TQFolder") ? 1 : 0;
    });
}

int TQDatastoreKYT::isSetupLikeKYTDocumentModelDocument(TQDDO* ddo) {
    _verifyObject(ddo);
    if (!isRoot(ddo)) return 0;
    if (getSemanticTypeOfDDO(ddo) != 1) return 0;
    return hasAttrItem(ddo, "TQParts") ? 1 : 0;
}

short TQDatastoreKYT::_classificationOrInvalid(TQDDO* ddo) {
    TQString objectType = ddo->getPidObject()->getObjectType();
    if (_datastoreDef == nullptr) datastoreDef();
    try {
        return _datastoreDef->getEntityClassification(objectType);
    } catch (const TQException&) {
        vloRaiseCore<TQUsageError>(400, "TQDatastoreKYT::isDefinedAsKYTDocumentModel", objectType);
    }
}

int TQDatastoreKYT::isDefinedAsKYTDocumentModel(TQDDO* ddo) {
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" + TQDatastoreKYT::isDefinedAsKYTDocumentModel");
    _verifyObject(ddo);
    int answer = _classificationOrInvalid(ddo) == 2 ? 1 : 0;
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" - TQDatastoreKYT::isDefinedAsKYTDocumentModel");
    return answer;
}

int TQDatastoreKYT::isDefinedAsKYTDocumentModelDocument(TQDDO* ddo) {
    const char* exitLine = " - TQDatastoreKYT::isDefinedAsKYTDocumentModelDocument";
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(" + TQDatastoreKYT::isDefinedAsKYTDocumentModelDocument");
    _verifyObject(ddo);
    int answer = 0;
    if (isRoot(ddo) && _classificationOrInvalid(ddo) == 2) answer = getSemanticTypeOfDDO(ddo) == 1 ? 1 : 0;
    if (_log->isEnabled_trace_entry_exit()) _log->trace_entry_exit(exitLine);
    return answer;
}

void TQDatastoreKYT::setupAsKYTFolder(TQDDO* ddo) {
    inMethodFrameKYT(_log, "TQDatastoreKYT::setupAsKYTFolder(TQDDO * ddo)", [&] {
        if (isConnected() == 0)
            vloRaiseCore<TQDatastoreError>(310, "TQDatastoreKYT::setupAsKYTFolder", "");
        if (isSetupLikeKYTFolder(ddo) == 1) return;
        unsigned short id = ddo->addData("ATTR", "TQFolder");
        ddo->addDataProperty(id, "type", TQAny(static_cast<unsigned short>(1072)));
        std::unique_ptr<TQFolder> folder(new TQFolder());
        ddo->setData(id, TQAny(static_cast<tqCollection*>(folder.get())));
        folder.release();  // the DDO owns it now
    });
}

void TQDatastoreKYT::reSetupAsKYTFolder(TQDDO* ddo) {
    inMethodFrameKYT(_log, "TQDatastoreKYT::reSetupAsKYTFolder(TQDDO * ddo)", [&] {
        if (isRoot(ddo) == 1 && getSemanticTypeOfDDO(ddo) == 2 && isSetupLikeKYTFolder(ddo) == 0) setupAsKYTFolder(ddo);
    });
}
