#include "TQLinkTypeDefKYT.h"

#include <memory>

#include "PThrow.h"
#include "TQDatastoreDefKYT.h"
#include "TQException.h"
#include "TQNLSKeywordDefKYT.h"
#include "tqDatastore.h"

namespace {

constexpr short kKeywordClass = 4;

TQDatastoreDefKYT* definitionOf(tqDatastore* datastore, const char* function) {
    auto* def = datastore != nullptr ? dynamic_cast<TQDatastoreDefKYT*>(datastore->datastoreDef()) : nullptr;
    if (def == nullptr) vloRaiseCore<TQDatastoreError>(310, function, __FILE__, __LINE__, "");
    return def;
}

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
    return definitionOf(_datastore, "TQLinkTypeDefKYT::add")->add(this);
}
void TQLinkTypeDefKYT::del() {
    if (_datastore != nullptr) definitionOf(_datastore, "TQLinkTypeDefKYT::del")->del(this);
}
void TQLinkTypeDefKYT::update() {
    if (_datastore != nullptr) definitionOf(_datastore, "TQLinkTypeDefKYT::update")->update(this);
}

TQString TQLinkTypeDefKYT::getDescription(const char* languageCode) {
    return definitionOf(_datastore, "TQLinkTypeDefKYT::getDescription")->getDescription(kKeywordClass, _code, languageCode);
}

void TQLinkTypeDefKYT::setDescription(const char* description, const char* languageCode) {
    TQDatastoreDefKYT* def = definitionOf(_datastore, "TQLinkTypeDefKYT::setDescription");
    auto keyword = std::make_unique<TQNLSKeywordDefKYT>(_datastore);
    keyword->setName(_name);
    keyword->setDescription(description);
    keyword->setClass(kKeywordClass);
    keyword->setCode(_code);
    keyword->setLanguageCode(languageCode);
    def->setDescription(keyword.get());
}
