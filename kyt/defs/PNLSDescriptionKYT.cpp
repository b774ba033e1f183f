#include "PNLSDescriptionKYT.h"

#include "TQNLSKeywordDefKYT.h"

PNLSDescriptionKYT::PNLSDescriptionKYT() : _keyword(nullptr), _changed(false) {}

PNLSDescriptionKYT::PNLSDescriptionKYT(const PNLSDescriptionKYT& source, tqDatastore* datastore)
    : _keyword(nullptr), _changed(source._changed) {
    if (source._keyword == nullptr) return;
    _keyword = new TQNLSKeywordDefKYT(datastore);
    _keyword->setCode(source._keyword->getCode());
    _keyword->setClass(source._keyword->getClass());
    _keyword->setLanguageCode(source._keyword->getLanguageCode());
    _keyword->setName(source._keyword->getName());
    _keyword->setDescription(source._keyword->getDescription());
}

PNLSDescriptionKYT::~PNLSDescriptionKYT() { delete _keyword; }

TQNLSKeywordDefKYT* PNLSDescriptionKYT::keywordObject() const { return _keyword; }

TQNLSKeywordDefKYT* PNLSDescriptionKYT::keyword(tqDatastore* datastore) {
    if (_keyword == nullptr) _keyword = new TQNLSKeywordDefKYT(datastore);
    return _keyword;
}

bool PNLSDescriptionKYT::isChanged() const { return _changed; }
void PNLSDescriptionKYT::setChanged(bool changed) { _changed = changed; }
