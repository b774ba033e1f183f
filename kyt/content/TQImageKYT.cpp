#include "TQImageKYT.h"

#include <new>

#include "PLobResourceKYT.h"
#include "TQDatastoreKYT.h"

TQImageKYT::TQImageKYT() : TQLobKYT() { _setup(); }
TQImageKYT::TQImageKYT(TQDatastoreKYT* ds) : TQLobKYT(ds) { _setup(); }
TQImageKYT::TQImageKYT(TQDatastoreKYT* ds, TQByteArray* content) : TQLobKYT(ds, content) { _setup(); }

void TQImageKYT::_setup() {
    tqResource::setClassName("TQImageKYT");
    _getResourceMeta()->setObjectType(3);
}

tqXDO* TQImageKYT::cloneSkeleton() {
    auto* ds = dynamic_cast<TQDatastoreKYT*>(getDatastore());
    return _finishSkeleton(new (std::nothrow) TQImageKYT(ds), "TQImageKYT", "TQImageKYT::cloneSkeleton");
}
