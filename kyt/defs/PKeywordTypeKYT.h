#pragma once
// Link, semantic and event types are NLS keywords of one class each: they
// reach the library server through the datastore definition, and their
// descriptions in other languages are read and written the same way.
#include <memory>

#include "PThrow.h"
#include "TQDatastoreDefKYT.h"
#include "TQException.h"
#include "TQKeywordTypeValueKYT.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQString.h"
#include "tqDatastore.h"

namespace pkeywordtype {

// TQDatastoreError 310, raised at the caller's site, without a datastore or
// without a connector definition behind it.
inline TQDatastoreDefKYT* definitionOf(tqDatastore* datastore, const PThrowSite& site) {
    auto* def = datastore != nullptr ? dynamic_cast<TQDatastoreDefKYT*>(datastore->datastoreDef()) : nullptr;
    if (def == nullptr) vloRaiseCore<TQDatastoreError>(310, site, "");
    return def;
}

// Writes the keyword's description in one language; the type's own
// description is left as it is.
inline void setDescription(TQDatastoreDefKYT* def, tqDatastore* datastore, const TQString& name, short keywordClass,
                           long code, const char* description, const char* languageCode) {
    auto keyword = std::make_unique<TQNLSKeywordDefKYT>(datastore);
    keyword->setName(name);
    keyword->setDescription(description);
    keyword->setClass(keywordClass);
    keyword->setCode(code);
    keyword->setLanguageCode(languageCode);
    def->setDescription(keyword.get());
}

}  // namespace pkeywordtype

// The calls of link, semantic and event types, instantiated in each type's
// source after its sites (VLO_KYT_KEYWORD_TYPE_SOURCE below for link and
// semantic types); they raise at that source's sites.
template <class Type>
TQString TQDescribedKeywordTypeKYT<Type>::getDescription(const char* languageCode) {
    return _descriptionIn(_sites.keywordClass, languageCode, {_sites.file, _sites.getDescription, _sites.line});
}

template <class Type>
void TQDescribedKeywordTypeKYT<Type>::setDescription(const char* description, const char* languageCode) {
    _describeIn(_sites.keywordClass, description, languageCode, {_sites.file, _sites.setDescription, _sites.line});
}

namespace pkeywordtype {

// The datastore definition of a type bound to a datastore, raising at the
// type's site for `function`; null for a type bound to none.
inline TQDatastoreDefKYT* boundDefinition(tqDatastore* datastore, const PKeywordTypeSitesKYT& sites,
                                          const char* function) {
    return datastore != nullptr ? definitionOf(datastore, {sites.file, function, sites.line}) : nullptr;
}

}  // namespace pkeywordtype

template <class Type>
long TQDefinedKeywordTypeKYT<Type>::add() {
    auto* def = pkeywordtype::boundDefinition(this->getDatastore(), this->_sites, this->_sites.add);
    return def != nullptr ? def->add(static_cast<Type*>(this)) : 0;
}

template <class Type>
void TQDefinedKeywordTypeKYT<Type>::del() {
    auto* def = pkeywordtype::boundDefinition(this->getDatastore(), this->_sites, this->_sites.del);
    if (def != nullptr) def->del(static_cast<Type*>(this));
}

template <class Type>
void TQDefinedKeywordTypeKYT<Type>::update() {
    auto* def = pkeywordtype::boundDefinition(this->getDatastore(), this->_sites, this->_sites.update);
    if (def != nullptr) def->update(static_cast<Type*>(this));
}

// The sites of a keyword type, named in its own source: this file, the
// keyword class and the function names.
#define VLO_KYT_KEYWORD_TYPE_SITES(Type, keywordClass)                                            \
    template <>                                                                                   \
    const PKeywordTypeSitesKYT TQDescribedKeywordTypeKYT<Type>::_sites{                           \
        PSourceLocation::current().file_name(), PSourceLocation::current().line(), keywordClass, \
        #Type "::add", #Type "::del", #Type "::update", #Type "::getDescription",                 \
        #Type "::setDescription"};                                                                \
    template class TQDescribedKeywordTypeKYT<Type>

// The whole source of a link or a semantic type: its sites, the calls and
// the special members.
#define VLO_KYT_KEYWORD_TYPE_SOURCE(Type, keywordClass)                        \
    VLO_KYT_KEYWORD_TYPE_SITES(Type, keywordClass);                            \
    template class TQDefinedKeywordTypeKYT<Type>;                              \
    Type::Type(tqDatastore* datastore) : TQDefinedKeywordTypeKYT(datastore) {} \
    Type::Type(const Type& other) : TQDefinedKeywordTypeKYT(other) {}          \
    Type::~Type() = default
