#pragma once
// Link, semantic and event types are NLS keywords of one class each: they
// reach the library server through the datastore definition, and their
// descriptions in other languages are read and written the same way.
#include <memory>

#include "PThrow.h"
#include "TQDatastoreDefKYT.h"
#include "TQException.h"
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
