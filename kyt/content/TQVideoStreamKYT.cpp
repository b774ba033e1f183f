#include "TQVideoStreamKYT.h"

#include <new>

#include "TQDatastoreKYT.h"

TQVideoStreamKYT::TQVideoStreamKYT() : TQStreamKYT() { _setup(); }
TQVideoStreamKYT::TQVideoStreamKYT(TQDatastoreKYT* ds) : TQStreamKYT(ds) { _setup(); }
TQVideoStreamKYT::TQVideoStreamKYT(TQDatastoreKYT* ds, TQByteArray* content) : TQStreamKYT(ds, content) { _setup(); }

void TQVideoStreamKYT::_setup() { tqResource::setClassName("TQVideoStreamKYT"); }

tqXDO* TQVideoStreamKYT::cloneSkeleton() {
    auto* ds = dynamic_cast<TQDatastoreKYT*>(getDatastore());
    return _finishSkeleton(new (std::nothrow) TQVideoStreamKYT(ds), "TQVideoStreamKYT", "TQVideoStreamKYT::cloneSkeleton");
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
