#include "TQEventTypeDefKYT.h"

#include "PAdministrationKYT.h"
#include "PKeywordTypeKYT.h"
#include "PThrow.h"
#include "TQDatastoreDefKYT.h"
#include "TQEventMgmtKYT.h"
#include "TQException.h"
#include "tqDatastore.h"

TQEventTypeDefKYT::TQEventTypeDefKYT(tqDatastore* datastore)
    : _eventMgmt(nullptr), _datastore(datastore), _code(0), _languageCode("ENU") {}

TQEventTypeDefKYT::TQEventTypeDefKYT(const TQEventTypeDefKYT& other)
    : _eventMgmt(other._eventMgmt),
      _datastore(other._datastore),
      _code(other._code),
      _name(other._name),
      _description(other._description),
      _languageCode(other._languageCode) {}

TQEventTypeDefKYT::~TQEventTypeDefKYT() = default;

long TQEventTypeDefKYT::getCode() const { return _code; }
void TQEventTypeDefKYT::setCode(long code) { _code = code; }
TQString TQEventTypeDefKYT::getName() const { return _name; }
void TQEventTypeDefKYT::setName(const char* name) { _name = name ? name : ""; }
TQString TQEventTypeDefKYT::getDescription() const { return _description; }
void TQEventTypeDefKYT::setDescription(const char* description) { _description = description ? description : ""; }
TQString TQEventTypeDefKYT::getLanguageCode() const { return _languageCode; }
void TQEventTypeDefKYT::setLanguageCode(const char* code) { _languageCode = code ? code : ""; }

void TQEventTypeDefKYT::_bindEventMgmt() {
    if (_datastore == nullptr || _eventMgmt != nullptr) return;
    try {
        auto* def = dynamic_cast<TQDatastoreDefKYT*>(_datastore->datastoreDef());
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
    if (_eventMgmt == nullptr) vloRaiseCore<TQDatastoreError>(310, function, __FILE__, __LINE__, "");
    return _eventMgmt;
}

void TQEventTypeDefKYT::add() { _management("TQEventTypeDefKYT::add")->add(this); }
void TQEventTypeDefKYT::del() { _management("TQEventTypeDefKYT::del")->del(this); }
void TQEventTypeDefKYT::update() { _management("TQEventTypeDefKYT::update")->update(this); }

TQString TQEventTypeDefKYT::getDescription(const char* languageCode) {
    return pkeywordtype::definitionOf(_datastore, "TQEventTypeDefKYT::getDescription", __FILE__, __LINE__)
        ->getDescription(16, _code, languageCode);
}

void TQEventTypeDefKYT::setDescription(const char* description, const char* languageCode) {
    TQDatastoreDefKYT* def =
        pkeywordtype::definitionOf(_datastore, "TQEventTypeDefKYT::setDescription", __FILE__, __LINE__);
    pkeywordtype::setDescription(def, _datastore, _name, 16, _code, description, languageCode);
}
