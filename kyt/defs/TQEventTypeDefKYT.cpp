#include "TQEventTypeDefKYT.h"

#include "PAdministrationKYT.h"
#include "PThrow.h"
#include "TQDatastoreDefKYT.h"
#include "TQEventMgmtKYT.h"
#include "TQException.h"
#include "tqDatastore.h"

TQEventTypeDefKYT::TQEventTypeDefKYT(tqDatastore* datastore) : TQKeywordTypeValueKYT(datastore), _eventMgmt(nullptr) {}

TQEventTypeDefKYT::TQEventTypeDefKYT(const TQEventTypeDefKYT& other)
    : TQKeywordTypeValueKYT(other), _eventMgmt(other._eventMgmt) {}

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

TQString TQEventTypeDefKYT::getDescription(const char* languageCode) {
    return _descriptionIn(16, languageCode, "TQEventTypeDefKYT::getDescription");
}

void TQEventTypeDefKYT::setDescription(const char* description, const char* languageCode) {
    _describeIn(16, description, languageCode, "TQEventTypeDefKYT::setDescription");
}
