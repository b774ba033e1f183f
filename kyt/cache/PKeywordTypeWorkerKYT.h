#pragma once
// What the semantic-type and the link-type workers share: both are NLS
// keywords of one class (14, 4) with the same code, name, description and
// language code, read and written through the definition cache.
#include <memory>

#include "PDatastoreDefCacheKYT.h"
#include "PThrow.h"
#include "PVector.h"
#include "TQAny.h"
#include "TQNLSKeywordDefKYT.h"
#include "TQSequentialCollection.h"

namespace PKeywordTypeWorkerKYT {

template <class T>
T* fromKeyword(tqDatastore* datastore, TQNLSKeywordDefKYT* keyword, long code) {
    auto* def = new T(datastore);
    def->setCode(code);
    def->setName(keyword->getName());
    def->setDescription(keyword->getDescription());
    def->setLanguageCode(keyword->getLanguageCode());
    return def;
}

// The keywords in the reverse of the order the read delivers them.
template <class T>
TQSequentialCollection* list(tqDatastore* datastore, PDatastoreDefCacheKYT* cache, short keywordClass) {
    auto* out = new TQSequentialCollection();
    TQAny read = cache->listNLSKeyword(keywordClass, 1, -1, "");
    auto* keywords = static_cast<PVector*>(read.value());
    if (keywords == nullptr) return out;
    for (unsigned long i = keywords->size(); i > 0; --i) {
        auto* keyword = static_cast<TQNLSKeywordDefKYT*>((*keywords)[i - 1]);
        out->addElement(TQAny(static_cast<void*>(fromKeyword<T>(datastore, keyword, keyword->getCode()))));
        delete keyword;
    }
    delete keywords;
    return out;
}

// A new array of the names, last read first; null with count 0 for none.
inline TQString* names(PDatastoreDefCacheKYT* cache, short keywordClass, long& count) {
    count = 0;
    TQAny read = cache->listNLSKeyword(keywordClass, 4, -1, "");
    auto* texts = static_cast<PVector*>(read.value());
    if (texts == nullptr) return nullptr;
    count = static_cast<long>(texts->size());
    TQString* out = count > 0 ? new TQString[count] : nullptr;
    for (long i = 0; i < count; ++i) {
        auto* text = static_cast<TQString*>((*texts)[static_cast<unsigned long>(count - 1 - i)]);
        out[i] = *text;
        delete text;
    }
    delete texts;
    return out;
}

// Action 1 add (answers the new code, also stored in the definition), 2
// update, 3 delete.
template <class T>
long define(tqDatastore* datastore, PDatastoreDefCacheKYT* cache, short keywordClass, T* def, short action) {
    TQNLSKeywordDefKYT keyword(datastore);
    keyword.setName(def->getName());
    keyword.setDescription(def->getDescription());
    keyword.setLanguageCode(def->getLanguageCode());
    keyword.setClass(keywordClass);
    if (action != 1) keyword.setCode(def->getCode());
    const long code = cache->defineNLSKeyword(&keyword, action);
    if (action != 1) return def->getCode();
    def->setCode(code);
    return code;
}

template <class T>
T* byCode(tqDatastore* datastore, PDatastoreDefCacheKYT* cache, short keywordClass, long code) {
    TQAny read = cache->listNLSKeyword(keywordClass, 10, code, "");
    std::unique_ptr<TQNLSKeywordDefKYT> keyword(static_cast<TQNLSKeywordDefKYT*>(read.value()));
    return keyword != nullptr ? fromKeyword<T>(datastore, keyword.get(), code) : nullptr;
}

template <class T>
T* byName(tqDatastore* datastore, PDatastoreDefCacheKYT* cache, short keywordClass, const char* name,
          const char* method) {
    if (name == nullptr) throwUsageError(303, method, "");
    const long code = cache->retrieveID(keywordClass, name);
    return code == -1 ? nullptr : byCode<T>(datastore, cache, keywordClass, code);
}

}  // namespace PKeywordTypeWorkerKYT
