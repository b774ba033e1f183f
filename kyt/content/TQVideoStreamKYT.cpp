#include "TQVideoStreamKYT.h"

#include <memory>
#include <new>

#include "PClsEnvKYT.h"
#include "PThrow.h"
#include "TQDatastoreKYT.h"

TQVideoStreamKYT::TQVideoStreamKYT() : TQStreamKYT() { _setup(); }
TQVideoStreamKYT::TQVideoStreamKYT(TQDatastoreKYT* ds) : TQStreamKYT(ds) { _setup(); }
TQVideoStreamKYT::TQVideoStreamKYT(TQDatastoreKYT* ds, TQByteArray* content) : TQStreamKYT(ds, content) { _setup(); }

void TQVideoStreamKYT::_setup() { tqXDO::setClassName("TQVideoStreamKYT"); }

tqXDO* TQVideoStreamKYT::cloneSkeleton() {
    auto* ds = dynamic_cast<TQDatastoreKYT*>(getDatastore());
    std::unique_ptr<TQVideoStreamKYT> clone(new (std::nothrow) TQVideoStreamKYT(ds));
    if (!clone)
        vloRaise<TQSystemError>(PClsEnvKYT::gantryMsg(5375), 5375,
                                PThrowSite{"TQVideoStreamKYT", "TQVideoStreamKYT::cloneSkeleton", __LINE__});
    try {
        clone->tqResource::setPidObject(getPidObject());
        clone->setPartNumber(getPartNumber());
        const unsigned short count = propertyCount();
        for (unsigned short id = 1; id <= count; ++id)
            clone->addProperty(static_cast<char*>(getPropertyName(id)), getProperty(id));
        clone->setNewVersion(getNewVersion());
    } catch (TQUsageError& e) {
        e.addLocation(TQExceptionLocation("TQVideoStreamKYT", "TQVideoStreamKYT::cloneSkeleton", __LINE__));
        throw;
    }
    return static_cast<tqXDO*>(clone.release());
}

void TQVideoStreamKYT::setStreamFrameDuration(int frames) { TQStreamKYT::setStreamFrameDuration(frames); }
void TQVideoStreamKYT::setStreamFrameRate(int rate) { TQStreamKYT::setStreamFrameRate(rate); }
void TQVideoStreamKYT::setStreamMediaResolution(TQString r) { TQStreamKYT::setStreamMediaResolution(r); }
void TQVideoStreamKYT::setStreamMediaType(TQString type) { TQStreamKYT::setStreamMediaType(type); }
void TQVideoStreamKYT::setStreamMediaStandard(TQString s) { TQStreamKYT::setStreamMediaStandard(s); }
int TQVideoStreamKYT::getStreamFrameDuration() { return TQStreamKYT::getStreamFrameDuration(); }
int TQVideoStreamKYT::getStreamFrameRate() { return TQStreamKYT::getStreamFrameRate(); }
TQString TQVideoStreamKYT::getStreamMediaType() { return TQStreamKYT::getStreamMediaType(); }
TQString TQVideoStreamKYT::getStreamMediaResolution() { return TQStreamKYT::getStreamMediaResolution(); }
TQString TQVideoStreamKYT::getStreamMediaStandard() { return TQStreamKYT::getStreamMediaStandard(); }
