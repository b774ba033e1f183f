#pragma once
// The description of a definition in one other language, waiting to be
// written: the keyword object that carries it and whether it changed.
// Attributes, attribute groups and component types hold one each.
#include "vloexport.h"

class TQNLSKeywordDefKYT;
class tqDatastore;

class VLO_EXPORT PNLSDescriptionKYT {
public:
    PNLSDescriptionKYT();
    // The copy's keyword object, when the source has one, is bound to the
    // given datastore.
    PNLSDescriptionKYT(const PNLSDescriptionKYT& source, tqDatastore* datastore);
    ~PNLSDescriptionKYT();

    // Null until first made through keyword().
    TQNLSKeywordDefKYT* keywordObject() const;
    TQNLSKeywordDefKYT* keyword(tqDatastore* datastore);
    bool isChanged() const;
    void setChanged(bool changed);

private:
    PNLSDescriptionKYT(const PNLSDescriptionKYT&) = delete;
    PNLSDescriptionKYT& operator=(const PNLSDescriptionKYT&) = delete;

    TQNLSKeywordDefKYT* _keyword;
    bool _changed;
};
