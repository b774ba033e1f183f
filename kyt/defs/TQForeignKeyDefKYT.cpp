#include "TQForeignKeyDefKYT.h"

#include <algorithm>

#include "TQAny.h"
#include "TQSequentialCollection.h"

TQForeignKeyDefKYT::TQForeignKeyDefKYT(tqDatastore* datastore) : _datastore(datastore) {}

TQForeignKeyDefKYT::TQForeignKeyDefKYT(const TQForeignKeyDefKYT& other) = default;

TQForeignKeyDefKYT::~TQForeignKeyDefKYT() = default;

tqDatastore* TQForeignKeyDefKYT::getDatastore() const { return _datastore; }
TQString TQForeignKeyDefKYT::getConstraintName() const { return _constraintName; }
void TQForeignKeyDefKYT::setConstraintName(const char* name) { _constraintName = name ? name : ""; }
TQString TQForeignKeyDefKYT::getSourceCompTypeName() const { return _sourceCompTypeName; }
void TQForeignKeyDefKYT::setSourceCompTypeName(const char* name) { _sourceCompTypeName = name ? name : ""; }

void TQForeignKeyDefKYT::addForeignKeyAttr(long sequence, const char* sourceAttr, const char* targetAttr) {
    _pairs.push_back({sequence, TQString(sourceAttr ? sourceAttr : ""), TQString(targetAttr ? targetAttr : "")});
    std::stable_sort(_pairs.begin(), _pairs.end(), [](const Pair& a, const Pair& b) { return a.sequence < b.sequence; });
}

tqCollection* TQForeignKeyDefKYT::listForeignKeyAttrInfo() const {
    tqCollection* list = new TQSequentialCollection();
    for (const Pair& p : _pairs) {
        TQString* triple = new TQString[3];
        triple[0] = TQString(p.sequence);
        triple[1] = p.source;
        triple[2] = p.target;
        list->addElement(TQAny(static_cast<void*>(triple)));
    }
    return list;
}
