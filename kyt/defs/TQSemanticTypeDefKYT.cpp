#include "TQSemanticTypeDefKYT.h"

#include "PKeywordTypeKYT.h"
#include "TQDatastoreDefKYT.h"
#include "tqDatastore.h"

namespace {

constexpr short kKeywordClass = 14;

}  // namespace

TQSemanticTypeDefKYT::TQSemanticTypeDefKYT(tqDatastore* datastore) : _datastore(datastore), _code(0), _languageCode("ENU") {}
TQSemanticTypeDefKYT::TQSemanticTypeDefKYT(const TQSemanticTypeDefKYT& other)
    : _datastore(other._datastore),
      _code(other._code),
      _name(other._name),
      _description(other._description),
      _languageCode(other._languageCode) {}
TQSemanticTypeDefKYT::~TQSemanticTypeDefKYT() = default;

tqDatastore* TQSemanticTypeDefKYT::getDatastore() const { return _datastore; }
long TQSemanticTypeDefKYT::getCode() const { return _code; }
void TQSemanticTypeDefKYT::setCode(long code) { _code = code; }
TQString TQSemanticTypeDefKYT::getName() const { return _name; }
void TQSemanticTypeDefKYT::setName(const char* name) { _name = name ? name : ""; }
TQString TQSemanticTypeDefKYT::getDescription() const { return _description; }
void TQSemanticTypeDefKYT::setDescription(const char* description) { _description = description ? description : ""; }
TQString TQSemanticTypeDefKYT::getLanguageCode() const { return _languageCode; }
void TQSemanticTypeDefKYT::setLanguageCode(const char* languageCode) { _languageCode = languageCode ? languageCode : ""; }

long TQSemanticTypeDefKYT::add() {
    if (_datastore == nullptr) return 0;
    return pkeywordtype::definitionOf(_datastore, "TQSemanticTypeDefKYT::add", __FILE__, __LINE__)->add(this);
}
void TQSemanticTypeDefKYT::del() {
    if (_datastore != nullptr)
        pkeywordtype::definitionOf(_datastore, "TQSemanticTypeDefKYT::del", __FILE__, __LINE__)->del(this);
}
void TQSemanticTypeDefKYT::update() {
    if (_datastore != nullptr)
        pkeywordtype::definitionOf(_datastore, "TQSemanticTypeDefKYT::update", __FILE__, __LINE__)->update(this);
}

TQString TQSemanticTypeDefKYT::getDescription(const char* languageCode) {
    return pkeywordtype::definitionOf(_datastore, "TQSemanticTypeDefKYT::getDescription", __FILE__, __LINE__)
        ->getDescription(kKeywordClass, _code, languageCode);
}

void TQSemanticTypeDefKYT::setDescription(const char* description, const char* languageCode) {
    TQDatastoreDefKYT* def =
        pkeywordtype::definitionOf(_datastore, "TQSemanticTypeDefKYT::setDescription", __FILE__, __LINE__);
    pkeywordtype::setDescription(def, _datastore, _name, kKeywordClass, _code, description, languageCode);
}
