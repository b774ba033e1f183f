#include "TQKeywordTypeValueKYT.h"

#include "PKeywordTypeKYT.h"
#include "TQDatastoreDefKYT.h"
#include "tqDatastore.h"

TQKeywordTypeValueKYT::TQKeywordTypeValueKYT(tqDatastore* datastore)
    : _datastore(datastore), _code(0), _languageCode("ENU") {}
TQKeywordTypeValueKYT::TQKeywordTypeValueKYT(const TQKeywordTypeValueKYT& other)
    : _datastore(other._datastore),
      _code(other._code),
      _name(other._name),
      _description(other._description),
      _languageCode(other._languageCode) {}
TQKeywordTypeValueKYT::~TQKeywordTypeValueKYT() = default;

tqDatastore* TQKeywordTypeValueKYT::getDatastore() const { return _datastore; }
long TQKeywordTypeValueKYT::getCode() const { return _code; }
void TQKeywordTypeValueKYT::setCode(long code) { _code = code; }
TQString TQKeywordTypeValueKYT::getName() const { return _name; }
void TQKeywordTypeValueKYT::setName(const char* name) { _name = name ? name : ""; }
TQString TQKeywordTypeValueKYT::getDescription() const { return _description; }
void TQKeywordTypeValueKYT::setDescription(const char* description) { _description = description ? description : ""; }
TQString TQKeywordTypeValueKYT::getLanguageCode() const { return _languageCode; }
void TQKeywordTypeValueKYT::setLanguageCode(const char* languageCode) {
    _languageCode = languageCode ? languageCode : "";
}

TQString TQKeywordTypeValueKYT::_descriptionIn(short keywordClass, const char* languageCode, const PThrowSite& site) {
    return pkeywordtype::definitionOf(_datastore, site)->getDescription(keywordClass, _code, languageCode);
}

void TQKeywordTypeValueKYT::_describeIn(short keywordClass, const char* description, const char* languageCode,
                                        const PThrowSite& site) {
    TQDatastoreDefKYT* def = pkeywordtype::definitionOf(_datastore, site);
    pkeywordtype::setDescription(def, _datastore, _name, keywordClass, _code, description, languageCode);
}
