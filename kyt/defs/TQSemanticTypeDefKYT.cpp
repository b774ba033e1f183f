#include "TQSemanticTypeDefKYT.h"

#include <memory>

#include "PThrow.h"
#include "TQDatastoreDefKYT.h"
#include "TQException.h"
#include "TQNLSKeywordDefKYT.h"
#include "tqDatastore.h"

namespace {

constexpr short kKeywordClass = 14;

TQDatastoreDefKYT* definitionOf(tqDatastore* datastore, const char* function) {
    auto* def = datastore != nullptr ? dynamic_cast<TQDatastoreDefKYT*>(datastore->datastoreDef()) : nullptr;
    if (def == nullptr) vloRaiseCore<TQDatastoreError>(310, function, __FILE__, __LINE__, "");
    return def;
}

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
    return definitionOf(_datastore, "TQSemanticTypeDefKYT::add")->add(this);
}
void TQSemanticTypeDefKYT::del() {
    if (_datastore != nullptr) definitionOf(_datastore, "TQSemanticTypeDefKYT::del")->del(this);
}
void TQSemanticTypeDefKYT::update() {
    if (_datastore != nullptr) definitionOf(_datastore, "TQSemanticTypeDefKYT::update")->update(this);
}

TQString TQSemanticTypeDefKYT::getDescription(const char* languageCode) {
    return definitionOf(_datastore, "TQSemanticTypeDefKYT::getDescription")->getDescription(kKeywordClass, _code, languageCode);
}

void TQSemanticTypeDefKYT::setDescription(const char* description, const char* languageCode) {
    TQDatastoreDefKYT* def = definitionOf(_datastore, "TQSemanticTypeDefKYT::setDescription");
    auto keyword = std::make_unique<TQNLSKeywordDefKYT>(_datastore);
    keyword->setName(_name);
    keyword->setDescription(description);
    keyword->setClass(kKeywordClass);
    keyword->setCode(_code);
    keyword->setLanguageCode(languageCode);
    def->setDescription(keyword.get());
}
