#include "TQImageKYT.h"

#include <memory>
#include <new>

#include "PClsEnvKYT.h"
#include "PLobResourceKYT.h"
#include "PThrow.h"
#include "TQDatastoreKYT.h"

TQImageKYT::TQImageKYT() : TQLobKYT() { _setup(); }
TQImageKYT::TQImageKYT(TQDatastoreKYT* ds) : TQLobKYT(ds) { _setup(); }
TQImageKYT::TQImageKYT(TQDatastoreKYT* ds, TQByteArray* content) : TQLobKYT(ds, content) { _setup(); }

void TQImageKYT::_setup() {
    tqXDO::setClassName("TQImageKYT");
    _getResourceMeta()->setObjectType(3);
}

tqXDO* TQImageKYT::cloneSkeleton() {
    auto* ds = dynamic_cast<TQDatastoreKYT*>(getDatastore());
    std::unique_ptr<TQImageKYT> clone(new (std::nothrow) TQImageKYT(ds));
    if (!clone)
        vloRaise<TQSystemError>(PClsEnvKYT::gantryMsg(5375), 5375,
                                PThrowSite{"TQImageKYT", "TQImageKYT::cloneSkeleton", __LINE__});
    try {
        clone->tqResource::setPidObject(getPidObject());
        clone->setPartNumber(getPartNumber());
        const unsigned short count = propertyCount();
        for (unsigned short id = 1; id <= count; ++id)
            clone->addProperty(static_cast<char*>(getPropertyName(id)), getProperty(id));
        clone->setNewVersion(getNewVersion());
    } catch (TQUsageError& e) {
        e.addLocation(TQExceptionLocation("TQImageKYT", "TQImageKYT::cloneSkeleton", __LINE__));
        throw;
    }
    return static_cast<tqXDO*>(clone.release());
}
