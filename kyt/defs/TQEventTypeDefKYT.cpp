#include "TQEventTypeDefKYT.h"

#include "PAdministrationKYT.h"
#include "PKeywordTypeKYT.h"
#include "PThrow.h"
#include "TQDatastoreDefKYT.h"
#include "TQEventMgmtKYT.h"
#include "TQException.h"
#include "tqDatastore.h"

// The descriptions in other languages are those of keyword class 16.
VLO_KYT_KEYWORD_TYPE_SITES(TQEventTypeDefKYT, 16);

TQEventTypeDefKYT::TQEventTypeDefKYT(tqDatastore* datastore)
    : TQDescribedKeywordTypeKYT(datastore), _eventMgmt(nullptr) {}

TQEventTypeDefKYT::TQEventTypeDefKYT(const TQEventTypeDefKYT& other)
    : TQDescribedKeywordTypeKYT(other), _eventMgmt(other._eventMgmt) {}

TQEventTypeDefKYT::~TQEventTypeDefKYT() = default;

void TQEventTypeDefKYT::_bindEventMgmt() {
    if (getDatastore() == nullptr || _eventMgmt != nullptr) return;
    try {
        auto* def = dynamic_cast<TQDatastoreDefKYT*>(getDatastore()->datastoreDef());
        if (def == nullptr) return;
        _eventMgmt = def->administration()->eventManagement();
    } catch (TQException&) {
        // Without a management object the change is refused below.
    }
}

// An event type that cannot reach a management object is refused as an
// unconnected one rather than used through a null pointer.
TQEventMgmtKYT* TQEventTypeDefKYT::_management(const char* function) {
    _bindEventMgmt();
    if (_eventMgmt == nullptr) vloRaiseCore<TQDatastoreError>(310, function, "");
    return _eventMgmt;
}

void TQEventTypeDefKYT::add() { _management("TQEventTypeDefKYT::add")->add(this); }
void TQEventTypeDefKYT::del() { _management("TQEventTypeDefKYT::del")->del(this); }
void TQEventTypeDefKYT::update() { _management("TQEventTypeDefKYT::update")->update(this); }
