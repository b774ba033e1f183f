#pragma once
// A stream object for video, whose frame and media values can be replaced
// by a derived class.
#include "TQStreamKYT.h"

class VLO_EXPORT TQVideoStreamKYT : public TQStreamKYT {
public:
    using tqResource::operator=;
    TQVideoStreamKYT();
    explicit TQVideoStreamKYT(TQDatastoreKYT* ds);
    TQVideoStreamKYT(TQDatastoreKYT* ds, TQByteArray* content);
    ~TQVideoStreamKYT() override = default;

    tqXDO* cloneSkeleton() override;

    virtual void setStreamFrameDuration(int frames);
    virtual void setStreamFrameRate(int rate);
    virtual void setStreamMediaResolution(TQString resolution);
    virtual void setStreamMediaType(TQString type);
    virtual void setStreamMediaStandard(TQString standard);
    virtual int getStreamFrameDuration();
    virtual int getStreamFrameRate();
    virtual TQString getStreamMediaType();
    virtual TQString getStreamMediaResolution();
    virtual TQString getStreamMediaStandard();

private:
    void _setup();
};
