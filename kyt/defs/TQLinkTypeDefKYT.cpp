#include "TQLinkTypeDefKYT.h"

#include "PKeywordTypeKYT.h"
#include "TQDatastoreDefKYT.h"
#include "tqDatastore.h"

namespace {

constexpr short kKeywordClass = 4;

}  // namespace

TQLinkTypeDefKYT::TQLinkTypeDefKYT(tqDatastore* datastore) : _datastore(datastore), _code(0), _languageCode("ENU") {}
TQLinkTypeDefKYT::TQLinkTypeDefKYT(const TQLinkTypeDefKYT& other)
    : _datastore(other._datastore),
      _code(other._code),
      _name(other._name),
      _description(other._description),
      _languageCode(other._languageCode) {}
TQLinkTypeDefKYT::~TQLinkTypeDefKYT() = default;

tqDatastore* TQLinkTypeDefKYT::getDatastore() const { return _datastore; }
long TQLinkTypeDefKYT::getCode() const { return _code; }
void TQLinkTypeDefKYT::setCode(long code) { _code = code; }
TQString TQLinkTypeDefKYT::getName() const { return _name; }
void TQLinkTypeDefKYT::setName(const char* name) { _name = name ? name : ""; }
TQString TQLinkTypeDefKYT::getDescription() const { return _description; }
void TQLinkTypeDefKYT::setDescription(const char* description) { _description = description ? description : ""; }
TQString TQLinkTypeDefKYT::getLanguageCode() const { return _languageCode; }
void TQLinkTypeDefKYT::setLanguageCode(const char* languageCode) { _languageCode = languageCode ? languageCode : ""; }

long TQLinkTypeDefKYT::add() {
    if (_datastore == nullptr) return 0;
    return pkeywordtype::definitionOf(_datastore, "TQLinkTypeDefKYT::add", __FILE__, __LINE__)->add(this);
}
void TQLinkTypeDefKYT::del() {
    if (_datastore != nullptr)
        pkeywordtype::definitionOf(_datastore, "TQLinkTypeDefKYT::del", __FILE__, __LINE__)->del(this);
}
void TQLinkTypeDefKYT::update() {
    if (_datastore != nullptr)
        pkeywordtype::definitionOf(_datastore, "TQLinkTypeDefKYT::update", __FILE__, __LINE__)->update(this);
}

TQString TQLinkTypeDefKYT::getDescription(const char* languageCode) {
    return pkeywordtype::definitionOf(_datastore, "TQLinkTypeDefKYT::getDescription", __FILE__, __LINE__)
        ->getDescription(kKeywordClass, _code, languageCode);
}

void TQLinkTypeDefKYT::setDescription(const char* description, const char* languageCode) {
    TQDatastoreDefKYT* def =
        pkeywordtype::definitionOf(_datastore, "TQLinkTypeDefKYT::setDescription", __FILE__, __LINE__);
    pkeywordtype::setDescription(def, _datastore, _name, kKeywordClass, _code, description, languageCode);
}
